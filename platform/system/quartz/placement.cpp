// Placement keeps each display where it was asked to go when that is a valid place (touching
// an already placed display along an edge, overlapping none), and otherwise moves it to the
// nearest valid place beside one of them. The main display is placed first, then the
// displays the transaction did not move, then the moved ones in the order they were changed.
#include "placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace qzx_quartz {
namespace {

struct Box {
  int64_t x, y, w, h;
};

bool Overlaps(const Box &a, const Box &b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// True when the boxes share a piece of edge of positive length.
bool Touches(const Box &a, const Box &b) {
  bool xSpan = a.x < b.x + b.w && b.x < a.x + a.w;
  bool ySpan = a.y < b.y + b.h && b.y < a.y + a.h;
  return (ySpan && (a.x + a.w == b.x || b.x + b.w == a.x)) || (xSpan && (a.y + a.h == b.y || b.y + b.h == a.y));
}

bool Valid(const Box &c, const std::vector<Box> &placed) {
  bool touching = false;
  for (const Box &p : placed) {
    if (Overlaps(c, p)) return false;
    touching = touching || Touches(c, p);
  }
  return touching;
}

int64_t Clamp(int64_t v, int64_t lo, int64_t hi) { return std::max(lo, std::min(v, hi)); }

// A coordinate as the arrangement keeps it; requests may lie at the ends of the 32-bit range.
int32_t ToCoordinate(int64_t v) {
  return static_cast<int32_t>(Clamp(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The valid place nearest to the box's own origin.
Box Place(Box want, const std::vector<Box> &placed) {
  if (placed.empty() || Valid(want, placed)) return want;
  Box best = want;
  double bestDist = std::numeric_limits<double>::infinity();
  for (const Box &p : placed) {
    int64_t cy = Clamp(want.y, p.y - want.h + 1, p.y + p.h - 1);
    int64_t cx = Clamp(want.x, p.x - want.w + 1, p.x + p.w - 1);
    const Box cands[4] = {{p.x + p.w, cy, want.w, want.h},
                          {p.x - want.w, cy, want.w, want.h},
                          {cx, p.y + p.h, want.w, want.h},
                          {cx, p.y - want.h, want.w, want.h}};
    for (const Box &c : cands) {
      double dx = double(c.x - want.x), dy = double(c.y - want.y), dist = dx * dx + dy * dy;
      if (dist < bestDist && Valid(c, placed)) {
        best = c;
        bestDist = dist;
      }
    }
  }
  return best;
}

Arrangement &At(Display &d, Level level) {
  return level == kLevelNow ? d.now : level == kLevelSession ? d.session : d.permanent;
}

uint32_t &MainAt(Level level) {
  System &s = Sys();
  return level == kLevelNow ? s.mainID : level == kLevelSession ? s.sessionMainID : s.permanentMainID;
}

Box BoxOf(Display &d, Level level) {
  Arrangement &a = At(d, level);
  const Mode &m = d.modes[a.mode];
  bool swap = d.rotation == 90 || d.rotation == 270;
  return {a.x, a.y, swap ? m.height : m.width, swap ? m.width : m.height};
}

bool Drawn(const Display &d, const Arrangement &a) { return d.plugged && !d.asleep && a.mirrorOf == 0; }

// Records the changes into the level; gives the displays whose place was asked for.
std::vector<uint32_t> Record(Level level, const std::vector<Change> &changes, uint32_t &main) {
  std::vector<uint32_t> moved;
  for (const Change &c : changes) {
    Display *d = Find(c.display);
    if (!d) continue;
    Arrangement &a = At(*d, level);
    if (c.hasMode) a.mode = c.mode;
    if (c.hasStereo) a.stereo = c.stereo;
    // Of an origin and a mirror setting for the display, the later one wins.
    bool mirrorWins = c.hasMirror && (!c.hasOrigin || c.mirrorAfterOrigin);
    if (mirrorWins) {
      if (a.mirrorOf && !c.master) moved.push_back(d->id);
      a.mirrorOf = c.master;
    } else if (c.hasOrigin) {
      a.x = c.x;
      a.y = c.y;
      a.mirrorOf = 0;
      moved.push_back(d->id);
      if (c.x == 0 && c.y == 0 && Drawn(*d, a)) main = d->id;
    }
  }
  return moved;
}

// Points every mirror at the primary of its set. A transaction may name a mirror as master,
// or make two displays mirror each other: the first display of such a ring stays primary.
void FlattenMirrors(Level level) {
  const size_t n = Sys().displays.size();
  for (Display &d : Sys().displays) {
    Arrangement &a = At(d, level);
    uint32_t master = a.mirrorOf;
    for (size_t hops = 0; master && hops < n; ++hops) {
      Display *m = Find(master);
      if (!m || m == &d) {
        master = 0;
        break;
      }
      uint32_t next = At(*m, level).mirrorOf;
      if (!next) break;
      master = next;
    }
    a.mirrorOf = master;
  }
}

}  // namespace

void ApplyChanges(Level level, const std::vector<Change> &changes) {
  uint32_t &main = MainAt(level);
  std::vector<uint32_t> moved = Record(level, changes, main);
  FlattenMirrors(level);
  Display *m = Find(main);
  if (m && At(*m, level).mirrorOf) m = Find(At(*m, level).mirrorOf);
  if (!m) return;
  main = m->id;
  // The main display's new origin becomes (0, 0) for everyone.
  int64_t dx = At(*m, level).x, dy = At(*m, level).y;
  for (Display &d : Sys().displays) {
    At(d, level).x = ToCoordinate(At(d, level).x - dx);
    At(d, level).y = ToCoordinate(At(d, level).y - dy);
  }
  std::vector<Display *> order = {m};
  for (Display &d : Sys().displays)
    if (&d != m && std::find(moved.begin(), moved.end(), d.id) == moved.end()) order.push_back(&d);
  for (uint32_t id : moved)
    if (Display *d = Find(id); d && d != m && std::find(order.begin(), order.end(), d) == order.end())
      order.push_back(d);
  std::vector<Box> placed;
  for (Display *d : order) {
    Arrangement &a = At(*d, level);
    if (!Drawn(*d, a)) continue;
    Box b = Place(BoxOf(*d, level), placed);
    a.x = ToCoordinate(b.x);
    a.y = ToCoordinate(b.y);
    placed.push_back(b);
  }
  // Mirrors show their master's place.
  for (Display &d : Sys().displays) {
    Arrangement &a = At(d, level);
    if (a.mirrorOf)
      if (Display *master = Find(a.mirrorOf)) {
        a.x = At(*master, level).x;
        a.y = At(*master, level).y;
      }
  }
}

}  // namespace qzx_quartz
