// Figures of the conversion library, its hidden functions called where they lie in the loaded
// plug-in (the bundle or the Linux library): whole dictionaries in both directions, flat at
// four sizes and nested (and, host to CF, many distinct small ones); single values of each
// kind in both directions; a host Boolean array; chains of nested containers from 1 to 256
// levels in both directions; and CFStrings of four lengths into host strings.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "figures.h"
#include "fixtures.h"
#include "measure.h"

using qzx_host::Host;
using qzx_host::Value;

namespace {

typedef REALobject (*CFDictionaryRBEntry)(CFDictionaryRef);
typedef CFDictionaryRef (*NewCFDictionaryEntry)(REALobject);
typedef REALstring (*CFString2RBStringEntry)(CFStringRef);
typedef REALobject (*GetCFTypeAsVariantEntry)(CFTypeRef);
typedef CFTypeRef (*CopyVariantAsCFTypeEntry)(REALobject);

struct Entries {
  CFDictionaryRBEntry cfDictionaryRB;
  NewCFDictionaryEntry newCFDictionary;
  CFString2RBStringEntry cfString2RBString;
  GetCFTypeAsVariantEntry getCFTypeAsVariant;
  CopyVariantAsCFTypeEntry copyVariantAsCFType;
};

// The five kinds of value of the fixtures, by index % 5.
const char *const kKindNames[] = {"string", "number", "boolean", "date", "data"};

// Stops the run when a conversion did not give what it should: a figure of a failure path
// would measure the wrong thing.
void Expect(bool ok, const std::string &what) {
  if (ok) return;
  std::fprintf(stderr, "qzx_bench: %s\n", what.c_str());
  std::exit(2);
}

// Entries of a host Dictionary.
int32_t HostCount(Host &host, REALobject d) {
  Value count;
  std::string error;
  Value dictionary = Value::RetainObject(d);
  if (d == nullptr || !host.GetProperty(dictionary, "Count", &count, &error)) return -1;
  return count.AsInt32();
}

// Enough calls that every size converts about 10000 entries in its bracket.
int RepeatsFor(long entries) { return (int)std::max(1L, 10000 / entries); }

void MeasureCFDictionaryRB(Host &host, const Entries &e, const std::string &name, CFDictionaryRef d, long entries) {
  int repeats = RepeatsFor(entries);
  std::vector<REALobject> results(repeats);
  Value(Value::AdoptObject(e.cfDictionaryRB(d)));  // first call: bindings and lookups
  Measure(name, repeats, entries * repeats, [&] {
    for (int i = 0; i < repeats; i++) results[i] = e.cfDictionaryRB(d);
  });
  Expect(HostCount(host, results.back()) == CFDictionaryGetCount(d), name + ": entries lost");
  for (REALobject result : results) Value::AdoptObject(result);
}

void MeasureNewCFDictionary(Host &host, const Entries &e, const std::string &name, const Value &d, long entries) {
  int repeats = RepeatsFor(entries);
  std::vector<CFDictionaryRef> results(repeats);
  CFRelease(e.newCFDictionary(d.Object()));  // first call: bindings and lookups
  Measure(name, repeats, entries * repeats, [&] {
    for (int i = 0; i < repeats; i++) results[i] = e.newCFDictionary(d.Object());
  });
  Expect(results.back() && CFDictionaryGetCount(results.back()) == HostCount(host, d.Object()),
         name + ": entries lost");
  for (CFDictionaryRef result : results) CFRelease(result);
}

void MeasureCFString(Host &host, const Entries &e, int units) {
  const int calls = 1000;
  CFStringRef text = MakeCFString(units);
  std::vector<REALstring> results(calls);
  Value::AdoptString(e.cfString2RBString(text));
  Measure("CFString2RBString " + std::to_string(units), calls, (long)calls * units, [&] {
    for (int i = 0; i < calls; i++) results[i] = e.cfString2RBString(text);
  });
  CFIndex bytes = CFStringGetMaximumSizeForEncoding(units, kCFStringEncodingUTF8);
  size_t made = host.StringBytes(Value::RetainString(results.back())).size();
  Expect(made >= (size_t)units && made <= (size_t)bytes, "CFString2RBString: text lost");
  for (REALstring result : results) Value::AdoptString(result);
  CFRelease(text);
}

// Many distinct host Dictionaries of `entries` entries, each converted once: every one of them
// makes the conversion load the Dictionary methods again.
void MeasureDistinctNewCFDictionary(Host &host, const Entries &e, int entries, int count) {
  std::vector<Value> dictionaries;
  for (int i = 0; i < count; i++) dictionaries.push_back(MakeFlatHostDictionary(host, entries));
  std::vector<CFDictionaryRef> results(count);
  CFRelease(e.newCFDictionary(MakeFlatHostDictionary(host, entries).Object()));
  Measure("NewCFDictionary distinct " + std::to_string(entries), count, (long)count * entries, [&] {
    for (int i = 0; i < count; i++) results[i] = e.newCFDictionary(dictionaries[i].Object());
  });
  Expect(CFDictionaryGetCount(results.back()) == entries, "NewCFDictionary distinct: entries lost");
  for (CFDictionaryRef result : results) CFRelease(result);
}

// `count` values of one kind, each converted alone, in both directions.
void MeasureValues(Host &host, const Entries &e, int kind, int count) {
  std::vector<CFTypeRef> cf;
  std::vector<Value> hosted;
  for (int i = 0; i < count; i++) {
    cf.push_back(MakeCFValue(kind + 5 * i));
    hosted.push_back(host.Box(MakeHostValue(host, kind + 5 * i)));
  }
  std::vector<REALobject> toHost(count);
  std::vector<CFTypeRef> toCF(count);
  Value::AdoptObject(e.getCFTypeAsVariant(cf.back()));  // first calls: bindings and lookups
  CFRelease(e.copyVariantAsCFType(hosted.back().Object()));
  std::string name = kKindNames[kind];
  Measure("GetCFTypeAsVariant " + name, count, count, [&] {
    for (int i = 0; i < count; i++) toHost[i] = e.getCFTypeAsVariant(cf[i]);
  });
  Measure("CopyVariantAsCFType " + name, count, count, [&] {
    for (int i = 0; i < count; i++) toCF[i] = e.copyVariantAsCFType(hosted[i].Object());
  });
  Expect(toHost.back() != nullptr && toCF.back() != nullptr, name + " values: nothing made");
  for (int i = 0; i < count; i++) {
    Value::AdoptObject(toHost[i]);
    CFRelease(toCF[i]);
    CFRelease(cf[i]);
  }
}

// A host Boolean array of `elements` elements, converted `repeats` times.
void MeasureBooleanArray(Host &host, const Entries &e, int elements, int repeats) {
  Value array = host.NewArray(qzx_host::kArrayBoolean, elements - 1);
  for (int i = 0; i < elements; i++) host.ArraySet(array, i, Value::Boolean(i % 3 == 0));
  std::vector<CFTypeRef> results(repeats);
  CFRelease(e.copyVariantAsCFType(array.Object()));
  Measure("CopyVariantAsCFType Boolean array", repeats, (long)elements * repeats, [&] {
    for (int i = 0; i < repeats; i++) results[i] = e.copyVariantAsCFType(array.Object());
  });
  Expect(results.back() && CFArrayGetCount((CFArrayRef)results.back()) == elements, "Boolean array: elements lost");
  for (CFTypeRef result : results) CFRelease(result);
}

// Chains of `depth` nested containers of each kind, converted until about 1024 levels are.
void MeasureChains(Host &host, const Entries &e, int depth) {
  int repeats = std::max(1, 1024 / depth);
  long levels = (long)depth * repeats;
  std::string suffix = " " + std::to_string(depth);
  for (bool arrays : {false, true}) {
    CFTypeRef cf = MakeCFChain(depth, arrays);
    std::vector<REALobject> toHost(repeats);
    Value::AdoptObject(e.getCFTypeAsVariant(cf));  // first call: bindings and lookups
    Measure(std::string(arrays ? "chain CF arrays" : "chain CF dictionaries") + suffix, repeats, levels, [&] {
      for (int i = 0; i < repeats; i++) toHost[i] = e.getCFTypeAsVariant(cf);
    });
    Expect(toHost.back() != nullptr && host.IsArray(Value::RetainObject(toHost.back())) == arrays,
           "chain: not converted");
    for (REALobject result : toHost) Value::AdoptObject(result);
    CFRelease(cf);
  }
  // Host chains are converted each once, so every level loads its Dictionary's methods
  // once, as a new CF chain's levels do (each makes a new host Dictionary).
  std::vector<Value> hosted;
  for (int i = 0; i < repeats; i++) hosted.push_back(MakeHostChain(host, depth));
  // The outermost level goes through the one entry for any value, as the inner ones do.
  std::vector<CFTypeRef> toCF(repeats);
  CFRelease(e.copyVariantAsCFType(MakeHostChain(host, depth).Object()));
  Measure("chain host Dictionaries" + suffix, repeats, levels, [&] {
    for (int i = 0; i < repeats; i++) toCF[i] = e.copyVariantAsCFType(hosted[i].Object());
  });
  Expect(toCF.back() != nullptr && CFGetTypeID(toCF.back()) == CFDictionaryGetTypeID() &&
             CFDictionaryGetCount(static_cast<CFDictionaryRef>(toCF.back())) == 2,
         "chain: not converted");
  for (CFTypeRef result : toCF) CFRelease(result);
}

// The five conversions in the loaded plug-in, by their symbols.
bool FindEntries(const std::map<std::string, uintptr_t> &functions, Entries *e) {
  static const char *const kNames[] = {"_Z14CFDictionaryRBPK14__CFDictionary", "_Z15NewCFDictionaryP16REALobjectStruct",
                                       "_Z17CFString2RBStringPK10__CFString", "_Z18GetCFTypeAsVariantPKv",
                                       "_Z19CopyVariantAsCFTypeP16REALobjectStruct"};
  void *found[5] = {};
  for (int i = 0; i < 5; i++) {
    auto at = functions.find(kNames[i]);
    if (at == functions.end()) return false;
    found[i] = reinterpret_cast<void *>(at->second);
  }
  e->cfDictionaryRB = reinterpret_cast<CFDictionaryRBEntry>(found[0]);
  e->newCFDictionary = reinterpret_cast<NewCFDictionaryEntry>(found[1]);
  e->cfString2RBString = reinterpret_cast<CFString2RBStringEntry>(found[2]);
  e->getCFTypeAsVariant = reinterpret_cast<GetCFTypeAsVariantEntry>(found[3]);
  e->copyVariantAsCFType = reinterpret_cast<CopyVariantAsCFTypeEntry>(found[4]);
  return true;
}

}  // namespace

int RunConvertFigures(Host &host, const std::string &plugin, const std::map<std::string, uintptr_t> &functions) {
  Entries e = {};
  if (!FindEntries(functions, &e)) {
    std::fprintf(stderr, "qzx_bench: %s: no symbols of the conversion functions\n", plugin.c_str());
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

  MeasureDistinctNewCFDictionary(host, e, 10, 1000);

  for (int kind = 0; kind < 5; kind++) MeasureValues(host, e, kind, 1000);
  MeasureBooleanArray(host, e, 1000, 10);
  for (int depth : {1, 16, 64, 256}) MeasureChains(host, e, depth);

  for (int units : {10, 99, 100, 1000}) MeasureCFString(host, e, units);
  return 0;
}
