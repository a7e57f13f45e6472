// CFDictionary: entries kept in insertion order, keys found by hash then equality through the
// dictionary's key callbacks.
#include "faults.h"
#include "callbacks.h"

#include <vector>

namespace qzx_cf {
namespace {

struct Entry {
  const void *key;
  const void *value;
  CFHashCode hash;
};

struct DictionaryData {
  std::vector<Entry> entries;
  CFDictionaryKeyCallBacks keyCallBacks{};
  CFDictionaryValueCallBacks valueCallBacks{};
  bool isMutable = false;

  // The index of key's entry, or -1.
  long Find(const void *key) const {
    CFHashCode hash = Hash(keyCallBacks, key);
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].hash == hash && Equal(keyCallBacks, entries[i].key, key)) return (long)i;
    return -1;
  }
  void Add(const void *key, const void *value) {
    const void *k = Retain(keyCallBacks, key);
    entries.push_back(Entry{k, Retain(valueCallBacks, value), Hash(keyCallBacks, k)});
  }
  void Replace(size_t i, const void *value) {
    const void *old = entries[i].value;
    entries[i].value = Retain(valueCallBacks, value);
    Release(valueCallBacks, old);
  }
  void RemoveAll() {
    std::vector<Entry> old;
    old.swap(entries);
    for (const Entry &e : old) {
      Release(keyCallBacks, e.key);
      Release(valueCallBacks, e.value);
    }
  }
};

void DictionaryFinalize(CFTypeRef obj) {
  DictionaryData *d = Data<DictionaryData>(obj);
  d->RemoveAll();
  d->~DictionaryData();
}

Boolean DictionaryEqual(CFTypeRef x, CFTypeRef y) {
  const DictionaryData *a = Data<DictionaryData>(x), *b = Data<DictionaryData>(y);
  if (a->entries.size() != b->entries.size()) return false;
  for (const Entry &e : a->entries) {
    long i = b->Find(e.key);
    if (i < 0 || !Equal(a->valueCallBacks, e.value, b->entries[(size_t)i].value)) return false;
  }
  return true;
}

CFHashCode DictionaryHash(CFTypeRef obj) {
  return (CFHashCode)Data<DictionaryData>(obj)->entries.size();
}

DictionaryData *DictionaryOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  return DataIf<DictionaryData>(obj, kDictionaryType, function);
}
DictionaryData *MutableDictionaryOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  DictionaryData *d = DictionaryOf(obj, function);
  return d && d->isMutable ? d : nullptr;
}

CFTypeRef MakeDictionary(const CFDictionaryKeyCallBacks *keyCallBacks, const CFDictionaryValueCallBacks *valueCallBacks,
                         bool isMutable) {
  CFTypeRef obj = NewObject<DictionaryData>(kDictionaryType);
  if (!obj) return nullptr;
  DictionaryData *d = Data<DictionaryData>(obj);
  if (keyCallBacks) d->keyCallBacks = *keyCallBacks;
  if (valueCallBacks) d->valueCallBacks = *valueCallBacks;
  d->isMutable = isMutable;
  return obj;
}

// Sets key to value: a new entry, or a new value for an existing key (the key is kept).
void SetEntry(DictionaryData *d, const void *key, const void *value) {
  long i = d->Find(key);
  if (i >= 0) d->Replace((size_t)i, value);
  else d->Add(key, value);
}

CFTypeRef CopyDictionary(const DictionaryData *from, bool isMutable) {
  CFTypeRef obj = MakeDictionary(&from->keyCallBacks, &from->valueCallBacks, isMutable);
  if (!obj) return nullptr;
  for (const Entry &e : from->entries) Data<DictionaryData>(obj)->Add(e.key, e.value);
  return obj;
}

}  // namespace

const ClassInfo kDictionaryClass = {"CFDictionary", DictionaryFinalize, DictionaryEqual, DictionaryHash, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFDictionaryGetTypeID(void) {
  return kDictionaryType;
}

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void **keys, const void **values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks *keyCallBacks,
                                   const CFDictionaryValueCallBacks *valueCallBacks) {
  QZX_CF_FAULT(return nullptr);
  if (numValues < 0 || (numValues > 0 && (!keys || !values))) return nullptr;
  CFTypeRef obj = MakeDictionary(keyCallBacks, valueCallBacks, false);
  if (!obj) return nullptr;
  for (CFIndex i = 0; i < numValues; ++i) SetEntry(Data<DictionaryData>(obj), keys[i], values[i]);
  return (CFDictionaryRef)obj;
}

CFDictionaryRef CFDictionaryCreateCopy(CFAllocatorRef, CFDictionaryRef theDict) {
  DictionaryData *d = DictionaryOf(theDict);
  return d ? (CFDictionaryRef)CopyDictionary(d, false) : nullptr;
}

CFMutableDictionaryRef CFDictionaryCreateMutable(CFAllocatorRef, CFIndex capacity,
                                                 const CFDictionaryKeyCallBacks *keyCallBacks,
                                                 const CFDictionaryValueCallBacks *valueCallBacks) {
  QZX_CF_FAULT(return nullptr);
  if (capacity < 0) return nullptr;
  return (CFMutableDictionaryRef)MakeDictionary(keyCallBacks, valueCallBacks, true);
}

CFMutableDictionaryRef CFDictionaryCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDictionaryRef theDict) {
  DictionaryData *d = DictionaryOf(theDict);
  if (!d || capacity < 0) return nullptr;
  return (CFMutableDictionaryRef)CopyDictionary(d, true);
}

CFIndex CFDictionaryGetCount(CFDictionaryRef theDict) {
  DictionaryData *d = DictionaryOf(theDict);
  return d ? (CFIndex)d->entries.size() : 0;
}

CFIndex CFDictionaryGetCountOfKey(CFDictionaryRef theDict, const void *key) {
  return CFDictionaryContainsKey(theDict, key) ? 1 : 0;
}

Boolean CFDictionaryContainsKey(CFDictionaryRef theDict, const void *key) {
  DictionaryData *d = DictionaryOf(theDict);
  return d && d->Find(key) >= 0;
}

Boolean CFDictionaryContainsValue(CFDictionaryRef theDict, const void *value) {
  DictionaryData *d = DictionaryOf(theDict);
  if (!d) return false;
  for (const Entry &e : d->entries)
    if (Equal(d->valueCallBacks, e.value, value)) return true;
  return false;
}

const void *CFDictionaryGetValue(CFDictionaryRef theDict, const void *key) {
  DictionaryData *d = DictionaryOf(theDict);
  long i = d ? d->Find(key) : -1;
  return i < 0 ? nullptr : d->entries[(size_t)i].value;
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void *key, const void **value) {
  DictionaryData *d = DictionaryOf(theDict);
  long i = d ? d->Find(key) : -1;
  if (i < 0) return false;
  if (value) *value = d->entries[(size_t)i].value;
  return true;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void **keys, const void **values) {
  DictionaryData *d = DictionaryOf(theDict);
  if (!d) return;
  for (size_t i = 0; i < d->entries.size(); ++i) {
    if (keys) keys[i] = d->entries[i].key;
    if (values) values[i] = d->entries[i].value;
  }
}

void CFDictionaryApplyFunction(CFDictionaryRef theDict, CFDictionaryApplierFunction applier, void *context) {
  DictionaryData *d = DictionaryOf(theDict);
  if (!d || !applier) return;
  std::vector<Entry> entries = d->entries;  // the applier must not change the dictionary; be safe if it does
  for (const Entry &e : entries) applier(e.key, e.value, context);
}

void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void *key, const void *value) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  if (d && d->Find(key) < 0) d->Add(key, value);
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void *key, const void *value) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  if (d) SetEntry(d, key, value);
}

void CFDictionaryReplaceValue(CFMutableDictionaryRef theDict, const void *key, const void *value) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  long i = d ? d->Find(key) : -1;
  if (i >= 0) d->Replace((size_t)i, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void *key) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  long i = d ? d->Find(key) : -1;
  if (i < 0) return;
  Entry old = d->entries[(size_t)i];
  d->entries.erase(d->entries.begin() + i);
  Release(d->keyCallBacks, old.key);
  Release(d->valueCallBacks, old.value);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  if (d) d->RemoveAll();
}
