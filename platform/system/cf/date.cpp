// CFDate, CFTimeZone (fixed offsets from GMT) and the proleptic Gregorian calendar.
#include "faults.h"
#include "internal.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/time.h>

namespace qzx_cf {
namespace {

// Represents instants as seconds since the start of 2001 GMT and converts them to and from
// calendar fields. DaysFromCivil and CivilFromDays do the calendar arithmetic in whole days
// counted from 1970, and the public functions shift by kDaysFrom1970To2001 to reach the 2001
// epoch. A time zone is one fixed offset, added when going from an instant to local fields and
// subtracted on the way back.
struct DateData {
  CFAbsoluteTime time;
};
struct TimeZoneData {
  CFTimeInterval secondsFromGMT;
};

constexpr double kSecondsPerDay = 86400.0;
// 31 years of 365 days plus 8 leap days, 1972 through 2000; times 86400 it gives the 978307200
// seconds used below.
constexpr int64_t kDaysFrom1970To2001 = 11323;

Boolean DateEqual(CFTypeRef a, CFTypeRef b) { return Data<DateData>(a)->time == Data<DateData>(b)->time; }
// The fraction is dropped, so 1.2 and 1.9 share a hash; equal times still hash alike.
CFHashCode DateHash(CFTypeRef obj) { return (CFHashCode)(int64_t)Data<DateData>(obj)->time; }
Boolean TimeZoneEqual(CFTypeRef a, CFTypeRef b) {
  return Data<TimeZoneData>(a)->secondsFromGMT == Data<TimeZoneData>(b)->secondsFromGMT;
}

// Days since 1970-01-01 of a proleptic Gregorian date (any month number is carried into years).
int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
  const int64_t m0 = month - 1;
  // Integer division truncates toward zero, so negative values need their own formula. Month 13
  // carries 1 and becomes January of the next year; month 0 carries -1 and becomes December of the
  // year before.
  const int64_t carry = m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);  // floor(m0 / 12)
  year += carry;
  month = m0 - carry * 12 + 1;
  // Years are counted from March, which puts the leap day at the end and makes January and
  // February part of the previous year.
  year -= month <= 2;
  // An era is a 400-year cycle of 146097 days; the adjustment makes the division round down for
  // negative years.
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const int64_t yoe = year - era * 400;
  const int64_t doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 719468 is the number of days from 0000-03-01 to 1970-01-01. For 2001-01-01 the shifted year is
  // 2000, era 5, year of era 0 and day of year 306, so 730485 + 306 - 719468 = 11323.
  return era * 146097 + doe - 719468;
}

// The proleptic Gregorian date of a day count since 1970-01-01.
void CivilFromDays(int64_t z, int64_t *year, int *month, int *day) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters only on the final day of
  // an era, a 29 February, which would otherwise land in year 400 of the era.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Months count from March as 0, so day of year 306 gives 10, which is January.
  const int64_t mp = (5 * doy + 2) / 153;
  *day = (int)(doy - (153 * mp + 2) / 5 + 1);
  *month = (int)(mp < 10 ? mp + 3 : mp - 9);
  *year = yoe + era * 400 + (*month <= 2);
}

// A null time zone is GMT.
double OffsetOf(CFTimeZoneRef tz) { return IsType(tz, kTimeZoneType) ? Data<TimeZoneData>(tz)->secondsFromGMT : 0.0; }

}  // namespace

const ClassInfo kDateClass = {"CFDate", nullptr, DateEqual, DateHash, nullptr};
const ClassInfo kTimeZoneClass = {"CFTimeZone", nullptr, TimeZoneEqual, nullptr, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

const CFTimeInterval kCFAbsoluteTimeIntervalSince1970 = 978307200.0;
const CFTimeInterval kCFAbsoluteTimeIntervalSince1904 = 3061152000.0;

CFAbsoluteTime CFAbsoluteTimeGetCurrent(void) {
  struct timeval now;
  gettimeofday(&now, nullptr);
  return (double)now.tv_sec - kCFAbsoluteTimeIntervalSince1970 + now.tv_usec / 1e6;
}

CFTypeID CFDateGetTypeID(void) { return kDateType; }
CFTypeID CFTimeZoneGetTypeID(void) { return kTimeZoneType; }

CFDateRef CFDateCreate(CFAllocatorRef, CFAbsoluteTime at) {
  QZX_CF_FAULT(return nullptr);
  return (CFDateRef)NewObject<DateData>(kDateType, DateData{at});
}

CFAbsoluteTime CFDateGetAbsoluteTime(CFDateRef theDate) {
  const DateData *data = DataIf<DateData>(theDate, kDateType);
  // Without data the time is 0.0, the 2001 epoch itself, and the interval and comparison functions
  // below inherit that.
  return data ? data->time : 0.0;
}

CFTimeInterval CFDateGetTimeIntervalSinceDate(CFDateRef theDate, CFDateRef otherDate) {
  return CFDateGetAbsoluteTime(theDate) - CFDateGetAbsoluteTime(otherDate);
}

CFComparisonResult CFDateCompare(CFDateRef theDate, CFDateRef otherDate, void *) {
  double a = CFDateGetAbsoluteTime(theDate), b = CFDateGetAbsoluteTime(otherDate);
  return a < b ? kCFCompareLessThan : (a > b ? kCFCompareGreaterThan : kCFCompareEqualTo);
}

CFTimeZoneRef CFTimeZoneCreateWithTimeIntervalFromGMT(CFAllocatorRef, CFTimeInterval ti) {
  // Exactly 18 hours is still accepted. The limit is applied before the rounding to whole seconds.
  if (!std::isfinite(ti) || std::fabs(ti) > 18 * 3600.0) return nullptr;
  return (CFTimeZoneRef)NewObject<TimeZoneData>(kTimeZoneType, TimeZoneData{std::round(ti)});
}

CFTimeInterval CFTimeZoneGetSecondsFromGMT(CFTimeZoneRef tz, CFAbsoluteTime) {
  return ExpectType(tz, kTimeZoneType, __func__) ? OffsetOf(tz) : 0.0;
}

// "GMT" or "GMT+hhmm" / "GMT-hhmm"; the caller does not own it (a constant string).
CFStringRef CFTimeZoneGetName(CFTimeZoneRef tz) {
  if (!ExpectType(tz, kTimeZoneType, __func__)) return nullptr;
  long offset = (long)OffsetOf(tz);
  if (offset == 0) return CFSTR("GMT");
  char name[32];
  // Working on the magnitude keeps the divisions free of negative remainders: -12600 gives 3 and
  // 30, hence GMT-0330. Seconds beyond whole minutes do not show in the name.
  long magnitude = offset < 0 ? -offset : offset;
  snprintf(name, sizeof name, "GMT%c%02ld%02ld", offset < 0 ? '-' : '+', magnitude / 3600, magnitude / 60 % 60);
  return __CFStringMakeConstantString(name);
}

Boolean CFGregorianDateIsValid(CFGregorianDate gdate, CFOptionFlags unitFlags) {
  if ((unitFlags & kCFGregorianUnitsMonths) && (gdate.month < 1 || gdate.month > 12)) return false;
  if (unitFlags & kCFGregorianUnitsDays) {
    if (gdate.day < 1 || gdate.day > 31) return false;
    if (gdate.month >= 1 && gdate.month <= 12) {
      int64_t first = DaysFromCivil(gdate.year, gdate.month, 1);
      // The month's length is the distance between two firsts of the month. For December this asks
      // for month 13, which DaysFromCivil carries into January.
      int64_t next = DaysFromCivil(gdate.year, gdate.month + 1, 1);
      if (gdate.day > next - first) return false;
    }
  }
  if ((unitFlags & kCFGregorianUnitsHours) && (gdate.hour < 0 || gdate.hour > 23)) return false;
  if ((unitFlags & kCFGregorianUnitsMinutes) && (gdate.minute < 0 || gdate.minute > 59)) return false;
  // Written as a negated range so that a NaN second fails too.
  if ((unitFlags & kCFGregorianUnitsSeconds) && !(gdate.second >= 0.0 && gdate.second < 60.0)) return false;
  return true;
}

CFAbsoluteTime CFGregorianDateGetAbsoluteTime(CFGregorianDate gdate, CFTimeZoneRef tz) {
  // Fields are not validated here; they simply add up, so 32 January gives the same instant as 1
  // February.
  int64_t days = DaysFromCivil(gdate.year, gdate.month, gdate.day) - kDaysFrom1970To2001;
  double seconds = (double)days * kSecondsPerDay + gdate.hour * 3600.0 + gdate.minute * 60.0 + gdate.second;
  return seconds - OffsetOf(tz);
}

CFGregorianDate CFAbsoluteTimeGetGregorianDate(CFAbsoluteTime at, CFTimeZoneRef tz) {
  CFGregorianDate date;
  memset(&date, 0, sizeof date);
  double local = at + OffsetOf(tz);
  // Times this far out, or not finite, give a date with all fields zero. The limit is about 32
  // million years, which keeps the year within SInt32.
  if (!std::isfinite(local) || std::fabs(local) > 1e15) return date;
  // Rounding down puts times before 2001 on the right day: -1 second gives day -1 and rest 86399,
  // which is 2000-12-31 23:59:59.
  double dayNumber = std::floor(local / kSecondsPerDay);
  double rest = local - dayNumber * kSecondsPerDay;  // [0, 86400)
  // A tiny negative time can make the subtraction round up to exactly 86400, which would show as
  // hour 24; it is moved to the start of the next day.
  if (rest >= kSecondsPerDay) {
    dayNumber += 1;
    rest -= kSecondsPerDay;
  }
  int64_t year;
  int month, day;
  CivilFromDays((int64_t)dayNumber + kDaysFrom1970To2001, &year, &month, &day);
  int hour = (int)(rest / 3600.0);
  int minute = (int)((rest - hour * 3600.0) / 60.0);
  date.year = (SInt32)year;
  date.month = (SInt8)month;
  date.day = (SInt8)day;
  date.hour = (SInt8)hour;
  date.minute = (SInt8)minute;
  date.second = rest - hour * 3600.0 - minute * 60.0;
  return date;
}

// 1 for Monday through 7 for Sunday.
SInt32 CFAbsoluteTimeGetDayOfWeek(CFAbsoluteTime at, CFTimeZoneRef tz) {
  int64_t days = (int64_t)std::floor((at + OffsetOf(tz)) / kSecondsPerDay);  // 2001-01-01 was a Monday
  int64_t weekday = days % 7;
  // The remainder is negative for days before 2001: day -1 gives -1, then 6, and so 7 for Sunday.
  if (weekday < 0) weekday += 7;
  return (SInt32)weekday + 1;
}
