// CFError: a domain, a code and a user-info dictionary.
#include "faults.h"
#include "internal.h"

namespace qzx_cf {
namespace {

// Bundles a domain string, a code and a user-info dictionary into an immutable object.
// CFErrorCreate takes its own copies of the domain and dictionary, the object owns them from then
// on, and ErrorFinalize releases them. The getters read the stored fields and nothing here changes
// them after creation.
struct ErrorData {
  CFStringRef domain;
  CFIndex code;
  CFDictionaryRef userInfo;
};

void ErrorFinalize(CFTypeRef obj) {
  ErrorData *d = Data<ErrorData>(obj);
  // Neither field needs a null check, because CFErrorCreate builds an error only when both copies
  // exist.
  CFRelease(d->domain);
  CFRelease(d->userInfo);
}

Boolean ErrorEqual(CFTypeRef a, CFTypeRef b) {
  const ErrorData *x = Data<ErrorData>(a), *y = Data<ErrorData>(b);
  return x->code == y->code && CFEqual(x->domain, y->domain) && CFEqual(x->userInfo, y->userInfo);
}

// Only the code is hashed, so equal errors agree, and errors with one code in different domains
// collide.
CFHashCode ErrorHash(CFTypeRef obj) { return (CFHashCode)Data<ErrorData>(obj)->code; }

CFDictionaryRef EmptyDictionary() {
  return CFDictionaryCreate(nullptr, nullptr, nullptr, 0, &kCFTypeDictionaryKeyCallBacks,
                            &kCFTypeDictionaryValueCallBacks);
}

}  // namespace

const ClassInfo kErrorClass = {"CFError", ErrorFinalize, ErrorEqual, ErrorHash, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFErrorGetTypeID(void) { return kErrorType; }

CFErrorRef CFErrorCreate(CFAllocatorRef, CFStringRef domain, CFIndex code, CFDictionaryRef userInfo) {
  QZX_CF_ENTRY();
  if (!ExpectType(domain, kStringType, __func__)) return nullptr;
  if (userInfo && !ExpectType(userInfo, kDictionaryType, __func__)) return nullptr;
  CFStringRef domainCopy = CFStringCreateCopy(nullptr, domain);
  // A missing dictionary is replaced by an empty one, so later code can compare, copy and release
  // userInfo without a special case.
  CFDictionaryRef info = userInfo ? CFDictionaryCreateCopy(nullptr, userInfo) : EmptyDictionary();
  CFTypeRef obj = domainCopy && info ? NewObject<ErrorData>(kErrorType) : nullptr;
  // Covers failure of either copy or of the object itself; whichever copies were made are
  // released, since no error took them over.
  if (!obj) {
    if (domainCopy) CFRelease(domainCopy);
    if (info) CFRelease(info);
    return nullptr;
  }
  *Data<ErrorData>(obj) = ErrorData{domainCopy, code, info};
  return (CFErrorRef)obj;
}

CFStringRef CFErrorGetDomain(CFErrorRef err) {
  const ErrorData *d = DataIf<ErrorData>(err, kErrorType);
  // The error still owns the string, so a caller that needs it longer than the error must retain
  // it.
  return d ? d->domain : nullptr;
}

CFIndex CFErrorGetCode(CFErrorRef err) {
  const ErrorData *d = DataIf<ErrorData>(err, kErrorType);
  return d ? d->code : 0;
}

CFDictionaryRef CFErrorCopyUserInfo(CFErrorRef err) {
  const ErrorData *d = DataIf<ErrorData>(err, kErrorType);
  // Unlike the domain, this is a new dictionary that the caller has to release.
  return d ? CFDictionaryCreateCopy(nullptr, d->userInfo) : nullptr;
}

const CFStringRef kCFErrorDomainPOSIX = CFSTR("NSPOSIXErrorDomain");
const CFStringRef kCFErrorDomainOSStatus = CFSTR("NSOSStatusErrorDomain");
const CFStringRef kCFErrorDomainMach = CFSTR("NSMachErrorDomain");
const CFStringRef kCFErrorDomainCocoa = CFSTR("NSCocoaErrorDomain");
const CFStringRef kCFErrorLocalizedDescriptionKey = CFSTR("NSLocalizedDescription");
