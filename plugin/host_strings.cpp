// The slots of the host operations on strings and of the makers of new Variants.
#include "host_interface.h"

// A missing entry's stub takes the entry's parameters and uses none.
#pragma GCC diagnostic ignored "-Wunused-parameter"

// clang-format off
DEFINE_HOST_ENTRY(BuildString, "REALBuildString", REALstring, (const char *b, int32_t n), (b, n), nullptr);
DEFINE_HOST_ENTRY(LockString, "REALLockString", void, (REALstring s), (s), (void)0);
DEFINE_HOST_ENTRY(UnlockString, "REALUnlockString", void, (REALstring s), (s), (void)0);
DEFINE_HOST_ENTRY(GetStringEncoding, "REALGetStringEncoding", uint32_t, (REALstring s), (s), 0);
DEFINE_HOST_ENTRY(SetStringEncoding, "REALSetStringEncoding", void,
                  (REALstring s, uint32_t e), (s, e), (void)0);
DEFINE_HOST_ENTRY(ConvertString, "REALConvertString", REALstring,
                  (REALstring s, uint32_t e), (s, e), nullptr);
// REALGetStringCFString and REALCopyStringCFString (flag 0) share this entry.
DEFINE_HOST_ENTRY(GetStringCFString, "REALGetStringCFString", CFStringRef,
                  (REALstring s, bool strip), (s, strip), nullptr);
DEFINE_HOST_ENTRY(GetStringData, "PluginGetStringData", bool,
                  (REALstring s, uint32_t e, REALstringData *d), (s, e, d), false);
DEFINE_HOST_ENTRY(DisposeStringData, "PluginDisposeStringData", void, (REALstringData *d), (d), (void)0);
DEFINE_HOST_ENTRY(NewVariantString, "StringToVariant", REALobject, (REALstring v), (v), nullptr);
DEFINE_HOST_ENTRY(NewVariantInteger, "Int32ToVariant", REALobject, (int32_t v), (v), nullptr);
DEFINE_HOST_ENTRY(NewVariantInt64, "Int64ToVariant", REALobject, (int64_t v), (v), nullptr);
DEFINE_HOST_ENTRY(NewVariantDouble, "DoubleToVariant", REALobject, (double v), (v), nullptr);
DEFINE_HOST_ENTRY(NewVariantBoolean, "BooleanToVariant", REALobject, (bool v), (v), nullptr);
// clang-format on
