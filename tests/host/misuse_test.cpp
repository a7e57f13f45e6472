// The host's reaction to misuse that the real host punishes without a word: each call is
// recorded in the misuse log (what, the entry point, the address), answered as documented, and
// the freed object or string behind a stale pointer is never read (in the sanitizer build it
// is poisoned, so a read by the host would end the run with a report).
#include <cinttypes>
#include <cstdio>

#include "host_fixture.h"

namespace hosttest {
namespace {

std::string Record(const std::string &what, const void *object) {
  char address[32];
  std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(object));
  return what + " (" + address + ")";
}

REALevent gBeepEvents[] = {{"Beep(n As Integer) As Integer", 0, 0, nullptr}};

// A class with one event that has a result.
REALclassDefinition BeepClass() {
  REALclassDefinition def = {};
  def.version = 12;
  def.name = "BeepQZX";
  def.dataSize = 4;
  def.events = gBeepEvents;
  def.eventCount = 1;
  return def;
}

// A class whose destructor gives back a reference it never took.
void (*gUnlock)(REALobject) = nullptr;
void OverReleasingDestructor(REALobject self) { gUnlock(self); }

REALclassDefinition OverReleasingClass() {
  REALclassDefinition def = {};
  def.version = 12;
  def.name = "OverReleaseQZX";
  def.dataSize = 4;
  def.destructor = reinterpret_cast<REALproc>(&OverReleasingDestructor);
  return def;
}

class MisuseTest : public HostFixture {
 protected:
  void SetUp() override {
    StartHost();
    static REALclassDefinition def = BeepClass(), overReleasing = OverReleasingClass();
    std::string error;
    ASSERT_TRUE(host_->RegisterClass(&def, &error)) << error;
    ASSERT_TRUE(host_->RegisterClass(&overReleasing, &error)) << error;
    gUnlock = Entry<void (*)(REALobject)>("REALUnlockObject");
  }
  void TearDown() override {
    EXPECT_EQ(host_->LiveObjects(), startObjects_);
    EXPECT_EQ(host_->LiveStrings(), startStrings_);
    HostFixture::TearDown();
  }
  // A Dictionary whose last reference is gone.
  REALobject DeadDictionary() { return host_->NewDictionary().Object(); }
  // A string whose last reference is gone.
  REALstring DeadString() { return Value::Str("gone").String(); }
};

// Each entry given an object or string after its last reference, in a table: the entry's
// documented answer, and one record naming the entry.
TEST_F(MisuseTest, ObjectsAndStringsAfterTheirLastReference) {
  auto lock = Entry<void (*)(REALobject)>("REALLockObject");
  auto unlock = Entry<void (*)(REALobject)>("REALUnlockObject");
  auto lockString = Entry<void (*)(REALstring)>("REALLockString");
  auto unlockString = Entry<void (*)(REALstring)>("REALUnlockString");
  auto getInt = Entry<bool (*)(REALobject, const char *, int32_t *)>("REALGetPropValueInt");
  auto encoding = Entry<uint32_t (*)(REALstring)>("REALGetStringEncoding");
  auto convert = Entry<REALstring (*)(REALstring, uint32_t)>("REALConvertString");
  auto loadMethod = Entry<void *(*)(REALobject, const char *)>("REALLoadObjectMethod");
  struct Case {
    std::string record;
    const void *pointer;
  };
  std::vector<Case> cases;
  REALobject o = DeadDictionary();
  lock(o);
  cases.push_back({"object locked after its last reference in REALLockObject", o});
  o = DeadDictionary();
  unlock(o);
  cases.push_back({"object unlocked after its last reference in REALUnlockObject", o});
  o = DeadDictionary();
  int32_t count = -1;
  EXPECT_FALSE(getInt(o, "Count", &count));
  cases.push_back({"object used after its last reference in REALGetPropValueInt", o});
  o = DeadDictionary();
  EXPECT_EQ(loadMethod(o, "Value(key As Variant) As Variant"), nullptr);
  cases.push_back({"object used after its last reference in REALLoadObjectMethod", o});
  REALstring s = DeadString();
  lockString(s);
  cases.push_back({"string locked after its last reference in REALLockString", s});
  s = DeadString();
  unlockString(s);
  cases.push_back({"string unlocked after its last reference in REALUnlockString", s});
  s = DeadString();
  EXPECT_EQ(encoding(s), qzx_host::kEncodingNone);
  cases.push_back({"string used after its last reference in REALGetStringEncoding", s});
  s = DeadString();
  EXPECT_EQ(convert(s, qzx_host::kEncodingUTF8), nullptr);
  cases.push_back({"string used after its last reference in REALConvertString", s});
  o = DeadDictionary();
  EXPECT_TRUE(Value::RetainObject(o).IsNil());  // the host's own values take no dead object
  cases.push_back({"object used after its last reference in the host", o});

  std::vector<std::string> expected;
  for (const Case &c : cases) expected.push_back(Record(c.record, c.pointer));
  EXPECT_EQ(qzxtest::TakeMisuse(), expected);
}

// A reference given back once too often by a plug-in is found when its rightful owner gives
// its own back: the owner's unlock is the one recorded.
TEST_F(MisuseTest, AnExtraUnlockShowsAtTheOwnersRelease) {
  auto unlock = Entry<void (*)(REALobject)>("REALUnlockObject");
  Value d = host_->NewDictionary();
  REALobject raw = d.Object();
  unlock(raw);  // the plug-in's extra unlock: the Dictionary goes
  EXPECT_EQ(host_->LiveObjects(), startObjects_);
  EXPECT_TRUE(qzxtest::TakeMisuse().empty());
  d = Value();
  EXPECT_EQ(qzxtest::TakeMisuse(),
            std::vector<std::string>{Record("object unlocked after its last reference in REALUnlockObject", raw)});
}

// A destructor that gives back a reference it never took: recorded when the destruction ends,
// and the object is still destroyed once.
TEST_F(MisuseTest, AnUnlockInsideTheDestruction) {
  Value o = New("OverReleaseQZX");
  REALobject raw = o.Object();
  o = Value();
  EXPECT_EQ(host_->LiveObjects(), startObjects_);
  EXPECT_EQ(qzxtest::TakeMisuse(),
            std::vector<std::string>{
                Record("object unlocked after its last reference, in its destruction in REALUnlockObject", raw)});
}

// String data given back twice, with another string's length, or never handed out: recorded,
// the buffer left as it was.
TEST_F(MisuseTest, StringDataGivenBackWrongly) {
  auto getData = Entry<bool (*)(REALstring, uint32_t, REALstringData *)>("PluginGetStringData");
  auto dispose = Entry<void (*)(REALstringData *)>("PluginDisposeStringData");
  Value a = Value::Str("first"), b = Value::Str("second string");
  REALstringData da, db;
  ASSERT_TRUE(getData(a.String(), qzx_host::kEncodingNone, &da));
  ASSERT_TRUE(getData(b.String(), qzx_host::kEncodingNone, &db));
  REALstringData mixed = {da.data, db.length, db.encoding};  // a's buffer, b's length
  dispose(&mixed);
  EXPECT_EQ(mixed.data, da.data);  // left alone
  REALstringData copy = da;
  dispose(&da);
  dispose(&copy);  // the same buffer again
  REALstringData foreign = {"never handed out", 16, qzx_host::kEncodingUTF8};
  dispose(&foreign);
  dispose(&db);
  EXPECT_EQ(host_->LiveStringData(), 0);
  EXPECT_EQ(qzxtest::TakeMisuse(),
            (std::vector<std::string>{
                Record("string data given back with another string's length or encoding in PluginDisposeStringData",
                       mixed.data),
                Record("string data given back twice in PluginDisposeStringData", copy.data),
                Record("string data that the host did not hand out in PluginDisposeStringData", foreign.data),
            }));
}

// An event asked for, or delivered, after its instance was destroyed: recorded; the handler
// does not run and the caller gets zero.
TEST_F(MisuseTest, EventsOfADestroyedInstance) {
  auto instance = Entry<void *(*)(REALobject, uint32_t)>("GetEventInstance");
  uint32_t word = gBeepEvents[0].forSystemUse;
  int runs = 0;
  Value beeper = New("BeepQZX");
  host_->AddHandlerWithResult(beeper, "Beep", [&](std::vector<Value> &args) {
    ++runs;
    return Value::Int32(args[1].AsInt32() + 1);
  });
  REALobject raw = beeper.Object();
  auto beep = reinterpret_cast<int32_t (*)(REALobject, int32_t)>(instance(raw, word));
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(beep(raw, 41), 42);
  beeper = Value();  // destroyed, its handler detached
  EXPECT_EQ(instance(raw, word), nullptr);
  EXPECT_EQ(beep(raw, 41), 0);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(qzxtest::TakeMisuse(),
            (std::vector<std::string>{
                Record("object used after its last reference in GetEventInstance", raw),
                Record("event delivered for a destroyed instance in an event instance of GetEventInstance", raw),
            }));
}

// A handler detached by host code: a call through its old function is recorded, not run.
TEST_F(MisuseTest, EventsThroughADetachedHandler) {
  auto instance = Entry<void *(*)(REALobject, uint32_t)>("GetEventInstance");
  Value beeper = New("BeepQZX");
  int id = host_->AddHandlerWithResult(beeper, "Beep", [](std::vector<Value> &) { return Value::Int32(1); });
  auto beep =
      reinterpret_cast<int32_t (*)(REALobject, int32_t)>(instance(beeper.Object(), gBeepEvents[0].forSystemUse));
  ASSERT_NE(beep, nullptr);
  host_->RemoveHandler(id);
  EXPECT_EQ(beep(beeper.Object(), 0), 0);
  EXPECT_EQ(
      qzxtest::TakeMisuse(),
      std::vector<std::string>{Record(
          "event delivered through a detached handler in an event instance of GetEventInstance", beeper.Object())});
}

// An object freed long ago has left the quarantine (here pushed out by large strings): a late
// use is still recorded, as a pointer that is not the host's.
TEST_F(MisuseTest, LongFreedPointersAreForeign) {
  auto unlock = Entry<void (*)(REALobject)>("REALUnlockObject");
  REALobject old = DeadDictionary();
  for (int i = 0; i < 4; ++i) Value::Str(std::string(400000, 'x'));
  ASSERT_EQ(host_->LiveObjects(), startObjects_);  // so no live object has old's address
  unlock(old);
  EXPECT_EQ(qzxtest::TakeMisuse(), std::vector<std::string>{Record("not a host object in REALUnlockObject", old)});
}

#ifdef QZX_SANITIZE
// In the sanitizer build a freed object stays poisoned while it waits in the quarantine: a
// late read of its header or instance data (as a plug-in might make) is a sanitizer report.
TEST_F(MisuseTest, AFreedObjectStaysPoisoned) {
  REALobject o = DeadDictionary();
  const volatile char *data = reinterpret_cast<const volatile char *>(o) + qzx_host::kObjectHeaderSize;
  EXPECT_DEATH((void)*data, "use-after-poison");
}
#endif

}  // namespace
}  // namespace hosttest
