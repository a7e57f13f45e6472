// rbData: the borrowed view of a host string's bytes (the host's string data from 2013.0 on,
// the string record itself before) and of a stretch of a memory block, with what it holds
// given back when it goes.
#include "TextBridge.h"
#include "text_test.h"

#include <climits>
#include <cstring>

namespace {

using qzx_host::Value;

struct StringViewCase {
  const char *name;
  std::string bytes;
  uint32_t encoding;
};

// Lengths count bytes, not characters or units: the odd fifth byte of the UTF-16 row and the bytes
// after the inner NUL must all be in the view.
const StringViewCase kStringViewCases[] = {
    {"UTF-8", "h\xC3\xA9llo", qzx_host::kEncodingUTF8},
    {"UTF-16 of odd length", std::string("A\0B\0C", 5), qzx_host::kEncodingUTF16},
    {"NUL inside", std::string("ab\0cd", 5), qzx_host::kEncodingNone},
    {"1000 bytes", std::string(1000, '\x7F'), qzx_host::kEncodingMacRoman},
    {"empty", "", qzx_host::kEncodingUTF8},
};

using RBDataOfString = TextTest;

TEST_F(RBDataOfString, ViewsTheBytesInTheStringsOwnEncoding) {
  for (const StringViewCase &c : kStringViewCases) {
    SCOPED_TRACE(c.name);
    Value s = Value::Bytes(c.bytes, c.encoding);
    // Both counts are taken before the view exists. Inside the block one of them must be up by
    // one, depending on the host, and after it both must be back.
    long refs = host().RefCount(s);
    long stringData = host().LiveStringData();
    ResetEntryCalls();
    {
      // The view lives only inside this block, so its destructor has run by the time the counts
      // and the release calls are checked below.
      rbData view(s.String());
      // Stops the test on a wrong length, because the memcmp below reads as many bytes from the
      // view as the case has.
      ASSERT_EQ(view.Length(), c.bytes.size());
      if (c.bytes.empty()) {
        EXPECT_EQ(view.Bytes(), nullptr);
      } else {
        ASSERT_NE(view.Bytes(), nullptr);
        EXPECT_EQ(std::memcmp(view.Bytes(), c.bytes.data(), c.bytes.size()), 0);
      }
      if (HostCopiesStringData()) {
        EXPECT_EQ(host().LiveStringData(), stringData + 1);
        EXPECT_EQ(host().RefCount(s), refs);
      } else {
        // Read straight from the record, which the view holds.
        if (!c.bytes.empty()) {
          // Comparing addresses, not contents, shows that the record's own bytes are viewed
          // without a copy. They start one byte after privateData.
          EXPECT_EQ(view.Bytes(), reinterpret_cast<const unsigned char *>(s.String()->privateData + 1));
        }
        EXPECT_EQ(host().RefCount(s), refs + 1);
      }
    }
    EXPECT_EQ(host().RefCount(s), refs);
    EXPECT_EQ(host().LiveStringData(), stringData);
    // Each view makes one acquiring and one releasing call on its host's route and none on the
    // other. This holds for the empty string too, although its Bytes() is null.
    EXPECT_EQ(EntryCalls("PluginGetStringData"), HostCopiesStringData() ? 1 : 0);
    EXPECT_EQ(EntryCalls("PluginDisposeStringData"), HostCopiesStringData() ? 1 : 0);
    EXPECT_EQ(EntryCalls("REALLockString"), HostCopiesStringData() ? 0 : 1);
    EXPECT_EQ(EntryCalls("REALUnlockString"), HostCopiesStringData() ? 0 : 1);
  }
}

// Nil differs from the empty string here: an empty string still costs a pair of host calls, nil
// none.
TEST_F(RBDataOfString, NilIsAnEmptyViewThatAsksNothing) {
  rbData view(static_cast<REALstring>(nullptr));
  EXPECT_EQ(view.Bytes(), nullptr);
  EXPECT_EQ(view.Length(), 0u);
  EXPECT_EQ(EntryCalls("PluginGetStringData"), 0);
  EXPECT_EQ(EntryCalls("REALLockString"), 0);
}

// A stretch is viewed only if offset and length are not negative and offset + length is at most
// 16, with length 0 first taken as 16. So offset 8 with length 0 means 8 + 16 = 24 and is refused.
// The sum needs more than 32 bits: INT32_MAX + 1 would wrap to a negative number and pass the test
// against 16.
struct StretchCase {
  int32_t offset, length;
  int32_t viewOffset;  // -1: an empty view
  uint32_t viewLength;
};

// Stretches of a 16-byte block.
const StretchCase kStretchCases[] = {
    {0, 0, 0, 16},  // length 0: the whole block
    {0, 16, 0, 16},         {4, 8, 4, 8},
    {15, 1, 15, 1},         {0, 17, -1, 0},  // one byte past the end
    {16, 1, -1, 0},         {8, 0, -1, 0},   // the whole block does not fit from offset 8
    {-1, 4, -1, 0},         {4, -1, -1, 0},
    {INT32_MIN, 16, -1, 0}, {INT32_MAX, 1, -1, 0},  // offset + length overflows 32 bits
    {1, INT32_MAX, -1, 0},  {INT32_MAX, INT32_MAX, -1, 0},
};

using RBDataOfMemoryBlock = TextTest;

TEST_F(RBDataOfMemoryBlock, ViewsAStretchInsideTheBlockOnly) {
  Value block = host().NewMemoryBlock(16);
  auto *bytes = static_cast<unsigned char *>(host().MemoryBlockPtr(block));
  for (int i = 0; i < 16; i++) bytes[i] = (unsigned char)(i + 1);
  long refs = host().RefCount(block);
  for (const StretchCase &c : kStretchCases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset << ", length " << c.length);
    {
      rbData view(block.Object(), c.offset, c.length);
      EXPECT_EQ(host().RefCount(block), refs + 1) << "held, even by an empty view";
      if (c.viewOffset < 0) {
        EXPECT_EQ(view.Bytes(), nullptr);
      } else {
        // The view points into the block's own memory, offset bytes from its start.
        EXPECT_EQ(view.Bytes(), bytes + c.viewOffset);
      }
      EXPECT_EQ(view.Length(), c.viewLength);
    }
    EXPECT_EQ(host().RefCount(block), refs);
  }
}

TEST_F(RBDataOfMemoryBlock, NoBytesGiveAnEmptyView) {
  struct {
    const char *name;
    Value object;
  } objects[] = {
      {"nil", Value()},
      {"empty block", host().NewMemoryBlock(0)},
      {"not a memory block", host().NewDictionary()},
  };
  for (const auto &o : objects) {
    long refs = host().RefCount(o.object);
    {
      // Offset 0 with length 0 asks for the whole block, which is valid for any block with bytes,
      // so the empty view comes from the object and not from the range.
      rbData view(o.object.Object(), 0, 0);
      EXPECT_EQ(view.Bytes(), nullptr) << o.name;
      EXPECT_EQ(view.Length(), 0u) << o.name;
    }
    // Only the balance is checked here: whether the view holds such an object while it lives is
    // left open.
    EXPECT_EQ(host().RefCount(o.object), refs) << o.name;
  }
}

}  // namespace
