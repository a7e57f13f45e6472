/* CFDate, absolute time and the Gregorian calendar. */
#ifndef QZX_CFDATE_H
#define QZX_CFDATE_H

#include <CoreFoundation/CFBase.h>

/* Represents a moment as a double count of seconds, wraps it in a reference-counted object, and
   converts it to and from calendar fields. CFAbsoluteTime is the hub: CFDateCreate boxes it,
   CFDateGetAbsoluteTime unboxes it, and the two Gregorian conversions split it into fields or
   rebuild it for a zone. CFTimeZoneRef is declared here because CFTimeZone.h includes this header
   and could not be included back. */
CF_EXTERN_C_BEGIN

typedef double CFTimeInterval;
typedef CFTimeInterval CFAbsoluteTime; /* seconds since 2001-01-01 00:00:00 GMT */

/* Added to an absolute time, this gives Unix time: 0 becomes 978307200. */
CF_EXPORT const CFTimeInterval kCFAbsoluteTimeIntervalSince1970;
CF_EXPORT const CFTimeInterval kCFAbsoluteTimeIntervalSince1904;

CF_EXPORT CFAbsoluteTime CFAbsoluteTimeGetCurrent(void);

typedef const struct __CFDate *CFDateRef;
CF_EXPORT CFTypeID CFDateGetTypeID(void);
CF_EXPORT CFDateRef CFDateCreate(CFAllocatorRef allocator, CFAbsoluteTime at);
CF_EXPORT CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate);
CF_EXPORT CFTimeInterval CFDateGetTimeIntervalSinceDate(CFDateRef theDate, CFDateRef otherDate);
CF_EXPORT CFComparisonResult CFDateCompare(CFDateRef theDate, CFDateRef otherDate, void *context);

typedef const struct __CFTimeZone *CFTimeZoneRef;

typedef struct {
  SInt32 year;
  SInt8 month;
  SInt8 day;
  SInt8 hour;
  SInt8 minute;
  double second;
} CFGregorianDate;

typedef struct {
  SInt32 years;
  SInt32 months;
  SInt32 days;
  SInt32 hours;
  SInt32 minutes;
  double seconds;
} CFGregorianUnits;

typedef CFOptionFlags CFGregorianUnitFlags;
/* One bit per field, so a mask can select several: 1 | 2 | 4 = 7 picks the date without the time. */
enum {
  kCFGregorianUnitsYears = 1,
  kCFGregorianUnitsMonths = 2,
  kCFGregorianUnitsDays = 4,
  kCFGregorianUnitsHours = 8,
  kCFGregorianUnitsMinutes = 16,
  kCFGregorianUnitsSeconds = 32,
  kCFGregorianAllUnits = 0x00FFFFFF
};

/* Proleptic Gregorian calendar; a null time zone means GMT. */
CF_EXPORT Boolean CFGregorianDateIsValid(CFGregorianDate gdate, CFOptionFlags unitFlags);
CF_EXPORT CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate gdate, CFTimeZoneRef tz);
CF_EXPORT CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef tz);
CF_EXPORT SInt32 CFAbsoluteTimeGetDayOfWeek(CFAbsoluteTime at, CFTimeZoneRef tz);

CF_EXTERN_C_END

#endif
