/*
 * Where a host object keeps its class's instance data: right after the host's 24-byte
 * object header. The host writes the same offset into each registered definition's
 * forSystemUse word.
 */
#ifndef QZX_INSTANCE_DATA_H
#define QZX_INSTANCE_DATA_H

#include <stdint.h>

#include "REALplugin.h"

enum { kQZXInstanceDataOffset = 24 };

/* The instance data of a non-nil host object. */
static inline void *GetInstanceData(REALobject object)
{
    return reinterpret_cast<char *>(object) + kQZXInstanceDataOffset;
}

#endif
