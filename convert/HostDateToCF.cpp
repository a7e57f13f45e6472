// Host Dates to CFDates: the calendar fields taken as GMT.
#include "HostToCF.h"

#include "host_interface.h"

// The Date properties read, in this order.
// clang-format off
static const char *const kDateFieldNames[] = {
    "Year",
    "Month",
    "Day",
    "Hour",
    "Minute",
    "Second",
};
// clang-format on
enum { kDateFields = sizeof kDateFieldNames / sizeof kDateFieldNames[0] };

// A new CFDate of a host Date's fields taken as GMT; null for nil or when a field cannot be
// read. Month, day, hour and minute are cut to the calendar's 8-bit fields.
CFDateRef RBDate2CFDate(REALobject date)
{
    if (date == nullptr)
        return nullptr;
    int32_t fields[kDateFields] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < kDateFields; i++)
        if (!REALGetPropValueInt32(date, kDateFieldNames[i], &fields[i]))
            return nullptr;
    CFGregorianDate gregorian;
    gregorian.year = fields[0];
    gregorian.month = static_cast<SInt8>(fields[1]);
    gregorian.day = static_cast<SInt8>(fields[2]);
    gregorian.hour = static_cast<SInt8>(fields[3]);
    gregorian.minute = static_cast<SInt8>(fields[4]);
    gregorian.second = static_cast<double>(fields[5]);
    return CFDateCreate(nullptr, CFGregorianDateGetAbsoluteTime(gregorian, nullptr));
}
