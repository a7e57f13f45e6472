// The host's Dictionary: Variant keys and values in insertion order; string keys compare
// without regard to case.
#include <cctype>

#include "entries.h"
#include "runtime.h"

namespace qzxhost {
namespace {

struct DictionaryStore {
  std::vector<std::pair<Value, Value>> entries;  // key and value, each a Variant (or Nil)
};

DictionaryStore* StoreOf(REALobject d) {
  if (!ObjectIsA(d, FindClass("Dictionary"))) return nullptr;
  return *static_cast<DictionaryStore**>(InstanceData(d));
}

void DictionaryConstructor(REALobject d) { *static_cast<DictionaryStore**>(InstanceData(d)) = new DictionaryStore; }

void DictionaryDestructor(REALobject d) {
  auto** slot = static_cast<DictionaryStore**>(InstanceData(d));
  DictionaryStore* store = *slot;
  *slot = nullptr;
  delete store;
}

bool SameText(const std::string& a, const std::string& b) { return SameName(a, b); }

// Key equality as the host compares keys: text without case, numbers by value, objects by identity.
bool SameKey(const Value& a, const Value& b) {
  Value x = a.kind() == Value::Kind::Object ? VariantContents(a.Object()) : a;
  Value y = b.kind() == Value::Kind::Object ? VariantContents(b.Object()) : b;
  if (x.IsNil() || y.IsNil()) return x.IsNil() && y.IsNil() && x.kind() == y.kind();
  if (x.kind() == Value::Kind::String || y.kind() == Value::Kind::String)
    return x.kind() == y.kind() && SameText(x.ToUTF8(), y.ToUTF8());
  if (x.kind() == Value::Kind::Object || y.kind() == Value::Kind::Object) return x.Object() == y.Object();
  if (x.kind() == Value::Kind::Boolean || y.kind() == Value::Kind::Boolean)
    return x.kind() == y.kind() && x.AsBoolean() == y.AsBoolean();
  if (x.kind() == Value::Kind::Double || x.kind() == Value::Kind::Single || y.kind() == Value::Kind::Double ||
      y.kind() == Value::Kind::Single)
    return x.AsDouble() == y.AsDouble();
  return x.AsInt64() == y.AsInt64();
}

long IndexOf(DictionaryStore* s, REALobject key) {
  Value k = Value::RetainObject(key);
  for (size_t i = 0; i < s->entries.size(); ++i)
    if (SameKey(s->entries[i].first, k)) return (long)i;
  return -1;
}

// "Value(key As Variant, Assigns _value As Variant)"
void SetValue(REALobject d, REALobject key, REALobject value) {
  DictionaryStore* s = StoreOf(d);
  if (!s) return;
  long i = IndexOf(s, key);
  if (i >= 0) s->entries[(size_t)i].second = Value::RetainObject(value);
  else s->entries.emplace_back(Value::RetainObject(key), Value::RetainObject(value));
}

// "Value(key As Variant) As Variant": the value (+1); KeyNotFoundException when absent.
REALobject GetValue(REALobject d, REALobject key) {
  DictionaryStore* s = StoreOf(d);
  if (!s) return nullptr;
  long i = IndexOf(s, key);
  if (i < 0) {
    RaiseNamed("KeyNotFoundException", "key not found");
    return nullptr;
  }
  REALobject v = s->entries[(size_t)i].second.Object();
  LockObject(v);
  return v;
}

// "Key(index As Integer) As Variant": the key at index (+1); OutOfBoundsException outside.
REALobject GetKey(REALobject d, int32_t index) {
  DictionaryStore* s = StoreOf(d);
  if (!s) return nullptr;
  if (index < 0 || (size_t)index >= s->entries.size()) {
    RaiseNamed("OutOfBoundsException", "index " + std::to_string(index) + " is out of bounds");
    return nullptr;
  }
  REALobject k = s->entries[(size_t)index].first.Object();
  LockObject(k);
  return k;
}

bool HasKey(REALobject d, REALobject key) {
  DictionaryStore* s = StoreOf(d);
  return s && IndexOf(s, key) >= 0;
}

void Remove(REALobject d, REALobject key) {
  DictionaryStore* s = StoreOf(d);
  if (!s) return;
  long i = IndexOf(s, key);
  if (i < 0) {
    RaiseNamed("KeyNotFoundException", "key not found");
    return;
  }
  s->entries.erase(s->entries.begin() + i);
}

int32_t CountGetter(REALobject d, uint32_t) {
  DictionaryStore* s = StoreOf(d);
  return s ? (int32_t)s->entries.size() : 0;
}

#define FN(f) reinterpret_cast<REALproc>(&f)
REALmethodDefinition gMethods[] = {
    {FN(SetValue), nullptr, "Value(key As Variant, Assigns _value As Variant)", 0, 0, nullptr},
    {FN(GetValue), nullptr, "Value(key As Variant) As Variant", 0, 0, nullptr},
    {FN(GetKey), nullptr, "Key(index As Integer) As Variant", 0, 0, nullptr},
    {FN(HasKey), nullptr, "HasKey(key As Variant) As Boolean", 0, 0, nullptr},
    {FN(Remove), nullptr, "Remove(key As Variant)", 0, 0, nullptr},
};
REALproperty gProperties[] = {
    {"", "Count", "Integer", 0, FN(CountGetter), nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
};

}  // namespace

void RegisterDictionaryClass() {
  static REALclassDefinition def = {};
  def.version = 12;
  def.name = "Dictionary";
  def.dataSize = sizeof(void*);
  def.constructor = FN(DictionaryConstructor);
  def.destructor = FN(DictionaryDestructor);
  def.methods = gMethods;
  def.methodCount = sizeof(gMethods) / sizeof(gMethods[0]);
  def.properties = gProperties;
  def.propertyCount = sizeof(gProperties) / sizeof(gProperties[0]);
  std::string error;
  RegisterDefinition(&def, false, &error);
}

}  // namespace qzxhost
