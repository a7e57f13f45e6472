// The event class linked into the test, with a resolver that records every instance the
// plug-in asks the host about ("GetEventInstance"): a notification that reaches a destroyed
// instance shows up here whatever the host then does with the pointer. The same lookup can
// hold a delivery on the notification thread, and the link wraps the frame's scratch memory
// (ld --wrap) so that a case can refuse the next allocation. One host configuration per
// process, chosen on the command line (run_options.h).
#include <gtest/gtest.h>

#include <ApplicationServices/ApplicationServices.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "DisplayServices.h"
#include "host_case.h"
#include "interpose.h"
#include "run_options.h"
#include "simulator.h"

namespace {

constexpr const char *kEventClass = "CGDisplayReconfigurationEventQZX";
constexpr uint32_t kColorLCD = 69733382;  // the default layout's main display

std::mutex gAskedLock;
std::vector<REALobject> gAsked;  // the instances the plug-in asked the host about
void *gHostGetEventInstance = nullptr;

// A hold of the next lookup: the delivery that makes it waits there until the case starts
// destroying the instance, and a while longer, long enough for a destructor that does not
// wait for it to have returned and the host to have freed the instance.
constexpr auto kHeldAfterDestroyStarts = std::chrono::milliseconds(200);
struct LookupHold {
  std::mutex lock;
  std::condition_variable changed;
  bool armed = false, held = false, destroying = false;
} gHold;

void HoldNextLookup() {
  std::lock_guard<std::mutex> hold(gHold.lock);
  gHold.armed = true;
  gHold.held = gHold.destroying = false;
}

void WaitUntilLookupHeld() {
  std::unique_lock<std::mutex> hold(gHold.lock);
  gHold.changed.wait(hold, [] { return gHold.held; });
}

void DestroyingStarts() {
  std::lock_guard<std::mutex> hold(gHold.lock);
  gHold.destroying = true;
  gHold.changed.notify_all();
}

// Holds this lookup when one is armed.
void HoldIfArmed() {
  std::unique_lock<std::mutex> hold(gHold.lock);
  if (!gHold.armed) return;
  gHold.armed = false;
  gHold.held = true;
  gHold.changed.notify_all();
  gHold.changed.wait(hold, [] { return gHold.destroying; });
  hold.unlock();
  std::this_thread::sleep_for(kHeldAfterDestroyStarts);
}

void *RecordGetEventInstance(REALobject instance, uint32_t word) {
  {
    std::lock_guard<std::mutex> hold(gAskedLock);
    gAsked.push_back(instance);
  }
  HoldIfArmed();
  return reinterpret_cast<void *(*)(REALobject, uint32_t)>(gHostGetEventInstance)(instance, word);
}

std::atomic<bool> gFailNextAllocation{false};

void *TestResolver(const char *name) {
  return qzxtest::Interpose(
      name, TheHost().Resolver()(name),
      {{"GetEventInstance", &gHostGetEventInstance, reinterpret_cast<void *>(RecordGetEventInstance)}});
}

std::vector<REALobject> Asked() {
  std::lock_guard<std::mutex> hold(gAskedLock);
  return gAsked;
}

void ClearAsked() {
  std::lock_guard<std::mutex> hold(gAskedLock);
  gAsked.clear();
}

bool WasAsked(REALobject instance) {
  std::vector<REALobject> asked = Asked();
  return std::find(asked.begin(), asked.end(), instance) != asked.end();
}

class LinkedEvents : public qzxtest::HostCase {
 protected:
  void SetUp() override {
    HostCase::SetUp();
    ASSERT_EQ(SimLoadDefaultLayout(), 0);
    ClearAsked();
  }

  qzx_host::Value NewWatcher(int *calls) {
    qzx_host::Value watcher;
    std::string error;
    EXPECT_TRUE(host().New(kEventClass, {}, &watcher, &error)) << error;
    EXPECT_GT(
        host().AddHandler(watcher, "DisplayReconfiguration", [calls](std::vector<qzx_host::Value> &) { ++*calls; }), 0);
    return watcher;
  }
};

// A removal the system refuses leaves it holding the pair of a destroyed instance. The next
// notifications, from another thread and from a change on this one, reach no destroyed
// instance, while a live one still receives them.
TEST_F(LinkedEvents, AFailedRemovalLeavesNoWayToTheDestroyedInstance) {
  const int pairsBefore = SimCallbackCount();
  int goneCalls = 0, liveCalls = 0;
  qzx_host::Value gone = NewWatcher(&goneCalls);
  qzx_host::Value live = NewWatcher(&liveCalls);
  REALobject goneAddress = gone.Object();
  ASSERT_EQ(SimCallbackCount(), pairsBefore + 2);

  SimFailNext("CGDisplayRemoveReconfigurationCallback", kCGErrorFailure);
  gone = qzx_host::Value();
  ASSERT_EQ(SimCallbackCount(), pairsBefore + 2) << "the system kept the pair";

  ASSERT_EQ(SimDeliverNotificationFromThread(kColorLCD, kCGDisplayMovedFlag), 0);
  ASSERT_EQ(SimUnplug(41137), 0);
  ASSERT_EQ(SimPlug(41137), 0);
  EXPECT_FALSE(WasAsked(goneAddress)) << "a notification reached the destroyed instance";
  EXPECT_TRUE(WasAsked(live.Object()));
  EXPECT_EQ(goneCalls, 0);
  EXPECT_GT(liveCalls, 2);

  // The stale pair is the system's; the test takes it back so the next case starts clean.
  live = qzx_host::Value();
  CGDisplayRemoveReconfigurationCallback(MyCGDisplayReconfigurationCallBack, goneAddress);
  EXPECT_EQ(SimCallbackCount(), pairsBefore);
}

// An instance destroyed from inside its own handler, on the delivering thread: the removal
// happens inside the callback, and the deliveries after it reach nothing.
TEST_F(LinkedEvents, DestroyedFromItsOwnHandler) {
  const int pairsBefore = SimCallbackCount();
  qzx_host::Value watcher;
  std::string error;
  ASSERT_TRUE(host().New(kEventClass, {}, &watcher, &error)) << error;
  REALobject address = watcher.Object();
  int calls = 0;
  ASSERT_GT(host().AddHandler(watcher, "DisplayReconfiguration",
                              [&](std::vector<qzx_host::Value> &) {
                                ++calls;
                                watcher = qzx_host::Value();
                              }),
            0);
  ASSERT_EQ(SimDeliverNotificationFromThread(kColorLCD, kCGDisplayMovedFlag), 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(SimCallbackCount(), pairsBefore);
  ClearAsked();
  ASSERT_EQ(SimDeliverNotificationFromThread(kColorLCD, kCGDisplayMovedFlag), 0);
  EXPECT_FALSE(WasAsked(address));
}

// A delivery under way on the notification thread, held where the plug-in asks the host for
// the handler, while the instance is destroyed and the system refuses its removal: the
// destructor waits for the delivery, so the host frees the instance only after the delivery
// has left it, and the handler still runs (the host records a use of the freed instance
// otherwise).
TEST_F(LinkedEvents, AFailedRemovalWaitsForADeliveryUnderWay) {
  const int pairsBefore = SimCallbackCount();
  int calls = 0;
  qzx_host::Value watcher = NewWatcher(&calls);
  REALobject address = watcher.Object();
  HoldNextLookup();
  std::thread notification([] { SimDeliverNotificationFromThread(kColorLCD, kCGDisplayMovedFlag); });
  WaitUntilLookupHeld();
  SimFailNext("CGDisplayRemoveReconfigurationCallback", kCGErrorFailure);
  DestroyingStarts();
  watcher = qzx_host::Value();
  notification.join();
  EXPECT_EQ(calls, 1);
  ASSERT_EQ(SimCallbackCount(), pairsBefore + 1) << "the system kept the pair";

  ClearAsked();
  ASSERT_EQ(SimDeliverNotificationFromThread(kColorLCD, kCGDisplayMovedFlag), 0);
  EXPECT_FALSE(WasAsked(address));
  CGDisplayRemoveReconfigurationCallback(MyCGDisplayReconfigurationCallBack, address);
  EXPECT_EQ(SimCallbackCount(), pairsBefore);
}

// Without memory to list the instance, the constructor registers nothing: the instance exists
// and receives no events.
TEST_F(LinkedEvents, AnInstanceThatCannotBeListedIsNotRegistered) {
  const int pairsBefore = SimCallbackCount();
  SimResetCallLog();
  int calls = 0;
  gFailNextAllocation = true;
  qzx_host::Value watcher = NewWatcher(&calls);
  EXPECT_FALSE(gFailNextAllocation) << "the constructor asked for memory";
  EXPECT_EQ(SimCallCount("CGDisplayRegisterReconfigurationCallback"), 0);
  EXPECT_EQ(SimCallbackCount(), pairsBefore);
  ASSERT_EQ(SimDeliverNotificationFromThread(kColorLCD, kCGDisplayMovedFlag), 0);
  EXPECT_EQ(calls, 0);
  watcher = qzx_host::Value();
  EXPECT_EQ(SimCallbackCount(), pairsBefore);
}

}  // namespace

// AllocateClearMemory(int64_t), wrapped by the link.
extern "C" void *__real__Z19AllocateClearMemoryx(int64_t size);
extern "C" void *__wrap__Z19AllocateClearMemoryx(int64_t size) {
  if (gFailNextAllocation.exchange(false)) return nullptr;
  return __real__Z19AllocateClearMemoryx(size);
}

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  qzx_host::Config config;
  qzxtest::ReadHostOptions(argc, argv, &config);
  qzxtest::RunStart start;
  start.siblings = qzxtest::FlagOption(argc, argv, "siblings", true);
  start.buildDisplays = true;
  start.resolver = TestResolver;
  return qzxtest::RunTests(config, start);
}
