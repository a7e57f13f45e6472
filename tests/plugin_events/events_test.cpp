// Reconfiguration events through the stand-in host: the class as registered, notifications
// from mode switches, hot plugs and another thread raised as each live instance's event, bit
// for bit and in the system's order, and instances that stop receiving when they go, also
// while another thread keeps delivering.
#include "display_fixture.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace display_test {
namespace {

constexpr const char *kEventClass = "CGDisplayReconfigurationEventQZX";

// One notification as a receiver saw it.
struct Notification {
  uint32_t display;
  uint32_t flags;
  bool operator==(const Notification &o) const { return display == o.display && flags == o.flags; }
};

std::ostream &operator<<(std::ostream &out, const Notification &n) {
  return out << "{" << n.display << ", " << n.flags << "}";
}

// What the system delivers, seen by a callback of the test's own registered with it.
std::mutex gRecorderLock;
std::vector<Notification> gRecorded;

void RecordNotification(CGDirectDisplayID display, CGDisplayChangeSummaryFlags flags, void *) {
  std::lock_guard<std::mutex> hold(gRecorderLock);
  gRecorded.push_back({display, flags});
}

class EventsTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    pairsBefore_ = SimCallbackCount();
  }

  void TearDown() override {
    StopRecording();
    EXPECT_EQ(SimCallbackCount(), pairsBefore_) << "a registration outlived its instance";
    DisplayTest::TearDown();
  }

  // Registers the test's own callback, which sees every notification the system delivers.
  void StartRecording() {
    gRecorded.clear();
    ASSERT_EQ(CGDisplayRegisterReconfigurationCallback(RecordNotification, nullptr), 0);
    recording_ = true;
  }

  void StopRecording() {
    if (recording_) CGDisplayRemoveReconfigurationCallback(RecordNotification, nullptr);
    recording_ = false;
  }

  std::vector<Notification> Recorded() {
    std::lock_guard<std::mutex> hold(gRecorderLock);
    return gRecorded;
  }

  // A new instance whose events are appended to `into` (nil `into`: no handler).
  Value Watcher(std::vector<Notification> *into) {
    Value watcher = New(kEventClass);
    if (into != nullptr) {
      int id = host_->AddHandler(watcher, "DisplayReconfiguration", [this, into](std::vector<Value> &args) {
        EXPECT_EQ(args.size(), 3u);
        std::lock_guard<std::mutex> hold(lock_);
        senders_.push_back(args[0].Object());
        into->push_back({args[1].AsUInt32(), args[2].AsUInt32()});
        signedIDs_.push_back(args[1].AsInt32());
      });
      EXPECT_GT(id, 0);
    }
    return watcher;
  }

  std::mutex lock_;
  std::vector<REALobject> senders_;
  std::vector<int32_t> signedIDs_;
  int pairsBefore_ = 0;
  bool recording_ = false;
};

// The class as the host holds it: the one event with its two Integer parameters, the eleven
// flag constants, nothing else; one registration pair a live instance.
TEST_P(EventsTest, ClassMembers) {
  std::vector<std::string> events, constants;
  for (const qzx_host::MemberInfo &m : host_->Members(kEventClass)) {
    if (m.kind == qzx_host::MemberKind::Event) {
      events.push_back(m.declaration);
      ASSERT_EQ(m.params.size(), 2u);
      EXPECT_EQ(m.params[0].type, "Int32");
      EXPECT_EQ(m.params[1].type, "Int32");
    } else {
      EXPECT_EQ(m.kind, qzx_host::MemberKind::Constant) << m.declaration;
      constants.push_back(m.declaration);
    }
  }
  EXPECT_EQ(events, std::vector<std::string>{"DisplayReconfiguration(DisplayID as integer, flags as integer)"});
  const struct {
    const char *name;
    int32_t value;
  } flags[] = {
      {"kCGDisplayBeginConfigurationFlag", kCGDisplayBeginConfigurationFlag},
      {"kCGDisplayMovedFlag", kCGDisplayMovedFlag},
      {"kCGDisplaySetMainFlag", kCGDisplaySetMainFlag},
      {"kCGDisplaySetModeFlag", kCGDisplaySetModeFlag},
      {"kCGDisplayAddFlag", kCGDisplayAddFlag},
      {"kCGDisplayRemoveFlag", kCGDisplayRemoveFlag},
      {"kCGDisplayEnabledFlag", kCGDisplayEnabledFlag},
      {"kCGDisplayDisabledFlag", kCGDisplayDisabledFlag},
      {"kCGDisplayMirrorFlag", kCGDisplayMirrorFlag},
      {"kCGDisplayUnMirrorFlag", kCGDisplayUnMirrorFlag},
      {"kCGDisplayDesktopShapeChangedFlag", kCGDisplayDesktopShapeChangedFlag},
  };
  ASSERT_EQ(constants.size(), 11u);
  for (size_t i = 0; i < 11; i++) {
    SCOPED_TRACE(flags[i].name);
    EXPECT_EQ(constants[i], std::string(flags[i].name) + " = " + std::to_string(flags[i].value));
    Value value;
    ASSERT_TRUE(host_->Constant(kEventClass, flags[i].name, &value));
    EXPECT_EQ(value.AsInt32(), flags[i].value);
  }

  Value a = New(kEventClass), b = New(kEventClass);
  EXPECT_EQ(SimCallbackCount(), pairsBefore_ + 2);
  EXPECT_NE(LastArgs("CGDisplayRegisterReconfigurationCallback"), LastArgs("CGDisplayRemoveReconfigurationCallback"));
  std::string bPair = LastArgs("CGDisplayRegisterReconfigurationCallback");
  b = Value();
  EXPECT_EQ(LastArgs("CGDisplayRemoveReconfigurationCallback"), bPair) << "the pair that was registered";
  EXPECT_EQ(SimCallbackCount(), pairsBefore_ + 1);
}

// Changes made on the host's thread: each notification the system delivers reaches the
// handler once, in the system's order (the begin notifications of every online display first,
// then the changed displays with their flags).
TEST_P(EventsTest, ChangesRaiseTheSystemsNotificationsInOrder) {
  std::vector<Notification> seen;
  Value watcher = Watcher(&seen);
  StartRecording();
  const std::vector<Notification> begin = {{kColorLCD, 1}, {kStudio, 1}, {kProjector, 1}, {kSpare, 1}};

  // A switch by another program's call, then (from 10.6) one back through the plug-in, whose
  // notifications arrive while the host is inside SetDisplayMode.
  Value studio = Display(kStudio);
  Value original = ReleaseAtLeast("10.6") ? Call(studio, "DisplayMode") : Value();
  CFDictionaryRef mode = CGDisplayBestModeForParameters(kStudio, 32, 1920, 1080, nullptr);
  const std::function<void()> switches[] = {
      [&] { ASSERT_EQ(CGDisplaySwitchToMode(kStudio, mode), 0); },
      [&] { ASSERT_EQ(Call(studio, "SetDisplayMode", {original}).AsInt32(), 0); },
  };
  for (size_t i = 0; i < (original.IsNil() ? 1u : 2u); i++) {
    SCOPED_TRACE(i == 0 ? "CGDisplaySwitchToMode" : "SetDisplayMode");
    seen.clear();
    gRecorded.clear();
    switches[i]();
    ASSERT_GT(seen.size(), begin.size());
    EXPECT_EQ(std::vector<Notification>(seen.begin(), seen.begin() + 4), begin);
    EXPECT_EQ(seen[4].display, kStudio);
    EXPECT_TRUE(seen[4].flags & kCGDisplaySetModeFlag) << seen[4].flags;
    EXPECT_EQ(seen, Recorded());
  }

  const struct {
    const char *name;
    int (*change)(uint32_t);
    uint32_t flags;
  } plugs[] = {
      {"unplug", SimUnplug, kCGDisplayRemoveFlag | kCGDisplayDisabledFlag | kCGDisplayDesktopShapeChangedFlag},
      {"plug", SimPlug,
       kCGDisplayMovedFlag | kCGDisplaySetModeFlag | kCGDisplayAddFlag | kCGDisplayEnabledFlag |
           kCGDisplayDesktopShapeChangedFlag},
  };
  for (const auto &p : plugs) {
    SCOPED_TRACE(p.name);
    seen.clear();
    gRecorded.clear();
    ASSERT_EQ(p.change(kSpare), 0);
    EXPECT_EQ(seen, Recorded());
    EXPECT_NE(std::find(seen.begin(), seen.end(), Notification{kSpare, p.flags}), seen.end());
  }
  for (REALobject sender : senders_) EXPECT_EQ(sender, watcher.Object());
}

// Notifications from another thread with any display and any flags, bits without a constant
// (6, 7, 13 and up) included, arrive unchanged; IDs of 2^31 and more read as negative Integers.
TEST_P(EventsTest, AnyDisplayAndFlagsFromAnotherThread) {
  const Notification cases[] = {
      {kColorLCD, 0},
      {kStudio, kCGDisplaySetModeFlag},
      {kSpare, 1u << 6},
      {kSpare, 1u << 7},
      {kSpare, 1u << 13},
      {kProjector, (1u << 6) | (1u << 7) | (1u << 13) | kCGDisplayMirrorFlag},
      {0x80000000u, 0x80000000u},
      {0xFFFFFFFFu, 0xFFFFFFFFu},
      {0, 0x00FFE0C0u},
  };
  std::vector<Notification> seen;
  Value watcher = Watcher(nullptr);
  std::vector<std::thread::id> threads;
  int id = host_->AddHandler(watcher, "DisplayReconfiguration", [&](std::vector<Value> &args) {
    seen.push_back({args[1].AsUInt32(), args[2].AsUInt32()});
    signedIDs_.push_back(args[1].AsInt32());
    threads.push_back(std::this_thread::get_id());
  });
  ASSERT_GT(id, 0);
  for (const Notification &n : cases) ASSERT_EQ(SimDeliverNotificationFromThread(n.display, n.flags), 0);
  EXPECT_EQ(seen, std::vector<Notification>(std::begin(cases), std::end(cases)));
  ASSERT_EQ(signedIDs_.size(), seen.size());
  EXPECT_EQ(signedIDs_[1], -1707402235) << "kStudio";
  EXPECT_EQ(signedIDs_[6], INT32_MIN);
  EXPECT_EQ(signedIDs_[7], -1);
  for (std::thread::id t : threads) EXPECT_NE(t, std::this_thread::get_id());
}

// Each live instance receives every notification as its own event; an instance without a
// handler drops them; an instance that is gone receives nothing and is never touched.
TEST_P(EventsTest, InstancesEachReceiveWhileTheyLive) {
  std::vector<Notification> first, second;
  Value a = Watcher(&first);
  Value silent = Watcher(nullptr);
  Value b = Watcher(&second);
  ASSERT_EQ(SimDeliverNotificationFromThread(kStudio, kCGDisplayMovedFlag), 0);
  ASSERT_EQ(SimUnplug(kSpare), 0);
  EXPECT_EQ(first, second);
  ASSERT_GE(first.size(), 6u);
  EXPECT_EQ(std::vector<Notification>(first.begin(), first.begin() + 5),
            (std::vector<Notification>{
                {kStudio, kCGDisplayMovedFlag}, {kColorLCD, 1}, {kStudio, 1}, {kProjector, 1}, {kSpare, 1}}));
  ASSERT_EQ(senders_.size(), first.size() * 2);
  EXPECT_EQ(senders_[0], a.Object());
  EXPECT_EQ(senders_[1], b.Object());

  // Dropped before the next change: its registration goes with it.
  size_t before = first.size();
  a = Value();
  silent = Value();
  EXPECT_EQ(SimCallbackCount(), pairsBefore_ + 1);
  ASSERT_EQ(SimPlug(kSpare), 0);
  ASSERT_EQ(SimDeliverNotificationFromThread(kColorLCD, 0), 0);
  EXPECT_EQ(first.size(), before);
  EXPECT_GT(second.size(), before);
  EXPECT_EQ(second.back(), (Notification{kColorLCD, 0}));
}

// A registration the system refuses leaves an instance that exists and receives nothing.
TEST_P(EventsTest, RefusedRegistration) {
  std::vector<Notification> seen;
  SimFailNext("CGDisplayRegisterReconfigurationCallback", kCGErrorFailure);
  Value watcher = Watcher(&seen);
  EXPECT_EQ(host_->ClassName(watcher), kEventClass);
  EXPECT_EQ(SimCallbackCount(), pairsBefore_);
  ASSERT_EQ(SimDeliverNotificationFromThread(kColorLCD, 8), 0);
  EXPECT_TRUE(seen.empty());
  watcher = Value();
  EXPECT_EQ(SimCallCount("CGDisplayRemoveReconfigurationCallback"), 1);
}

// Makes and destroys `cycles` instances on the host's thread while another thread keeps
// delivering; every `handlerEvery`-th instance gets a handler (0: none does). Each destruction
// waits for a delivery to the same instance, so no callback reaches a freed object (the
// sanitizer build, which poisons freed objects, catches any that would).
void Cycles(qzx_host::Host &host, int cycles, int handlerEvery) {
  const uint32_t flags = kCGDisplaySetModeFlag | (1u << 13);
  std::atomic<bool> done{false};
  std::atomic<long> delivered{0};
  std::atomic<long> handled{0};
  std::thread deliverer([&] {
    while (!done.load()) {
      SimDeliverNotificationFromThread(kStudio, flags);
      delivered++;
    }
  });
  for (int i = 0; i < cycles; i++) {
    Value watcher;
    std::string error;
    EXPECT_TRUE(host.New(kEventClass, {}, &watcher, &error)) << error;
    if (handlerEvery > 0 && i % handlerEvery == 0) {
      host.AddHandler(watcher, "DisplayReconfiguration", [&](std::vector<Value> &args) {
        EXPECT_EQ(args[2].AsUInt32(), flags);
        handled++;
      });
    }
  }
  done = true;
  deliverer.join();
  EXPECT_GT(delivered.load(), 0);
}

TEST_P(EventsTest, MakeAndDestroyWhileAnotherThreadDelivers) {
  Cycles(*host_, 10000, 0);
  EXPECT_EQ(SimCallbackCount(), pairsBefore_);
}

// The same with handlers attached and dropped on the host's thread while the other thread
// looks them up and calls them.
TEST_P(EventsTest, MakeAndDestroyWithHandlersWhileAnotherThreadDelivers) {
  Cycles(*host_, 10000, 2);
  EXPECT_EQ(SimCallbackCount(), pairsBefore_);
}

INSTANTIATE_OVER_HOST_LEVELS(EventsTest);

}  // namespace
}  // namespace display_test
