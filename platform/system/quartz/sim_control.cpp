// The simulator's control interface: layouts, hot plug, the mouse, and the state reads that
// tests use as evidence.
#include "cg_types.h"
#include "events.h"
#include "framebuffer.h"
#include "gamma.h"
#include "placement.h"
#include "sim_log.h"
#include "simulator.h"

#include <fstream>

// Drives and inspects the simulated display system through plain C functions for tests. Loads
// replace the whole layout and keep the error text of the last failure. Plugging and unplugging
// run as a change passed to Reconfigure, while the end of a program puts the session's arrangement
// back directly. All three end with a valid main display chosen where one is drawn, and the last
// two let ApplyChanges settle the origins. The state reads take the system lock, copy values out,
// and give a fallback such as 0, -1 or null for an unknown display.
extern "C" const char qzx_system_release[];

using namespace qzx_quartz;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// Shared by all threads, so callers hold Lock() while they read or write it.
std::string &LastError() {
  static std::string error;
  return error;
}

int LoadText(const std::string &text) {
  Hold hold(Lock());
  Sys();  // the first use loads the default before the new layout replaces it
  std::string error;
  if (LoadLayoutText(text, error) == 0) {
    LastError().clear();
    return 0;
  }
  LastError() = error;
  return -1;
}

// Records a failure found before any parsing, so the running layout stays as it was; the -1 lets
// callers return the result directly.
int Refuse(const std::string &error) {
  Hold hold(Lock());
  LastError() = error;
  return -1;
}

// Reads at most one byte more than a layout may hold, so that an endless file stops there.
bool ReadLayoutFile(const char *path, std::string *text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // One byte over the limit makes an oversized file distinguishable: 4194305 bytes read means too
  // long, 4194304 is still allowed.
  text->assign(kMaxLayoutBytes + 1, '\0');
  in.read(&(*text)[0], static_cast<std::streamsize>(text->size()));
  // A file shorter than the buffer sets the eof and fail bits, which is the normal case here; only
  // the bad bit means a read error.
  if (in.bad()) return false;
  // Cuts the zero padding off, so a 200-byte file gives 200 characters and an empty file gives an
  // empty text and still true.
  text->resize(static_cast<size_t>(in.gcount()));
  return true;
}

// A cursor coordinate in whole points, held to the 32-bit range (0 for not a number).
int32_t WholePoints(float v) {
  if (!(v == v)) return 0;
  // Converting an out-of-range float to an integer is undefined, so both ends are caught first.
  // INT32_MAX has no exact float, hence the upper test against 2147483648.
  if (v <= -2147483648.0f) return INT32_MIN;
  if (v >= 2147483648.0f) return INT32_MAX;
  // Truncates toward zero: 12.9 gives 12 and -0.5 gives 0.
  return static_cast<int32_t>(v);
}

// The first drawn display in layout order, the new main when the main one goes.
uint32_t FirstDrawn() {
  for (const Display &d : Sys().displays)
    if (IsActive(d)) return d.id;
  return 0;
}

// Holds a display's running arrangement to the displays plugged in now: it mirrors none that
// is unplugged.
void DropUnpluggedMaster(Display &d) {
  // Changes only the running arrangement; the session and permanent ones keep their master.
  if (d.now.mirrorOf && !FindOnline(d.now.mirrorOf)) d.now.mirrorOf = 0;
}

// The main display is a drawn one: the first in layout order when it is not.
void KeepMainDrawn() {
  // The Find test comes first because mainID may be 0 or name no display. A main display that is
  // still drawn keeps its role even when it is not first in the layout.
  if (!Find(Sys().mainID) || !IsActive(*Find(Sys().mainID))) Sys().mainID = FirstDrawn();
}

}  // namespace

extern "C" {

int SimLoadDefaultLayout(void) { return LoadText(DefaultLayoutJSON()); }

int SimLoadLayoutJSON(const char *json) { return json ? LoadText(json) : Refuse("no layout text"); }

int SimLoadLayoutFile(const char *path) {
  std::string text;
  // The file is read before the system lock is taken, and a null path is caught before it reaches
  // the stream.
  if (!path || !ReadLayoutFile(path, &text))
    return Refuse(std::string("cannot read layout file ") + (path ? path : "(null)"));
  return LoadText(text);
}

const char *SimLastError(void) {
  // The copy keeps the returned pointer usable after the lock is released, even if another thread
  // then changes the shared text.
  static thread_local std::string copy;
  Hold hold(Lock());
  copy = LastError();
  return copy.c_str();
}

int SimUnplug(uint32_t displayID) {
  // With apply false the function only checks the request and must change nothing; the work is
  // done when apply is true.
  CGError err = Reconfigure([&](bool apply) {
    Display *d = FindOnline(displayID);
    if (!d) return kCGErrorIllegalArgument;
    bool wasMain = d->id == Sys().mainID;
    if (!apply) return kCGErrorSuccess;
    // Cleared before FirstDrawn runs, or the display being removed could be chosen as the new
    // main.
    d->plugged = false;
    EndCapture(*d);
    // Freed mirrors count as drawn again, so this precedes the choice of main. With B mirroring
    // the main display A and nothing else plugged in, unplugging A makes B the main; in the other
    // order FirstDrawn would find none and give 0.
    for (Display &o : Sys().displays)
      if (o.now.mirrorOf == d->id) o.now.mirrorOf = 0;
    if (wasMain) Sys().mainID = FirstDrawn();
    // No changes are requested; the call is for the normalising of origins after a display has
    // gone.
    ApplyChanges(kLevelNow, {});
    return kCGErrorSuccess;
  });
  return err == kCGErrorSuccess ? 0 : -1;
}

int SimPlug(uint32_t displayID) {
  CGError err = Reconfigure([&](bool apply) {
    Display *d = Find(displayID);
    if (!d || d->plugged) return kCGErrorIllegalArgument;
    if (!apply) return kCGErrorSuccess;
    // Set before KeepMainDrawn, so that a display returning to a system with none drawn can become
    // the main one. Otherwise the present main stays, even if the returning display held that role
    // before.
    d->plugged = true;
    DropUnpluggedMaster(*d);
    KeepMainDrawn();
    ApplyChanges(kLevelNow, {});
    return kCGErrorSuccess;
  });
  return err == kCGErrorSuccess ? 0 : -1;
}

int SimIsPlugged(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  return d ? (d->plugged ? 1 : 0) : -1;
}

void SimEndProgram(void) {
  Hold hold(Lock());
  System &s = Sys();
  for (Display &d : s.displays) d.now = d.session;
  s.mainID = s.sessionMainID;
  // The session's arrangement on the displays plugged in now: a hot plug is no program's change.
  for (Display &d : s.displays) DropUnpluggedMaster(d);
  // Follows the dropping of masters, since a display that still mirrors an unplugged one would not
  // count as drawn.
  KeepMainDrawn();
  ApplyChanges(kLevelNow, {});
}

void SimMoveMouse(int32_t dx, int32_t dy) {
  Hold hold(Lock());
  // The sum is made in unsigned arithmetic because signed overflow is undefined; it wraps, so
  // 2147483647 plus 1 reads as -2147483648.
  Sys().mouseDX = static_cast<int32_t>(static_cast<uint32_t>(Sys().mouseDX) + static_cast<uint32_t>(dx));
  Sys().mouseDY = static_cast<int32_t>(static_cast<uint32_t>(Sys().mouseDY) + static_cast<uint32_t>(dy));
  Sys().cursorX += static_cast<float>(dx);
  Sys().cursorY += static_cast<float>(dy);
}

const char *SimSystemVersion(void) { return qzx_system_release; }

long SimLiveCFObjects(void) { return QZXCFLiveObjectCount(); }

long SimLiveCFObjectsOfType(unsigned long typeID) { return QZXCFLiveObjectCountOfType(typeID); }

int SimCursorHideCount(void) {
  Hold hold(Lock());
  return Sys().hideCount;
}

int SimCursorPosition(int32_t *x, int32_t *y) {
  Hold hold(Lock());
  // Either output may be null when the caller wants only the other coordinate.
  if (x) *x = WholePoints(Sys().cursorX);
  if (y) *y = WholePoints(Sys().cursorY);
  return 0;
}

int SimIsCaptured(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = FindOnline(displayID);
  return d && d->captured ? 1 : 0;
}

// A result of 0 also fits a capture made without options; SimIsCaptured tells the two apart.
uint32_t SimCaptureOptions(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = FindOnline(displayID);
  return d && d->captured ? d->captureOptions : 0;
}

int SimIsBlackFilled(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = FindOnline(displayID);
  return d && d->captured && !(d->captureOptions & kCGCaptureNoFill) ? 1 : 0;
}

uint32_t SimShieldingWindowID(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = FindOnline(displayID);
  return d && d->captured ? d->shieldingID : 0;
}

// Uses Find, so an unplugged display of the layout still reports its mode; null outputs are
// skipped.
int SimCurrentModeSize(uint32_t displayID, int32_t *width, int32_t *height, int32_t *pixelWidth, int32_t *pixelHeight) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  if (!d) return -1;
  const Mode &m = d->mode();
  if (width) *width = static_cast<int32_t>(m.width);
  if (height) *height = static_cast<int32_t>(m.height);
  if (pixelWidth) *pixelWidth = static_cast<int32_t>(m.pixelWidth);
  if (pixelHeight) *pixelHeight = static_cast<int32_t>(m.pixelHeight);
  return 0;
}

int32_t SimCurrentModeID(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  return d ? d->mode().id : 0;
}

int SimFormula(uint32_t displayID, float values[9]) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  if (!d || !values) return -1;
  std::copy(d->formula, d->formula + 9, values);
  return 0;
}

const char *SimGammaFormula(uint32_t displayID) {
  static thread_local std::string text;
  Hold hold(Lock());
  const Display *d = Find(displayID);
  if (!d) return nullptr;
  text.clear();
  // Formatting as a float gives "2.2" for 2.2f rather than the longer digits of its double value.
  for (int i = 0; i < 9; ++i) text += (i ? ", " : "") + ShortestFloat(d->formula[i], true);
  return text.c_str();
}

uint32_t SimGammaTableSize(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  return d ? d->gammaSize : 0;
}

int SimGammaTable(uint32_t displayID, uint32_t index, float rgb[3]) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  // With a gammaSize of 256 the last valid index is 255.
  if (!d || !rgb || index >= d->gammaSize) return -1;
  for (int c = 0; c < 3; ++c) rgb[c] = EffectiveTable(*d, c)[index];
  return 0;
}

int SimGammaIsIdentity(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  if (!d) return 0;
  const float identity[9] = {0, 1, 1, 0, 1, 1, 0, 1, 1};
  for (int i = 0; i < 9; ++i)
    if (d->formula[i] != identity[i]) return 0;
  // The formula alone is not enough: a table that was set makes the answer 0, even if its values
  // form a straight ramp.
  return d->table[0].empty() ? 1 : 0;
}

// An unplugged or unknown display gives 0, the same value as a black pixel.
uint32_t SimFramebufferPixel(uint32_t displayID, uint32_t x, uint32_t y) {
  Hold hold(Lock());
  const Display *d = FindOnline(displayID);
  return d ? FramebufferPixel(*d, x, y) : 0;
}

uint32_t SimFramebufferPixelWidth(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = FindOnline(displayID);
  return d ? FramebufferWidth(*d) : 0;
}

uint32_t SimFramebufferPixelHeight(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = FindOnline(displayID);
  return d ? FramebufferHeight(*d) : 0;
}

uint32_t SimLastProbeOption(uint32_t service) {
  Hold hold(Lock());
  // Unlike FindByService this also matches unplugged displays, so a probe can still be read after
  // an unplug. The service is 0x5000 plus the unit: unit 3 answers to 0x5003.
  for (const Display &d : Sys().displays)
    if (d.service() == service) return d.lastProbe;
  return 0;
}

uint32_t SimRotationDegrees(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  return d ? d->rotation : 0;
}

int SimStereoEnabled(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  return d && d->now.stereo ? 1 : 0;
}

int SimCallbackCount(void) { return CallbackPairs(); }

int SimConfigurationLevel(void) {
  Hold hold(Lock());
  return Sys().lastCommitLevel;
}

int SimDisplayConfigurationLevel(uint32_t displayID) {
  Hold hold(Lock());
  const Display *d = Find(displayID);
  if (!d) return -1;
  auto same = [](const Arrangement &a, const Arrangement &b) {
    return a.x == b.x && a.y == b.y && a.mode == b.mode && a.mirrorOf == b.mirrorOf && a.stereo == b.stereo;
  };
  // Tested first so that the lowest level wins: if running differs from session and session from
  // permanent, the result is 0, not 1.
  if (!same(d->now, d->session)) return 0;
  if (!same(d->session, d->permanent)) return 1;
  return 2;
}

}  // extern "C"
