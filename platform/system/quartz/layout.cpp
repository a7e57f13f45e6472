// Layouts in JSON: a "displays" array whose entries carry the fields of the default layout
// (id, name, main, builtin, asleep, mirrorOf, origin, vendor, model, serial, unit, openGLMask,
// sizeMM, gammaTableSize, gammaFormula, gammaTable, colorSpace, stereoCapable, modes[...]); a
// field outside the format is refused with the nearest one it has, a required one missing is
// named. Loading one replaces the whole simulated system except the registered callbacks.
#include "sim_model.h"

#include "cf/faults.h"
#include "cf/ownership.h"
#include "gamma.h"
#include "sim_log.h"

#include <IOKit/graphics/IOGraphicsTypes.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>
#include <vector>

namespace qzx_quartz {
namespace {

using nlohmann::json;

// The largest mode side, in points or pixels, so that a framebuffer image fits in memory.
constexpr uint32_t kMaxPixels = 8192;
// The farthest origin a layout may give, so that moving the main display to (0, 0) cannot overflow.
constexpr int32_t kMaxOrigin = 1000000;
// Placement grows as the cube of the display count, so a layout keeps to a few dozen.
constexpr size_t kMaxDisplays = 64;
constexpr size_t kMaxModes = 256;
// The fastest refresh rate, in Hz; it also keeps the beam position's frame count in range.
constexpr double kMaxRefresh = 1000.0;
// The largest unit number: the IOKit service port (0x5000 + unit) stays far from wrapping.
constexpr uint32_t kMaxUnit = 65535;

std::runtime_error Bad(const std::string &what) { return std::runtime_error(what); }

// The fields each kind of object may give; any other is refused, so that a slip ("orign")
// is not silently a default.
const char *const kRootFields[] = {"displays"};
const char *const kDisplayFields[] = {"id",         "name",          "main",           "builtin",
                                      "asleep",     "stereoCapable", "stereo",         "alwaysMirrored",
                                      "plugged",    "digital",       "mirrorOf",       "origin",
                                      "vendor",     "model",         "serial",         "unit",
                                      "openGLMask", "sizeMM",        "gammaTableSize", "gammaFormula",
                                      "gammaTable", "colorSpace",    "serialString",   "week",
                                      "year",       "modes"};
const char *const kModeFields[] = {"width",     "height",     "pixelWidth", "pixelHeight", "bitsPerPixel",
                                   "refresh",   "current",    "usable",     "safe",        "interlaced",
                                   "stretched", "television", "native",     "ioFlags",     "id"};

// Edits from one name to the other: a letter left out, added or changed, or two swapped.
size_t Distance(const std::string &a, const std::string &b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

// Refuses a field the object may not give, naming the nearest one it may (about one edit in
// four letters) when there is one.
template <size_t N>
void CheckFields(const json &j, const char *const (&known)[N], const std::string &where) {
  for (const auto &item : j.items()) {
    const std::string &key = item.key();
    const char *nearest = nullptr;
    size_t best = std::max<size_t>(1, key.size() / 4) + 1;
    for (const char *name : known) {
      if (key == name) {
        nearest = name;
        best = 0;
        break;
      }
      size_t d = Distance(key, name);
      if (d < best) {
        best = d;
        nearest = name;
      }
    }
    if (best == 0) continue;
    std::string hint = nearest ? std::string("; did you mean \"") + nearest + "\"?" : "";
    throw Bad(where + " has an unknown field \"" + key + "\"" + hint);
  }
}

// Refuses an object without a field it must give.
void Require(const json &j, const char *key, const std::string &where) {
  if (!j.contains(key)) throw Bad(where + " has no \"" + key + "\"");
}

// A required or defaulted unsigned 32-bit field.
uint32_t U32(const json &j, const char *key, uint32_t def) {
  if (!j.contains(key)) return def;
  const json &v = j.at(key);
  if (!v.is_number_integer() && !v.is_number_unsigned()) throw Bad(std::string(key) + " is not an integer");
  long long n = v.get<long long>();
  if (n < 0 || n > 0xFFFFFFFFLL) throw Bad(std::string(key) + " is out of range");
  return static_cast<uint32_t>(n);
}

int32_t I32(const json &v, const char *what) {
  if (!v.is_number_integer()) throw Bad(std::string(what) + " is not an integer");
  long long n = v.get<long long>();
  if (n < INT32_MIN || n > INT32_MAX) throw Bad(std::string(what) + " is out of range");
  return static_cast<int32_t>(n);
}

// A defaulted number field within [min, max].
double Number(const json &j, const char *key, double def, double min, double max) {
  if (!j.contains(key)) return def;
  const json &v = j.at(key);
  if (!v.is_number()) throw Bad(std::string(key) + " is not a number");
  double d = v.get<double>();
  if (!(d >= min && d <= max))
    throw Bad(std::string(key) + " must lie between " + ShortestFloat(min, false) + " and " +
              ShortestFloat(max, false));
  return d;
}

// A defaulted true/false field.
bool Flag(const json &j, const char *key, bool def = false) {
  if (!j.contains(key)) return def;
  if (!j.at(key).is_boolean()) throw Bad(std::string(key) + " is not true or false");
  return j.at(key).get<bool>();
}

// A defaulted text field.
std::string Text(const json &j, const char *key, const std::string &def) {
  if (!j.contains(key)) return def;
  if (!j.at(key).is_string()) throw Bad(std::string(key) + " is not a string");
  return j.at(key).get<std::string>();
}

// IOFlags the mode's description implies, unless the layout gives them.
uint32_t ModeFlags(const json &j, const Mode &m, bool builtin, bool isDefault) {
  if (j.contains("ioFlags")) return U32(j, "ioFlags", 0);
  uint32_t f = kDisplayModeValidFlag;
  if (Flag(j, "safe", true)) f |= kDisplayModeSafeFlag;
  if (isDefault) f |= kDisplayModeDefaultFlag;
  if (builtin) f |= kDisplayModeBuiltInFlag;
  if (Flag(j, "interlaced")) f |= kDisplayModeInterlacedFlag;
  if (Flag(j, "stretched")) f |= kDisplayModeStretchedFlag;
  if (Flag(j, "television")) f |= kDisplayModeTelevisionFlag;
  if (Flag(j, "native")) f |= kDisplayModeNativeFlag;
  if (m.pixelWidth > m.width) f |= kDisplayModeValidForHiResFlag;
  return f;
}

Mode ParseMode(const json &j, const Display &d, size_t index, bool isCurrent) {
  if (!j.is_object()) throw Bad("a mode of display " + d.name + " is not an object");
  std::string where = "mode " + std::to_string(index + 1) + " of display " + d.name;
  CheckFields(j, kModeFields, where);
  Require(j, "width", where);
  Require(j, "height", where);
  Mode m;
  m.width = U32(j, "width", 0);
  m.height = U32(j, "height", 0);
  if (m.width == 0 || m.height == 0) throw std::runtime_error("a mode of display " + d.name + " has no size");
  m.pixelWidth = U32(j, "pixelWidth", m.width);
  m.pixelHeight = U32(j, "pixelHeight", m.height);
  if (m.width > kMaxPixels || m.height > kMaxPixels || m.pixelWidth == 0 || m.pixelHeight == 0 ||
      m.pixelWidth > kMaxPixels || m.pixelHeight > kMaxPixels)
    throw std::runtime_error("a mode of display " + d.name + " is larger than 8192 pixels a side");
  m.bitsPerPixel = U32(j, "bitsPerPixel", 32);
  if (m.bitsPerPixel != 8 && m.bitsPerPixel != 16 && m.bitsPerPixel != 30 && m.bitsPerPixel != 32)
    throw std::runtime_error("bitsPerPixel must be 8, 16, 30 or 32");
  m.refresh = Number(j, "refresh", 0.0, 0.0, kMaxRefresh);
  m.usable = Flag(j, "usable", true);
  m.id = j.contains("id") ? I32(j.at("id"), "mode id") : static_cast<int32_t>(0x1000 + 0x100 * d.unit + index);
  m.ioFlags = ModeFlags(j, m, d.builtin, isCurrent);
  return m;
}

void ParseModes(const json &j, Display &d) {
  Require(j, "modes", "display " + d.name);
  if (!j.at("modes").is_array() || j.at("modes").empty())
    throw std::runtime_error("display " + d.name + " has no modes");
  const json &list = j.at("modes");
  if (list.size() > kMaxModes) throw Bad("modes of display " + d.name + " number more than 256");
  size_t current = 0;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].is_object() && Flag(list[i], "current")) current = i;
  std::set<int32_t> ids;
  for (size_t i = 0; i < list.size(); ++i) {
    d.modes.push_back(ParseMode(list[i], d, i, i == current));
    if (!ids.insert(d.modes.back().id).second) throw std::runtime_error("duplicate mode id in display " + d.name);
  }
  d.now.mode = current;
}

// The gamma a saved layout carries: "gammaFormula" (nine numbers, red min, max, gamma, then
// green and blue, each in the range the formula setter takes) and "gammaTable" (three arrays
// of gammaTableSize samples from 0 to 1, which then rule instead of the formula).
void ParseGamma(const json &j, Display &d) {
  if (j.contains("gammaFormula")) {
    const json &f = j.at("gammaFormula");
    if (!f.is_array() || f.size() != 9) throw Bad("gammaFormula of " + d.name + " needs nine numbers");
    for (size_t i = 0; i < 9; ++i) {
      if (!f[i].is_number()) throw Bad("gammaFormula of " + d.name + " needs nine numbers");
      d.formula[i] = static_cast<float>(f[i].get<double>());
    }
    for (int c = 0; c < 3; ++c) {
      float mn = d.formula[3 * c], mx = d.formula[3 * c + 1], gamma = d.formula[3 * c + 2];
      if (!std::isfinite(gamma) || !FormulaInRange(mn, mx, gamma))
        throw Bad("gammaFormula of " + d.name + " is out of range");
    }
  }
  if (!j.contains("gammaTable")) return;
  const json &t = j.at("gammaTable");
  if (!t.is_array() || t.size() != 3) throw Bad("gammaTable of " + d.name + " needs three arrays");
  for (int c = 0; c < 3; ++c) {
    if (!t[c].is_array() || t[c].size() != d.gammaSize)
      throw Bad("gammaTable of " + d.name + " needs gammaTableSize samples a channel");
    for (const json &v : t[c]) {
      if (!v.is_number() || !(v.get<double>() >= 0 && v.get<double>() <= 1))
        throw Bad("gammaTable of " + d.name + " holds a sample outside 0 to 1");
      d.table[c].push_back(static_cast<float>(v.get<double>()));
    }
  }
}

Display ParseDisplay(const json &j, size_t index) {
  if (!j.is_object()) throw std::runtime_error("a display is not an object");
  Display d;
  d.name = Text(j, "name", "Display " + std::to_string(index + 1));
  CheckFields(j, kDisplayFields, "display " + d.name);
  Require(j, "id", "display " + d.name);
  d.id = U32(j, "id", 0);
  if (d.id == 0) throw std::runtime_error("a display needs a non-zero id");
  d.builtin = Flag(j, "builtin");
  d.asleep = Flag(j, "asleep");
  d.plugged = Flag(j, "plugged", true);
  d.alwaysMirrored = Flag(j, "alwaysMirrored");
  d.stereoCapable = Flag(j, "stereoCapable");
  d.digital = Flag(j, "digital", true);
  d.vendor = U32(j, "vendor", 0);
  d.model = U32(j, "model", 0);
  d.serial = U32(j, "serial", 0);
  d.unit = U32(j, "unit", static_cast<uint32_t>(index));
  if (d.unit > kMaxUnit) throw Bad("unit of " + d.name + " must lie between 0 and 65535");
  d.glMask = U32(j, "openGLMask", index < 32 ? 1u << index : 0u);
  d.gammaSize = U32(j, "gammaTableSize", 256);
  if (d.gammaSize < 2 || d.gammaSize > 65536) throw std::runtime_error("gammaTableSize out of range");
  d.colorSpace = Text(j, "colorSpace", "sRGB IEC61966-2.1");
  d.serialString = Text(j, "serialString", std::to_string(d.serial));
  d.week = U32(j, "week", 12);
  d.year = U32(j, "year", 2012);
  if (j.contains("sizeMM")) {
    const json &s = j.at("sizeMM");
    if (!s.is_array() || s.size() != 2 || !s[0].is_number() || !s[1].is_number())
      throw std::runtime_error("sizeMM needs two numbers");
    double w = s[0].get<double>(), h = s[1].get<double>();
    // The EDID keeps the size in whole centimetres, one byte each.
    if (!(w >= 0 && w <= 2550) || !(h >= 0 && h <= 2550))
      throw std::runtime_error("sizeMM must lie between 0 and 2550");
    d.widthMM = static_cast<float>(w);
    d.heightMM = static_cast<float>(h);
  }
  if (j.contains("origin")) {
    const json &o = j.at("origin");
    if (!o.is_array() || o.size() != 2) throw std::runtime_error("origin needs two integers");
    d.now.x = I32(o[0], "origin x");
    d.now.y = I32(o[1], "origin y");
    if (d.now.x < -kMaxOrigin || d.now.x > kMaxOrigin || d.now.y < -kMaxOrigin || d.now.y > kMaxOrigin)
      throw std::runtime_error("origin of " + d.name + " lies beyond 1000000 points");
  }
  d.now.mirrorOf = U32(j, "mirrorOf", 0);
  d.now.stereo = Flag(j, "stereo");
  if (d.now.stereo && !d.stereoCapable) throw Bad("stereo of " + d.name + " needs stereoCapable");
  ParseGamma(j, d);
  ParseModes(j, d);
  return d;
}

// Cross-display rules: unique IDs and units, known mirror masters that mirror nothing, one
// main display that is drawn.
uint32_t CheckSystem(const json &root, std::vector<Display> &list) {
  std::set<uint32_t> ids, units;
  uint32_t mainID = 0;
  const json &arr = root.at("displays");
  for (size_t i = 0; i < list.size(); ++i) {
    if (!ids.insert(list[i].id).second) throw std::runtime_error("duplicate display id " + std::to_string(list[i].id));
    if (!units.insert(list[i].unit).second) throw std::runtime_error("duplicate unit number");
    if (Flag(arr[i], "main")) {
      if (mainID) throw std::runtime_error("more than one main display");
      mainID = list[i].id;
    }
  }
  for (Display &d : list) {
    if (d.now.mirrorOf && (!ids.count(d.now.mirrorOf) || d.now.mirrorOf == d.id))
      throw std::runtime_error("mirrorOf of " + d.name + " names no other display");
  }
  for (Display &d : list)
    for (Display &master : list)
      if (d.now.mirrorOf == master.id && !master.plugged)
        throw Bad("mirrorOf of " + d.name + " names a display that is not plugged");
  // A mirror set has one primary that mirrors nothing itself.
  for (Display &d : list)
    for (Display &master : list)
      if (d.now.mirrorOf == master.id && master.now.mirrorOf)
        throw std::runtime_error("mirrorOf of " + d.name + " names a display that is itself a mirror");
  if (mainID) {
    for (Display &d : list)
      if (d.id == mainID && (!d.plugged || d.asleep || d.now.mirrorOf))
        throw std::runtime_error("the main display " + d.name + " must be plugged, awake and not a mirror");
  }
  if (!mainID) {
    for (Display &d : list)
      if (d.plugged && !d.asleep && !d.now.mirrorOf) {
        mainID = d.id;
        break;
      }
  }
  if (!mainID) throw std::runtime_error("no display can be main");
  return mainID;
}

// Moves every display so that the main display's origin is (0, 0).
void NormaliseOrigins(System &s) {
  const Display *m = nullptr;
  for (const Display &d : s.displays)
    if (d.id == s.mainID) m = &d;
  int32_t dx = m->now.x, dy = m->now.y;
  for (Display &d : s.displays) {
    d.now.x -= dx;
    d.now.y -= dy;
    d.session = d.permanent = d.now;
  }
}

void FreeSystem(System &s) {
  for (Display &d : s.displays) {
    FreeModeObjects(d);
    qzx_cf::ReleaseSystemOwned(d.context);
  }
  s.displays.clear();
  qzx_cf::ReleaseSystemOwned(s.emptyModeArray);
  s.emptyModeArray = nullptr;
}

}  // namespace

int LoadLayoutText(const std::string &text, std::string &error) {
  qzx_cf::SystemEntry entry;  // the mode dictionaries it builds are the system's own
  std::vector<Display> list;
  uint32_t mainID = 0;
  try {
    if (text.size() > kMaxLayoutBytes) throw Bad("the layout is larger than 4194304 bytes");
    size_t nul = text.find('\0');
    if (nul != std::string::npos) throw Bad("the layout holds a NUL byte at offset " + std::to_string(nul));
    json root = json::parse(text);
    if (root.is_object()) CheckFields(root, kRootFields, "the layout");
    if (!root.is_object() || !root.contains("displays") || !root.at("displays").is_array() ||
        root.at("displays").empty())
      throw std::runtime_error("the layout needs a non-empty \"displays\" array");
    const json &arr = root.at("displays");
    if (arr.size() > kMaxDisplays) throw Bad("displays number more than 64");
    for (size_t i = 0; i < arr.size(); ++i) list.push_back(ParseDisplay(arr[i], i));
    mainID = CheckSystem(root, list);
  } catch (const std::exception &e) {
    error = e.what();
    return -1;
  }
  System &s = Sys();
  FreeSystem(s);
  s = System();
  s.displays = std::move(list);
  for (Display &d : s.displays) BuildModeObjects(d);
  s.emptyModeArray = CFArrayCreate(nullptr, nullptr, 0, &kCFTypeArrayCallBacks);
  qzx_cf::MarkSystemOwned(s.emptyModeArray);
  s.mainID = s.sessionMainID = s.permanentMainID = mainID;
  NormaliseOrigins(s);
  if (const Display *m = Find(mainID)) {
    CGRect b = Bounds(*m);
    s.cursorX = b.origin.x + b.size.width / 2;
    s.cursorY = b.origin.y + b.size.height / 2;
  }
  return 0;
}

}  // namespace qzx_quartz
