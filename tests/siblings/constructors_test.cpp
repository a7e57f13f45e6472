// Wrappers a script can make with New: the keychain classes and the data consumer each wrap a
// reference of their own type when given what it needs, and nothing otherwise.
#include "siblings_fixture.h"

#include <ApplicationServices/ApplicationServices.h>

namespace siblings_test {
namespace {

// The CF type name of the reference in an object's first word, "" when it holds none.
std::string WrappedTypeName(const qzx_host::Value &object) {
  CFTypeRef ref = reinterpret_cast<CFTypeRef>(static_cast<uintptr_t>(Word(object, 0)));
  if (!ref) return "";
  CFStringRef name = CFCopyTypeIDDescription(CFGetTypeID(ref));
  char text[64] = {};
  if (name) CFStringGetCString(name, text, sizeof text, kCFStringEncodingUTF8);
  if (name) CFRelease(name);
  return text;
}

TEST_F(SiblingsTest, ConstructorsWrapARealReference) {
  using qzx_host::Value;
  const struct {
    const char *cls;
    std::vector<Value> args;
    const char *type;      // the wrapped reference's type, "" for none
    const char *accessor;  // reads the text back, or ""
    const char *text;
  } kCases[] = {
      {"KeychainQZX",
       {Value::Str("/Library/Keychains/System.keychain")},
       "SecKeychain",
       "Path",
       "/Library/Keychains/System.keychain"},
      {"KeychainQZX", {Value::Str("")}, "", "Path", ""},
      {"KeychainQZX", {}, "", "Path", ""},
      {"KeychainItemQZX", {Value::Str("login password")}, "SecKeychainItem", "Label", "login password"},
      {"KeychainItemQZX", {}, "", "Label", ""},
      {"CGDataConsumerQZX", {Value::Int32(0)}, "CGDataConsumer", "", ""},
      {"CGDataConsumerQZX", {Value::Int32(16)}, "CGDataConsumer", "", ""},
      {"CGDataConsumerQZX", {Value::Int32(-1)}, "", "", ""},
      {"CGDataConsumerQZX", {}, "", "", ""},
  };
  for (const auto &c : kCases) {
    SCOPED_TRACE(std::string(c.cls) + " with " + std::to_string(c.args.size()) + " arguments");
    Value object = New(c.cls, c.args);
    EXPECT_EQ(WrappedTypeName(object), c.type);
    if (*c.type) {
      CFTypeRef ref = reinterpret_cast<CFTypeRef>(static_cast<uintptr_t>(Word(object, 0)));
      EXPECT_EQ(CFGetRetainCount(ref), 1);  // the object's own reference
    }
    if (*c.accessor) {
      Value text = Call(object, c.accessor);
      EXPECT_EQ(text.IsNil(), !*c.text);
      EXPECT_EQ(text.ToUTF8(), c.text);
    }
  }
  // A keychain item is not a keychain: each accessor reads only its own kind.
  Value item = New("KeychainItemQZX", {Value::Str("x")});
  Value keychain = New("KeychainQZX");
  SetWord(keychain, 0, CFRetain(reinterpret_cast<CFTypeRef>(static_cast<uintptr_t>(Word(item, 0)))));
  EXPECT_TRUE(Call(keychain, "Path").IsNil());
}

}  // namespace
}  // namespace siblings_test
