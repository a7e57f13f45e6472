// CFDate and the Gregorian calendar: dates around 2001 and 1904, fractions of seconds, time
// zones with fixed offsets.
#include "cf_test_support.h"

#include <cmath>

namespace {

class DateTest : public CFTest {};

// A moment in seconds and the GMT fields it must split into. The same row also serves for the way
// back from fields to seconds.
struct CalendarCase {
  CFAbsoluteTime at;
  SInt32 year;
  int month, day, hour, minute;
  double second;
};

// Times count from 1 January 2001, 00:00 GMT, and negative ones run backwards. So -0.25 must
// borrow from the day before and give 59.75 seconds, not a negative second. March 2000 starts 306
// days back, as 366 - 31 - 29 = 306. The year 401 is 1600 years back, four whole 400-year cycles
// of 146097 days.
const CalendarCase kCalendarCases[] = {
    {0.0, 2001, 1, 1, 0, 0, 0.0},
    {-0.25, 2000, 12, 31, 23, 59, 59.75},
    {-1.0, 2000, 12, 31, 23, 59, 59.0},
    {86399.5, 2001, 1, 1, 23, 59, 59.5},
    {-86400.0 * 366, 2000, 1, 1, 0, 0, 0.0},  // 2000 is a leap year
    {-86400.0 * 306, 2000, 3, 1, 0, 0, 0.0},  // the day after 29 February 2000
    {-3061152000.0, 1904, 1, 1, 0, 0, 0.0},   // the classic Mac epoch
    {-3061152000.0 + 86400.0 * 59, 1904, 2, 29, 0, 0, 0.0},
    {-978307200.0, 1970, 1, 1, 0, 0, 0.0},
    {-978307200.0 + 0.125, 1970, 1, 1, 0, 0, 0.125},
    {-3061152000.0 - 86400.0 * 365 * 4 - 1.5, 1899, 12, 31, 23, 59, 58.5},  // 1900 is not a leap year
    {-50491123200.0, 401, 1, 1, 0, 0, 0.0},
    {378691200.0 + 3723.5, 2013, 1, 1, 1, 2, 3.5},
};

TEST_F(DateTest, AbsoluteTimeToCalendarAndBack) {
  for (const CalendarCase &c : kCalendarCases) {
    CFGregorianDate date = CFAbsoluteTimeGetGregorianDate(c.at, nullptr);
    EXPECT_EQ(date.year, c.year) << c.at;
    EXPECT_EQ(date.month, c.month) << c.at;
    EXPECT_EQ(date.day, c.day) << c.at;
    EXPECT_EQ(date.hour, c.hour) << c.at;
    EXPECT_EQ(date.minute, c.minute) << c.at;
    EXPECT_DOUBLE_EQ(date.second, c.second) << c.at;
    EXPECT_DOUBLE_EQ(CFGregorianDateGetAbsoluteTime(date, nullptr), c.at);
  }
  EXPECT_EQ(kCFAbsoluteTimeIntervalSince1970, 978307200.0);
  EXPECT_EQ(kCFAbsoluteTimeIntervalSince1904, 3061152000.0);
}

TEST_F(DateTest, TimeZoneOffsetsShiftTheFields) {
  CFTimeZoneRef plusTwo = CFTimeZoneCreateWithTimeIntervalFromGMT(nullptr, 7200);
  // -3600 + 7200 = 3600, so the zone's clock shows 01:00 on 1 January 2001. In GMT it is still
  // 23:00 on 31 December 2000, so a dropped offset shows in both year and hour.
  CFGregorianDate date = CFAbsoluteTimeGetGregorianDate(-3600.0, plusTwo);
  EXPECT_EQ(date.year, 2001);
  EXPECT_EQ(date.hour, 1);
  EXPECT_EQ(CFGregorianDateGetAbsoluteTime(date, plusTwo), -3600.0);
  EXPECT_EQ(Text(CFTimeZoneGetName(plusTwo)), "GMT+0200");
  CFRelease(plusTwo);
}

TEST_F(DateTest, MonthsOutsideTheYearCarry) {
  CFGregorianDate date = {2001, 13, 1, 0, 0, 0.0};
  CFGregorianDate next = {2002, 1, 1, 0, 0, 0.0};
  // Conversion takes month 13 of 2001 as January 2002, while the validity check refuses the same
  // fields.
  EXPECT_EQ(CFGregorianDateGetAbsoluteTime(date, nullptr), CFGregorianDateGetAbsoluteTime(next, nullptr));
  EXPECT_FALSE(CFGregorianDateIsValid(date, kCFGregorianAllUnits));
  CFGregorianDate leap = {2000, 2, 29, 0, 0, 0.0}, notLeap = {1900, 2, 29, 0, 0, 0.0};
  EXPECT_TRUE(CFGregorianDateIsValid(leap, kCFGregorianAllUnits));
  EXPECT_FALSE(CFGregorianDateIsValid(notLeap, kCFGregorianAllUnits));
}

TEST_F(DateTest, DatesHoldTheirTime) {
  CFDateRef a = CFDateCreate(nullptr, 12.5), b = CFDateCreate(nullptr, 12.5);
  EXPECT_EQ(CFDateGetAbsoluteTime(a), 12.5);
  EXPECT_TRUE(CFEqual(a, b));
  // A null date reads as 0.0 and leaves one misuse record, which is taken here.
  EXPECT_EQ(CFDateGetAbsoluteTime(nullptr), 0.0);
  EXPECT_EQ(TakeMisuse(), Records{NullGiven("CFDateGetAbsoluteTime")});
  double now = CFAbsoluteTimeGetCurrent();
  EXPECT_GT(now, 7e8);  // after 2023
  CFRelease(a);
  CFRelease(b);
}

}  // namespace
