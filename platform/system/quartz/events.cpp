// Callback pairs are kept in registration order. A delivery marks the pair busy on its thread
// while the callback runs, without holding any lock; removing a pair waits until no other
// thread runs it, so that a remover may free the user info right afterwards. A callback may
// remove its own pair (or any other) from inside the call.
#include "events.h"

#include "sim_log.h"
#include "simulator.h"

#include <algorithm>
#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace qzx_quartz {
namespace {

struct Pair {
  CGDisplayReconfigurationCallBack callback;
  void *userInfo;
  bool removed = false;
  std::vector<std::thread::id> running;
};

using PairList = std::list<std::shared_ptr<Pair>>;
using PairKey = std::pair<uintptr_t, uintptr_t>;  // the callback and the user info

PairKey KeyOf(CGDisplayReconfigurationCallBack callback, void *userInfo) {
  return PairKey(reinterpret_cast<uintptr_t>(callback), reinterpret_cast<uintptr_t>(userInfo));
}

// Never destroyed, so that a program removing its callbacks while it exits is still served.
// The list keeps the registration order; the index finds a pair without walking the list.
struct Pairs {
  std::mutex lock;
  std::condition_variable idle;
  PairList list;
  std::map<PairKey, PairList::iterator> index;
};
Pairs &ThePairs() {
  static Pairs *pairs = new Pairs;
  return *pairs;
}

// True while a thread other than the caller runs the pair.
bool RunningElsewhere(const Pair &p) {
  auto self = std::this_thread::get_id();
  return std::any_of(p.running.begin(), p.running.end(), [&](std::thread::id t) { return t != self; });
}

struct DisplayState {
  uint32_t id;
  bool online, active, main;
  CGRect bounds;
  size_t mode;
  uint32_t mirrorOf;
};

std::vector<DisplayState> TakeState() {
  std::vector<DisplayState> out;
  for (const Display &d : Sys().displays)
    out.push_back({d.id, IsOnline(d), IsActive(d), d.id == Sys().mainID, Bounds(d), d.now.mode, d.now.mirrorOf});
  return out;
}

bool SameRect(const CGRect &a, const CGRect &b) {
  return a.origin.x == b.origin.x && a.origin.y == b.origin.y && a.size.width == b.size.width &&
         a.size.height == b.size.height;
}

// The change flags of one display between two states.
uint32_t Flags(const DisplayState &a, const DisplayState &b) {
  if (!a.online && !b.online) return 0;
  if (!a.online)
    return kCGDisplayMovedFlag | kCGDisplaySetModeFlag | kCGDisplayAddFlag | kCGDisplayEnabledFlag |
           kCGDisplayDesktopShapeChangedFlag;
  if (!b.online) return kCGDisplayRemoveFlag | kCGDisplayDisabledFlag | kCGDisplayDesktopShapeChangedFlag;
  uint32_t f = 0;
  if (a.bounds.origin.x != b.bounds.origin.x || a.bounds.origin.y != b.bounds.origin.y) f |= kCGDisplayMovedFlag;
  if (a.mode != b.mode || a.bounds.size.width != b.bounds.size.width || a.bounds.size.height != b.bounds.size.height)
    f |= kCGDisplaySetModeFlag;
  if (!a.main && b.main) f |= kCGDisplaySetMainFlag;
  if (!a.mirrorOf && b.mirrorOf) f |= kCGDisplayMirrorFlag;
  if (a.mirrorOf && !b.mirrorOf) f |= kCGDisplayUnMirrorFlag;
  if (a.active != b.active) f |= b.active ? kCGDisplayEnabledFlag : kCGDisplayDisabledFlag;
  if (!SameRect(a.bounds, b.bounds) || a.mirrorOf != b.mirrorOf || a.active != b.active)
    f |= kCGDisplayDesktopShapeChangedFlag;
  return f;
}

}  // namespace

void Deliver(uint32_t display, uint32_t flags) {
  std::vector<std::shared_ptr<Pair>> snapshot;
  {
    std::lock_guard<std::mutex> hold(ThePairs().lock);
    snapshot.assign(ThePairs().list.begin(), ThePairs().list.end());
  }
  for (const std::shared_ptr<Pair> &p : snapshot) {
    {
      std::lock_guard<std::mutex> hold(ThePairs().lock);
      if (p->removed) continue;
      p->running.push_back(std::this_thread::get_id());
    }
    {
      qzx_cf::SystemExit out;  // the callback's own system calls are the program's
      p->callback(display, flags, p->userInfo);
    }
    std::lock_guard<std::mutex> hold(ThePairs().lock);
    p->running.erase(std::find(p->running.begin(), p->running.end(), std::this_thread::get_id()));
    ThePairs().idle.notify_all();
  }
}

int CallbackPairs() {
  std::lock_guard<std::mutex> hold(ThePairs().lock);
  return static_cast<int>(ThePairs().list.size());
}

CGError Reconfigure(const std::function<CGError(bool apply)> &check) {
  std::vector<uint32_t> online;
  {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    CGError err = check(false);
    if (err != kCGErrorSuccess) return err;
    for (const Display *d : OnlineOrdered()) online.push_back(d->id);
  }
  for (uint32_t id : online) Deliver(id, kCGDisplayBeginConfigurationFlag);
  std::vector<DisplayState> before, after;
  {
    std::lock_guard<std::recursive_mutex> hold(Lock());
    before = TakeState();
    CGError err = check(true);
    after = TakeState();
    if (err != kCGErrorSuccess) return err;
  }
  for (size_t i = 0; i < before.size() && i < after.size(); ++i) {
    uint32_t f = Flags(before[i], after[i]);
    if (f) Deliver(after[i].id, f);
  }
  return kCGErrorSuccess;
}

}  // namespace qzx_quartz

using namespace qzx_quartz;

extern "C" {

CGError CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void *userInfo) {
  QZX_CALL(reinterpret_cast<const void *>(callback), static_cast<const void *>(userInfo));
  int32_t code;
  if (QZX_FAULT(code)) return code;
  if (!callback) return kCGErrorIllegalArgument;
  std::lock_guard<std::mutex> hold(ThePairs().lock);
  PairKey key = KeyOf(callback, userInfo);
  if (ThePairs().index.count(key)) return kCGErrorSuccess;
  auto p = std::make_shared<Pair>();
  p->callback = callback;
  p->userInfo = userInfo;
  ThePairs().index[key] = ThePairs().list.insert(ThePairs().list.end(), p);
  return kCGErrorSuccess;
}

CGError CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void *userInfo) {
  QZX_CALL(reinterpret_cast<const void *>(callback), static_cast<const void *>(userInfo));
  int32_t code;
  if (QZX_FAULT(code)) return code;
  std::unique_lock<std::mutex> hold(ThePairs().lock);
  auto found = ThePairs().index.find(KeyOf(callback, userInfo));
  if (found == ThePairs().index.end()) return kCGErrorIllegalArgument;
  std::shared_ptr<Pair> p = *found->second;
  p->removed = true;
  ThePairs().list.erase(found->second);
  ThePairs().index.erase(found);
  ThePairs().idle.wait(hold, [&] { return !RunningElsewhere(*p); });
  return kCGErrorSuccess;
}

int SimDeliverNotificationFromThread(uint32_t displayID, uint32_t flags) {
  // A C entry: a thread that cannot be started is reported as -1, never thrown to the caller.
  try {
    std::thread t([=] { Deliver(displayID, flags); });
    t.join();
  } catch (const std::system_error &) { return -1; }
  return 0;
}

}  // extern "C"
