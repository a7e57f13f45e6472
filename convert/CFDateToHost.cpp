// CFDates to host Dates: the GMT calendar fields of the date, to the whole second.
#include "CFToHost.h"

#include "host_interface.h"

// A new host Date with the GMT fields of `d` (the fraction of a second dropped), or nil.
// A new Date holds "now" and carries an out-of-range day into the next month, so the day is
// set to 1 before the year and month: otherwise a date made on the 29th to 31st would roll
// over when its month is set to a shorter one.
REALobject CFDate2RBDate(CFDateRef d)
{
    if (d == nullptr)
        return nullptr;
    CFGregorianDate fields = CFAbsoluteTimeGetGregorianDate(CFDateGetAbsoluteTime(d), nullptr);
    REALobject date = REALnewInstance("Date");
    if (date == nullptr)
        return nullptr;
    REALSetPropValueInt32(date, "Day", 1);
    REALSetPropValueInt32(date, "Year", fields.year);
    REALSetPropValueInt32(date, "Month", fields.month);
    REALSetPropValueInt32(date, "Day", fields.day);
    REALSetPropValueInt32(date, "Hour", fields.hour);
    REALSetPropValueInt32(date, "Minute", fields.minute);
    REALSetPropValueInt32(date, "Second", static_cast<int32_t>(fields.second));
    return date;
}
