// CFSet: distinct values.
#include "value_table.h"

namespace qzx_cf {
namespace {

// CFEqual has already checked that both objects are live and of the same type, so the tables are
// read here without another check.
Boolean SetEqual(CFTypeRef a, CFTypeRef b) { return Data<ValueTable>(a)->SameAs(*Data<ValueTable>(b)); }
// Equal sets must hash alike whatever order their values came in, and the count ensures that: two
// sets of three values both give 3, and SetEqual tells them apart. The hash of a mutable set
// changes with its count.
CFHashCode SetHash(CFTypeRef obj) { return (CFHashCode)Data<ValueTable>(obj)->slots.Count(); }
// The default argument is evaluated at the call, so a misuse record names the public function,
// such as CFSetGetCount, and not this helper.
ValueTable *SetOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  return DataIf<ValueTable>(obj, kSetType, function);
}
// Passes the caller's name on; without it SetOf would report this helper.
ValueTable *MutableSetOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  ValueTable *t = SetOf(obj, function);
  // An immutable set gives null without a misuse record, so the changing calls leave it as it is.
  return t && t->isMutable ? t : nullptr;
}

}  // namespace

const ClassInfo kSetClass = {"CFSet", ValueTableFinalize, SetEqual, SetHash, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFSetGetTypeID(void) { return kSetType; }

CFSetRef CFSetCreate(CFAllocatorRef, const void **values, CFIndex numValues, const CFSetCallBacks *callBacks) {
  // A null array is accepted only with a count of 0, which makes an empty set.
  if (numValues < 0 || (numValues > 0 && !values)) return nullptr;
  return (CFSetRef)MakeValueTable(kSetType, values, numValues, callBacks, false, false);
}

CFMutableSetRef CFSetCreateMutable(CFAllocatorRef, CFIndex capacity, const CFSetCallBacks *callBacks) {
  if (capacity < 0) return nullptr;
  return (CFMutableSetRef)MakeValueTable(kSetType, nullptr, 0, callBacks, true, false);
}

CFIndex CFSetGetCount(CFSetRef theSet) {
  ValueTable *t = SetOf(theSet);
  return t ? (CFIndex)t->slots.Count() : 0;
}

Boolean CFSetContainsValue(CFSetRef theSet, const void *value) {
  ValueTable *t = SetOf(theSet);
  return t && t->Find(value) >= 0;
}

const void *CFSetGetValue(CFSetRef theSet, const void *value) {
  ValueTable *t = SetOf(theSet);
  long i = t ? t->Find(value) : -1;
  // Returns the stored value, which can be a different pointer from the equal one passed in.
  return i >= 0 ? t->At(i).value : nullptr;
}

void CFSetGetValues(CFSetRef theSet, const void **values) {
  ValueTable *t = SetOf(theSet);
  if (!t || !values) return;
  size_t i = 0;
  // No bound is checked: the caller's array needs room for CFSetGetCount entries.
  t->slots.ForEach([&](const ValueTable::Slot &s) { values[i++] = s.value; });
}

void CFSetApplyFunction(CFSetRef theSet, CFSetApplierFunction applier, void *context) {
  ValueTable *t = SetOf(theSet);
  if (!t || !applier) return;
  // Walks a snapshot, so an applier that changes the set does not disturb the loop.
  for (const auto &s : t->slots.Snapshot()) applier(s.value, context);
}

void CFSetAddValue(CFMutableSetRef theSet, const void *value) {
  ValueTable *t = MutableSetOf(theSet);
  if (t) t->Add(value, false);
}

// Adds the value, or puts it in place of an equal one.
void CFSetSetValue(CFMutableSetRef theSet, const void *value) {
  ValueTable *t = MutableSetOf(theSet);
  if (!t) return;
  long i = t->Find(value);
  if (i < 0) {
    t->Add(value, false);
    return;
  }
  t->ReplaceAt(i, value);
}

void CFSetRemoveValue(CFMutableSetRef theSet, const void *value) {
  ValueTable *t = MutableSetOf(theSet);
  if (t) t->Remove(value);
}

void CFSetRemoveAllValues(CFMutableSetRef theSet) {
  ValueTable *t = MutableSetOf(theSet);
  if (t) t->RemoveAll();
}
