// Every type code without a row of its own converts through the Variant's text. A probe
// class reports any type code through its "Type" property, which the Variant readers fall
// back to where the host withholds VarType and VariantToString.
#include "host2cf_test.h"

#include "HostToCF.h"
#include "instance_data.h"
#include "object_helpers.h"

using qzx_host::Value;

namespace {

// Instance data of the probe: the type code it reports, and whether it has no text.
struct ProbeData {
  int32_t type;
  int32_t textless;
};

// StringValue: "probe text", or nil for a textless probe.
REALstring ProbeText(REALobject self, uint32_t) {
  const ProbeData *data = static_cast<const ProbeData *>(GetInstanceData(self));
  return data->textless ? nullptr : REALBuildUnicodeString("probe text", 10, 0x08000100);
}

REALproperty gProbeProperties[] = {
    {"", "Type", "Integer", 0, REALstandardGetter, REALstandardSetter, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Textless", "Integer", 0, REALstandardGetter, REALstandardSetter, 4, nullptr, 0, nullptr, 0, nullptr},
    {"", "StringValue", "String", 0, (REALproc)ProbeText, nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
};

REALclassDefinition gProbeClass = {12,      "TypeProbeQZX",
                                   nullptr, sizeof(ProbeData),
                                   0,       nullptr,
                                   nullptr, gProbeProperties,
                                   3,  // properties
                                   nullptr, 0,
                                   nullptr, 0,
                                   nullptr, 0,
                                   nullptr, nullptr,
                                   0,       nullptr,
                                   0,       REALconsoleSafe,
                                   nullptr, 0,
                                   nullptr, 0,
                                   nullptr, 0,
                                   nullptr, 0};

class AnyType : public Host2CFTest {
 protected:
  void SetUp() override {
    Host2CFTest::SetUp();
    if (!Withheld("VarType(value As Variant) As Int32") || !Withheld("VariantToString"))
      GTEST_SKIP() << "the host reports its own type codes";
    static bool registered = false;
    std::string error;
    if (!registered) {
      registered = host().RegisterClass(&gProbeClass, &error);
      ASSERT_TRUE(registered) << error;
    }
  }
  Value Probe(int32_t type, bool textless = false) {
    Value probe = New("TypeProbeQZX");
    ProbeData *data = static_cast<ProbeData *>(GetInstanceData(probe.Object()));
    data->type = type;
    data->textless = textless;
    return probe;
  }
};

TEST_F(AnyType, OtherCodesGiveTheText) {
  const int32_t codes[] = {1, 6, 8, 10, 12, 13, 14, 15, 17, 100, 4096, 4097, 4102, 4106, 4108, 4112, 0x7FFFFFFF, -1};
  for (int32_t code : codes) {
    EXPECT_EQ(Converted(Probe(code)), "\"probe text\"") << code;
    EXPECT_EQ(Converted(Probe(code, true)), "\"\"") << code << ", without text";
  }
}

// The codes with rows of their own do not take the text: nil, an object of no known class,
// a Date without its fields, and array codes on an object that is no array (no elements).
// A real host never reports an array code for an object that is no array; the stand-in
// records the upper bound asked of such an object, which these cases take.
TEST_F(AnyType, CodesWithRowsOfTheirOwnKeepThem) {
  const struct {
    int32_t code;
    const char *expected;
    size_t records;
  } cases[] = {
      {0, "NULL", 0}, {9, "NULL", 0}, {7, "NULL", 0}, {4098, "[]", 1}, {4104, "[]", 1}, {4105, "[]", 1},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(Converted(Probe(c.code)), c.expected) << c.code;
    std::vector<std::string> records = qzxtest::TakeMisuse();
    EXPECT_EQ(records.size(), c.records) << c.code;
    for (const std::string &record : records)
      EXPECT_NE(record.find("not an array in RuntimeUBound"), std::string::npos) << record;
  }
}

}  // namespace
