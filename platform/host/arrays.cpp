// Host arrays: objects whose header word 2 is the element store (32-bit references for objects
// and strings, int32, one byte for Boolean, double, float, int64; null when the host is set to
// hide it), and the per-type element procedures handed out by "RuntimeArrayDirectGet...Proc",
// whose calls are counted per element type.
#include <cstdlib>
#include <cstring>
#include <string>

#include "calls.h"
#include "entries.h"
#include "runtime.h"

namespace qzx_host {
namespace {

// Bounds the count at 67,108,864 elements, which also keeps the int32_t doubling in Grow from
// overflowing.
constexpr int32_t kMaxElements = 1 << 26;

ClassInfo *ArrayClass() {
  static ClassInfo *cache;
  static uint64_t generation;
  return BuiltinClass("Array()", &cache, &generation);
}

// The payload of a live object that is an array, else null.
ArrayInfo *ArrayOfLive(ObjectHeader *h) {
  return h->cls == ArrayClass() ? static_cast<ArrayInfo *>(h->hostData) : nullptr;
}

// Makes room for one more element; false when memory runs out.
bool Grow(ObjectHeader *h, ArrayInfo *a) {
  if (a->count < a->capacity) return true;
  int32_t cap = a->capacity < 4 ? 4 : a->capacity * 2;
  void *store = std::realloc(a->store, (size_t)cap * ElementSize(a->type));
  if (!store) return false;
  std::memset(static_cast<char *>(store) + (size_t)a->capacity * ElementSize(a->type), 0,
              (size_t)(cap - a->capacity) * ElementSize(a->type));
  a->store = store;
  if (h->elements) h->elements = store;
  a->capacity = cap;
  return true;
}

void Hold(REALobject o) { LockObject(o); }
void Hold(REALstring s) { LockString(s); }
void Drop(REALobject o) { UnlockObject(o); }
void Drop(REALstring s) { UnlockString(s); }
template <typename T>
void Hold(T) {}
template <typename T>
void Drop(T) {}

// A value of the array's reference type that is not live is recorded (by the lookup) and
// stored as nil.
bool Acceptable(REALobject o) { return !o || HeaderOf(o); }
bool Acceptable(REALstring s) { return !s || IsLiveString(s); }
template <typename T>
bool Acceptable(T) {
  return true;
}

// The names of the element procedures in the misuse records.
constexpr const char *kGetterName = "the element getter of RuntimeArrayDirectGetGetProc";
constexpr const char *kSetterName = "the element setter of RuntimeArrayDirectGetSetProc";
constexpr const char *kInserterName = "the element inserter of RuntimeArrayDirectGetInsertProc";

// The array's payload when `a` is a live array of element type `type`; else null, recorded.
ArrayInfo *Checked(REALarray a, ArrayType type, const char *function) {
  EntryScope entry(function);
  REALobject o = reinterpret_cast<REALobject>(a);
  ObjectHeader *h = HeaderOf(o);
  if (!h) {
    if (!o) RecordMisuse("nil given as an array", function, o);
    return nullptr;
  }
  ArrayInfo *info = ArrayOfLive(h);
  if (!info) RecordMisuse("not an array", function, o);
  else if (info->type != type) RecordMisuse("an array of another element type", function, o);
  return info && info->type == type ? info : nullptr;
}

// Is `index` a place of the array (for an insert: up to one past the end); else recorded.
bool InRange(const ArrayInfo *info, int32_t index, bool insert, const char *function, REALarray a) {
  if (index >= 0 && index <= info->count - (insert ? 0 : 1)) return true;
  std::string what = "index " + std::to_string(index) + " out of range (" + std::to_string(info->count) + " elements)";
  RecordMisuse(what.c_str(), function, a);
  return false;
}

template <typename T, ArrayType kType>
void GetElement(REALarray a, int32_t index, T *place) {
  ArrayInfo *info = Checked(a, kType, kGetterName);
  if (!info || !place) return;
  if (!InRange(info, index, false, kGetterName, a)) {
    *place = T{};
    return;
  }
  *place = static_cast<T *>(info->store)[index];
  Hold(*place);
}

template <typename T, ArrayType kType>
void SetElement(REALarray a, T value, int32_t index) {
  ArrayInfo *info = Checked(a, kType, kSetterName);
  if (!info || !InRange(info, index, false, kSetterName, a)) return;
  EntryScope entry(kSetterName);
  if (!Acceptable(value)) value = T{};
  T &slot = static_cast<T *>(info->store)[index];
  Hold(value);
  Drop(slot);
  slot = value;
}

template <typename T, ArrayType kType>
void InsertElement(REALarray a, int32_t index, T value) {
  ArrayInfo *info = Checked(a, kType, kInserterName);
  if (!info || !InRange(info, index, true, kInserterName, a)) return;
  ObjectHeader *h = reinterpret_cast<ObjectHeader *>(a);
  if (info->count >= kMaxElements || !Grow(h, info)) {
    Log("array insert: no room for another element");
    return;
  }
  EntryScope entry(kInserterName);
  if (!Acceptable(value)) value = T{};
  T *store = static_cast<T *>(info->store);
  std::memmove(store + index + 1, store + index, (size_t)(info->count - index) * sizeof(T));
  store[index] = value;
  Hold(value);
  ++info->count;
}

void IgnoreGet(REALarray, int32_t, void *) {}
void IgnoreSet(REALarray, void *, int32_t) {}
void IgnoreInsert(REALarray, int32_t, void *) {}

// The procedures for one element type, in ArrayType order.
struct Procs {
  void *get;
  void *set;
  void *insert;
};

// Counts one call of a handed-out element procedure.
void CountCall(ElementProc proc, ArrayType type) {
  if (Host::Impl *live = Live()) ++live->elementProcCalls[(int)proc][type];
}

// The procedures handed out to plug-ins: the element access, counted.
template <typename T, ArrayType kType>
void CountedGet(REALarray a, int32_t index, T *place) {
  CountCall(ElementProc::Get, kType);
  GetElement<T, kType>(a, index, place);
}

template <typename T, ArrayType kType>
void CountedSet(REALarray a, T value, int32_t index) {
  CountCall(ElementProc::Set, kType);
  SetElement<T, kType>(a, value, index);
}

template <typename T, ArrayType kType>
void CountedInsert(REALarray a, int32_t index, T value) {
  CountCall(ElementProc::Insert, kType);
  InsertElement<T, kType>(a, index, value);
}

template <typename T, ArrayType kType>
Procs ProcsFor() {
  return {(void *)&CountedGet<T, kType>, (void *)&CountedSet<T, kType>, (void *)&CountedInsert<T, kType>};
}

// The procedures of a live array; for anything else (recorded) ones that do nothing.
Procs ProcsOf(REALarray a, const char *entry) {
  EntryScope scope(entry);
  REALobject o = reinterpret_cast<REALobject>(a);
  ObjectHeader *h = HeaderOf(o);
  ArrayInfo *info = h ? ArrayOfLive(h) : nullptr;
  if (!info) {
    if (!o || h) RecordMisuse("not an array", entry, o);
    return {(void *)&IgnoreGet, (void *)&IgnoreSet, (void *)&IgnoreInsert};
  }
  switch (info->type) {
    case kArrayInteger: return ProcsFor<int32_t, kArrayInteger>();
    case kArrayString: return ProcsFor<REALstring, kArrayString>();
    case kArraySingle: return ProcsFor<float, kArraySingle>();
    case kArrayObject: return ProcsFor<REALobject, kArrayObject>();
    case kArrayDouble: return ProcsFor<double, kArrayDouble>();
    case kArrayBoolean: return ProcsFor<uint8_t, kArrayBoolean>();
    case kArrayColor: return ProcsFor<uint32_t, kArrayColor>();
    case kArrayInt64: return ProcsFor<int64_t, kArrayInt64>();
  }
  return {(void *)&IgnoreGet, (void *)&IgnoreSet, (void *)&IgnoreInsert};
}

// The plug-ins' array maker; nil once after Host::FailNextArrayCreation.
REALarray CreateArray(int32_t type, int32_t ubound) {
  Host::Impl *live = Live();
  if (live && live->failNextArray) {
    live->failNextArray = false;
    Log("array creation failed on request");
    return nullptr;
  }
  return reinterpret_cast<REALarray>(NewArrayObject((ArrayType)type, ubound, ""));
}

// The last index, -1 for an empty array and for nil; anything else but an array is recorded.
int32_t UBound(REALarray a) {
  EntryScope entry("RuntimeUBound");
  REALobject o = reinterpret_cast<REALobject>(a);
  ObjectHeader *h = HeaderOf(o);
  ArrayInfo *info = h ? ArrayOfLive(h) : nullptr;
  if (h && !info) RecordMisuse("not an array", "RuntimeUBound", o);
  return info ? info->count - 1 : -1;
}

void *GetProc(REALarray a) { return ProcsOf(a, "RuntimeArrayDirectGetGetProc").get; }
void *SetProc(REALarray a) { return ProcsOf(a, "RuntimeArrayDirectGetSetProc").set; }
void *InsertProc(REALarray a) { return ProcsOf(a, "RuntimeArrayDirectGetInsertProc").insert; }

}  // namespace

bool ValidArrayType(int32_t type) { return type >= kArrayInteger && type <= kArrayInt64; }

// The default covers 32-bit integers, singles, colors and the 32-bit object and string references.
// It also answers 4 for an invalid type, so NewArrayObject validates the type first.
int32_t ElementSize(ArrayType type) {
  switch (type) {
    case kArrayBoolean: return 1;
    case kArrayDouble:
    case kArrayInt64: return 8;
    default: return 4;
  }
}

ArrayInfo *ArrayOf(REALobject o) {
  ObjectHeader *h = HeaderOf(o);
  return h ? ArrayOfLive(h) : nullptr;
}

// A new array of ubound + 1 zero elements, or nil for a bad type or bound.
REALobject NewArrayObject(ArrayType type, int32_t ubound, const std::string &elementClass) {
  if (!ValidArrayType(type) || ubound < -1 || ubound >= kMaxElements) {
    Log("array creation refused: element type " + std::to_string(type) + ", upper bound " + std::to_string(ubound));
    return nullptr;
  }
  int32_t count = ubound + 1;
  int32_t cap = count < 4 ? 4 : count;
  void *store = std::calloc((size_t)cap, (size_t)ElementSize(type));
  if (!store) return nullptr;
  REALobject o = NewObject(ArrayClass());
  if (!o) {
    std::free(store);
    return nullptr;
  }
  ObjectHeader *h = HeaderOf(o);
  h->elements = Live()->config.arraysWithoutStore ? nullptr : store;
  h->hostData = new ArrayInfo{type, count, cap, elementClass, store};
  return o;
}

void RegisterArrayClass() {
  static REALclassDefinition def = {};
  def.version = 12;
  def.name = "Array()";
  RegisterBuiltinDefinition(&def);
}

void AddArrayEntries(EntryTable &t) {
  t["RuntimeArrayCreateSingleDimBoundedArray"] = (void *)&CreateArray;
  t["RuntimeUBound"] = (void *)&UBound;
  t["RuntimeArrayDirectGetGetProc"] = (void *)&GetProc;
  t["RuntimeArrayDirectGetSetProc"] = (void *)&SetProc;
  t["RuntimeArrayDirectGetInsertProc"] = (void *)&InsertProc;
}

}  // namespace qzx_host

namespace qzx_host {

TypeRef ElementTypeRef(ArrayType type) {
  static const TypeRef::Base kBases[] = {TypeRef::None,    TypeRef::Int32,  TypeRef::String,
                                         TypeRef::Single,  TypeRef::Object, TypeRef::Double,
                                         TypeRef::Boolean, TypeRef::Color,  TypeRef::Int64};
  TypeRef t;
  t.base = ValidArrayType(type) ? kBases[type] : TypeRef::None;
  return t;
}

bool ArrayGetValue(REALobject array, int32_t index, Value *out) {
  ArrayInfo *a = ArrayOf(array);
  if (!a || index < 0 || index >= a->count) return false;
  const char *store = static_cast<const char *>(a->store);
  *out = FromStorage(store + (size_t)index * ElementSize(a->type), ElementTypeRef(a->type), false);
  return true;
}

// Stores or inserts a value converted to the element type, through the element procedures.
bool ArrayPutValue(REALobject array, int32_t index, const Value &v, bool insert, std::string *error) {
  ArrayInfo *a = ArrayOf(array);
  if (!a) {
    *error = "not an array";
    return false;
  }
  if (index < 0 || index > a->count - (insert ? 0 : 1)) {
    *error = "index out of bounds";
    return false;
  }
  Value coerced;
  TypeRef t = ElementTypeRef(a->type);
  if (!a->elementClass.empty()) t.className = a->elementClass;
  if (!Coerce(v, t, &coerced, error)) return false;
  char slot[8] = {};
  StoreValue(coerced, t, slot);
  REALarray arr = reinterpret_cast<REALarray>(array);
  switch (a->type) {
#define PUT(kType, T)                                       \
  case kType: {                                             \
    T value;                                                \
    std::memcpy(&value, slot, sizeof(T));                   \
    if (insert) InsertElement<T, kType>(arr, index, value); \
    else SetElement<T, kType>(arr, value, index);           \
    break;                                                  \
  }
    PUT(kArrayInteger, int32_t)
    PUT(kArrayString, REALstring)
    PUT(kArraySingle, float)
    PUT(kArrayObject, REALobject)
    PUT(kArrayDouble, double)
    PUT(kArrayBoolean, uint8_t)
    PUT(kArrayColor, uint32_t)
    PUT(kArrayInt64, int64_t)
#undef PUT
  }
  return true;
}

// The embedding API.
Value Host::NewArray(ArrayType type, int32_t ubound) { return Value::AdoptObject(NewArrayObject(type, ubound, "")); }
Value Host::NewObjectArray(const std::string &elementClass, int32_t ubound) {
  ClassInfo *cls = FindClass(elementClass);
  return Value::AdoptObject(NewArrayObject(kArrayObject, ubound, cls ? cls->name : elementClass));
}

bool Host::IsArray(const Value &v) const { return ArrayOf(v.Object()) != nullptr; }

ArrayType Host::ArrayElementType(const Value &array) const {
  ArrayInfo *a = ArrayOf(array.Object());
  return a ? a->type : (ArrayType)0;
}

int32_t Host::ArrayUBound(const Value &array) const {
  ArrayInfo *a = ArrayOf(array.Object());
  return a ? a->count - 1 : -1;
}

bool Host::ArrayGet(const Value &array, int32_t index, Value *out) const {
  return ArrayGetValue(array.Object(), index, out);
}

bool Host::ArraySet(const Value &array, int32_t index, const Value &v) {
  std::string error;
  return ArrayPutValue(array.Object(), index, v, false, &error);
}

bool Host::ArrayInsert(const Value &array, int32_t index, const Value &v) {
  std::string error;
  return ArrayPutValue(array.Object(), index, v, true, &error);
}

bool Host::ArrayAppend(const Value &array, const Value &v) { return ArrayInsert(array, ArrayUBound(array) + 1, v); }

}  // namespace qzx_host
