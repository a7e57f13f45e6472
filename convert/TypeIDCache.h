/*
 * CF and Quartz type IDs, asked of their type-ID functions once per process.
 *
 * A type is registered with the runtime once and keeps its ID for the life of the process, so
 * the ID a function gave is kept and compared directly afterwards. A function that gives no
 * ID (0, the runtime's "not a type") is asked again on the next use. The cache is filled as
 * the conversions need each ID, so the first conversion still asks in the order of its table.
 */
#ifndef QZX_TYPE_ID_CACHE_H
#define QZX_TYPE_ID_CACHE_H

#include <CoreFoundation/CoreFoundation.h>

typedef CFTypeID (*TypeIDFunction)(void);

/* The ID of `function`, from `*cache` when it holds one, else asked and kept there. */
static inline CFTypeID CachedTypeID(TypeIDFunction function, CFTypeID *cache)
{
    if (*cache == 0)
        *cache = function();
    return *cache;
}

#endif
