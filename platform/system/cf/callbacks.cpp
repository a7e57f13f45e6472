// The CF-type callback tables of the collections.
#include "callbacks.h"

namespace qzx_cf {

// Adapts the general CF calls to the callback signatures and gathers them into the constant tables
// that collections take at creation. The two string-copying tables differ from their plain
// counterparts only in the retain step.
const void *RetainTypeCallBack(CFAllocatorRef, const void *value) { return CFRetain(value); }
void ReleaseTypeCallBack(CFAllocatorRef, const void *value) { CFRelease(value); }
Boolean EqualTypeCallBack(const void *a, const void *b) { return CFEqual(a, b); }
CFHashCode HashTypeCallBack(const void *value) { return CFHash(value); }
CFStringRef DescribeTypeCallBack(const void *value) { return CFCopyDescription(value); }

namespace {
// Copies a string key (immutable strings are retained); other keys are retained.
const void *CopyStringCallBack(CFAllocatorRef, const void *value) {
  // A copy keeps the stored key fixed when the caller later changes a mutable string, which would
  // otherwise alter its hash inside the collection. Copy and retain both yield one owned
  // reference, so the same release callback balances either.
  if (IsType(value, kStringType)) return CFStringCreateCopy(nullptr, (CFStringRef)value);
  return CFRetain(value);
}
}  // namespace

}  // namespace qzx_cf

using namespace qzx_cf;

// The leading 0 is the structure version. Arrays need no hash callback.
const CFArrayCallBacks kCFTypeArrayCallBacks = {0, RetainTypeCallBack, ReleaseTypeCallBack, DescribeTypeCallBack,
                                                EqualTypeCallBack};
const CFDictionaryKeyCallBacks kCFTypeDictionaryKeyCallBacks = {
    0, RetainTypeCallBack, ReleaseTypeCallBack, DescribeTypeCallBack, EqualTypeCallBack, HashTypeCallBack};
// Equality and hashing go by content, so a lookup with the original string still finds its copy.
const CFDictionaryKeyCallBacks kCFCopyStringDictionaryKeyCallBacks = {
    0, CopyStringCallBack, ReleaseTypeCallBack, DescribeTypeCallBack, EqualTypeCallBack, HashTypeCallBack};
// Values are compared but never hashed, so this table ends at the equality callback.
const CFDictionaryValueCallBacks kCFTypeDictionaryValueCallBacks = {0, RetainTypeCallBack, ReleaseTypeCallBack,
                                                                    DescribeTypeCallBack, EqualTypeCallBack};
const CFSetCallBacks kCFTypeSetCallBacks = {
    0, RetainTypeCallBack, ReleaseTypeCallBack, DescribeTypeCallBack, EqualTypeCallBack, HashTypeCallBack};
const CFSetCallBacks kCFCopyStringSetCallBacks = {
    0, CopyStringCallBack, ReleaseTypeCallBack, DescribeTypeCallBack, EqualTypeCallBack, HashTypeCallBack};
const CFBagCallBacks kCFTypeBagCallBacks = {
    0, RetainTypeCallBack, ReleaseTypeCallBack, DescribeTypeCallBack, EqualTypeCallBack, HashTypeCallBack};
