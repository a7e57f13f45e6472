// Host strings: the record layout, encoding tags, reference counts, and the conversions
// through CoreFoundation in each encoding.
#include <CoreFoundation/CoreFoundation.h>

#include <cstring>

#include "host_fixture.h"

namespace hosttest {
namespace {

class StringsTest : public HostFixture {
 protected:
  void SetUp() override {
    StartHost();
    build = Entry<REALstring (*)(const char *, int32_t)>("REALBuildString");
    setEncoding = Entry<void (*)(REALstring, uint32_t)>("REALSetStringEncoding");
    getEncoding = Entry<uint32_t (*)(REALstring)>("REALGetStringEncoding");
    convert = Entry<REALstring (*)(REALstring, uint32_t)>("REALConvertString");
    cfString = Entry<CFStringRef (*)(REALstring, bool)>("REALGetStringCFString");
    getData = Entry<bool (*)(REALstring, uint32_t, REALstringData *)>("PluginGetStringData");
    dispose = Entry<void (*)(REALstringData *)>("PluginDisposeStringData");
    lock = Entry<void (*)(REALstring)>("REALLockString");
    unlock = Entry<void (*)(REALstring)>("REALUnlockString");
  }
  void TearDown() override {
    EXPECT_EQ(host_->LiveStrings(), startStrings_);
    HostFixture::TearDown();
  }
  // A string of the bytes tagged with the encoding (+1).
  REALstring Make(const std::string &bytes, uint32_t encoding) {
    REALstring s = build(bytes.data(), (int32_t)bytes.size());
    setEncoding(s, encoding);
    return s;
  }
  static std::string Bytes(REALstring s) { return std::string(s->privateData + 1, (size_t)s->length); }
  static std::string UTF8Of(CFStringRef cf) {
    char buf[256] = {};
    CFStringGetCString(cf, buf, sizeof buf, kCFStringEncodingUTF8);
    return buf;
  }

  REALstring (*build)(const char *, int32_t);
  void (*setEncoding)(REALstring, uint32_t);
  uint32_t (*getEncoding)(REALstring);
  REALstring (*convert)(REALstring, uint32_t);
  CFStringRef (*cfString)(REALstring, bool);
  bool (*getData)(REALstring, uint32_t, REALstringData *);
  void (*dispose)(REALstringData *);
  void (*lock)(REALstring);
  void (*unlock)(REALstring);
};

// "Café" in each encoding.
struct EncodedText {
  uint32_t encoding;
  std::string bytes;
};
const EncodedText kCafe[] = {
    {qzx_host::kEncodingUTF8, "Caf\xC3\xA9"},
    {qzx_host::kEncodingMacRoman, "Caf\x8E"},
    {qzx_host::kEncodingISOLatin1, "Caf\xE9"},
    {qzx_host::kEncodingWindowsLatin1, "Caf\xE9"},
    {qzx_host::kEncodingUTF16BE, std::string("\0C\0a\0f\0\xE9", 8)},
    {qzx_host::kEncodingUTF16LE, std::string("C\0a\0f\0\xE9\0", 8)},
    {qzx_host::kEncodingUTF16, std::string("C\0a\0f\0\xE9\0", 8)},  // the machine's order
};

TEST_F(StringsTest, TheRecordLayout) {
  REALstring s = build("bytes\0more", 10);
  EXPECT_EQ(s->length, 10);
  EXPECT_EQ(std::memcmp(s->privateData + 1, "bytes\0more", 10), 0);
  EXPECT_EQ(getEncoding(s), qzx_host::kEncodingNone);
  EXPECT_EQ(s->refCount, 1);
  lock(s);
  EXPECT_EQ(s->refCount, 2);
  unlock(s);
  unlock(s);
  EXPECT_EQ(host_->LiveStrings(), startStrings_);
  REALstring empty = build(nullptr, 0);
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->length, 0);
  unlock(empty);
  EXPECT_EQ(build(nullptr, 3), nullptr);
  EXPECT_EQ(build("x", -1), nullptr);
  EXPECT_EQ(getEncoding(nullptr), qzx_host::kEncodingNone);
  setEncoding(nullptr, 0);
  lock(nullptr);
  unlock(nullptr);
}

TEST_F(StringsTest, ConvertBetweenEveryPairOfEncodings) {
  for (const EncodedText &from : kCafe)
    for (const EncodedText &to : kCafe) {
      REALstring s = Make(from.bytes, from.encoding);
      REALstring c = convert(s, to.encoding);
      ASSERT_NE(c, nullptr) << std::hex << from.encoding << " to " << to.encoding;
      EXPECT_EQ(Bytes(c), to.bytes) << std::hex << from.encoding << " to " << to.encoding;
      EXPECT_EQ(getEncoding(c), to.encoding);
      unlock(c);
      unlock(s);
    }
  REALstring s = Make("Caf\xC3\xA9", qzx_host::kEncodingUTF8);
  EXPECT_EQ(convert(s, qzx_host::kEncodingASCII), nullptr);  // é has no ASCII form
  REALstring raw = convert(s, qzx_host::kEncodingNone);      // relabelled, bytes kept
  EXPECT_EQ(Bytes(raw), "Caf\xC3\xA9");
  unlock(raw);
  unlock(s);
  REALstring bad = Make("\xFF\xFE\xFD", qzx_host::kEncodingUTF8);
  EXPECT_EQ(convert(bad, qzx_host::kEncodingMacRoman), nullptr);
  unlock(bad);
  EXPECT_EQ(convert(nullptr, qzx_host::kEncodingUTF8), nullptr);
}

TEST_F(StringsTest, CFStringOfEachEncoding) {
  for (const EncodedText &t : kCafe) {
    REALstring s = Make(t.bytes, t.encoding);
    CFStringRef cf = cfString(s, false);
    ASSERT_NE(cf, nullptr) << std::hex << t.encoding;
    EXPECT_EQ(UTF8Of(cf), "Caf\xC3\xA9");
    CFRelease(cf);
    unlock(s);
  }
  REALstring none = Make("Caf\x8E", qzx_host::kEncodingNone);
  EXPECT_EQ(cfString(none, false), nullptr);  // bytes without an encoding are no text
  unlock(none);
  REALstring menu = Make("&File && Edit", qzx_host::kEncodingUTF8);
  CFStringRef stripped = cfString(menu, true);
  EXPECT_EQ(UTF8Of(stripped), "File & Edit");
  CFRelease(stripped);
  unlock(menu);
  EXPECT_EQ(cfString(nullptr, false), nullptr);
}

TEST_F(StringsTest, StringDataInARequestedEncoding) {
  REALstring s = Make("Caf\x8E", qzx_host::kEncodingMacRoman);
  REALstringData data;
  ASSERT_TRUE(getData(s, qzx_host::kEncodingNone, &data));
  EXPECT_EQ(std::string(static_cast<const char *>(data.data), data.length), "Caf\x8E");
  EXPECT_EQ(host_->LiveStringData(), 1);
  dispose(&data);
  EXPECT_EQ(data.data, nullptr);
  EXPECT_EQ(host_->LiveStringData(), 0);
  ASSERT_TRUE(getData(s, qzx_host::kEncodingUTF8, &data));
  EXPECT_EQ(std::string(static_cast<const char *>(data.data), data.length), "Caf\xC3\xA9");
  EXPECT_EQ(data.encoding, qzx_host::kEncodingUTF8);
  dispose(&data);
  EXPECT_FALSE(getData(s, qzx_host::kEncodingASCII, &data));
  EXPECT_EQ(data.data, nullptr);
  EXPECT_FALSE(getData(nullptr, qzx_host::kEncodingNone, &data));
  EXPECT_FALSE(getData(s, qzx_host::kEncodingNone, nullptr));
  REALstringData foreign = {"not the host's", 3, 0};
  dispose(&foreign);  // not a buffer of the host: recorded, left alone
  std::vector<std::string> records = qzxtest::TakeMisuse();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].rfind("string data that the host did not hand out in PluginDisposeStringData (", 0), 0u)
      << records[0];
  dispose(nullptr);
  unlock(s);
}

TEST_F(StringsTest, ValuesHoldStrings) {
  Value v = Value::Str("held");
  EXPECT_EQ(host_->RefCount(v), 1);
  {
    Value copy = v;
    EXPECT_EQ(host_->RefCount(v), 2);
  }
  EXPECT_EQ(host_->RefCount(v), 1);
  EXPECT_EQ(host_->StringEncoding(v), qzx_host::kEncodingUTF8);
  Value latin = Value::Bytes("Caf\xE9", qzx_host::kEncodingISOLatin1);
  EXPECT_EQ(latin.ToUTF8(), "Caf\xC3\xA9");
  EXPECT_EQ(host_->StringBytes(latin), "Caf\xE9");
}

}  // namespace
}  // namespace hosttest
