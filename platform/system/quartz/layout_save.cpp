// Writes the simulated system as it is now as a layout file that SimLoadLayoutFile reads back:
// each display's running arrangement (origin, current mode, mirroring, stereo), its state
// flags and hardware, every mode with its ID and IOFlags, and its gamma (the formula, and the
// table when the program set one). A later run loaded from it goes on from there; the session
// and permanent arrangements start again from the running one, as after a fresh load.
#include <simulator.h>

#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstdio>
#include <string>

#include "sim_log.h"
#include "sim_model.h"

namespace qzx_quartz {
namespace {

using Json = nlohmann::ordered_json;
using Hold = std::lock_guard<std::recursive_mutex>;

// A float of the model as the shortest decimal that reads back as the same float.
double Decimal(float v) { return std::stod(ShortestFloat(v, true)); }

Json ModeJson(const Mode &m, bool current) {
  Json j;
  j["width"] = m.width;
  j["height"] = m.height;
  j["pixelWidth"] = m.pixelWidth;
  j["pixelHeight"] = m.pixelHeight;
  j["bitsPerPixel"] = m.bitsPerPixel;
  j["refresh"] = m.refresh;
  j["usable"] = m.usable;
  j["ioFlags"] = m.ioFlags;
  j["id"] = m.id;
  if (current) j["current"] = true;
  return j;
}

Json GammaJson(const Display &d) {
  Json formula = Json::array();
  for (float v : d.formula) formula.push_back(Decimal(v));
  return formula;
}

Json DisplayJson(const Display &d, uint32_t mainID) {
  Json j;
  j["id"] = d.id;
  j["name"] = d.name;
  if (d.id == mainID) j["main"] = true;
  j["builtin"] = d.builtin;
  j["plugged"] = d.plugged;
  j["asleep"] = d.asleep;
  j["alwaysMirrored"] = d.alwaysMirrored;
  j["stereoCapable"] = d.stereoCapable;
  j["stereo"] = d.now.stereo;
  j["digital"] = d.digital;
  j["mirrorOf"] = d.now.mirrorOf;
  j["origin"] = {d.now.x, d.now.y};
  j["vendor"] = d.vendor;
  j["model"] = d.model;
  j["serial"] = d.serial;
  j["unit"] = d.unit;
  j["openGLMask"] = d.glMask;
  j["sizeMM"] = {Decimal(d.widthMM), Decimal(d.heightMM)};
  j["gammaTableSize"] = d.gammaSize;
  j["gammaFormula"] = GammaJson(d);
  if (!d.table[0].empty()) {
    Json table = Json::array();
    for (const std::vector<float> &channel : d.table) {
      Json values = Json::array();
      for (float v : channel) values.push_back(Decimal(v));
      table.push_back(values);
    }
    j["gammaTable"] = table;
  }
  j["colorSpace"] = d.colorSpace;
  j["serialString"] = d.serialString;
  j["week"] = d.week;
  j["year"] = d.year;
  Json modes = Json::array();
  for (size_t i = 0; i < d.modes.size(); ++i) modes.push_back(ModeJson(d.modes[i], i == d.now.mode));
  j["modes"] = modes;
  return j;
}

// The indented text with each array of numbers on one line ([0, 0], the gamma samples).
std::string CollapseNumberArrays(const std::string &text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    out += text[i];
    // The dump opens each array with a line break; text inside a string never holds one.
    if (text[i] != '[' || i + 1 >= text.size() || text[i + 1] != '\n') continue;
    size_t end = text.find(']', i);
    if (end == std::string::npos || text.find_first_not_of("0123456789.eE+-, \n", i + 1) < end) continue;
    std::string inside;
    for (size_t k = i + 1; k < end; ++k) {
      if (text[k] == '\n' || text[k] == ' ') continue;
      inside += text[k];
      if (text[k] == ',') inside += ' ';
    }
    out += inside + "]";
    i = end;
  }
  return out;
}

std::string LayoutText() {
  Hold hold(Lock());
  const System &s = Sys();
  Json displays = Json::array();
  for (const Display &d : s.displays) displays.push_back(DisplayJson(d, s.mainID));
  Json root;
  root["displays"] = displays;
  return CollapseNumberArrays(root.dump(2)) + "\n";
}

}  // namespace
}  // namespace qzx_quartz

extern "C" int SimSaveLayoutFile(const char *path) {
  if (!path || !*path) {
    errno = EINVAL;
    return -1;
  }
  std::string text = qzx_quartz::LayoutText();
  FILE *f = std::fopen(path, "wb");
  if (!f) return -1;
  bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  int saved = errno;
  if (std::fclose(f) != 0) ok = false;
  else if (!ok) errno = saved;
  return ok ? 0 : -1;
}
