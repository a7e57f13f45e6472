// The storage of CFSet and CFBag: distinct values with a count each, found by hash then
// equality through the collection's callbacks.
#pragma once

#include "callbacks.h"

#include <vector>

namespace qzx_cf {

struct ValueTable {
  struct Slot {
    const void *value;
    CFHashCode hash;
    CFIndex count;
  };
  std::vector<Slot> slots;
  CFSetCallBacks callBacks{};  // CFBagCallBacks has the same layout
  bool isMutable = false;

  long Find(const void *value) const {
    CFHashCode hash = Hash(callBacks, value);
    for (size_t i = 0; i < slots.size(); ++i)
      if (slots[i].hash == hash && Equal(callBacks, slots[i].value, value)) return (long)i;
    return -1;
  }
  // Adds one occurrence; a set (counting false) keeps only the first.
  void Add(const void *value, bool counting) {
    long i = Find(value);
    if (i >= 0) {
      if (counting) ++slots[(size_t)i].count;
      return;
    }
    const void *v = Retain(callBacks, value);
    slots.push_back(Slot{v, Hash(callBacks, v), 1});
  }
  // Removes one occurrence (a set: the value).
  void Remove(const void *value) {
    long i = Find(value);
    if (i < 0) return;
    if (--slots[(size_t)i].count > 0) return;
    const void *old = slots[(size_t)i].value;
    slots.erase(slots.begin() + i);
    Release(callBacks, old);
  }
  void RemoveAll() {
    std::vector<Slot> old;
    old.swap(slots);
    for (const Slot &s : old) Release(callBacks, s.value);
  }
  CFIndex Total() const {
    CFIndex n = 0;
    for (const Slot &s : slots) n += s.count;
    return n;
  }
  bool SameAs(const ValueTable &other) const {
    if (slots.size() != other.slots.size()) return false;
    for (const Slot &s : slots) {
      long i = other.Find(s.value);
      if (i < 0 || other.slots[(size_t)i].count != s.count) return false;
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
    t->callBacks = CFSetCallBacks{callBacks->version, callBacks->retain, callBacks->release,
                                  callBacks->copyDescription, callBacks->equal, callBacks->hash};
  t->isMutable = isMutable;
  for (CFIndex i = 0; i < count; ++i) t->Add(values[i], counting);
  return obj;
}

}  // namespace qzx_cf
