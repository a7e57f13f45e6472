// CFBag: values with the number of times each was added.
#include "value_table.h"

namespace qzx_cf {
namespace {

// Puts the CFBag calls on top of a ValueTable, which finds values and keeps a count for them.
// Calls resolve the reference through BagOf, or MutableBagOf for changes, and leave retaining and
// comparing to the table.
Boolean BagEqual(CFTypeRef a, CFTypeRef b) { return Data<ValueTable>(a)->SameAs(*Data<ValueTable>(b)); }
CFHashCode BagHash(CFTypeRef obj) { return (CFHashCode)Data<ValueTable>(obj)->Total(); }
ValueTable *BagOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  return DataIf<ValueTable>(obj, kBagType, function);
}
// An immutable bag gives null just like a reference of the wrong type, so adding to it or removing
// from it does nothing.
ValueTable *MutableBagOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  ValueTable *t = BagOf(obj, function);
  return t && t->isMutable ? t : nullptr;
}

}  // namespace

const ClassInfo kBagClass = {"CFBag", ValueTableFinalize, BagEqual, BagHash, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFBagGetTypeID(void) { return kBagType; }

CFBagRef CFBagCreate(CFAllocatorRef, const void **values, CFIndex numValues, const CFBagCallBacks *callBacks) {
  // A null values pointer is accepted only with a count of zero.
  if (numValues < 0 || (numValues > 0 && !values)) return nullptr;
  return (CFBagRef)MakeValueTable(kBagType, values, numValues, callBacks, false, true);
}

CFMutableBagRef CFBagCreateMutable(CFAllocatorRef, CFIndex capacity, const CFBagCallBacks *callBacks) {
  if (capacity < 0) return nullptr;
  return (CFMutableBagRef)MakeValueTable(kBagType, nullptr, 0, callBacks, true, true);
}

CFIndex CFBagGetCount(CFBagRef theBag) {
  ValueTable *t = BagOf(theBag);
  // Repeated additions count: a bag given A, A and B reports 3, not 2.
  return t ? t->Total() : 0;
}

CFIndex CFBagGetCountOfValue(CFBagRef theBag, const void *value) {
  ValueTable *t = BagOf(theBag);
  // A missing bag and a missing value both end as -1, and so as a count of 0.
  long i = t ? t->Find(value) : -1;
  return i >= 0 ? t->At(i).count : 0;
}

Boolean CFBagContainsValue(CFBagRef theBag, const void *value) { return CFBagGetCountOfValue(theBag, value) > 0; }

void CFBagAddValue(CFMutableBagRef theBag, const void *value) {
  ValueTable *t = MutableBagOf(theBag);
  if (t) t->Add(value, true);
}

void CFBagRemoveValue(CFMutableBagRef theBag, const void *value) {
  ValueTable *t = MutableBagOf(theBag);
  if (t) t->Remove(value);
}
