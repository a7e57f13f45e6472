// The storage of CFSet and CFBag: distinct values with a count each, in a hash table of the
// values (hash_slots.h), found by hash then by equality through the collection's callbacks and
// enumerated in the table's order.
#pragma once

#include "callbacks.h"
#include "hash_slots.h"

#include <vector>

namespace qzx_cf {

struct ValueTable {
  struct Slot {
    bool used = false;
    CFHashCode hash = 0;
    const void *value = nullptr;
    CFIndex count = 0;
  };
  HashSlots<Slot> slots;
  CFSetCallBacks callBacks{};  // CFBagCallBacks has the same layout
  bool isMutable = false;

  long Find(const void *value) const {
    return slots.Find(Hash(callBacks, value), [&](const Slot &s) { return Equal(callBacks, s.value, value); });
  }
  Slot &At(long i) { return slots.At(static_cast<size_t>(i)); }
  // Adds one occurrence; a set (counting false) keeps only the first.
  void Add(const void *value, bool counting) {
    long i = Find(value);
    if (i >= 0) {
      if (counting) ++At(i).count;
      return;
    }
    const void *v = Retain(callBacks, value);
    Slot &s = slots.Insert(Hash(callBacks, v));
    s.value = v;
    s.count = 1;
  }
  // Puts the value in place of an equal one that is there.
  void ReplaceAt(long i, const void *value) {
    const void *old = At(i).value;
    At(i).value = Retain(callBacks, value);
    Release(callBacks, old);
  }
  // Removes one occurrence (a set: the value).
  void Remove(const void *value) {
    long i = Find(value);
    if (i < 0) return;
    if (--At(i).count > 0) return;
    const void *old = At(i).value;
    slots.Erase(static_cast<size_t>(i));
    Release(callBacks, old);
  }
  void RemoveAll() {
    for (const Slot &s : slots.TakeAll()) Release(callBacks, s.value);
  }
  CFIndex Total() const {
    CFIndex n = 0;
    slots.ForEach([&](const Slot &s) { n += s.count; });
    return n;
  }
  bool SameAs(const ValueTable &other) const {
    if (slots.Count() != other.slots.Count()) return false;
    for (const Slot &s : slots.Snapshot()) {
      long i = other.Find(s.value);
      if (i < 0 || other.slots.At(static_cast<size_t>(i)).count != s.count) return false;
    }
    return true;
  }
};

// Finalize hook of both types.
inline void ValueTableFinalize(CFTypeRef obj) {
  Data<ValueTable>(obj)->RemoveAll();
  Data<ValueTable>(obj)->~ValueTable();
}

template <class CB>
CFTypeRef MakeValueTable(CFTypeID type, const void **values, CFIndex count, const CB *callBacks, bool isMutable,
                         bool counting) {
  CFTypeRef obj = NewObject<ValueTable>(type);
  if (!obj) return nullptr;
  ValueTable *t = Data<ValueTable>(obj);
  if (callBacks)
    t->callBacks = CFSetCallBacks{callBacks->version,         callBacks->retain, callBacks->release,
                                  callBacks->copyDescription, callBacks->equal,  callBacks->hash};
  t->isMutable = isMutable;
  for (CFIndex i = 0; i < count; ++i) t->Add(values[i], counting);
  return obj;
}

}  // namespace qzx_cf
