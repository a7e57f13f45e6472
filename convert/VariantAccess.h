/*
 * Reading host Variants and making, counting, reading and writing host Dictionaries.
 *
 * The host's means are found at run time and cached for the process: one slot per Variant
 * reader (a lookup that gives null is tried again on the next call), and the three Dictionary
 * methods of the dictionary worked on last, reloaded whenever the dictionary changes.
 */
#ifndef QZX_VARIANT_ACCESS_H
#define QZX_VARIANT_ACCESS_H

#include <stdint.h>

#include "REALplugin.h"

/* Variant readers. All but GetVariantString need a non-nil Variant. */
/* The host's type code of `v` (0 nil, 2 Integer, 8 String, 9 object, 0x1000 + code: array). */
int32_t GetVariantType(REALobject v);
/* The text of `v`, a string the caller unlocks; nil for nil. */
REALstring GetVariantString(REALobject v);
int32_t GetVariantInteger(REALobject v);
int64_t GetVariantLong(REALobject v);
float GetVariantSingle(REALobject v);
double GetVariantDouble(REALobject v);

/* Dictionary operations. All but IsDictionary and NewDictionary need a non-nil dictionary. */
/* True when `o` is a host Dictionary (false for nil). */
bool IsDictionary(REALobject o);
/* A new empty host Dictionary, owned by the caller, or nil. */
REALobject NewDictionary(void);
/* The number of entries; 0 when the count cannot be read. */
int32_t GetDictionaryCount(REALobject d);
/* The method cache: the dictionary worked on last (by identity, holding no reference) and
 * its setter, read inline by SetDictionaryValue, which every converted CF entry passes
 * through. */
typedef void (*DictionarySetterFn)(REALobject, REALobject, REALobject);
extern REALobject LastDictionary __attribute__((visibility("hidden")));
extern DictionarySetterFn LastDictionarySetter __attribute__((visibility("hidden")));
/* Points the method cache at `d`, loading all three methods when it is another dictionary. */
void UseDictionary(REALobject d);

/* Stores `value` under `key`; both stay owned by the caller. Nothing when the host has no
 * setter. */
inline void SetDictionaryValue(REALobject d, REALobject key, REALobject value)
{
    if (d != LastDictionary)
        UseDictionary(d);
    if (LastDictionarySetter)
        LastDictionarySetter(d, key, value);
}
/* The value under `key`, owned by the caller, or nil. */
REALobject GetDictionaryValue(REALobject d, REALobject key);
/* The key at `index` (0 to count - 1), owned by the caller, or nil. */
REALobject GetDictionaryKey(REALobject d, int32_t index);

#endif
