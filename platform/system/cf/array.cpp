// CFArray: a vector of values, retained and compared through the array's callbacks.
#include "faults.h"
#include "callbacks.h"
#include "simulator.h"

#include <vector>

namespace qzx_cf {
namespace {

// Keeps an ordered vector of pointers behind the CFArray calls, with the callback table that
// retains, releases and compares them. Public calls first turn the reference into its ArrayData
// through ArrayOf, or through MutableArrayOf when they change it, and then check the index or
// range before touching the vector. Creation and copying meet in MakeArray, which stores what the
// retain step returns. The array owns one retain per stored entry, given back on replacement,
// removal or finalization.
struct ArrayData {
  std::vector<const void *> values;
  CFArrayCallBacks callBacks{};
  bool isMutable = false;
};

// Releases go through the array's own callbacks and must come before the destructor, which frees
// the vector and so the list of what to release.
void ArrayFinalize(CFTypeRef obj) {
  ArrayData *a = Data<ArrayData>(obj);
  for (const void *v : a->values) Release(a->callBacks, v);
  a->~ArrayData();
}

// Order matters, and only the first array's callbacks judge equality, even when the second was
// made with others. The size test also keeps the loop inside both vectors.
Boolean ArrayEqual(CFTypeRef x, CFTypeRef y) {
  const ArrayData *a = Data<ArrayData>(x), *b = Data<ArrayData>(y);
  if (a->values.size() != b->values.size()) return false;
  for (size_t i = 0; i < a->values.size(); ++i)
    if (!Equal(a->callBacks, a->values[i], b->values[i])) return false;
  return true;
}

// Hashes by count alone: equal arrays have equal counts, so they hash alike as equality requires.
// Different arrays of three values all hash to 3 and are told apart by ArrayEqual.
CFHashCode ArrayHash(CFTypeRef obj) { return (CFHashCode)Data<ArrayData>(obj)->values.size(); }

// The default argument is evaluated at the call site, so DataIf is given the name of the CF
// function that called, not "ArrayOf".
ArrayData *ArrayOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  return DataIf<ArrayData>(obj, kArrayType, function);
}
// Passes the name on explicitly, as the default would name this helper instead. An immutable array
// gives null, which makes the mutating calls return without changing anything.
ArrayData *MutableArrayOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  ArrayData *a = ArrayOf(obj, function);
  return a && a->isMutable ? a : nullptr;
}

CFTypeRef MakeArray(const void **values, CFIndex count, const CFArrayCallBacks *callBacks, bool isMutable) {
  CFTypeRef obj = NewObject<ArrayData>(kArrayType);
  if (!obj) return nullptr;
  ArrayData *a = Data<ArrayData>(obj);
  // Null callbacks leave the table zeroed, with no retain, release or equality function set.
  if (callBacks) a->callBacks = *callBacks;
  a->isMutable = isMutable;
  // Stores the pointer that Retain returns, not the one passed in, since a retain callback may
  // hand back a different object, such as a copy.
  for (CFIndex i = 0; i < count; ++i) a->values.push_back(Retain(a->callBacks, values[i]));
  return obj;
}

// An index or range past the array's end crashes the real CF: recorded, and nothing done.
bool IndexValid(CFIndex idx, size_t end, CFTypeRef array, const char *function) {
  // `end` is exclusive. Reads and removal pass the size, while insertion and setting pass size +
  // 1, so for three values index 3 is refused by the first group and accepted as the end by the
  // second.
  if (idx >= 0 && (size_t)idx < end) return true;
  SimRecordMisuse("index out of range", function, array);
  return false;
}
bool RangeChecked(const ArrayData *a, CFRange r, CFTypeRef array, const char *function) {
  // Both parts are known to be non-negative before the casts, so their unsigned sum cannot wrap.
  // With five values, {3, 2} passes, {3, 3} fails because 6 > 5, and the empty range {5, 0}
  // passes.
  if (r.location >= 0 && r.length >= 0 && (size_t)r.location + (size_t)r.length <= a->values.size()) return true;
  SimRecordMisuse("range out of bounds", function, array);
  return false;
}

// The first index in a checked range of a value equal to `value`, or kCFNotFound.
CFIndex FirstIndexIn(const ArrayData *a, CFRange range, const void *value) {
  // The result counts from the start of the array, not of the range: a match at index 4 in the
  // range {2, 3} returns 4.
  for (CFIndex i = range.location; i < range.location + range.length; ++i)
    if (Equal(a->callBacks, a->values[(size_t)i], value)) return i;
  return kCFNotFound;
}

}  // namespace

const ClassInfo kArrayClass = {"CFArray", ArrayFinalize, ArrayEqual, ArrayHash, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFArrayGetTypeID(void) { return kArrayType; }

CFArrayRef CFArrayCreate(CFAllocatorRef, const void **values, CFIndex numValues, const CFArrayCallBacks *callBacks) {
  QZX_CF_FAULT(return nullptr);
  if (numValues < 0 || (numValues > 0 && !values)) return nullptr;
  return (CFArrayRef)MakeArray(values, numValues, callBacks, false);
}

CFArrayRef CFArrayCreateCopy(CFAllocatorRef, CFArrayRef theArray) {
  ArrayData *a = ArrayOf(theArray);
  if (!a) return nullptr;
  // Reuses the source's callbacks, so the copy retains the same values in its own right and
  // outlives changes to the source.
  return (CFArrayRef)MakeArray(a->values.data(), (CFIndex)a->values.size(), &a->callBacks, false);
}

CFMutableArrayRef CFArrayCreateMutable(CFAllocatorRef, CFIndex capacity, const CFArrayCallBacks *callBacks) {
  QZX_CF_FAULT(return nullptr);
  // Capacity is only checked for its sign; it neither reserves room nor limits growth.
  if (capacity < 0) return nullptr;
  return (CFMutableArrayRef)MakeArray(nullptr, 0, callBacks, true);
}

CFMutableArrayRef CFArrayCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFArrayRef theArray) {
  ArrayData *a = ArrayOf(theArray);
  if (!a || capacity < 0) return nullptr;
  return (CFMutableArrayRef)MakeArray(a->values.data(), (CFIndex)a->values.size(), &a->callBacks, true);
}

CFIndex CFArrayGetCount(CFArrayRef theArray) {
  ArrayData *a = ArrayOf(theArray);
  return a ? (CFIndex)a->values.size() : 0;
}

const void *CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx) {
  ArrayData *a = ArrayOf(theArray);
  if (!a || !IndexValid(idx, a->values.size(), theArray, __func__)) return nullptr;
  // The pointer is lent without a retain, so a caller that keeps it beyond the array's hold must
  // retain it.
  return a->values[(size_t)idx];
}

void CFArrayGetValues(CFArrayRef theArray, CFRange range, const void **values) {
  ArrayData *a = ArrayOf(theArray);
  if (!a || !values || !RangeChecked(a, range, theArray, __func__)) return;
  // Output starts at values[0] whatever the range's location, so the caller's buffer needs room
  // for range.length pointers. None of them is retained for the caller.
  for (CFIndex i = 0; i < range.length; ++i) values[i] = a->values[(size_t)(range.location + i)];
}

CFIndex CFArrayGetFirstIndexOfValue(CFArrayRef theArray, CFRange range, const void *value) {
  ArrayData *a = ArrayOf(theArray);
  if (!a || !RangeChecked(a, range, theArray, __func__)) return kCFNotFound;
  return FirstIndexIn(a, range, value);
}

Boolean CFArrayContainsValue(CFArrayRef theArray, CFRange range, const void *value) {
  ArrayData *a = ArrayOf(theArray);
  if (!a || !RangeChecked(a, range, theArray, __func__)) return false;
  return FirstIndexIn(a, range, value) != kCFNotFound;
}

void CFArrayApplyFunction(CFArrayRef theArray, CFRange range, CFArrayApplierFunction applier, void *context) {
  ArrayData *a = ArrayOf(theArray);
  if (!a || !applier || !RangeChecked(a, range, theArray, __func__)) return;
  // Walks a snapshot, because the applier may change this array and a change would invalidate
  // iterators into its vector.
  std::vector<const void *> values(a->values.begin() + range.location,
                                   a->values.begin() + range.location + range.length);
  for (const void *v : values) applier(v, context);
}

void CFArrayAppendValue(CFMutableArrayRef theArray, const void *value) {
  ArrayData *a = MutableArrayOf(theArray);
  if (a) a->values.push_back(Retain(a->callBacks, value));
}

void CFArrayInsertValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void *value) {
  ArrayData *a = MutableArrayOf(theArray);
  if (!a || !IndexValid(idx, a->values.size() + 1, theArray, __func__)) return;
  a->values.insert(a->values.begin() + idx, Retain(a->callBacks, value));
}

void CFArraySetValueAtIndex(CFMutableArrayRef theArray, CFIndex idx, const void *value) {
  ArrayData *a = MutableArrayOf(theArray);
  if (!a || !IndexValid(idx, a->values.size() + 1, theArray, __func__)) return;
  // Setting at the index just past the end appends, as there is no old value to release.
  if ((size_t)idx == a->values.size()) {
    a->values.push_back(Retain(a->callBacks, value));
    return;
  }
  const void *old = a->values[(size_t)idx];
  // The new value is retained before the old one is released. If both are the same object and the
  // array holds its last reference, the reverse order would destroy it first.
  a->values[(size_t)idx] = Retain(a->callBacks, value);
  Release(a->callBacks, old);
}

void CFArrayRemoveValueAtIndex(CFMutableArrayRef theArray, CFIndex idx) {
  ArrayData *a = MutableArrayOf(theArray);
  if (!a || !IndexValid(idx, a->values.size(), theArray, __func__)) return;
  const void *old = a->values[(size_t)idx];
  // The entry leaves the vector before its release, so code run by that release no longer finds it
  // in the array.
  a->values.erase(a->values.begin() + idx);
  Release(a->callBacks, old);
}

void CFArrayRemoveAllValues(CFMutableArrayRef theArray) {
  ArrayData *a = MutableArrayOf(theArray);
  if (!a) return;
  std::vector<const void *> old;
  // Swapping empties the array first, so release callbacks that look at it see no values rather
  // than half-released ones.
  old.swap(a->values);
  for (const void *v : old) Release(a->callBacks, v);
}

void CFArrayAppendArray(CFMutableArrayRef theArray, CFArrayRef otherArray, CFRange otherRange) {
  ArrayData *a = MutableArrayOf(theArray), *b = ArrayOf(otherArray);
  if (!a || !b || !RangeChecked(b, otherRange, otherArray, __func__)) return;
  // Copied out first because both arguments may be the same array, where push_back could
  // reallocate the vector being read. The values are then retained with the destination's
  // callbacks, not the source's.
  std::vector<const void *> values(b->values.begin() + otherRange.location,
                                   b->values.begin() + otherRange.location + otherRange.length);
  for (const void *v : values) a->values.push_back(Retain(a->callBacks, v));
}
