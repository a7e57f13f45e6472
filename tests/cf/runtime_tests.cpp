// The CF runtime: type IDs, retain counting, classes registered by other parts of the system,
// live-object accounting and safe handling of bad input.
#include "cf_test_support.h"

#include <thread>
#include <vector>

namespace {

// Exercises the runtime through its public calls and through a small class registered by the test
// itself. The point helpers build on one another: MakePoint asks PointType for the ID, PointType
// registers the class on first use, and the equality and hash callbacks read the int that
// MakePoint stored. The tests watch two kinds of state kept by the runtime, the live-object counts
// and the misuse log. Most counts are compared with a baseline taken earlier in the same test, and
// TakeMisuse empties the log, so a later count covers only the calls made since.
int gFinalized = 0;
// Runs when a point's last reference is released. The int lives inside the instance data, so there
// is nothing extra to free and the callback only counts.
void FinalizePoint(CFTypeRef obj) {
  ++gFinalized;
  (void)obj;
}
// Compares the stored ints, not the addresses: two separate points holding 5 are equal, while 5
// and 6 are not. Both arguments must be points, because the data is read as an int without a
// check.
Boolean EqualPoint(CFTypeRef a, CFTypeRef b) { return *(int *)QZXCFInstanceData(a) == *(int *)QZXCFInstanceData(b); }
// The star dereferences the data pointer and the result is then cast; this is not a
// multiplication. Using the value itself as the hash keeps the rule that equal objects have equal
// hashes.
CFHashCode HashPoint(CFTypeRef a) { return (CFHashCode) * (int *)QZXCFInstanceData(a); }
// Lives at namespace scope, so the address given to the registration stays valid for the whole
// run. The name is the text that type descriptions and the leak report show.
const QZXCFClass kPointClass = {"QZXTestPoint", FinalizePoint, EqualPoint, HashPoint};

CFTypeID PointType() {
  // A function-local static is initialised once, on the first call, so the class is registered a
  // single time and the tests share one ID whatever order they run in.
  static CFTypeID type = QZXCFRegisterClass(&kPointClass);
  return type;
}

// The caller owns the one reference to the new point and must release it.
CFTypeRef MakePoint(int value) {
  // The size asks for room for the int that the next line writes; the equality and hash callbacks
  // rely on that value being there.
  CFTypeRef obj = QZXCFCreateInstance(PointType(), sizeof(int));
  *(int *)QZXCFInstanceData(obj) = value;
  return obj;
}

class RuntimeTest : public CFTest {};

// Builds one object per type and checks its ID, the type's name and that no two types share an ID.
// The Null and Boolean rows retain their constants so that the loop can release them like the
// created objects.
TEST_F(RuntimeTest, EveryTypeHasItsOwnIDAndAMaker) {
  int32_t one = 1;
  CFUUIDBytes zero = {};
  // Passed with a count of 0, so the null entry is not an element. The array has size 1 because
  // C++ has no zero-length arrays.
  const void *none[1] = {nullptr};
  struct Case {
    CFTypeRef obj;
    CFTypeID expected;
    // Serves both as the failure label and as the expected type description.
    const char *name;
  } cases[] = {
      {CFRetain(kCFNull), CFNullGetTypeID(), "CFNull"},
      {CFRetain(kCFBooleanTrue), CFBooleanGetTypeID(), "CFBoolean"},
      {CFNumberCreate(nullptr, kCFNumberSInt32Type, &one), CFNumberGetTypeID(), "CFNumber"},
      {MakeString("x"), CFStringGetTypeID(), "CFString"},
      {CFDataCreate(nullptr, (const UInt8 *)"a", 1), CFDataGetTypeID(), "CFData"},
      {CFDateCreate(nullptr, 0), CFDateGetTypeID(), "CFDate"},
      {CFArrayCreate(nullptr, none, 0, &kCFTypeArrayCallBacks), CFArrayGetTypeID(), "CFArray"},
      {CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr), CFDictionaryGetTypeID(), "CFDictionary"},
      {CFURLCreateWithString(nullptr, CFSTR("http://a/"), nullptr), CFURLGetTypeID(), "CFURL"},
      {CFSetCreate(nullptr, none, 0, &kCFTypeSetCallBacks), CFSetGetTypeID(), "CFSet"},
      {CFBagCreate(nullptr, none, 0, &kCFTypeBagCallBacks), CFBagGetTypeID(), "CFBag"},
      {CFUUIDCreateFromUUIDBytes(nullptr, zero), CFUUIDGetTypeID(), "CFUUID"},
      {CFTimeZoneCreateWithTimeIntervalFromGMT(nullptr, 3600), CFTimeZoneGetTypeID(), "CFTimeZone"},
      {CFCharacterSetGetPredefined(kCFCharacterSetLetter), CFCharacterSetGetTypeID(), "CFCharacterSet"},
      {CFAttributedStringCreate(nullptr, CFSTR("a"), nullptr), CFAttributedStringGetTypeID(), "CFAttributedString"},
      {CFErrorCreate(nullptr, kCFErrorDomainPOSIX, 2, nullptr), CFErrorGetTypeID(), "CFError"},
  };
  for (const Case &c : cases) {
    // Stops the test here, since a null object would otherwise go on to CFGetTypeID and CFRelease
    // and fill the misuse log.
    ASSERT_NE(c.obj, nullptr) << c.name;
    EXPECT_EQ(CFGetTypeID(c.obj), c.expected) << c.name;
    EXPECT_EQ(TakeText(CFCopyTypeIDDescription(c.expected)), c.name);
    for (const Case &other : cases) {
      // Skips the row itself by address, not by ID, because a duplicated ID is exactly what the
      // next check has to catch. With 16 rows this makes 240 comparisons, each pair in both
      // directions.
      if (&other == &c) continue;
      EXPECT_NE(c.expected, other.expected) << c.name << " vs " << other.name;
    }
    // The predefined set comes from a Get function, so the test owns no reference to it and must
    // not release it.
    if (c.expected != CFCharacterSetGetTypeID()) CFRelease(c.obj);
  }
}

TEST_F(RuntimeTest, RetainAndReleaseCountAndFree) {
  CFStringRef str = MakeString("abc");
  // Taken while the string is alive, so the baseline includes it and the last release must bring
  // the count to one less.
  CFIndex live = QZXCFLiveObjectCountOfType(CFStringGetTypeID());
  EXPECT_EQ(CFGetRetainCount(str), 1);
  EXPECT_EQ(CFRetain(str), str);
  EXPECT_EQ(CFGetRetainCount(str), 2);
  CFRelease(str);
  EXPECT_EQ(CFGetRetainCount(str), 1);
  CFRelease(str);
  EXPECT_EQ(QZXCFLiveObjectCountOfType(CFStringGetTypeID()), live - 1);
}

// Four threads make 20000 retain and release pairs each, 80000 in all, on one string. If the count
// were not updated atomically, a lost update would leave it at something other than 1.
TEST_F(RuntimeTest, RetainCountingIsThreadSafe) {
  CFStringRef str = MakeString("shared");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([str] {
      // Each thread releases only what it has just retained, and the test's own reference outlasts
      // the threads, so the count cannot reach 0 inside the loop.
      for (int i = 0; i < 20000; ++i) {
        CFRetain(str);
        CFRelease(str);
      }
    });
  // The count is settled only once all threads have ended, so the joins must come before it is
  // read.
  for (std::thread &thread : threads) thread.join();
  EXPECT_EQ(CFGetRetainCount(str), 1);
  CFRelease(str);
}

TEST_F(RuntimeTest, ConstantsAreImmortalAndUncounted) {
  CFIndex live = QZXCFLiveObjectCount();
  CFStringRef a = CFSTR("constant text"), b = CFSTR("constant text");
  // Compares pointers: equal constant text yields the same object, not just equal ones.
  EXPECT_EQ(a, b);
  // The casts give the entries one common type, which the braced list needs.
  for (CFTypeRef constant : {(CFTypeRef)a, (CFTypeRef)kCFBooleanTrue, (CFTypeRef)kCFBooleanFalse, (CFTypeRef)kCFNull}) {
    // Two releases without a retain would end an ordinary object; here they must change nothing,
    // and the checks after the loop still use the constants.
    CFRelease(constant);
    CFRelease(constant);
    EXPECT_GT(CFGetRetainCount(constant), 1000);
  }
  EXPECT_EQ(Text(a), "constant text");
  EXPECT_EQ(QZXCFLiveObjectCount(), live);
  EXPECT_TRUE(CFBooleanGetValue(kCFBooleanTrue));
  EXPECT_FALSE(CFBooleanGetValue(kCFBooleanFalse));
}

TEST_F(RuntimeTest, RegisteredClassesTakePartInEverything) {
  // The counter is shared by the whole file, so points finalized in another test would otherwise
  // be included.
  gFinalized = 0;
  CFTypeRef a = MakePoint(5), b = MakePoint(5), c = MakePoint(6);
  EXPECT_EQ(CFGetTypeID(a), PointType());
  // An absolute count, not one against a baseline: it holds only if other tests release the points
  // they make.
  EXPECT_EQ(QZXCFLiveObjectCountOfType(PointType()), 3);
  EXPECT_TRUE(CFEqual(a, b));
  EXPECT_FALSE(CFEqual(a, c));
  EXPECT_EQ(CFHash(a), 5u);
  EXPECT_EQ(TakeText(CFCopyTypeIDDescription(PointType())), "QZXTestPoint");
  std::string description = TakeText(CFCopyDescription(a));
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // address after 0x differs from run to run and is left out.
  EXPECT_EQ(description.rfind("<QZXTestPoint 0x", 0), 0u) << description;
  EXPECT_EQ(QZXCFCreateInstance(CFStringGetTypeID(), 4), nullptr) << "built-in types have their own makers";
  CFRelease(a);
  CFRelease(b);
  CFRelease(c);
  EXPECT_EQ(gFinalized, 3);
  EXPECT_EQ(QZXCFLiveObjectCountOfType(PointType()), 0);
}

TEST_F(RuntimeTest, LeakReportNamesTheType) {
  CFTypeRef leak = MakePoint(1);
  char *text = nullptr;
  size_t size = 0;
  // The stream allocates its own buffer. The text pointer and size are dependable only after a
  // flush or close, hence the fclose before text is read, and the buffer must then be freed with
  // free.
  FILE *out = open_memstream(&text, &size);
  QZXCFPrintLiveObjects(out);
  fclose(out);
  EXPECT_NE(std::string(text).find("QZXTestPoint: 1"), std::string::npos) << text;
  free(text);
  // Released after the report, so the deliberate leak does not upset the absolute point count in
  // RegisteredClassesTakePartInEverything.
  CFRelease(leak);
}

// The real CF crashes on NULL and on an object of the wrong type; the stand-in records each
// such call in the misuse log and answers the empty result, doing nothing.
TEST_F(RuntimeTest, NullAndWrongTypesAreRecordedAsMisuse) {
  EXPECT_EQ(CFRetain(nullptr), nullptr);
  CFRelease(nullptr);
  EXPECT_EQ(CFGetRetainCount(nullptr), 0);
  EXPECT_EQ(CFGetTypeID(nullptr), 0u);
  EXPECT_FALSE(CFEqual(nullptr, CFSTR("a")));
  EXPECT_EQ(CFHash(nullptr), 0u);
  EXPECT_EQ(CFCopyDescription(nullptr), nullptr);
  EXPECT_EQ(QZXCFInstanceData(nullptr), nullptr);
  // Records are kept in call order, one for each of the eight calls above. CFEqual is recorded
  // although only its first argument is null.
  EXPECT_EQ(TakeMisuse(), (Records{NullGiven("CFRetain"), NullGiven("CFRelease"), NullGiven("CFGetRetainCount"),
                                   NullGiven("CFGetTypeID"), NullGiven("CFEqual"), NullGiven("CFHash"),
                                   NullGiven("CFCopyDescription"), NullGiven("QZXCFInstanceData")}));
  // No CF object is involved in these: nothing to record.
  EXPECT_EQ(CFCopyTypeIDDescription(0), nullptr);
  EXPECT_EQ(CFCopyTypeIDDescription(100000), nullptr);
  EXPECT_EQ(QZXCFRegisterClass(nullptr), 0u);
  // TakeMisuse has emptied the log, so 0 shows that the three calls since then recorded nothing.
  EXPECT_EQ(SimMisuseCount(), 0);

  int32_t three = 3;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &three);
  EXPECT_EQ(CFStringGetLength((CFStringRef)number), 0);
  EXPECT_EQ(CFArrayGetCount((CFArrayRef)number), 0);
  EXPECT_EQ(CFDictionaryGetValue((CFDictionaryRef)number, CFSTR("k")), nullptr);
  EXPECT_FALSE(CFBooleanGetValue((CFBooleanRef)number));
  EXPECT_EQ(CFURLGetString((CFURLRef)number), nullptr);
  // A record names the type given, the type needed, the function and the object. The casts above
  // only satisfy the compiler; the check goes by the object's real type.
  EXPECT_EQ(TakeMisuse(), (Records{Misuse("a CFNumber for a CFString", "CFStringGetLength", number),
                                   Misuse("a CFNumber for a CFArray", "CFArrayGetCount", number),
                                   Misuse("a CFNumber for a CFDictionary", "CFDictionaryGetValue", number),
                                   Misuse("a CFNumber for a CFBoolean", "CFBooleanGetValue", number),
                                   Misuse("a CFNumber for a CFURL", "CFURLGetString", number)}));
  EXPECT_EQ(CFGetRetainCount(number), 1) << "left alone";
  CFRelease(number);
}

// Optional arguments may be NULL: only a CF object a function needs is checked.
TEST_F(RuntimeTest, OptionalArgumentsMayBeNull) {
  CFStringRef escaped =
      CFURLCreateStringByAddingPercentEscapes(nullptr, CFSTR("a b"), nullptr, nullptr, kCFStringEncodingUTF8);
  EXPECT_EQ(TakeText(escaped), "a%20b");
  // A null set of characters to leave escaped means that nothing is decoded, so %20 comes back as
  // it was. PercentEscapes in url_tests.cpp passes a set and does get decoding.
  CFStringRef kept = CFURLCreateStringByReplacingPercentEscapes(nullptr, CFSTR("a%20b"), nullptr);
  EXPECT_EQ(TakeText(kept), "a%20b");
  // Absolute time 0 is the start of 2001 in GMT, and a null time zone means GMT.
  CFGregorianDate date = CFAbsoluteTimeGetGregorianDate(0, nullptr);
  EXPECT_EQ(date.year, 2001);
  CFURLRef url = CFURLCreateWithString(nullptr, CFSTR("http://x/y"), nullptr);
  EXPECT_EQ(CFURLGetBaseURL(url), nullptr);
  EXPECT_EQ(TakeText(CFCopyDescription(url)), "http://x/y");
  CFRelease(url);
}

#ifndef QZX_SANITIZE
// A released object is recognised without reading freed memory (it waits in a quarantine), and
// every later call with it is recorded: another release, a retain, any use. The sanitizer build
// frees at once and reports the access itself, so this runs in the normal build only.
TEST_F(RuntimeTest, UseAfterTheLastReleaseIsRecorded) {
  int32_t three = 3;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &three);
  CFStringRef text = CFStringCreateWithCString(nullptr, "gone", kCFStringEncodingUTF8);
  // Taken while both objects are alive, so live - 2 is the count without them.
  CFIndex live = QZXCFLiveObjectCount();
  CFRelease(number);
  CFRelease(text);
  EXPECT_EQ(QZXCFLiveObjectCount(), live - 2) << "the last release ends the object at once";
  EXPECT_EQ(SimMisuseCount(), 0);

  CFRelease(number);
  // Even for a dead object CFRetain hands back its argument; the misuse shows only in the log, and
  // the object is not revived.
  EXPECT_EQ(CFRetain(number), number);
  EXPECT_EQ(CFGetTypeID(number), 0u);
  int32_t out = 0;
  EXPECT_FALSE(CFNumberGetValue(number, kCFNumberSInt32Type, &out));
  EXPECT_EQ(CFStringGetLength(text), 0);
  EXPECT_FALSE(CFEqual(text, CFSTR("gone")));
  // A late CFRelease has a wording of its own, and the other calls share the "use" wording. The
  // calls on the string show that the record carries the object concerned, not the latest one
  // released.
  EXPECT_EQ(TakeMisuse(), (Records{Misuse("release after the last release", "CFRelease", number),
                                   Misuse("use after the last release", "CFRetain", number),
                                   Misuse("use after the last release", "CFGetTypeID", number),
                                   Misuse("use after the last release", "CFNumberGetValue", number),
                                   Misuse("use after the last release", "CFStringGetLength", text),
                                   Misuse("use after the last release", "CFEqual", text)}));
  // The late retain and release must not move the count a second time.
  EXPECT_EQ(QZXCFLiveObjectCount(), live - 2);
}

// An object released inside a collection's release is as dead as one released directly.
TEST_F(RuntimeTest, ReleasingAValueTheArrayStillHoldsIsCaughtWhenTheArrayGoes) {
  int32_t seven = 7;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &seven);
  const void *values[] = {number};
  // The type callbacks make the array retain the number. Its count is 1 after creation, 2 here,
  // then 1 and 0 after the two releases, so the release made by the dying array is the one that
  // comes too late.
  CFArrayRef array = CFArrayCreate(nullptr, values, 1, &kCFTypeArrayCallBacks);
  CFRelease(number);
  CFRelease(number);  // one too many: the array's reference is gone
  EXPECT_EQ(SimMisuseCount(), 0) << "the count reached 0 only now";
  CFRelease(array);
  EXPECT_EQ(TakeMisuse(), Records{Misuse("release after the last release", "CFRelease", number)});
}
#else
// The sanitizer build frees a released object at once: a late call is the sanitizer's report.
TEST_F(RuntimeTest, UseAfterTheLastReleaseIsASanitizerReport) {
  int32_t three = 3;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberSInt32Type, &three);
  CFRelease(number);
  // The statement runs in a child process, so the abort does not end the test run; the text is
  // matched against what the child writes to stderr.
  EXPECT_DEATH(CFGetTypeID(number), "heap-use-after-free");
}
#endif

TEST_F(RuntimeTest, UUIDsRoundTripThroughText) {
  CFUUIDRef uuid = CFUUIDCreate(nullptr);
  CFStringRef text = CFUUIDCreateString(nullptr, uuid);
  // 32 hex digits and 4 hyphens make 36 characters.
  ASSERT_EQ(CFStringGetLength(text), 36);
  CFUUIDRef again = CFUUIDCreateFromString(nullptr, text);
  EXPECT_TRUE(CFEqual(uuid, again));
  CFUUIDBytes bytes = CFUUIDGetUUIDBytes(uuid);
  // The upper four bits of byte6 hold the UUID version. The value differs on each run, so only
  // this and the round trip can be checked.
  EXPECT_EQ(bytes.byte6 >> 4, 4) << "version 4";
  EXPECT_EQ(CFUUIDCreateFromString(nullptr, CFSTR("not-a-uuid")), nullptr);
  CFRelease(again);
  CFRelease(text);
  CFRelease(uuid);
}

TEST_F(RuntimeTest, ErrorsAndAttributedStringsKeepTheirParts) {
  CFErrorRef error = CFErrorCreate(nullptr, kCFErrorDomainOSStatus, -43, nullptr);
  EXPECT_EQ(CFErrorGetCode(error), -43);
  EXPECT_TRUE(CFEqual(CFErrorGetDomain(error), CFSTR("NSOSStatusErrorDomain")));
  CFDictionaryRef info = CFErrorCopyUserInfo(error);
  // An error made without user info answers an empty dictionary, not null, and the caller owns it.
  EXPECT_EQ(CFDictionaryGetCount(info), 0);
  CFRelease(info);
  CFRelease(error);
  EXPECT_EQ(CFErrorCreate(nullptr, nullptr, 1, nullptr), nullptr);
  EXPECT_EQ(TakeMisuse(), Records{NullGiven("CFErrorCreate")});

  // The source is mutable on purpose: appending to it after the attributed string is made shows
  // whether the text was copied or shared.
  CFMutableStringRef text = CFStringCreateMutableCopy(nullptr, 0, CFSTR("abc"));
  CFAttributedStringRef attributed = CFAttributedStringCreate(nullptr, text, nullptr);
  CFStringAppend(text, CFSTR("def"));
  EXPECT_EQ(Text(CFAttributedStringGetString(attributed)), "abc") << "the attributed string keeps a copy";
  CFRange range;
  EXPECT_NE(CFAttributedStringGetAttributes(attributed, 1, &range), nullptr);
  // Index 1 lies inside a run that covers all of "abc", so the effective range has length 3,
  // although no attributes were given.
  EXPECT_EQ(range.length, 3);
  CFRelease(attributed);
  CFRelease(text);
}

TEST_F(RuntimeTest, PredefinedCharacterSets) {
  struct Case {
    CFCharacterSetPredefinedSet set;
    UniChar c;
    bool member;
  } cases[] = {
      {kCFCharacterSetDecimalDigit, '7', true},
      {kCFCharacterSetDecimalDigit, 'a', false},
      {kCFCharacterSetWhitespace, ' ', true},
      {kCFCharacterSetWhitespace, '\n', false},
      {kCFCharacterSetWhitespaceAndNewline, '\n', true},
      {kCFCharacterSetLetter, 0x00E9, true},
      {kCFCharacterSetUppercaseLetter, 'Q', true},
      {kCFCharacterSetLowercaseLetter, 'Q', false},
      {kCFCharacterSetNonBase, 0x0301, true},
      {kCFCharacterSetPunctuation, '!', true},
      {kCFCharacterSetSymbol, '+', true},
      {kCFCharacterSetControl, 0x0007, true},
  };
  // The newline rows separate the two whitespace sets: '\n' belongs only to the one that names
  // newlines. U+00E9 is a letter outside ASCII, and U+0301 is a combining accent, hence a non-base
  // character.
  for (const Case &c : cases)
    EXPECT_EQ(CFCharacterSetIsCharacterMember(CFCharacterSetGetPredefined(c.set), c.c), c.member)
        << "set " << c.set << " char " << c.c;
  EXPECT_EQ(CFCharacterSetGetPredefined(99), nullptr);
}

// A loop of misuse keeps the first thousand records and counts every one.
TEST_F(RuntimeTest, TheMisuseLogKeepsItsFirstRecordsAndCountsAll) {
  for (int i = 0; i < 1500; ++i) CFRelease(nullptr);
  EXPECT_EQ(SimMisuseCount(), 1500);
  EXPECT_EQ(std::string(SimMisuseRecord(0)), NullGiven("CFRelease"));
  EXPECT_EQ(std::string(SimMisuseRecord(999)), NullGiven("CFRelease"));
  // Indexes 0 to 999 hold real records. Index 1000 is counted but was not stored, so it answers a
  // fixed text, and 1500 lies past the count and gives null.
  EXPECT_EQ(std::string(SimMisuseRecord(1000)), "more misuse (not kept)");
  EXPECT_EQ(SimMisuseRecord(1500), nullptr);
  EXPECT_EQ(SimMisuseRecord(-1), nullptr);
  SimClearMisuse();
  EXPECT_EQ(SimMisuseCount(), 0);
}

}  // namespace
