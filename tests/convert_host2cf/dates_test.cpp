// Host Dates: the calendar fields taken as GMT, whatever the machine's time zone.
#include "host2cf_test.h"

#include <cstdlib>

#include "HostToCF.h"

using qzx_host::Value;

namespace {

using Dates = Host2CFTest;

TEST_F(Dates, FieldsAreTakenAsGMT) {
  // New York is five hours behind GMT in January, so taking the fields as local time would turn
  // "date 0" into "date 18000".
  setenv("TZ", "America/New_York", 1);
  const struct {
    const char *name;
    int fields[6];
    const char *expected;
  } cases[] = {
      {"reference date", {2001, 1, 1, 0, 0, 0}, "date 0"},
      {"30 seconds after it", {2001, 1, 1, 0, 0, 30}, "date 30"},
      {"the second before it", {2000, 12, 31, 23, 59, 59}, "date -1"},
      {"1970", {1970, 1, 1, 0, 0, 0}, "date -978307200"},
      {"a leap day", {2024, 2, 29, 12, 0, 0}, "date 730900800"},
  };
  for (const auto &c : cases) {
    const int *f = c.fields;
    EXPECT_EQ(Converted(Date(f[0], f[1], f[2], f[3], f[4], f[5])), c.expected) << c.name;
  }
  // A failed EXPECT does not end the test, so this line still runs and later tests do not inherit
  // New York time.
  unsetenv("TZ");
}

}  // namespace
