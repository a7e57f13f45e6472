// The system lock, the lazily loaded system and the lookups every function starts with.
#include "sim_model.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qzx_quartz {

// Holds the one simulated system and finds displays in it. Sys() loads the default layout on first
// use, and the lookups go through it. The lock is recursive, so a holder can call helpers that
// take it again. The lookups take no lock themselves, and the pointers they return point into the
// display list, so callers hold the lock while using them.
std::recursive_mutex &Lock() {
  static std::recursive_mutex *lock = new std::recursive_mutex;
  return *lock;
}

// Never destroyed: the system-owned CF objects stay reachable until the process ends.
System &Sys() {
  static System &system = *new System;
  static bool loaded = false;
  if (!loaded) {
    // Set before loading, so a call back into Sys() meanwhile gets the object instead of starting
    // a second load.
    loaded = true;
    std::string error;
    if (LoadLayoutText(DefaultLayoutJSON(), error) != 0) {
      fprintf(stderr, "display simulator: default layout: %s\n", error.c_str());
      abort();
    }
  }
  return system;
}

Display *Find(uint32_t id) {
  if (id == 0) return nullptr;
  for (Display &d : Sys().displays)
    if (d.id == id) return &d;
  return nullptr;
}

Display *FindOnline(uint32_t id) {
  Display *d = Find(id);
  return d && d->plugged ? d : nullptr;
}

Display *FindByService(io_service_t service) {
  for (Display &d : Sys().displays)
    if (d.plugged && d.service() == service) return &d;
  return nullptr;
}

bool IsOnline(const Display &d) { return d.plugged; }

bool IsActive(const Display &d) { return d.plugged && !d.asleep && d.now.mirrorOf == 0; }

CGRect Bounds(const Display &d) {
  const Mode &m = d.mode();
  // A quarter turn swaps the sides: 2560 by 1440 at 90 degrees becomes 1440 by 2560.
  bool swap = d.rotation == 90 || d.rotation == 270;
  CGFloat w = static_cast<CGFloat>(swap ? m.height : m.width);
  CGFloat h = static_cast<CGFloat>(swap ? m.width : m.height);
  return CGRectMake(static_cast<CGFloat>(d.now.x), static_cast<CGFloat>(d.now.y), w, h);
}

std::vector<const Display *> OnlineOrdered() {
  std::vector<const Display *> out;
  for (const Display &d : Sys().displays)
    if (IsOnline(d)) out.push_back(&d);
  // Stable, so the others keep layout order: 1, 2, 3 with main 3 gives 3, 1, 2.
  std::stable_partition(out.begin(), out.end(), [](const Display *d) { return d->id == Sys().mainID; });
  return out;
}

}  // namespace qzx_quartz
