// The host's Dictionary: Variant keys and values in insertion order, found through a hash index
// keyed as the host compares keys: text without regard to case (Unicode case folding, as host
// strings compare: "STRASSE" and "straße" are one key), numbers by value
// (Integer 5, Int64 5 and Double 5.0 are one key), Booleans by value, objects by identity, nil
// as one key of its own; a String never equals a number.
//
// Entries stay in their slots in insertion order; a removed one leaves a dead slot until the
// dead outnumber the living, when the slots are compacted. Key(index) counts living slots
// through a Fenwick tree, so Value, HasKey, Remove and Key(index) stay fast at a million keys.
#include <utf8proc.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <unordered_map>

#include "entries.h"
#include "runtime.h"

namespace qzx_host {
namespace {

// A key as the host compares it.
struct KeyForm {
  enum Class { Nil, Text, Object, Boolean, Number } cls = Nil;
  std::string folded;            // Text: the UTF-8 text case-folded (FoldCase)
  const void *object = nullptr;  // Object
  bool boolean = false;          // Boolean
  bool isFloat = false;          // Number: a Single or Double (then compared as doubles)
  double d = 0;                  // Number
  int64_t i = 0;                 // Number
  size_t hash = 0;
};

// Text as the host compares it: Unicode full case folding of the UTF-8 text. Bytes that are
// not UTF-8 (a string without an encoding) fold their ASCII letters only.
std::string FoldCase(const std::string &utf8) {
  bool ascii = true;
  for (char c : utf8) ascii = ascii && (unsigned char)c < 0x80;
  if (!ascii) {
    utf8proc_uint8_t *folded = nullptr;
    utf8proc_ssize_t n = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t *>(utf8.data()),
                                      (utf8proc_ssize_t)utf8.size(), &folded, UTF8PROC_CASEFOLD);
    if (n >= 0) {
      std::string out(reinterpret_cast<char *>(folded), (size_t)n);
      std::free(folded);
      return out;
    }
  }
  std::string out = utf8;
  for (char &c : out)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return out;
}

KeyForm FormOf(REALobject key) {
  KeyForm f;
  Value x = key ? VariantContents(key) : Value();
  if (x.IsNil()) {
    f.hash = 0x9E3779B9u;
    return f;
  }
  switch (x.kind()) {
    case Value::Kind::String:
      f.cls = KeyForm::Text;
      f.folded = FoldCase(x.ToUTF8());
      f.hash = std::hash<std::string>()(f.folded);
      return f;
    case Value::Kind::Object:
      f.cls = KeyForm::Object;
      f.object = x.Object();
      f.hash = std::hash<const void *>()(f.object);
      return f;
    case Value::Kind::Boolean:
      f.cls = KeyForm::Boolean;
      f.boolean = x.AsBoolean();
      f.hash = f.boolean ? 0x51u : 0x50u;
      return f;
    default:
      f.cls = KeyForm::Number;
      f.isFloat = x.kind() == Value::Kind::Double || x.kind() == Value::Kind::Single;
      f.d = x.AsDouble();
      f.i = x.AsInt64();
      // By the double value, so that every pair that compares equal hashes alike.
      f.hash = std::hash<double>()(f.d == 0 ? 0.0 : f.d);
      return f;
  }
}

bool SameKey(const KeyForm &a, const KeyForm &b) {
  if (a.cls != b.cls) return false;
  switch (a.cls) {
    case KeyForm::Nil: return true;
    case KeyForm::Text: return a.folded == b.folded;
    case KeyForm::Object: return a.object == b.object;
    case KeyForm::Boolean: return a.boolean == b.boolean;
    case KeyForm::Number: return a.isFloat || b.isFloat ? a.d == b.d : a.i == b.i;
  }
  return false;
}

struct Entry {
  Value key, value;  // each a Variant (or Nil)
  KeyForm form;
  bool alive = true;
};

constexpr size_t kNone = (size_t)-1;

struct DictionaryStore {
  std::vector<Entry> slots;                       // insertion order
  std::unordered_multimap<size_t, size_t> index;  // key hash to slot, living slots only
  std::vector<int32_t> tree{0};                   // Fenwick tree of living slots, 1-based
  size_t alive = 0;

  // The first living slot with that key, or kNone.
  size_t Find(const KeyForm &f) const {
    size_t best = kNone;
    auto range = index.equal_range(f.hash);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second < best && SameKey(slots[it->second].form, f)) best = it->second;
    return best;
  }

  // Counts one more living slot at the end.
  void TreeAppend() {
    size_t n = tree.size();
    int32_t sum = 1;
    for (size_t j = n - 1; j > n - (n & (0 - n)); j -= j & (0 - j)) sum += tree[j];
    tree.push_back(sum);
  }

  void TreeAdd(size_t slot, int32_t delta) {
    for (size_t i = slot + 1; i < tree.size(); i += i & (0 - i)) tree[i] += delta;
  }

  // The slot of the k-th living entry (from 0).
  size_t Select(size_t k) const {
    size_t pos = 0, step = 1;
    while (step * 2 < tree.size()) step *= 2;
    for (int32_t left = (int32_t)k + 1; step; step /= 2)
      if (pos + step < tree.size() && tree[pos + step] < left) {
        pos += step;
        left -= tree[pos];
      }
    return pos;
  }

  void Append(Value key, Value value, KeyForm form) {
    index.emplace(form.hash, slots.size());
    slots.push_back(Entry{std::move(key), std::move(value), std::move(form), true});
    TreeAppend();
    ++alive;
  }

  // Takes a living slot out; its key and value go to the caller, to be released last.
  void Kill(size_t slot, Entry *out) {
    Entry &e = slots[slot];
    auto range = index.equal_range(e.form.hash);
    for (auto it = range.first; it != range.second; ++it)
      if (it->second == slot) {
        index.erase(it);
        break;
      }
    e.alive = false;
    TreeAdd(slot, -1);
    --alive;
    out->key = std::move(e.key);
    out->value = std::move(e.value);
    e.key = Value();
    e.value = Value();
    if (slots.size() - alive > alive && slots.size() > 64) Compact();
  }

  // Drops the dead slots, keeping the order of the living ones.
  void Compact() {
    std::vector<Entry> living;
    living.reserve(alive);
    for (Entry &e : slots)
      if (e.alive) living.push_back(std::move(e));
    slots.clear();
    index.clear();
    tree.assign(1, 0);
    alive = 0;
    for (Entry &e : living) Append(std::move(e.key), std::move(e.value), std::move(e.form));
  }

  const Entry &At(size_t k) const { return slots[alive == slots.size() ? k : Select(k)]; }
};

// The store of a live Dictionary, else null; a stale receiver is recorded under `member`.
DictionaryStore *StoreOf(REALobject d, const char *member) {
  EntryScope entry(member);
  static ClassInfo *cache;
  static uint64_t generation;
  if (!ObjectIsA(d, BuiltinClass("Dictionary", &cache, &generation))) return nullptr;
  return *static_cast<DictionaryStore **>(InstanceData(d));
}

void DictionaryConstructor(REALobject d) { *static_cast<DictionaryStore **>(InstanceData(d)) = new DictionaryStore; }

void DictionaryDestructor(REALobject d) {
  auto **slot = static_cast<DictionaryStore **>(InstanceData(d));
  DictionaryStore *store = *slot;
  *slot = nullptr;
  delete store;
}

// "Value(key As Variant, Assigns _value As Variant)"
void SetValue(REALobject d, REALobject key, REALobject value) {
  DictionaryStore *s = StoreOf(d, "Dictionary.Value(key, Assigns value)");
  if (!s) return;
  KeyForm form = FormOf(key);
  size_t i = s->Find(form);
  Value replaced;  // released after the store is consistent again
  if (i != kNone) {
    replaced = std::move(s->slots[i].value);
    s->slots[i].value = Value::RetainObject(value);
  } else {
    s->Append(Value::RetainObject(key), Value::RetainObject(value), std::move(form));
  }
}

// The message of a KeyNotFoundException, naming the key as host code wrote it: text in
// quotes, a number or Boolean as such, an object by its class.
std::string KeyNotFound(REALobject key) {
  Value x = key ? VariantContents(key) : Value();
  std::string shown;
  if (x.IsNil()) shown = "Nil";
  else if (x.kind() == Value::Kind::String) shown = "\"" + x.ToUTF8() + "\"";
  else if (x.kind() == Value::Kind::Object) shown = "a " + x.TypeName();
  else if (x.kind() == Value::Kind::Boolean) shown = x.AsBoolean() ? "True" : "False";
  else shown = x.ToUTF8();
  return "key not found: " + shown;
}

// "Value(key As Variant) As Variant": the value (+1); KeyNotFoundException when absent.
REALobject GetValue(REALobject d, REALobject key) {
  DictionaryStore *s = StoreOf(d, "Dictionary.Value(key)");
  if (!s) return nullptr;
  size_t i = s->Find(FormOf(key));
  if (i == kNone) {
    RaiseNamed("KeyNotFoundException", KeyNotFound(key));
    return nullptr;
  }
  REALobject v = s->slots[i].value.Object();
  LockObject(v);
  return v;
}

// "Key(index As Integer) As Variant": the key at index (+1); OutOfBoundsException outside.
REALobject GetKey(REALobject d, int32_t index) {
  DictionaryStore *s = StoreOf(d, "Dictionary.Key");
  if (!s) return nullptr;
  if (index < 0 || (size_t)index >= s->alive) {
    RaiseNamed("OutOfBoundsException", "index " + std::to_string(index) + " is out of bounds");
    return nullptr;
  }
  REALobject k = s->At((size_t)index).key.Object();
  LockObject(k);
  return k;
}

bool HasKey(REALobject d, REALobject key) {
  DictionaryStore *s = StoreOf(d, "Dictionary.HasKey");
  return s && s->Find(FormOf(key)) != kNone;
}

// "Remove(key As Variant)": the later entries keep their order; KeyNotFoundException when absent.
void Remove(REALobject d, REALobject key) {
  DictionaryStore *s = StoreOf(d, "Dictionary.Remove");
  if (!s) return;
  size_t i = s->Find(FormOf(key));
  if (i == kNone) {
    RaiseNamed("KeyNotFoundException", KeyNotFound(key));
    return;
  }
  Entry removed;
  s->Kill(i, &removed);
}

int32_t CountGetter(REALobject d, uint32_t) {
  DictionaryStore *s = StoreOf(d, "Dictionary.Count");
  return s ? (int32_t)s->alive : 0;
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
  def.dataSize = sizeof(void *);
  def.constructor = FN(DictionaryConstructor);
  def.destructor = FN(DictionaryDestructor);
  def.methods = gMethods;
  def.methodCount = sizeof(gMethods) / sizeof(gMethods[0]);
  def.properties = gProperties;
  def.propertyCount = sizeof(gProperties) / sizeof(gProperties[0]);
  RegisterBuiltinDefinition(&def);
}

// The embedding API.
Value Host::NewDictionary() {
  Value d;
  std::string error;
  New("Dictionary", {}, &d, &error);
  return d;
}

}  // namespace qzx_host
