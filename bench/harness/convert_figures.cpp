// Figures of the conversion library, called through the exported entries of the benchmark
// copy of the plug-in: whole dictionaries in both directions, flat at four sizes and nested,
// and CFStrings of four lengths into host strings.
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "figures.h"
#include "fixtures.h"
#include "measure.h"

using qzxhost::Host;
using qzxhost::Value;

namespace {

typedef REALobject (*CFDictionaryRBEntry)(CFDictionaryRef);
typedef CFDictionaryRef (*NewCFDictionaryEntry)(REALobject);
typedef REALstring (*CFString2RBStringEntry)(CFStringRef);

struct Entries {
    CFDictionaryRBEntry cfDictionaryRB;
    NewCFDictionaryEntry newCFDictionary;
    CFString2RBStringEntry cfString2RBString;
};

// Stops the run when a conversion did not give what it should: a figure of a failure path
// would measure the wrong thing.
void Expect(bool ok, const std::string &what)
{
    if (ok)
        return;
    std::fprintf(stderr, "qzx_bench: %s\n", what.c_str());
    std::exit(2);
}

// Entries of a host Dictionary.
int32_t HostCount(Host &host, REALobject d)
{
    Value count;
    std::string error;
    Value dictionary = Value::RetainObject(d);
    if (d == nullptr || !host.GetProperty(dictionary, "Count", &count, &error))
        return -1;
    return count.AsInt32();
}

// Enough calls that every size converts about 10000 entries in its bracket.
int RepeatsFor(long entries)
{
    return (int)std::max(1L, 10000 / entries);
}

void MeasureCFDictionaryRB(Host &host, const Entries &e, const std::string &name,
                           CFDictionaryRef d, long entries)
{
    int repeats = RepeatsFor(entries);
    std::vector<REALobject> results(repeats);
    Value(Value::AdoptObject(e.cfDictionaryRB(d)));  // first call: bindings and lookups
    Measure(name, repeats, entries * repeats, [&] {
        for (int i = 0; i < repeats; i++)
            results[i] = e.cfDictionaryRB(d);
    });
    Expect(HostCount(host, results.back()) == CFDictionaryGetCount(d), name + ": entries lost");
    for (REALobject result : results)
        Value::AdoptObject(result);
}

void MeasureNewCFDictionary(Host &host, const Entries &e, const std::string &name, const Value &d,
                            long entries)
{
    int repeats = RepeatsFor(entries);
    std::vector<CFDictionaryRef> results(repeats);
    CFRelease(e.newCFDictionary(d.Object()));  // first call: bindings and lookups
    Measure(name, repeats, entries * repeats, [&] {
        for (int i = 0; i < repeats; i++)
            results[i] = e.newCFDictionary(d.Object());
    });
    Expect(results.back() && CFDictionaryGetCount(results.back()) == HostCount(host, d.Object()),
           name + ": entries lost");
    for (CFDictionaryRef result : results)
        CFRelease(result);
}

void MeasureCFString(Host &host, const Entries &e, int units)
{
    const int calls = 1000;
    CFStringRef text = MakeCFString(units);
    std::vector<REALstring> results(calls);
    Value::AdoptString(e.cfString2RBString(text));
    Measure("CFString2RBString " + std::to_string(units), calls, (long)calls * units, [&] {
        for (int i = 0; i < calls; i++)
            results[i] = e.cfString2RBString(text);
    });
    CFIndex bytes = CFStringGetMaximumSizeForEncoding(units, kCFStringEncodingUTF8);
    size_t made = host.StringBytes(Value::RetainString(results.back())).size();
    Expect(made >= (size_t)units && made <= (size_t)bytes, "CFString2RBString: text lost");
    for (REALstring result : results)
        Value::AdoptString(result);
    CFRelease(text);
}

}  // namespace

int RunConvertFigures(Host &host, const std::string &library)
{
    void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
    Entries e = {};
    if (handle) {
        e.cfDictionaryRB = reinterpret_cast<CFDictionaryRBEntry>(dlsym(handle, "BenchCFDictionaryRB"));
        e.newCFDictionary = reinterpret_cast<NewCFDictionaryEntry>(dlsym(handle, "BenchNewCFDictionary"));
        e.cfString2RBString = reinterpret_cast<CFString2RBStringEntry>(dlsym(handle, "BenchCFString2RBString"));
    }
    if (!e.cfDictionaryRB || !e.newCFDictionary || !e.cfString2RBString) {
        std::fprintf(stderr, "qzx_bench: %s lacks the benchmark entries\n", library.c_str());
        return 2;
    }

    for (int entries : {10, 100, 1000, 10000}) {
        CFDictionaryRef d = MakeFlatCFDictionary(entries);
        MeasureCFDictionaryRB(host, e, "CFDictionaryRB flat " + std::to_string(entries), d, entries);
        CFRelease(d);
    }
    long nested = 0;
    CFDictionaryRef tree = MakeNestedCFDictionary(4, 4, 10, &nested);
    MeasureCFDictionaryRB(host, e, "CFDictionaryRB nested", tree, nested);
    CFRelease(tree);

    for (int entries : {10, 100, 1000, 10000}) {
        Value d = MakeFlatHostDictionary(host, entries);
        MeasureNewCFDictionary(host, e, "NewCFDictionary flat " + std::to_string(entries), d, entries);
    }
    nested = 0;
    Value hostTree = MakeNestedHostDictionary(host, 4, 4, 10, &nested);
    MeasureNewCFDictionary(host, e, "NewCFDictionary nested", hostTree, nested);

    for (int units : {10, 99, 100, 1000})
        MeasureCFString(host, e, units);
    return 0;
}
