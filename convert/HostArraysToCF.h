/*
 * Host arrays to CFArrays, element by element (HostArraysToCF.cpp): the array route of the
 * host-to-CF conversion, for the array type codes of VariantTypeCodes.h.
 */
#ifndef QZX_HOST_ARRAYS_TO_CF_H
#define QZX_HOST_ARRAYS_TO_CF_H

#include <stdint.h>

#include <CoreFoundation/CoreFoundation.h>

#include "REALplugin.h"

/* True for the array type codes that convert element by element. */
bool IsConvertibleArrayType(int32_t typeCode);
/* A new CFArray of the elements of host array `array` of such a type code, or NULL; also NULL
 * when the array is nested too deep or inside itself (OpenContainers.h). */
CFArrayRef CopyHostArrayAsCFArray(REALobject array, int32_t typeCode);

#endif
