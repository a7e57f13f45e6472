// Exported entries of the benchmark copy of the plug-in: the conversion functions that the
// bundle keeps hidden, each passed straight through, so the harness can call them by name.
// Each entry costs the plug-in a jump and is counted on the plug-in's side.
#include <ApplicationServices/ApplicationServices.h>

#include "CFToHost.h"
#include "HostToCF.h"
#include "TextBridge.h"

#define BENCH_ENTRY extern "C" __attribute__((visibility("default")))

// CFDictionaryRB, as the display members call it.
BENCH_ENTRY REALobject BenchCFDictionaryRB(CFDictionaryRef d)
{
    return CFDictionaryRB(d);
}

// NewCFDictionary, as SwitchToMode and the configuration members call it.
BENCH_ENTRY CFDictionaryRef BenchNewCFDictionary(REALobject d)
{
    return NewCFDictionary(d);
}

// CFString2RBString, as the mode objects and the CF conversions call it.
BENCH_ENTRY REALstring BenchCFString2RBString(CFStringRef cf)
{
    return CFString2RBString(cf);
}

// GetCFTypeAsVariant, the conversion of one CF value that every container entry goes through.
BENCH_ENTRY REALobject BenchGetCFTypeAsVariant(CFTypeRef v)
{
    return GetCFTypeAsVariant(v);
}

// CopyVariantAsCFType, the conversion of one host value that every container entry goes
// through.
BENCH_ENTRY CFTypeRef BenchCopyVariantAsCFType(REALobject v)
{
    return CopyVariantAsCFType(v);
}
