// Configuration transactions: origins normalised without gaps or overlaps, the notifications
// they fire, mirroring, the three completion levels and bad configurations.
#include "sim_fixture.h"

#include <climits>
#include <map>

namespace {

// Collects the notification flags of each display in order of arrival for as long as the object
// lives. The registration holds this object's address, so a test keeps it as a local that stays in
// place until the destructor runs.
struct Recorder {
  std::map<CGDirectDisplayID, std::vector<uint32_t>> flags;
  // The info pointer is the Recorder itself. Indexing the map creates an entry on a display's
  // first notification, so a display that was never notified reads as an empty vector.
  static void Callback(CGDirectDisplayID d, CGDisplayChangeSummaryFlags f, void *info) {
    static_cast<Recorder *>(info)->flags[d].push_back(f);
  }
  Recorder() { CGDisplayRegisterReconfigurationCallback(Callback, this); }
  // Removal needs the same pair of callback and info as the registration. Without it the next
  // reconfiguration would write through a pointer to a dead object.
  ~Recorder() { CGDisplayRemoveReconfigurationCallback(Callback, this); }
};

// Runs one transaction that sets origins.
CGError MoveTo(const std::vector<std::tuple<CGDirectDisplayID, int32_t, int32_t>> &moves,
               CGConfigureOption option = kCGConfigureForAppOnly) {
  CGDisplayConfigRef config = nullptr;
  // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function that
  // returns CGError can't do.
  EXPECT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // Settings are queued in list order. An empty list is allowed and completes a transaction that
  // changes nothing.
  for (const auto &m : moves)
    EXPECT_EQ(kCGErrorSuccess, CGConfigureDisplayOrigin(config, std::get<0>(m), std::get<1>(m), std::get<2>(m)));
  // Completing also ends the transaction, so there is no configuration left to release and the
  // caller gets just the result.
  return CGCompleteDisplayConfiguration(config, option);
}

// The active displays lie edge to edge: none overlaps another, each touches another.
::testing::AssertionResult NoGapsOrOverlaps() {
  // Mirrors and sleeping displays are not in the active list, so a mirror that shares its master's
  // bounds is not taken for an overlap.
  CGDirectDisplayID ids[32];
  uint32_t n = 0;
  CGGetActiveDisplayList(32, ids, &n);
  // The global coordinate space starts at the top left corner of the main display, so every layout
  // must keep that display at 0, 0.
  if (CGDisplayBounds(CGMainDisplayID()).origin.x != 0 || CGDisplayBounds(CGMainDisplayID()).origin.y != 0)
    return ::testing::AssertionFailure() << "main display not at the origin";
  for (uint32_t i = 0; i < n; ++i) {
    CGRect a = CGDisplayBounds(ids[i]);
    // A lone display has no neighbour to touch, so it passes from the start.
    bool touches = n == 1;
    for (uint32_t j = 0; j < n; ++j) {
      if (i == j) continue;
      CGRect b = CGDisplayBounds(ids[j]);
      // The comparisons are strict, so edges that merely meet do not overlap. A display over x 0
      // to 1440 and one that starts at 1440 give 1440 < 1440, which is false.
      bool xs = a.origin.x < b.origin.x + b.size.width && b.origin.x < a.origin.x + a.size.width;
      bool ys = a.origin.y < b.origin.y + b.size.height && b.origin.y < a.origin.y + a.size.height;
      if (xs && ys) return ::testing::AssertionFailure() << ids[i] << " overlaps " << ids[j];
      // A shared edge counts only when the two spans overlap on the other axis. Displays that meet
      // at a single corner have neither xs nor ys set and so do not touch.
      if ((ys && (a.origin.x + a.size.width == b.origin.x || b.origin.x + b.size.width == a.origin.x)) ||
          (xs && (a.origin.y + a.size.height == b.origin.y || b.origin.y + b.size.height == a.origin.y)))
        touches = true;
    }
    if (!touches) return ::testing::AssertionFailure() << ids[i] << " touches no display";
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST_F(SimTest, TransactionMovesADisplayAndNotifies) {
  Recorder rec;
  // Studio is 2560 wide, so at x -2560 its right edge is at 0, the left edge of the LCD. The
  // request already fits and must be kept exactly.
  ASSERT_EQ(kCGErrorSuccess, MoveTo({{kStudio, -2560, 0}}));
  EXPECT_EQ(-2560, CGDisplayBounds(kStudio).origin.x);
  EXPECT_EQ(0, CGDisplayBounds(kStudio).origin.y);
  // Each display hears once before the change and the moved one once more with the outcome.
  // Comparing the whole vector also catches extra or repeated calls.
  EXPECT_EQ((std::vector<uint32_t>{kCGDisplayBeginConfigurationFlag,
                                   kCGDisplayMovedFlag | kCGDisplayDesktopShapeChangedFlag}),
            rec.flags[kStudio]);
  // Displays whose bounds stay the same get the begin notification and nothing after it, and that
  // includes the mirror and the sleeping display.
  for (CGDirectDisplayID id : {kLCD, kProjector, kSpare})
    EXPECT_EQ(std::vector<uint32_t>{kCGDisplayBeginConfigurationFlag}, rec.flags[id]) << id;
  EXPECT_TRUE(NoGapsOrOverlaps());
}

TEST_F(SimTest, OriginsAreMovedToTheNearestPlaceWithoutGapsOrOverlaps) {
  // The cases cover a place far away, overlaps, the main display's own place and a move of the
  // main display itself. At -2560, -1440 Studio's bottom right corner falls on 0, 0, so it would
  // meet the LCD at a corner only, which NoGapsOrOverlaps does not accept.
  const std::vector<std::tuple<CGDirectDisplayID, int32_t, int32_t>> cases[] = {
      {{kStudio, 5000, 5000}}, {{kStudio, 100, 100}}, {{kStudio, -100, -3000}},
      {{kStudio, 0, 0}},       {{kLCD, 300, 300}},    {{kStudio, -2560, -1440}},
  };
  for (const auto &moves : cases) {
    // Each case starts from the default layout; otherwise its result would depend on where the
    // case before left the displays.
    ASSERT_EQ(0, SimLoadDefaultLayout());
    ASSERT_EQ(kCGErrorSuccess, MoveTo(moves));
    EXPECT_TRUE(NoGapsOrOverlaps()) << std::get<0>(moves[0]) << " to " << std::get<1>(moves[0]) << ", "
                                    << std::get<2>(moves[0]);
  }
}

// A new size or orientation of one display moves its neighbours so that they still touch.
TEST_F(SimTest, ModeSwitchAndRotationKeepTheDesktopWithoutGaps) {
  Recorder rec;
  // The mode is picked by its position, so this test relies on the order of the simulated mode
  // list.
  CFDictionaryRef small = (CFDictionaryRef)CFArrayGetValueAtIndex(CGDisplayAvailableModes(kLCD), 3);  // 1024x640
  ASSERT_EQ(kCGErrorSuccess, CGDisplaySwitchToMode(kLCD, small));
  EXPECT_EQ(1024, CGDisplayBounds(kLCD).size.width);
  EXPECT_TRUE(NoGapsOrOverlaps());
  // Studio started at 1440, the old right edge of the LCD. The LCD is now 1024 wide, so Studio has
  // to move 416 points left to keep touching it.
  EXPECT_EQ(1024, CGDisplayBounds(kStudio).origin.x);
  EXPECT_TRUE(rec.flags[kStudio].back() & kCGDisplayMovedFlag);
  // The reload brings back 1440x900. A turn of the 1024x640 mode would give a width of 640 and not
  // the 900 expected below.
  ASSERT_EQ(0, SimLoadDefaultLayout());
  // Rotation is asked for through the display's IOKit service and not in a transaction, yet the
  // layout has to be repaired in the same way.
  ASSERT_EQ(kIOReturnSuccess, IOServiceRequestProbe(CGDisplayIOServicePort(kLCD), 0x300400));  // 90 degrees
  // A quarter turn swaps the sides, 1440x900 to 900x1440, which would leave a gap of 540 points
  // before Studio if it stayed at 1440.
  EXPECT_EQ(900, CGDisplayBounds(kLCD).size.width);
  EXPECT_TRUE(NoGapsOrOverlaps());
}

TEST_F(SimTest, OriginsAtTheEndsOfTheIntegerRangeArePlaced) {
  // At INT32_MAX the right edge, origin plus 2560, no longer fits in 32 bits, and the distance
  // between the two ends does not either. Layout arithmetic done in int32_t would overflow on
  // these. The cases with two moves pull displays towards opposite ends in one transaction.
  const std::vector<std::tuple<CGDirectDisplayID, int32_t, int32_t>> cases[] = {
      {{kStudio, INT32_MIN, INT32_MIN}},
      {{kStudio, INT32_MAX, INT32_MAX}},
      {{kLCD, INT32_MAX, INT32_MIN}, {kStudio, INT32_MIN, INT32_MAX}},
      {{kLCD, INT32_MIN, 0}, {kSpare, INT32_MAX, 0}},
  };
  for (const auto &moves : cases) {
    ASSERT_EQ(0, SimLoadDefaultLayout());
    ASSERT_EQ(kCGErrorSuccess, MoveTo(moves));
    EXPECT_TRUE(NoGapsOrOverlaps()) << std::get<0>(moves[0]) << " to " << std::get<1>(moves[0]);
  }
}

TEST_F(SimTest, DisplayMovedToTheOriginBecomesMain) {
  Recorder rec;
  // The display at 0, 0 is the main one, so asking for that place takes the role over from the
  // LCD, which has to give way.
  ASSERT_EQ(kCGErrorSuccess, MoveTo({{kStudio, 0, 0}}));
  EXPECT_EQ(kStudio, CGMainDisplayID());
  EXPECT_TRUE(rec.flags[kStudio].back() & kCGDisplaySetMainFlag);
  // The active list begins with the main display, so the order changes along with the role.
  EXPECT_EQ(kStudio, List(CGGetActiveDisplayList).at(0));
  EXPECT_EQ(CGDisplayBounds(kLCD).origin.x, CGDisplayBounds(kProjector).origin.x) << "the mirror follows its master";
}

TEST_F(SimTest, CompletionLevelsAreKeptApart) {
  // Taken by value before any change, as the reference for what a restore has to bring back.
  const CGRect start = CGDisplayBounds(kStudio);
  ASSERT_EQ(kCGErrorSuccess, MoveTo({{kStudio, -2560, 0}}, kCGConfigureForAppOnly));
  EXPECT_EQ(0, SimDisplayConfigurationLevel(kStudio));
  // The restore goes back to the permanent configuration. App-only (0) and session (1) changes
  // never reached it, so Studio returns to its starting place both times.
  CGRestorePermanentDisplayConfiguration();
  EXPECT_EQ(start.origin.x, CGDisplayBounds(kStudio).origin.x);

  ASSERT_EQ(kCGErrorSuccess, MoveTo({{kStudio, -2560, 0}}, kCGConfigureForSession));
  EXPECT_EQ(1, SimDisplayConfigurationLevel(kStudio));
  CGRestorePermanentDisplayConfiguration();
  EXPECT_EQ(start.origin.x, CGDisplayBounds(kStudio).origin.x);

  // The permanent level has to be tried last: once it is stored, a restore no longer leads back to
  // start.
  ASSERT_EQ(kCGErrorSuccess, MoveTo({{kStudio, -2560, 0}}, kCGConfigurePermanently));
  EXPECT_EQ(2, SimDisplayConfigurationLevel(kStudio));
  CGRestorePermanentDisplayConfiguration();
  // The restore now keeps -2560, because the permanent configuration itself was replaced.
  EXPECT_EQ(-2560, CGDisplayBounds(kStudio).origin.x);
}

TEST_F(SimTest, ModeInATransaction) {
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // Position 2 in Studio's mode list is the mode 1920 wide that is checked after Complete.
  CFDictionaryRef m = (CFDictionaryRef)CFArrayGetValueAtIndex(CGDisplayAvailableModes(kStudio), 2);
  EXPECT_EQ(kCGErrorSuccess, CGConfigureDisplayMode(config, kStudio, m));
  // A mode taken from Studio's list is refused for the LCD. The refusal does not spoil the
  // transaction: the mode queued for Studio still applies below.
  EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayMode(config, kLCD, m));
  EXPECT_EQ(2560, CGDisplayBounds(kStudio).size.width) << "nothing changes before Complete";
  // Registered only after the settings were queued, so what it records comes from Complete.
  Recorder rec;
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  EXPECT_EQ(1920, CGDisplayBounds(kStudio).size.width);
  // No moved flag: Studio gets narrower on its right side, while its left edge at 1440 still
  // touches the LCD.
  EXPECT_EQ(kCGDisplaySetModeFlag | kCGDisplayDesktopShapeChangedFlag, rec.flags[kStudio].back());
  // The function is weakly linked, so its address is null on systems that lack it, and the check
  // must come before any call.
  if (CGConfigureDisplayWithDisplayMode) {
    CGDisplayModeRef cur = CGDisplayCopyDisplayMode(kLCD);
    ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
    EXPECT_EQ(kCGErrorSuccess, CGConfigureDisplayWithDisplayMode(config, kLCD, cur, nullptr));
    EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayWithDisplayMode(config, kStudio, cur, nullptr));
    // Only the argument checks matter here, so the transaction is cancelled. The copied mode is
    // owned by the test and is released afterwards.
    EXPECT_EQ(kCGErrorSuccess, CGCancelDisplayConfiguration(config));
    CGDisplayModeRelease(cur);
  }
}

TEST_F(SimTest, MirroringAndUnmirroring) {
  Recorder rec;
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kLCD));
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  EXPECT_EQ(kLCD, CGDisplayMirrorsDisplay(kStudio));
  // A mirror shows its master's picture and is not drawn by itself: it belongs to a mirror set but
  // is not active.
  EXPECT_FALSE(CGDisplayIsActive(kStudio));
  EXPECT_TRUE(CGDisplayIsInMirrorSet(kStudio));
  EXPECT_TRUE(rec.flags[kStudio].back() & kCGDisplayMirrorFlag);
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // The null display as master takes a display out of its mirror set.
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kCGNullDirectDisplay));
  // The projector mirrors the LCD in the default layout, so it has to be released explicitly as
  // well before it becomes active.
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayMirrorOfDisplay(config, kProjector, kCGNullDirectDisplay));
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  EXPECT_EQ(0u, CGDisplayMirrorsDisplay(kStudio));
  EXPECT_TRUE(CGDisplayIsActive(kProjector));
  EXPECT_TRUE(rec.flags[kProjector].back() & kCGDisplayUnMirrorFlag);
  // Both former mirrors need places of their own now, which makes this a layout of three displays
  // and not two.
  EXPECT_TRUE(NoGapsOrOverlaps());
}

// A mirror named as master leads to its primary; two displays made mirrors of each other in
// one transaction leave one of them drawn, so the desktop never loses its main display.
TEST_F(SimTest, MirrorSetsKeepOnePrimary) {
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // The projector already mirrors the LCD, so the request ends up at the LCD and no chain of
  // mirrors arises.
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kProjector));
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  EXPECT_EQ(kLCD, CGDisplayMirrorsDisplay(kStudio));
  EXPECT_EQ(kLCD, CGDisplayPrimaryDisplay(kStudio));
  // Studio and the projector are mirrors and the spare display is asleep, which leaves the LCD
  // alone in the list.
  EXPECT_EQ((std::vector<CGDirectDisplayID>{kLCD}), List(CGGetActiveDisplayList));

  ASSERT_EQ(0, SimLoadDefaultLayout());
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // The two settings form a cycle: taken literally, each display would be a mirror and none would
  // be drawn.
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayMirrorOfDisplay(config, kLCD, kStudio));
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kLCD));
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  std::vector<CGDirectDisplayID> active = List(CGGetActiveDisplayList);
  ASSERT_EQ(1u, active.size());
  // Which of the two survives is left open. The checks only ask that the one active display is the
  // main one and that all the others lead to it.
  EXPECT_EQ(CGMainDisplayID(), active[0]);
  EXPECT_EQ(CGMainDisplayID(), CGDisplayPrimaryDisplay(kLCD));
  EXPECT_EQ(CGMainDisplayID(), CGDisplayPrimaryDisplay(kStudio));
  // The projector mirrored the LCD before the cycle, so it has to follow to whichever display
  // stays primary.
  EXPECT_EQ(CGMainDisplayID(), CGDisplayPrimaryDisplay(kProjector));
  EXPECT_TRUE(NoGapsOrOverlaps());
}

// Stereo on a display without it is refused; turning it off there has nothing to change.
TEST_F(SimTest, StereoInATransaction) {
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // Both values of the last argument are tried, since the refusal depends on the display and on
  // turning stereo on, not on that flag.
  EXPECT_EQ(kCGErrorRangeCheck, CGConfigureDisplayStereoOperation(config, kStudio, 1, 0));
  EXPECT_EQ(kCGErrorRangeCheck, CGConfigureDisplayStereoOperation(config, kStudio, 1, 1));
  EXPECT_EQ(kCGErrorSuccess, CGConfigureDisplayStereoOperation(config, kStudio, 0, 0));
  EXPECT_EQ(kCGErrorSuccess, CGConfigureDisplayStereoOperation(config, kStudio, 0, 1));
  // The refusals above leave the transaction usable, so this setting for a display that has stereo
  // still goes through at Complete.
  EXPECT_EQ(kCGErrorSuccess, CGConfigureDisplayStereoOperation(config, kProjector, 1, 0));
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  EXPECT_TRUE(CGDisplayIsStereo(kProjector));
  EXPECT_FALSE(CGDisplayIsStereo(kStudio));
  // The immediate call, outside any transaction, follows the same rule: on is refused where stereo
  // is missing, off succeeds.
  EXPECT_EQ(kCGErrorRangeCheck, CGDisplaySetStereoOperation(kStudio, 1, 0, 0));
  EXPECT_EQ(kCGErrorSuccess, CGDisplaySetStereoOperation(kStudio, 0, 0, 0));
  EXPECT_EQ(kCGErrorSuccess, CGDisplaySetStereoOperation(kProjector, 0, 0, 0));
  EXPECT_FALSE(CGDisplayIsStereo(kProjector));
}

// The level of the last completed configuration: each option as given, an empty one too;
// a refused or cancelled one leaves it; a new layout starts again at -1.
TEST_F(SimTest, ConfigurationLevelIsTheLastCompletedOption) {
  // -1 stands for nothing completed yet and stays distinct from 0, which is the app-only option.
  EXPECT_EQ(-1, SimConfigurationLevel());
  ASSERT_EQ(kCGErrorSuccess, MoveTo({{kStudio, -2560, 0}}, kCGConfigureForSession));
  EXPECT_EQ(1, SimConfigurationLevel());
  ASSERT_EQ(kCGErrorSuccess, MoveTo({}, kCGConfigurePermanently));
  EXPECT_EQ(2, SimConfigurationLevel());
  // This leaves the level at 0, so a later permanent attempt that was wrongly counted would show
  // up as 2.
  ASSERT_EQ(kCGErrorSuccess, MoveTo({{kStudio, 1440, 0}}, kCGConfigureForAppOnly));
  EXPECT_EQ(0, SimConfigurationLevel());
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // The options run from 0 to 2, so 3 is the first value out of range. The refusal ends the
  // transaction, which is why a new one is begun next.
  EXPECT_EQ(kCGErrorIllegalArgument, CGCompleteDisplayConfiguration(config, 3));
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  CGConfigureDisplayOrigin(config, kStudio, 0, 900);
  ASSERT_EQ(kCGErrorSuccess, CGCancelDisplayConfiguration(config));
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  CGConfigureDisplayOrigin(config, kStudio, 0, 900);
  // Studio disappears between the request and Complete, so the queued origin names a display that
  // no longer exists and the whole configuration fails.
  ASSERT_EQ(0, SimUnplug(kStudio));
  EXPECT_EQ(kCGErrorIllegalArgument, CGCompleteDisplayConfiguration(config, kCGConfigurePermanently));
  EXPECT_EQ(0, SimConfigurationLevel()) << "refused, cancelled and failed ones do not count";
  ASSERT_EQ(0, SimLoadDefaultLayout());
  EXPECT_EQ(-1, SimConfigurationLevel());
}

TEST_F(SimTest, BadConfigurationsAndDisplays) {
  // The number of live objects before any transaction; the same number at the end proves that both
  // configurations were freed.
  long live = SimLiveCFObjects();
  EXPECT_EQ(kCGErrorIllegalArgument, CGBeginDisplayConfiguration(nullptr));
  EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayOrigin(nullptr, kStudio, 0, 0));
  EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayMirrorOfDisplay(nullptr, kStudio, 0));
  EXPECT_EQ(kCGErrorIllegalArgument, CGCompleteDisplayConfiguration(nullptr, 0));
  EXPECT_EQ(kCGErrorIllegalArgument, CGCancelDisplayConfiguration(nullptr));
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // The three refused settings do not end the transaction, and the valid origin after them is
  // still accepted.
  EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayOrigin(config, kUnknown, 0, 0));
  EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kStudio));
  EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kUnknown));
  // A valid pending change, so that the check after Cancel would see -2560 and not 1440 if
  // anything got through.
  EXPECT_EQ(kCGErrorSuccess, CGConfigureDisplayOrigin(config, kStudio, -2560, 0));
  EXPECT_EQ(kCGErrorSuccess, CGCancelDisplayConfiguration(config));
  EXPECT_EQ(1440, CGDisplayBounds(kStudio).origin.x) << "cancelled changes never apply";
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  EXPECT_EQ(kCGErrorIllegalArgument, CGCompleteDisplayConfiguration(config, 7));
  EXPECT_EQ(live, SimLiveCFObjects()) << "a refused Complete still ends and frees the transaction";
  EXPECT_EQ(0, SimMisuseCount()) << "a null configuration is an error, not misuse";
}

// A configuration is finished after Complete or Cancel. One the program retained is still
// allocated and knows it is finished; one that is freed is caught without reading its memory.
// Either is misuse: recorded, and answered kCGErrorIllegalArgument.
TEST_F(SimTest, FinishedConfigurationsAreMisuse) {
  long live = SimLiveCFObjects();
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  // The extra reference keeps the object allocated after Cancel, so the calls below meet a
  // finished configuration and not a freed one.
  CFRetain(config);
  EXPECT_EQ(kCGErrorSuccess, CGCancelDisplayConfiguration(config));
  EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayOrigin(config, kStudio, 0, 900));
  EXPECT_EQ(kCGErrorIllegalArgument, CGCompleteDisplayConfiguration(config, 0));
  // Taking the records must also empty them, since the second comparison in this test expects only
  // its own two entries. They are listed in the order of the calls.
  EXPECT_EQ(TakeMisuse(),
            (std::vector<std::string>{Misuse("a finished configuration", "CGConfigureDisplayOrigin", config),
                                      Misuse("a finished configuration", "CGCompleteDisplayConfiguration", config)}));
  EXPECT_EQ(1440, CGDisplayBounds(kStudio).origin.x);
  // Gives up the test's own reference, the last one, so the count can return to its starting
  // value.
  CFRelease(config);
  EXPECT_EQ(live, SimLiveCFObjects());
#ifndef QZX_SANITIZE  // the sanitizer build reports the freed memory itself
  // Not retained this time, so Complete frees the object, and config is then only an old address.
  // Misuse of it is recorded with a different text.
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  EXPECT_EQ(kCGErrorIllegalArgument, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kLCD));
  EXPECT_EQ(kCGErrorIllegalArgument, CGCancelDisplayConfiguration(config));
  EXPECT_EQ(TakeMisuse(),
            (std::vector<std::string>{Misuse("use after the last release", "CGConfigureDisplayMirrorOfDisplay", config),
                                      Misuse("use after the last release", "CGCancelDisplayConfiguration", config)}));
  // The mirror request on the freed configuration had no effect on the display.
  EXPECT_EQ(0u, CGDisplayMirrorsDisplay(kStudio));
#endif
  EXPECT_EQ(live, SimLiveCFObjects());
}

// An injected fault in Complete or Cancel gives its code, and still ends the transaction and
// frees the configuration, applying nothing.
TEST_F(SimTest, AFailedCompleteOrCancelStillEndsTheTransaction) {
  long live = SimLiveCFObjects();
  for (const char *function : {"CGCompleteDisplayConfiguration", "CGCancelDisplayConfiguration"}) {
    CGDisplayConfigRef config;
    ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
    // A pending move makes it visible if a failing call applied it all the same.
    ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayOrigin(config, kStudio, -2560, 0));
    // The fault is set by function name just before the call that has to meet it, so Begin and the
    // origin setting run normally.
    SimFailNext(function, kCGErrorCannotComplete);
    // Converted to std::string because comparing two C strings with == would compare their
    // addresses and not their text.
    CGError err = std::string(function) == "CGCancelDisplayConfiguration"
                      ? CGCancelDisplayConfiguration(config)
                      : CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly);
    EXPECT_EQ(kCGErrorCannotComplete, err) << function;
    EXPECT_EQ(live, SimLiveCFObjects()) << function << " freed the configuration";
    EXPECT_EQ(1440, CGDisplayBounds(kStudio).origin.x) << function << " applied nothing";
    // A failed Complete does not count as completed, so the level stays at its starting value in
    // both rounds.
    EXPECT_EQ(-1, SimConfigurationLevel()) << function;
  }
}

// Within one transaction the later of an origin and a mirror setting for a display wins.
TEST_F(SimTest, TheLaterOfOriginAndMirrorWins) {
  CGDisplayConfigRef config;
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayOrigin(config, kStudio, -2560, 0));
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kLCD));
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  EXPECT_EQ(kLCD, CGDisplayMirrorsDisplay(kStudio)) << "the mirror came last";

  // Studio enters this transaction as a mirror. The origin, coming last, must therefore cancel the
  // queued mirror setting and also take Studio out of the set it is already in.
  ASSERT_EQ(kCGErrorSuccess, CGBeginDisplayConfiguration(&config));
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayMirrorOfDisplay(config, kStudio, kLCD));
  ASSERT_EQ(kCGErrorSuccess, CGConfigureDisplayOrigin(config, kStudio, -2560, 0));
  ASSERT_EQ(kCGErrorSuccess, CGCompleteDisplayConfiguration(config, kCGConfigureForAppOnly));
  EXPECT_EQ(0u, CGDisplayMirrorsDisplay(kStudio)) << "the origin came last";
  EXPECT_EQ(-2560, CGDisplayBounds(kStudio).origin.x);
  EXPECT_TRUE(NoGapsOrOverlaps());
}
