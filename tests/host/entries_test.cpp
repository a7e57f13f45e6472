// The resolver and the host's configuration: every entry answers by its name, withheld names
// and a missing version answer null, lookups are counted, and loading follows its rules.
#include "host_fixture.h"

namespace hosttest {
namespace {

const char *const kEntries[] = {
    "PluginRegisterClass",
    "RegisterPluginVersion",
    "REALGetRBVersion",
    "REALinRuntime",
    "PluginNewInstance",
    "REALLockObject",
    "REALUnlockObject",
    "pluginObjectType",
    "RuntimeObjectIsa",
    "RuntimeRaiseException",
    "REALLoadObjectMethod",
    "REALLoadGlobalMethod",
    "REALGetPropValueInt",
    "REALGetPropValueInt64",
    "REALGetPropValueSingle",
    "REALGetPropValueDouble",
    "REALGetPropValueString",
    "REALSetPropValueInt",
    "REALSetPropValueString",
    "REALBuildString",
    "REALLockString",
    "REALUnlockString",
    "REALGetStringEncoding",
    "REALSetStringEncoding",
    "REALConvertString",
    "REALGetStringCFString",
    "PluginGetStringData",
    "PluginDisposeStringData",
    "StringToVariant",
    "Int32ToVariant",
    "Int64ToVariant",
    "DoubleToVariant",
    "BooleanToVariant",
    "VariantToString",
    "VariantToInt32",
    "VariantToInt64",
    "VariantToSingle",
    "VariantToDouble",
    "RuntimeArrayCreateSingleDimBoundedArray",
    "RuntimeUBound",
    "RuntimeArrayDirectGetGetProc",
    "RuntimeArrayDirectGetSetProc",
    "RuntimeArrayDirectGetInsertProc",
    "memoryBlockGetPtr",
    "memoryBlockGetSize",
    "FolderItemFromFSSpec",
    "REALFSSpecFromFolderItem",
    "REALFSRefFromFolderItem",
    "REALFolderItemFromParentFSRef",
    "GetEventInstance",
};

// No host is started in a SetUp here, since the tests differ in configuration and some replace the
// host halfway. Each test calls StartHost itself before it uses host_.
class EntriesTest : public HostFixture {};

TEST_F(EntriesTest, EveryEntryAnswersByItsName) {
  StartHost();
  for (const char *name : kEntries) EXPECT_NE(host_->Resolver()(name), nullptr) << name;
  EXPECT_EQ(host_->Resolver()("NoSuchEntry"), nullptr);
  EXPECT_EQ(host_->Resolver()(nullptr), nullptr);
  EXPECT_EQ(Entry<double (*)()>("REALGetRBVersion")(), 2013.03);
  EXPECT_TRUE(Entry<bool (*)()>("REALinRuntime")());
}

TEST_F(EntriesTest, ConfigurationShapesTheAnswers) {
  qzx_host::Config config;
  config.version = std::nullopt;
  config.withheld = {"VariantToInt64", "PluginRegisterClass", "VarType(value As Variant) As Int32"};
  config.inRuntime = false;
  StartHost(config);
  EXPECT_EQ(host_->Resolver()("REALGetRBVersion"), nullptr);
  EXPECT_EQ(host_->Resolver()("VariantToInt64"), nullptr);
  EXPECT_NE(host_->Resolver()("VariantToInt32"), nullptr);
  EXPECT_FALSE(Entry<bool (*)()>("REALinRuntime")());
  auto framework = Entry<void *(*)(const char *)>("REALLoadGlobalMethod");
  EXPECT_EQ(framework("VarType(value As Variant) As Int32"), nullptr);
  EXPECT_EQ(host_->LookupCount("VariantToInt64"), 1);
  // Without "PluginRegisterClass" the test plug-in registers nothing.
  LoadTestPlugin();
  EXPECT_TRUE(host_->Registrations().empty());
  EXPECT_FALSE(host_->HasClass("KitQZX"));
}

TEST_F(EntriesTest, LookupsAreCountedByNameAndDeclaration) {
  StartHost();
  Value mb = host_->NewMemoryBlock(4), d = host_->NewDictionary();
  auto load = Entry<void *(*)(REALobject, const char *)>("REALLoadObjectMethod");
  auto framework = Entry<void *(*)(const char *)>("REALLoadGlobalMethod");
  host_->ResetLookupCounts();
  EXPECT_NE(load(mb.Object(), "Constructor(bytes as Integer)"), nullptr);
  EXPECT_EQ(load(d.Object(), "Constructor(bytes as Integer)"), nullptr);
  EXPECT_NE(load(d.Object(), "value( KEY as variant ) as VARIANT"), nullptr);
  EXPECT_EQ(load(nullptr, "Value(key As Variant) As Variant"), nullptr);
  EXPECT_EQ(load(d.Object(), "Value(key As) As Variant"), nullptr);
  EXPECT_TRUE(LogHas("REALLoadObjectMethod: cannot parse \"Value(key As) As Variant\""));
  EXPECT_NE(framework("VarType(v As Variant) As Integer"), nullptr);  // Integer is Int32
  EXPECT_EQ(framework("VarType(v As Variant) As Int64"), nullptr);
  EXPECT_EQ(host_->LookupCount("Constructor(bytes as Integer)"), 2);
  EXPECT_EQ(host_->LookupCount("VarType(v As Variant) As Integer"), 1);
  host_->Resolver()("StringToVariant");
  host_->Resolver()("StringToVariant");
  EXPECT_EQ(host_->LookupCount("StringToVariant"), 2);
  EXPECT_EQ(host_->LookupCount("NeverAsked"), 0);
}

TEST_F(EntriesTest, LoadingFollowsItsRules) {
  StartHost();
  std::string error;
  EXPECT_FALSE(host_->LoadPlugin("/nonexistent/plugin.so", &error));
  EXPECT_FALSE(error.empty());
  // Without the third argument, this passes only if nothing loaded the same file earlier in this
  // process.
  ASSERT_TRUE(host_->LoadPlugin(HOST_TEST_PLUGIN, &error)) << error;
  EXPECT_TRUE(host_->HasClass("KitQZX"));
  // The same file again in this process would run REALPluginMain twice.
  host_.reset();
  // The old host had to go first, since two cannot exist at once. The plug-in file stays marked as
  // loaded for the process, so the new host refuses it until the third argument, true, permits a
  // repeat.
  StartHost();
  EXPECT_FALSE(host_->LoadPlugin(HOST_TEST_PLUGIN, &error));
  EXPECT_NE(error.find("already loaded"), std::string::npos) << error;
  ASSERT_TRUE(host_->LoadPlugin(HOST_TEST_PLUGIN, &error, true)) << error;
  EXPECT_TRUE(host_->HasClass("KitQZX"));
}

// One host may exist at a time: constructing a second throws, and Current is null between two. The
// Value left over from the first must not disturb the second's counts, which start at 0.
TEST_F(EntriesTest, HostsFollowOneAnother) {
  StartHost();
  Value kept = Value::Str("outlives its host");
  EXPECT_THROW(Host second, std::logic_error);
  host_.reset();
  EXPECT_EQ(Host::Current(), nullptr);
  kept = Value();  // a value of a gone host does nothing
  StartHost();
  EXPECT_EQ(host_->LiveStrings(), 0);
  EXPECT_EQ(Host::Current(), host_.get());
}

TEST_F(EntriesTest, ObjectEntriesGiveTheDocumentedAnswersForBadInput) {
  StartHost();
  auto make = Entry<REALobject (*)(const char *)>("PluginNewInstance");
  auto lock = Entry<void (*)(REALobject)>("REALLockObject");
  auto unlock = Entry<void (*)(REALobject)>("REALUnlockObject");
  auto raise = Entry<void (*)(REALobject)>("RuntimeRaiseException");
  auto getInt = Entry<bool (*)(REALobject, const char *, int32_t *)>("REALGetPropValueInt");
  EXPECT_EQ(make(nullptr), nullptr);
  EXPECT_EQ(make("NoSuchClass"), nullptr);
  EXPECT_EQ(make("Variant"), nullptr);
  lock(nullptr);
  unlock(nullptr);
  int fake[16] = {};
  unlock(reinterpret_cast<REALobject>(fake));  // not an object of the host: recorded, left alone
  std::vector<std::string> records = qzxtest::TakeMisuse();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].rfind("not a host object in REALUnlockObject (", 0), 0u) << records[0];
  Value d = Value::AdoptObject(make("dictionary"));
  int32_t n = -1;
  EXPECT_TRUE(getInt(d.Object(), "Count", &n));
  EXPECT_EQ(n, 0);
  EXPECT_FALSE(getInt(d.Object(), "NoSuchProperty", &n));
  EXPECT_FALSE(getInt(nullptr, "Count", &n));
  raise(d.Object());  // not an exception: recorded, nothing raised
  EXPECT_FALSE(host_->ExceptionPending());
  records = qzxtest::TakeMisuse();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].rfind("not an exception object in RuntimeRaiseException (", 0), 0u) << records[0];
  raise(nullptr);
  EXPECT_FALSE(host_->ExceptionPending());
  d = Value();
  EXPECT_EQ(host_->LiveObjects(), startObjects_);
}

}  // namespace
}  // namespace hosttest
