// The CF-type callbacks shared by the collections, and helpers that apply a callback table.
#pragma once

#include "internal.h"

namespace qzx_cf {

const void *RetainTypeCallBack(CFAllocatorRef, const void *value);
void ReleaseTypeCallBack(CFAllocatorRef, const void *value);
Boolean EqualTypeCallBack(const void *a, const void *b);
CFHashCode HashTypeCallBack(const void *value);
CFStringRef DescribeTypeCallBack(const void *value);

// Applies optional callbacks: a null retain keeps the pointer, a null equal compares identity,
// a null hash uses the address.
template <class CB>
const void *Retain(const CB &cb, const void *v) {
  return cb.retain ? cb.retain(nullptr, v) : v;
}
template <class CB>
void Release(const CB &cb, const void *v) {
  if (cb.release) cb.release(nullptr, v);
}
template <class CB>
bool Equal(const CB &cb, const void *a, const void *b) {
  return a == b || (cb.equal && cb.equal(a, b));
}
template <class CB>
CFHashCode Hash(const CB &cb, const void *v) {
  return cb.hash ? cb.hash(v) : (CFHashCode)(uintptr_t)v;
}

}  // namespace qzx_cf
