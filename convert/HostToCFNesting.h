/*
 * What the host-to-CF conversion sources share: the host's Variant type codes, the
 * containers (host arrays and Dictionaries) a conversion is inside, and the array route.
 *
 * Each container enters before its elements are converted and leaves afterwards. Entering
 * fails past kConversionDepthLimit levels and for a container that is already open (one that
 * contains itself, at any distance); the container then converts as NULL, so the recursion
 * of any host value ends and its work stays bounded.
 */
#ifndef QZX_HOST_TO_CF_NESTING_H
#define QZX_HOST_TO_CF_NESTING_H

#include <stdint.h>

#include <CoreFoundation/CoreFoundation.h>

#include "REALplugin.h"

/* Host Variant type codes; an array's code is kVariantArray plus its element's code. */
enum {
    kVariantNil = 0,
    kVariantInteger = 2,
    kVariantInt64 = 3,
    kVariantSingle = 4,
    kVariantDouble = 5,
    kVariantDate = 7,
    kVariantString = 8,
    kVariantObject = 9,
    kVariantBoolean = 11,
    kVariantColor = 16,
    kVariantArray = 0x1000
};

/* Opens `container`; false (nothing opened) when it must convert as NULL. */
bool EnterHostContainer(REALobject container);
/* Closes the container that the last successful EnterHostContainer opened. */
void LeaveHostContainer(void);

/* True for the array type codes that convert element by element. */
bool IsConvertibleArrayType(int32_t typeCode);
/* A new CFArray of the elements of host array `array` of such a type code, or NULL. */
CFArrayRef CopyHostArrayAsCFArray(REALobject array, int32_t typeCode);

#endif
