// CFDates to host Dates: the GMT calendar fields to the whole second, whatever the day the
// host Date is made on. A new Date starts as the host's "now" and carries a day past the end
// of its month into the next one, so the suite also runs with "now" fixed on a 31st and on
// a leap day, where setting the fields in the wrong order would read the next month.
#include "CFToHost.h"
#include "cf2host_test.h"
#include "host_render.h"

using qzx_host::Value;

using CFDates = Cf2HostTest;

TEST_F(CFDates, GiveTheGMTFieldsToTheSecond) {
  struct {
    CFAbsoluteTime at;  // seconds from 2001-01-01 00:00:00 GMT
    const char *expected;
  } const cases[] = {
      {30.9, "Date(2001-01-01 00:00:30)"},          {-0.5, "Date(2000-12-31 23:59:59)"},
      {-992490140.0, "Date(1969-07-20 20:17:40)"},  {-3061152000.0, "Date(1904-01-01 00:00:00)"},
      {-3182155200.0, "Date(1900-03-01 12:00:00)"}, {729245159.999, "Date(2024-02-10 08:05:59)"},
      {730943999.5, "Date(2024-02-29 23:59:59)"},   {699235200.0, "Date(2023-02-28 00:00:00)"},
      {703245600.0, "Date(2023-04-15 10:00:00)"},   {1169176448.0, "Date(2038-01-19 03:14:08)"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.expected);
    std::string expected = Refused("Date") ? "nil" : c.expected;
    CFHold date(CFDateCreate(kCFAllocatorDefault, c.at));
    EXPECT_EQ(Render(Value::AdoptObject(GetCFTypeAsVariant(date))), expected);
    EXPECT_EQ(Render(Value::AdoptObject(CFDate2RBDate((CFDateRef)date.get()))), expected);
  }
  EXPECT_EQ(CFDate2RBDate(nullptr), nullptr);
}
