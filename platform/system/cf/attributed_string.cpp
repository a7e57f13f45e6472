// CFAttributedString: a string and one attribute dictionary that covers all of it.
#include "faults.h"
#include "internal.h"

namespace qzx_cf {
namespace {

// Pairs a string with a single attribute dictionary and answers attribute queries for the string
// as a whole. Creation copies both inputs and stores them only when the copies and the new object
// all exist, so the finalizer, equality and hash use both fields without null checks. The getters
// lend the stored references, which live as long as the object.
struct AttributedStringData {
  CFStringRef string;
  CFDictionaryRef attributes;
};

void AttributedFinalize(CFTypeRef obj) {
  AttributedStringData *d = Data<AttributedStringData>(obj);
  CFRelease(d->string);
  CFRelease(d->attributes);
}

Boolean AttributedEqual(CFTypeRef a, CFTypeRef b) {
  const AttributedStringData *x = Data<AttributedStringData>(a), *y = Data<AttributedStringData>(b);
  return CFEqual(x->string, y->string) && CFEqual(x->attributes, y->attributes);
}

// Leaves the attributes out, which is allowed because equal objects have equal strings. Equal text
// with different attributes collides and is separated by AttributedEqual.
CFHashCode AttributedHash(CFTypeRef obj) { return CFHash(Data<AttributedStringData>(obj)->string); }

}  // namespace

const ClassInfo kAttributedStringClass = {"CFAttributedString", AttributedFinalize, AttributedEqual, AttributedHash,
                                          nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFAttributedStringGetTypeID(void) { return kAttributedStringType; }

CFAttributedStringRef CFAttributedStringCreate(CFAllocatorRef, CFStringRef str, CFDictionaryRef attributes) {
  QZX_CF_ENTRY();
  if (!ExpectType(str, kStringType, __func__)) return nullptr;
  if (attributes && !ExpectType(attributes, kDictionaryType, __func__)) return nullptr;
  CFStringRef copy = CFStringCreateCopy(nullptr, str);
  // Null attributes become an empty dictionary, so the field is never null in a finished object.
  CFDictionaryRef attrs = attributes ? CFDictionaryCreateCopy(nullptr, attributes)
                                     : CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                                                          &kCFTypeDictionaryValueCallBacks);
  CFTypeRef obj = copy && attrs ? NewObject<AttributedStringData>(kAttributedStringType) : nullptr;
  // Either copy or the object itself may have failed, so whichever copies were made are released
  // here; no object owns them yet.
  if (!obj) {
    if (copy) CFRelease(copy);
    if (attrs) CFRelease(attrs);
    return nullptr;
  }
  *Data<AttributedStringData>(obj) = AttributedStringData{copy, attrs};
  return (CFAttributedStringRef)obj;
}

CFStringRef CFAttributedStringGetString(CFAttributedStringRef aStr) {
  const AttributedStringData *d = DataIf<AttributedStringData>(aStr, kAttributedStringType);
  return d ? d->string : nullptr;
}

CFIndex CFAttributedStringGetLength(CFAttributedStringRef aStr) {
  return CFStringGetLength(CFAttributedStringGetString(aStr));
}

CFDictionaryRef CFAttributedStringGetAttributes(CFAttributedStringRef aStr, CFIndex loc, CFRange *effectiveRange) {
  const AttributedStringData *d = DataIf<AttributedStringData>(aStr, kAttributedStringType);
  CFIndex length = d ? CFStringGetLength(d->string) : 0;
  // The index must name an existing character: for length 5, 4 is accepted and 5 is not, and an
  // empty string accepts none. On failure effectiveRange is left untouched.
  if (!d || loc < 0 || loc >= length) return nullptr;
  if (effectiveRange) *effectiveRange = CFRangeMake(0, length);
  return d->attributes;
}
