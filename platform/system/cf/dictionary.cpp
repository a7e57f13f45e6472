// CFDictionary: entries in a hash table of their keys (hash_slots.h), found by hash then by
// equality through the dictionary's key callbacks, and enumerated in the table's order.
#include "faults.h"
#include "callbacks.h"
#include "hash_slots.h"

#include <vector>

namespace qzx_cf {
namespace {

// Maps pointer keys to pointer values, with ownership, hashing and equality left to the callback
// tables copied in at creation. DictionaryData pairs each change to the hash table with the
// matching retain or release, and the public functions are thin layers that fetch it, find a slot
// and act on it. Mutating functions go through MutableDictionaryOf and so do nothing on an
// immutable dictionary. Keys stay unique because callers look a key up before Add, or copy from a
// dictionary where that already holds.
struct Entry {
  bool used = false;
  CFHashCode hash = 0;
  const void *key = nullptr;
  const void *value = nullptr;
};

struct DictionaryData {
  HashSlots<Entry> entries;
  CFDictionaryKeyCallBacks keyCallBacks{};
  CFDictionaryValueCallBacks valueCallBacks{};
  bool isMutable = false;

  // The slot of key's entry, or -1.
  long Find(const void *key) const {
    // The lookup uses the same key callbacks as Add, so a key hash callback must give equal keys
    // equal hashes, or an existing entry is missed.
    return entries.Find(Hash(keyCallBacks, key), [&](const Entry &e) { return Equal(keyCallBacks, e.key, key); });
  }
  // The slot must come from a successful Find; -1 would turn into a huge index.
  const void *ValueAt(long slot) const { return entries.At(static_cast<size_t>(slot)).value; }
  void Add(const void *key, const void *value) {
    // A retain callback may return a different pointer from the one it was given, so the returned
    // key is what gets hashed and stored.
    const void *k = Retain(keyCallBacks, key);
    const void *v = Retain(valueCallBacks, value);
    Entry &e = entries.Insert(Hash(keyCallBacks, k));
    e.key = k;
    e.value = v;
  }
  void Replace(long slot, const void *value) {
    Entry &e = entries.At(static_cast<size_t>(slot));
    const void *old = e.value;
    // The new value is retained before the old one is released. If both are the same object and
    // the dictionary holds its last reference, the other order would destroy it first.
    e.value = Retain(valueCallBacks, value);
    Release(valueCallBacks, old);
  }
  void Remove(long slot) {
    // The entry is copied out and erased before the releases, since a release callback can run
    // other code that uses this dictionary and should not find a half-removed entry.
    Entry old = entries.At(static_cast<size_t>(slot));
    entries.Erase(static_cast<size_t>(slot));
    Release(keyCallBacks, old.key);
    Release(valueCallBacks, old.value);
  }
  void RemoveAll() {
    // As in Remove, the entries leave the table before callbacks run on them.
    for (const Entry &e : entries.TakeAll()) {
      Release(keyCallBacks, e.key);
      Release(valueCallBacks, e.value);
    }
  }
};

void DictionaryFinalize(CFTypeRef obj) {
  DictionaryData *d = Data<DictionaryData>(obj);
  // Entries hold plain pointers, so the destructor alone would not release the keys and values.
  d->RemoveAll();
  d->~DictionaryData();
}

Boolean DictionaryEqual(CFTypeRef x, CFTypeRef y) {
  const DictionaryData *a = Data<DictionaryData>(x), *b = Data<DictionaryData>(y);
  // With equal counts and unique keys, finding each of a's keys in b is enough; no second pass is
  // needed. Keys are matched by b's callbacks and values by a's.
  if (a->entries.Count() != b->entries.Count()) return false;
  for (const Entry &e : a->entries.Snapshot()) {
    long i = b->Find(e.key);
    if (i < 0 || !Equal(a->valueCallBacks, e.value, b->ValueAt(i))) return false;
  }
  return true;
}

// Only the count is hashed. Equal dictionaries agree on it, whatever their order, but all
// dictionaries of one size collide.
CFHashCode DictionaryHash(CFTypeRef obj) { return (CFHashCode)Data<DictionaryData>(obj)->entries.Count(); }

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
  // The table is copied, so the caller's struct need not outlive this call. A null table leaves
  // the callbacks null, which means pointers stored without retaining and compared by identity.
  if (keyCallBacks) d->keyCallBacks = *keyCallBacks;
  if (valueCallBacks) d->valueCallBacks = *valueCallBacks;
  d->isMutable = isMutable;
  return obj;
}

// Sets key to value: a new entry, or a new value for an existing key (the key is kept).
void SetEntry(DictionaryData *d, const void *key, const void *value) {
  long i = d->Find(key);
  if (i >= 0) d->Replace(i, value);
  else d->Add(key, value);
}

CFTypeRef CopyDictionary(const DictionaryData *from, bool isMutable) {
  CFTypeRef obj = MakeDictionary(&from->keyCallBacks, &from->valueCallBacks, isMutable);
  if (!obj) return nullptr;
  // Keys are already unique in the source, so no lookup is made. The copy is shallow: it passes
  // the same pointers through the retain callbacks.
  for (const Entry &e : from->entries.Snapshot()) Data<DictionaryData>(obj)->Add(e.key, e.value);
  return obj;
}

}  // namespace

const ClassInfo kDictionaryClass = {"CFDictionary", DictionaryFinalize, DictionaryEqual, DictionaryHash, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFDictionaryGetTypeID(void) { return kDictionaryType; }

CFDictionaryRef CFDictionaryCreate(CFAllocatorRef, const void **keys, const void **values, CFIndex numValues,
                                   const CFDictionaryKeyCallBacks *keyCallBacks,
                                   const CFDictionaryValueCallBacks *valueCallBacks) {
  QZX_CF_FAULT(return nullptr);
  if (numValues < 0 || (numValues > 0 && (!keys || !values))) return nullptr;
  CFTypeRef obj = MakeDictionary(keyCallBacks, valueCallBacks, false);
  if (!obj) return nullptr;
  // A repeated key keeps its first key pointer and takes the last value: keys a, b, a with values
  // 1, 2, 3 give a = 3 and b = 2, with a count of 2.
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
  // Capacity is only checked for its sign; it is not passed on to the table.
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
  return d ? (CFIndex)d->entries.Count() : 0;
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
  // Values are not indexed, so this compares them one after another, using the value callbacks.
  for (const Entry &e : d->entries.Snapshot())
    if (Equal(d->valueCallBacks, e.value, value)) return true;
  return false;
}

const void *CFDictionaryGetValue(CFDictionaryRef theDict, const void *key) {
  DictionaryData *d = DictionaryOf(theDict);
  long i = d ? d->Find(key) : -1;
  // Null can mean a missing key or a stored null value; CFDictionaryGetValueIfPresent tells the
  // two apart.
  return i < 0 ? nullptr : d->ValueAt(i);
}

Boolean CFDictionaryGetValueIfPresent(CFDictionaryRef theDict, const void *key, const void **value) {
  DictionaryData *d = DictionaryOf(theDict);
  long i = d ? d->Find(key) : -1;
  // On a miss the caller's variable is left as it was.
  if (i < 0) return false;
  if (value) *value = d->ValueAt(i);
  return true;
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void **keys, const void **values) {
  DictionaryData *d = DictionaryOf(theDict);
  if (!d) return;
  size_t i = 0;
  // One index serves both arrays, so keys[i] belongs to values[i]. Each array that is passed needs
  // room for CFDictionaryGetCount entries, and the pointers are not retained for the caller.
  d->entries.ForEach([&](const Entry &e) {
    if (keys) keys[i] = e.key;
    if (values) values[i] = e.value;
    ++i;
  });
}

void CFDictionaryApplyFunction(CFDictionaryRef theDict, CFDictionaryApplierFunction applier, void *context) {
  DictionaryData *d = DictionaryOf(theDict);
  if (!d || !applier) return;
  // Goes over a snapshot because the applier is the caller's code and may change the dictionary
  // during the loop.
  for (const Entry &e : d->entries.Snapshot()) applier(e.key, e.value, context);
}

void CFDictionaryAddValue(CFMutableDictionaryRef theDict, const void *key, const void *value) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  // An existing key keeps its value here, whereas CFDictionarySetValue overwrites it and
  // CFDictionaryReplaceValue acts only on existing keys.
  if (d && d->Find(key) < 0) d->Add(key, value);
}

void CFDictionarySetValue(CFMutableDictionaryRef theDict, const void *key, const void *value) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  if (d) SetEntry(d, key, value);
}

void CFDictionaryReplaceValue(CFMutableDictionaryRef theDict, const void *key, const void *value) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  long i = d ? d->Find(key) : -1;
  if (i >= 0) d->Replace(i, value);
}

void CFDictionaryRemoveValue(CFMutableDictionaryRef theDict, const void *key) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  long i = d ? d->Find(key) : -1;
  if (i >= 0) d->Remove(i);
}

void CFDictionaryRemoveAllValues(CFMutableDictionaryRef theDict) {
  DictionaryData *d = MutableDictionaryOf(theDict);
  if (d) d->RemoveAll();
}
