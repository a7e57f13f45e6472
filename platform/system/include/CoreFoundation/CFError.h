/* CFError: an error domain, a code and a user-info dictionary. */
#ifndef QZX_CFERROR_H
#define QZX_CFERROR_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFDictionary.h>

/* Declares an immutable error value that callers create once and then query; a code has meaning
   only together with its domain, so compare both. */
CF_EXTERN_C_BEGIN

typedef struct __CFError *CFErrorRef;

CF_EXPORT const CFStringRef kCFErrorDomainPOSIX;
CF_EXPORT const CFStringRef kCFErrorDomainOSStatus;
CF_EXPORT const CFStringRef kCFErrorDomainMach;
CF_EXPORT const CFStringRef kCFErrorDomainCocoa;
CF_EXPORT const CFStringRef kCFErrorLocalizedDescriptionKey;

CF_EXPORT CFTypeID CFErrorGetTypeID(void);
/* Null for a null domain. */
CF_EXPORT CFErrorRef CFErrorCreate(CFAllocatorRef allocator, CFStringRef domain, CFIndex code,
                                   CFDictionaryRef userInfo);
/* The domain is borrowed from the error, so retain it if it must outlive the error. */
CF_EXPORT CFStringRef CFErrorGetDomain(CFErrorRef err);
CF_EXPORT CFIndex CFErrorGetCode(CFErrorRef err);
/* Unlike the domain, this result belongs to the caller, who releases it. */
CF_EXPORT CFDictionaryRef CFErrorCopyUserInfo(CFErrorRef err);

CF_EXTERN_C_END

#endif
