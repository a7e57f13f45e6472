/*
 * The text bridge: host strings to CFStrings and back, CFData and CFURL text as host strings,
 * and rbData, a borrowed view of the bytes of a host string or of a memory block.
 *
 * Newer hosts are asked for finished values; older ones are served by reading the host
 * string record directly. The route follows the host version read at start
 * (rbversion_rbversion; 0.0 when the host reports none takes the older route).
 */
#ifndef QZX_TEXT_BRIDGE_H
#define QZX_TEXT_BRIDGE_H

#include <stdint.h>

#include <CoreFoundation/CoreFoundation.h>

#include "REALplugin.h"

/* The host's encoding tag for bytes without a text encoding. */
enum { kRBStringEncodingNone = 0xFFFF };

/* A new CFString with the text of `s` (the caller releases it): the host's own where it has
 * one, else the string's bytes decoded in its encoding: UTF-16 as whole units (an odd last
 * byte is lost), UTF-16BE, UTF-16LE and UTF-32 in any order from every byte, any other
 * encoding up to the first zero byte (untagged bytes as Mac OS Roman); every unit is kept, a
 * byte-order mark too. NULL for nil, for an empty string without a CFString of the host's
 * and when none can be made (bytes not valid in the encoding, UTF-32 not in whole units). */
CFStringRef RBString2CFString(REALstring s);
/* A new UTF-8 host string with the text of `cf`, cut before a U+0000 (the caller unlocks
 * it); nil for NULL, for an empty CFString and when the conversion fails. */
REALstring CFString2RBString(CFStringRef cf);
/* A new host string of every byte of `d`, without text encoding (0xFFFF); nil for NULL and
 * for empty data. */
REALstring CFData2RBString(CFDataRef d);
/* A new host string with the text of the absolute form of `u`; nil for NULL. */
REALstring CFURL2RBString(CFURLRef u);

/* A borrowed view of bytes for the length of one call: a host string's bytes in its own
 * encoding, or a stretch of a memory block. The bytes stay valid until the view is
 * destroyed; the view holds what it reads and gives it back in its destructor. */
class rbData {
  public:
    /* The bytes of `s` (nil: an empty view). */
    explicit rbData(REALstring s);
    /* `length` bytes of the block from `offset` (length 0: the whole block); an empty view
     * for nil, or for a stretch that is not inside the block. */
    rbData(REALobject memoryBlock, int32_t offset, int32_t length);
    ~rbData();
    rbData(const rbData &) = delete;
    rbData &operator=(const rbData &) = delete;
    /* The first byte; NULL for an empty view. */
    const unsigned char *Bytes() const;
    /* The byte length; 0 for an empty view. */
    uint32_t Length() const;

  private:
    void SetView(const void *data, int64_t length);

    REALstring heldString;          /* read directly from its record (older hosts), or nil */
    REALobject heldBlock;           /* the memory block read, or nil */
    REALstringData record;          /* the host's copy of a string's bytes (newer hosts) */
    bool recordHeld;                /* the record must be given back to the host */
    const unsigned char *viewBytes; /* the first byte, or NULL */
    uint32_t viewLength;            /* 0 for an empty view */
};

#endif
