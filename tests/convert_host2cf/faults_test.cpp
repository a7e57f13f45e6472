// System calls that fail in the middle of a conversion: the value they serve converts as
// NULL (left out of an array, kCFNull in a Dictionary) or takes the next route, the rest of
// the value converts, and every host value read and CF value made is given back.
#include "host2cf_test.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>

#include <unistd.h>

#include "HostToCF.h"

using qzx_host::Value;

namespace {

class Faults : public Host2CFTest {
 protected:
  Value Block(const char *bytes) {
    Value block = host().NewMemoryBlock(int32_t(std::strlen(bytes)));
    std::memcpy(host().MemoryBlockPtr(block), bytes, std::strlen(bytes));
    return block;
  }
};

TEST_F(Faults, AFailingCallCostsOnlyItsOwnValue) {
  char pattern[] = "/tmp/host2cf-faults-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string folder = pattern;
  const std::string present = folder + "/present.txt";
  FILE *file = std::fopen(present.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  const std::string missing = folder + "/missing.txt";
  // Without FSRefs of folder items only the FSSpec route is left: no folder-item cases.
  const bool folderRoutes = !Withheld("REALFSRefFromFolderItem");

  const struct {
    const char *fault;
    bool folderItem;
    std::function<Value()> make;
    std::string expected;
  } cases[] = {
      {"CFNumberCreate", false,
       [&] {
         return Array(qzx_host::kArrayObject, {Var(Value::Int32(1)), Var(Value::Int32(2))});
       },
       "[2 (SInt32)]"},
      {"CFNumberCreate", false,
       [&] {
         return Dictionary({{Value::Str("a"), Value::Int32(1)}, {Value::Str("b"), Value::Int32(2)}});
       },
       "{\"a\" = null, \"b\" = 2 (SInt32)}"},
      {"CFArrayCreateMutable", false,
       [&] {
         return Dictionary({{Value::Str("list"), Array(qzx_host::kArrayInteger, {Value::Int32(3)})}});
       },
       "{\"list\" = null}"},
      {"CFDictionaryCreateMutable", false,
       [&] {
         return Array(qzx_host::kArrayObject, {Dictionary({{Value::Str("x"), Value::Int32(1)}}), Var(Value::Int32(2))});
       },
       "[2 (SInt32)]"},
      {"CFDateCreate", false,
       [&] {
         Value dates = host().NewObjectArray("Date", -1);
         host().ArrayAppend(dates, Date(30));
         host().ArrayAppend(dates, Date(0));
         return dates;
       },
       "[date 0]"},
      {"CFDataCreate", false,
       [&] {
         return Array(qzx_host::kArrayObject, {Block("ab"), Block("cd")});
       },
       "[<6364>]"},
      // The item's own URL cannot be made: its folder's URL with its name appended.
      {"CFURLCreateFromFSRef", true, [&] { return host().FolderItemForPath(present); }, "url file://" + present},
      // A missing item whose folder's URL cannot be made: the FSSpec names no item.
      {"CFURLCreateFromFSRef", true, [&] { return host().FolderItemForPath(missing); }, "NULL"},
      {"CFStringCreateWithCharacters", true, [&] { return host().FolderItemForPath(missing); }, "NULL"},
      // The appended URL is the result, null included.
      {"CFURLCreateCopyAppendingPathComponent", true, [&] { return host().FolderItemForPath(missing); }, "NULL"},
  };
  for (const auto &c : cases) {
    if (c.folderItem && !folderRoutes) continue;
    SCOPED_TRACE(c.fault);
    long objects = host().LiveObjects(), strings = host().LiveStrings();
    long cf = SimLiveCFObjects();
    {
      Value value = Var(c.make());
      ASSERT_FALSE(value.IsNil());
      SimFailNext(c.fault, 0);
      CFHolder converted(CopyVariantAsCFType(value.Object()));
      SimClearFaults();
      EXPECT_EQ(Render(converted.get()), c.expected);
    }
    EXPECT_EQ(host().LiveObjects(), objects);
    EXPECT_EQ(host().LiveStrings(), strings);
    EXPECT_EQ(SimLiveCFObjects(), cf);
  }
  unlink(present.c_str());
  rmdir(folder.c_str());
}

}  // namespace
