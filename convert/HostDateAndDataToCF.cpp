// Host Dates to CFDates (the calendar fields taken as GMT) and memory blocks to CFData.
#include "HostToCF.h"

#include "TextBridge.h"
#include "host_interface.h"

// The Date properties read, in this order.
// clang-format off
static const char *const kDateFieldNames[6] = {
    "Year",
    "Month",
    "Day",
    "Hour",
    "Minute",
    "Second",
};
// clang-format on

// A new CFDate of a host Date's fields taken as GMT; NULL for nil or when a field cannot be
// read. Month, day, hour and minute are cut to the calendar's 8-bit fields.
CFDateRef RBDate2CFDate(REALobject date)
{
    if (date == NULL)
        return NULL;
    int32_t fields[6] = {0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 6; i++)
        if (!REALGetPropValueInt32(date, kDateFieldNames[i], &fields[i]))
            return NULL;
    CFGregorianDate gregorian;
    gregorian.year = fields[0];
    gregorian.month = (SInt8)fields[1];
    gregorian.day = (SInt8)fields[2];
    gregorian.hour = (SInt8)fields[3];
    gregorian.minute = (SInt8)fields[4];
    gregorian.second = (double)fields[5];
    return CFDateCreate(NULL, CFGregorianDateGetAbsoluteTime(gregorian, NULL));
}

// A new CFData with a copy of the bytes of a memory block; an empty CFData when its bytes
// cannot be reached, NULL for nil.
CFDataRef RBMemory2CFData(REALobject block)
{
    if (block == NULL)
        return NULL;
    rbData view(block, 0, 0);
    return CFDataCreate(NULL, view.Bytes(), (CFIndex)view.Length());
}
