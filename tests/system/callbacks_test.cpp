// Reconfiguration callbacks: pairs, delivery threads, removal from inside a callback and
// removal while another thread delivers.
#include "sim_fixture.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// What a callback saw. The counts are atomic because a delivery thread may write them while the
// test reads; `thread` is a plain field and is read only after the delivering call has returned.
struct Counter {
  std::atomic<int> calls{0};
  std::atomic<uint32_t> lastFlags{0};
  std::thread::id thread;
};

// Only the flags and thread of the latest call are kept, so after several calls they describe the
// last one.
void Count(CGDirectDisplayID, CGDisplayChangeSummaryFlags flags, void *info) {
  auto *c = static_cast<Counter *>(info);
  c->calls++;
  c->lastFlags = flags;
  c->thread = std::this_thread::get_id();
}

// Removes its own pair during the call. It passes on the `info` it was given, because function and
// user info together identify the pair.
void RemoveSelf(CGDirectDisplayID, CGDisplayChangeSummaryFlags, void *info) {
  static_cast<Counter *>(info)->calls++;
  EXPECT_EQ(kCGErrorSuccess, CGDisplayRemoveReconfigurationCallback(RemoveSelf, info));
}

struct Slow {
  std::atomic<bool> entered{false}, finished{false};
};

// The sleep keeps the callback running for 200 ms after `entered` is set, which gives the test
// thread time to act during the call. `finished` then tells whether the test's removal returned
// before or after the callback's end.
void SlowCallback(CGDirectDisplayID, CGDisplayChangeSummaryFlags, void *info) {
  auto *s = static_cast<Slow *>(info);
  s->entered = true;
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  s->finished = true;
}

}  // namespace

TEST_F(SimTest, SameFunctionWithTwoUserInfosIsTwoPairs) {
  Counter a, b;
  int before = SimCallbackCount();
  ASSERT_EQ(kCGErrorSuccess, CGDisplayRegisterReconfigurationCallback(Count, &a));
  ASSERT_EQ(kCGErrorSuccess, CGDisplayRegisterReconfigurationCallback(Count, &b));
  EXPECT_EQ(before + 2, SimCallbackCount());
  SimDeliverNotificationFromThread(kLCD, 0x1040);
  EXPECT_EQ(1, a.calls);
  EXPECT_EQ(1, b.calls);
  EXPECT_EQ(0x1040u, a.lastFlags) << "flags pass unchanged, bits without a name too";
  // The delivery ran on a thread other than the test's.
  EXPECT_NE(std::this_thread::get_id(), a.thread);
  ASSERT_EQ(kCGErrorSuccess, CGDisplayRemoveReconfigurationCallback(Count, &a));
  // The pair is already gone, so a second removal is an error, and it must not take the other pair
  // that shares the function.
  EXPECT_EQ(kCGErrorIllegalArgument, CGDisplayRemoveReconfigurationCallback(Count, &a));
  SimDeliverNotificationFromThread(kLCD, 8);
  EXPECT_EQ(1, a.calls);
  EXPECT_EQ(2, b.calls);
  CGDisplayRemoveReconfigurationCallback(Count, &b);
  EXPECT_EQ(before, SimCallbackCount());
}

TEST_F(SimTest, ChangesNotifyOnTheCallingThreadBeforeReturning) {
  Counter c;
  CGDisplayRegisterReconfigurationCallback(Count, &c);
  ASSERT_EQ(0, SimUnplug(kStudio));
  EXPECT_EQ(5, c.calls) << "four begin calls, one removal";
  // The recorded flags are those of the last call, so this also checks that the removal notice
  // comes after the begin calls.
  EXPECT_EQ(kCGDisplayRemoveFlag | kCGDisplayDisabledFlag | kCGDisplayDesktopShapeChangedFlag, c.lastFlags);
  EXPECT_EQ(std::this_thread::get_id(), c.thread);
  EXPECT_FALSE(CGDisplayIsOnline(kStudio));
  ASSERT_EQ(0, SimPlug(kStudio));
  EXPECT_EQ(kCGDisplayMovedFlag | kCGDisplaySetModeFlag | kCGDisplayAddFlag | kCGDisplayEnabledFlag |
                kCGDisplayDesktopShapeChangedFlag,
            c.lastFlags);
  EXPECT_TRUE(CGDisplayIsActive(kStudio));
  // Plugging in a display that is already online fails, as does unplugging one that does not
  // exist.
  EXPECT_EQ(-1, SimPlug(kStudio));
  EXPECT_EQ(-1, SimUnplug(kUnknown));
  // The counter lives on this test's stack, so the pair must go before the test returns; a later
  // change would otherwise write through a dangling pointer.
  CGDisplayRemoveReconfigurationCallback(Count, &c);
}

TEST_F(SimTest, DisplayUnpluggedInTheLayoutComesInWithSimPlug) {
  // Display 8 is described in the layout but starts unplugged. Its origin at x = 800 puts it just
  // right of the 800-wide display 7.
  ASSERT_EQ(0, SimLoadLayoutJSON(R"({"displays": [
      {"id": 7, "modes": [{"width": 800, "height": 600}]},
      {"id": 8, "plugged": false, "origin": [800, 0], "modes": [{"width": 640, "height": 480}]}]})"));
  uint32_t n = 0;
  CGGetOnlineDisplayList(0, nullptr, &n);
  EXPECT_EQ(1u, n);
  EXPECT_EQ(0u, CGDisplayPixelsWide(8));
  // The answer has three values: 1 for plugged, 0 for known but unplugged, and -1 for an id the
  // layout lacks.
  EXPECT_EQ(0, SimIsPlugged(8));
  EXPECT_EQ(1, SimIsPlugged(7));
  EXPECT_EQ(-1, SimIsPlugged(9)) << "not in the layout";
  Counter c;
  CGDisplayRegisterReconfigurationCallback(Count, &c);
  ASSERT_EQ(0, SimPlug(8));
  EXPECT_EQ(2, c.calls) << "begin for the one online display, then the add of 8";
  EXPECT_EQ(kCGDisplayMovedFlag | kCGDisplaySetModeFlag | kCGDisplayAddFlag | kCGDisplayEnabledFlag |
                kCGDisplayDesktopShapeChangedFlag,
            c.lastFlags);
  EXPECT_EQ(640u, CGDisplayPixelsWide(8));
  EXPECT_EQ(1, SimIsPlugged(8));
  CGDisplayRemoveReconfigurationCallback(Count, &c);
}

TEST_F(SimTest, UnplugOfTheMainDisplayMakesAnotherMain) {
  ASSERT_EQ(0, SimUnplug(kLCD));
  EXPECT_EQ(kStudio, CGMainDisplayID());
  // The main display sits at the origin of the global coordinates, so the new main display moves
  // to x = 0.
  EXPECT_EQ(0, CGDisplayBounds(kStudio).origin.x);
  EXPECT_TRUE(CGDisplayIsActive(kProjector)) << "its master gone, the mirror is on its own";
}

TEST_F(SimTest, CallbackMayRemoveItself) {
  Counter c;
  CGDisplayRegisterReconfigurationCallback(RemoveSelf, &c);
  SimDeliverNotificationFromThread(kLCD, 8);
  SimDeliverNotificationFromThread(kLCD, 8);
  // The second delivery finds no pair, so the count stays at 1. No removal is needed at the end,
  // since the callback did it.
  EXPECT_EQ(1, c.calls);
}

TEST_F(SimTest, RemovalWaitsForADeliveryOnAnotherThread) {
  Slow s;
  CGDisplayRegisterReconfigurationCallback(SlowCallback, &s);
  std::thread deliverer([] { SimDeliverNotificationFromThread(kLCD, 8); });
  while (!s.entered) std::this_thread::yield();
  // The loop above has seen the callback start, so this removal meets it during its sleep and has
  // to block until it ends. That wait is what lets a caller free the user info once the removal
  // returns.
  EXPECT_EQ(kCGErrorSuccess, CGDisplayRemoveReconfigurationCallback(SlowCallback, &s));
  EXPECT_TRUE(s.finished) << "removal returned while the callback was still running";
  deliverer.join();
}

namespace {

// Two threads inside the same pair at once; each removes the pair from inside the call.
struct Both {
  // `entered` only grows and serves as the meeting point, while `inside` falls again as each
  // thread leaves. `removed` and `refused` count how the two removals ended.
  std::atomic<int> entered{0}, inside{0}, removed{0}, refused{0}, calls{0};
  std::atomic<bool> otherStillInside{false};
};

void RemoveSelfWhileAnotherRuns(CGDirectDisplayID, CGDisplayChangeSummaryFlags, void *info) {
  auto *b = static_cast<Both *>(info);
  b->calls++;
  b->entered++;
  b->inside++;
  // Waits until both threads are in the callback, but for at most 2000 sleeps of 1 ms. If the
  // second thread never comes, the test fails on its counts and does not hang.
  for (int i = 0; i < 2000 && b->entered < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  CGError err = CGDisplayRemoveReconfigurationCallback(RemoveSelfWhileAnotherRuns, info);
  if (err == kCGErrorSuccess) {
    b->removed++;
    // Both threads start inside, so `inside` is 2. The refused one leaves and lowers it to 1, and
    // only then may the successful removal return, so any value but 1 means it did not wait.
    if (b->inside != 1) b->otherStillInside = true;  // the removal waited for the other thread
  } else {
    // The refused removal has to return without waiting; if it waited for the other thread too,
    // each would hold the other up for ever.
    b->refused++;
  }
  // This comes after the last use of the other fields, so a thread counts as inside until its work
  // is done.
  b->inside--;
}

}  // namespace

// Removal from inside the callback does not wait for itself but does wait for the same pair
// running on another thread; the second remover finds the pair gone, and nobody deadlocks.
TEST_F(SimTest, RemovalInsideTheCallbackWaitsForTheOtherThreadOnly) {
  Both b;
  ASSERT_EQ(kCGErrorSuccess, CGDisplayRegisterReconfigurationCallback(RemoveSelfWhileAnotherRuns, &b));
  // The two deliveries name different displays but reach the same pair, which puts two threads in
  // one callback.
  std::thread one([] { SimDeliverNotificationFromThread(kLCD, 8); });
  std::thread two([] { SimDeliverNotificationFromThread(kStudio, 8); });
  one.join();
  two.join();
  EXPECT_EQ(2, b.calls);
  EXPECT_EQ(1, b.removed);
  EXPECT_EQ(1, b.refused);
  EXPECT_FALSE(b.otherStillInside);
  SimDeliverNotificationFromThread(kLCD, 8);
  EXPECT_EQ(2, b.calls) << "removed for good";
}

// A delivery from another thread reaches every pair registered at that moment exactly once,
// and a pair removed by the main thread meanwhile gets nothing after the removal returns.
TEST_F(SimTest, RemovalFromTheMainThreadDuringADeliveryStopsLaterCalls) {
  Slow first;
  Counter second;
  // The slow pair is registered first and the test relies on its being called first: while it
  // sleeps, the delivery has not yet reached the second pair.
  CGDisplayRegisterReconfigurationCallback(SlowCallback, &first);
  CGDisplayRegisterReconfigurationCallback(Count, &second);
  std::thread deliverer([] { SimDeliverNotificationFromThread(kLCD, 0x12345678); });
  while (!first.entered) std::this_thread::yield();
  EXPECT_EQ(kCGErrorSuccess, CGDisplayRemoveReconfigurationCallback(Count, &second)) << "not running: no wait";
  // Still false, so the removal of the other pair came back within the slow callback's 200 ms
  // sleep.
  EXPECT_FALSE(first.finished);
  EXPECT_EQ(kCGErrorSuccess, CGDisplayRemoveReconfigurationCallback(SlowCallback, &first));
  EXPECT_TRUE(first.finished);
  // The delivery must be completely over before the count is read; an earlier 0 would not rule out
  // a late call.
  deliverer.join();
  EXPECT_EQ(0, second.calls) << "removed before the delivery reached it";
}
