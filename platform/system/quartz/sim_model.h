// The simulated display system: displays, their modes and state, the three configuration
// levels, and the one lock that guards them. Everything here is internal to the system library.
#ifndef QZX_SIM_MODEL_H_
#define QZX_SIM_MODEL_H_

#include <ApplicationServices/ApplicationServices.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace qzx_quartz {

// One display mode; sizes in points and in pixels.
struct Mode {
  int32_t id = 0;  // IODisplayModeID, unique within the display
  uint32_t width = 0, height = 0;
  uint32_t pixelWidth = 0, pixelHeight = 0;
  uint32_t bitsPerPixel = 32;
  double refresh = 0.0;
  uint32_t ioFlags = 0;
  bool usable = true;              // usable for the desktop GUI
  CFDictionaryRef dict = nullptr;  // the system-owned legacy dictionary of this mode
};

// The part of a display that a configuration level keeps.
struct Arrangement {
  int32_t x = 0, y = 0;
  size_t mode = 0;        // index into Display::modes
  uint32_t mirrorOf = 0;  // master of the hardware mirror set, 0 none
  bool stereo = false;
};

struct Display {
  uint32_t id = 0;
  std::string name;
  bool builtin = false;
  bool plugged = true;  // connected
  bool asleep = false;
  bool alwaysMirrored = false;
  bool stereoCapable = false;
  bool digital = true;
  uint32_t vendor = 0, model = 0, serial = 0, unit = 0, glMask = 0;
  float widthMM = 0, heightMM = 0;
  uint32_t gammaSize = 256;
  std::string colorSpace;
  std::string serialString;
  uint32_t week = 1, year = 2012;
  std::vector<Mode> modes;
  CFArrayRef modeArray = nullptr;  // system-owned array of the legacy dictionaries

  Arrangement now;  // what the display shows
  Arrangement session, permanent;
  size_t modeAtCapture = 0;

  bool captured = false;
  uint32_t captureOptions = 0;
  uint32_t shieldingID = 0;
  CGContextRef context = nullptr;  // system-owned while captured
  uint32_t rotation = 0;           // degrees clockwise
  uint32_t lastProbe = 0;

  float formula[9] = {0, 1, 1, 0, 1, 1, 0, 1, 1};
  std::vector<float> table[3];  // set by table; empty while the formula rules

  const Mode &mode() const { return modes[now.mode]; }
  io_service_t service() const { return 0x5000u + unit; }
};

struct System {
  std::vector<Display> displays;
  uint32_t mainID = 0, sessionMainID = 0, permanentMainID = 0;
  int hideCount = 0;
  float cursorX = 0, cursorY = 0;
  int32_t mouseDX = 0, mouseDY = 0;
  uint32_t nextWindowID = 1000;
  int lastCommitLevel = -1;             // option of the last completed configuration, -1 before any
  CFArrayRef emptyModeArray = nullptr;  // system-owned, what an emptied mode list gives
};

// The lock of the simulated system; callbacks are never run while it is held.
std::recursive_mutex &Lock();
System &Sys();

Display *Find(uint32_t id);        // any display of the layout, plugged or not
Display *FindOnline(uint32_t id);  // connected
Display *FindByService(io_service_t service);
bool IsOnline(const Display &d);
bool IsActive(const Display &d);               // connected, awake, drawable
CGRect Bounds(const Display &d);               // global, in points
std::vector<const Display *> OnlineOrdered();  // main first, then layout order

// The largest layout text, in bytes; a file is read no further than this.
constexpr size_t kMaxLayoutBytes = 4194304;

// Replaces the whole system by a parsed layout; -1 with a message on failure.
int LoadLayoutText(const std::string &json, std::string &error);
const char *DefaultLayoutJSON();

// Ends a capture of the display: its shielding window goes and the system gives its own
// reference to the drawing context back (a wrapper's reference keeps the context alive).
void EndCapture(Display &d);

// Builds and frees the system-owned mode dictionaries of a display.
void BuildModeObjects(Display &d);
void FreeModeObjects(Display &d);

}  // namespace qzx_quartz

#endif
