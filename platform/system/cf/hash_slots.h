// The open-addressing hash table behind CFDictionary, CFSet and CFBag: linear probing over a
// power-of-two array of slots, grown at three quarters full, with backward-shift removal (no
// tombstones). Enumeration walks the slots in table order, so it follows the hashes and the
// table's size, not the order of insertion, as the real collections do.
#pragma once

#include <CoreFoundation/CoreFoundation.h>

#include <cstddef>
#include <utility>
#include <vector>

namespace qzx_cf {

// Slot must have `bool used` and `CFHashCode hash` and be default-constructible.
template <class Slot>
class HashSlots {
 public:
  size_t Count() const { return count_; }

  // The index of the slot whose hash is `hash` and that `matches`, or -1.
  template <class Match>
  long Find(CFHashCode hash, Match matches) const {
    if (slots_.empty()) return -1;
    for (size_t i = Home(hash);; i = Next(i)) {
      const Slot &s = slots_[i];
      if (!s.used) return -1;
      if (s.hash == hash && matches(s)) return static_cast<long>(i);
    }
  }

  // A new slot for a hash not in the table yet; the caller fills the rest.
  Slot &Insert(CFHashCode hash) {
    if ((count_ + 1) * 4 > slots_.size() * 3) Grow();
    size_t i = FreeSlotFor(hash);
    slots_[i] = Slot();
    slots_[i].used = true;
    slots_[i].hash = hash;
    ++count_;
    return slots_[i];
  }

  Slot &At(size_t index) { return slots_[index]; }
  const Slot &At(size_t index) const { return slots_[index]; }

  // Empties the slot at index, moving later slots of its probe run back into the gap.
  void Erase(size_t index) {
    size_t gap = index;
    slots_[gap] = Slot();
    --count_;
    for (size_t j = Next(gap); slots_[j].used; j = Next(j)) {
      size_t home = Home(slots_[j].hash);
      // The slot may fill the gap when its home is not in (gap, j], cyclically.
      bool homeBetween = gap <= j ? (gap < home && home <= j) : (gap < home || home <= j);
      if (homeBetween) continue;
      slots_[gap] = std::move(slots_[j]);
      slots_[j] = Slot();
      gap = j;
    }
  }

  // Every used slot, in table order.
  template <class F>
  void ForEach(F f) const {
    for (const Slot &s : slots_)
      if (s.used) f(s);
  }

  // Every used slot, in table order, copied (for callers whose callbacks may change the table).
  std::vector<Slot> Snapshot() const {
    std::vector<Slot> out;
    out.reserve(count_);
    ForEach([&](const Slot &s) { out.push_back(s); });
    return out;
  }

  // Takes every used slot out, in table order, leaving the table empty.
  std::vector<Slot> TakeAll() {
    std::vector<Slot> out;
    out.reserve(count_);
    for (Slot &s : slots_)
      if (s.used) out.push_back(std::move(s));
    slots_.clear();
    count_ = 0;
    return out;
  }

 private:
  // Spreads the hash over the table: hashes of small numbers and addresses differ in few bits.
  size_t Home(CFHashCode hash) const {
    uint32_t mixed = static_cast<uint32_t>(hash) * 0x9E3779B1u;
    mixed ^= mixed >> 15;
    return mixed & (slots_.size() - 1);
  }
  size_t Next(size_t i) const { return (i + 1) & (slots_.size() - 1); }
  // The first unused slot of the hash's probe run.
  size_t FreeSlotFor(CFHashCode hash) const {
    size_t i = Home(hash);
    while (slots_[i].used) i = Next(i);
    return i;
  }

  void Grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 8 : old.size() * 2, Slot());
    for (Slot &s : old) {
      if (s.used) slots_[FreeSlotFor(s.hash)] = std::move(s);
    }
  }

  std::vector<Slot> slots_;
  size_t count_ = 0;
};

}  // namespace qzx_cf
