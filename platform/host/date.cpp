// The host's Date: seconds since 1904-01-01 00:00:00 (TotalSeconds), read and written as
// calendar fields; fields out of their range carry over, as the host's Date does (Day 31 set
// in April reads May 1). A new Date holds the host clock's "now", which tests can fix.
//
// TotalSeconds is a Double that host code may set to anything. The fields are read from it
// clamped to +-2^53 seconds (about 285 million years either way, where a Double still holds
// every whole second), and NaN reads as 0 (1904-01-01 00:00:00); TotalSeconds itself keeps
// what was set.
#include <cctype>
#include <cmath>
#include <ctime>

#include "runtime.h"

namespace qzx_host {
namespace {

constexpr int64_t kDaysFrom1970To1904 = -24107;  // 1904-01-01 relative to 1970-01-01

struct Fields {
  int64_t year, month, day, hour, minute, second;
};

// Days since 1970-01-01 of a proleptic Gregorian date (month and day may be out of range).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  int64_t m0 = m - 1;
  y += m0 >= 0 ? m0 / 12 : -((11 - m0) / 12);
  m = ((m0 % 12) + 12) % 12 + 1;
  y -= m <= 2;
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yoe = y - era * 400;
  int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + 1 - 1;
  int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468 + (d - 1);
}

void CivilFromDays(int64_t z, int64_t *y, int64_t *m, int64_t *d) {
  z += 719468;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t doe = z - era * 146097;
  int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp < 10 ? mp + 3 : mp - 9;
  *y = yoe + era * 400 + (*m <= 2);
}

double *Total(REALobject o) { return static_cast<double *>(InstanceData(o)); }

// The whole seconds that the fields are read from (see the top of the file).
int64_t ClampedSeconds(double total) {
  constexpr double kLimit = 9007199254740992.0;  // 2^53
  if (std::isnan(total)) return 0;
  if (total >= kLimit) return (int64_t)kLimit;
  if (total <= -kLimit) return -(int64_t)kLimit;
  return (int64_t)std::floor(total);
}

Fields FieldsOf(REALobject o) {
  int64_t secs = ClampedSeconds(*Total(o));
  int64_t days = secs >= 0 ? secs / 86400 : -((86399 - secs) / 86400);
  int64_t rest = secs - days * 86400;
  Fields f;
  CivilFromDays(days + kDaysFrom1970To1904, &f.year, &f.month, &f.day);
  f.hour = rest / 3600;
  f.minute = rest / 60 % 60;
  f.second = rest % 60;
  return f;
}

void Store(REALobject o, const Fields &f) {
  int64_t days = DaysFromCivil(f.year, f.month, f.day) - kDaysFrom1970To1904;
  *Total(o) = (double)(days * 86400 + f.hour * 3600 + f.minute * 60 + f.second);
}

// A new Date holds the host clock's "now": the fixed one in GMT, else the real one in local time.
void DateConstructor(REALobject o) {
  Host::Impl *live = Live();
  if (live && live->config.now) {
    *Total(o) = (double)(*live->config.now - kDaysFrom1970To1904 * 86400);
    return;
  }
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  Store(o, Fields{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec});
}

// Field accessors: the property record's param says which field (0 year ... 5 second).
int32_t GetField(REALobject o, uint32_t which) {
  Fields f = FieldsOf(o);
  const int64_t values[] = {f.year, f.month, f.day, f.hour, f.minute, f.second};
  return which < 6 ? (int32_t)values[which] : 0;
}

void SetField(REALobject o, uint32_t which, int32_t value) {
  Fields f = FieldsOf(o);
  int64_t *fields[] = {&f.year, &f.month, &f.day, &f.hour, &f.minute, &f.second};
  if (which >= 6) return;
  *fields[which] = value;
  Store(o, f);
}

#define FN(f) reinterpret_cast<REALproc>(&f)
REALproperty gProperties[] = {
    {"", "Year", "Integer", 0, FN(GetField), FN(SetField), 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Month", "Integer", 0, FN(GetField), FN(SetField), 1, nullptr, 0, nullptr, 0, nullptr},
    {"", "Day", "Integer", 0, FN(GetField), FN(SetField), 2, nullptr, 0, nullptr, 0, nullptr},
    {"", "Hour", "Integer", 0, FN(GetField), FN(SetField), 3, nullptr, 0, nullptr, 0, nullptr},
    {"", "Minute", "Integer", 0, FN(GetField), FN(SetField), 4, nullptr, 0, nullptr, 0, nullptr},
    {"", "Second", "Integer", 0, FN(GetField), FN(SetField), 5, nullptr, 0, nullptr, 0, nullptr},
    {"", "TotalSeconds", "Double", 0, REALstandardGetter, REALstandardSetter, 0, nullptr, 0, nullptr, 0, nullptr},
};

bool IsLeap(int64_t y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int64_t DaysInMonth(int64_t y, int64_t m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

}  // namespace

bool ParseUTCTime(const std::string &text, int64_t *seconds) {
  static const char kShape[] = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != sizeof kShape - 1) return false;
  for (size_t i = 0; i < text.size(); ++i)
    if (kShape[i] == 'd' ? !std::isdigit((unsigned char)text[i]) : text[i] != kShape[i]) return false;
  auto number = [&](size_t at, size_t n) { return (int64_t)std::stoi(text.substr(at, n)); };
  Fields f{number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)};
  if (f.year < 1 || f.month < 1 || f.month > 12 || f.day < 1 || f.day > DaysInMonth(f.year, f.month) || f.hour > 23 ||
      f.minute > 59 || f.second > 59)
    return false;
  *seconds = DaysFromCivil(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 + f.second;
  return true;
}

void RegisterDateClass() {
  static REALclassDefinition def = {};
  def.version = 12;
  def.name = "Date";
  def.dataSize = sizeof(double);
  def.constructor = FN(DateConstructor);
  def.properties = gProperties;
  def.propertyCount = sizeof(gProperties) / sizeof(gProperties[0]);
  RegisterBuiltinDefinition(&def);
}

}  // namespace qzx_host
