/* CFTimeZone: here only fixed offsets from GMT. */
#ifndef QZX_CFTIMEZONE_H
#define QZX_CFTIMEZONE_H

#include <CoreFoundation/CFBase.h>
#include <CoreFoundation/CFDate.h>

/* Builds a zone from its distance to GMT in seconds, so 3600 is one hour ahead; the calendar
   conversions in CFDate.h accept the result. */
CF_EXTERN_C_BEGIN

CF_EXPORT CFTypeID CFTimeZoneGetTypeID(void);
CF_EXPORT CFTimeZoneRef CFTimeZoneCreateWithTimeIntervalFromGMT(CFAllocatorRef allocator, CFTimeInterval ti);
CF_EXPORT CFStringRef CFTimeZoneGetName(CFTimeZoneRef tz);
CF_EXPORT CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef tz, CFAbsoluteTime at);

CF_EXTERN_C_END

#endif
