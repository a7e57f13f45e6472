// The sibling plug-in's way into the host: the resolver, the few host entries it calls, the
// SDK level, class registration at that level, and access to an object's instance data.
#ifndef SIBLINGS_HOST_GLUE_H
#define SIBLINGS_HOST_GLUE_H

#include <REALplugin.h>

#include <CoreFoundation/CoreFoundation.h>

#include <cstdint>
#include <string>

namespace qzx_siblings {

// Instance data begins right after the host's object header.
constexpr uint32_t kObjectHeaderBytes = 24;

// Stores the resolver; every entry is asked of the resolver in use at the time of the call.
void SetResolver(REALresolver resolver);

// The host's entry for a name, or null (also when there is no resolver).
void *HostEntry(const char *name);

// The SDK level for a host version: >= 2013.03 gives 12, >= 2013.0 11, >= 2012.0 10, else 9.
int SdkLevelForVersion(double version);

// Asks the host for its version (0.0 when it cannot say), settles the level and reports it
// through "RegisterPluginVersion". Gives the level.
int NegotiateSdkLevel();

// Hands one class definition to the host in the layout of `level` (legacy records at 9).
void RegisterClassAtLevel(REALclassDefinition *definition, int level);

// The start of an object's instance data, or null for nil.
uint8_t *InstanceData(REALobject object);

// Reads one 32-bit word of an object's instance data (0 for nil).
uintptr_t InstanceWord(REALobject object, unsigned index);

// Writes one 32-bit word of an object's instance data (nothing for nil).
void SetInstanceWord(REALobject object, unsigned index, uintptr_t value);

// The text of a host string in UTF-8; false for nil or when the host cannot give it.
bool StringToUTF8(REALstring text, std::string *out);

// The raw bytes of a host string, whatever its encoding (empty for nil).
void StringBytes(REALstring text, std::string *out);

// A new host string (owned by the caller) holding UTF-8 text, or nil for empty text.
REALstring NewUTF8String(const std::string &text);

// A new host string (owned by the caller) with the text of a CFString, or nil for null or
// empty text.
REALstring NewStringFromCF(CFStringRef text);

}  // namespace qzx_siblings

#endif
