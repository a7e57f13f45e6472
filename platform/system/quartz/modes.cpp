// Display modes in both forms: the system-owned legacy dictionaries (built once per layout,
// stable until the next layout load) and the mode objects, and switching between modes.
#include "modes.h"

#include "cf/ownership.h"
#include "cg_types.h"
#include "events.h"
#include "placement.h"
#include "sim_log.h"

#include <IOKit/graphics/IOGraphicsTypes.h>

#include <cmath>
#include <cstdlib>

using namespace qzx_quartz;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// Depths other than 16 and 30 count as 8 bits a sample, which covers 8-bit indexed and 32-bit
// modes alike.
uint32_t BitsPerSample(uint32_t bpp) { return bpp == 16 ? 5 : bpp == 30 ? 10 : 8; }
// An indexed 8-bit pixel is one sample. Direct colour has three, so the spare bits of a 16-, 30-
// or 32-bit pixel are not counted.
uint32_t SamplesPerPixel(uint32_t bpp) { return bpp == 8 ? 1 : 3; }
uint32_t BytesPerPixel(uint32_t bpp) { return bpp == 16 ? 2 : bpp == 8 ? 1 : 4; }

// The dictionary must have been created with the CFType callbacks: it then retains key and number
// itself, and the two releases only drop the references made here.
void PutInt(CFMutableDictionaryRef dict, const char *key, int32_t value) {
  CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &value);
  CFDictionarySetValue(dict, k, n);
  CFRelease(n);
  CFRelease(k);
}

// Unlike the key, the value stays the caller's: the dictionary takes its own reference, so a
// caller that created the value must still release it.
void PutValue(CFMutableDictionaryRef dict, const char *key, CFTypeRef value) {
  CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFDictionarySetValue(dict, k, value);
  CFRelease(k);
}

// The caller gets the creation reference. The ID goes in under both "Mode" and "IODisplayModeID",
// the two keys ModeIndexOfDict looks for when it is handed a dictionary that is not one of the
// system's own.
CFDictionaryRef NewModeDict(const Mode &m) {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  PutInt(dict, "Width", static_cast<int32_t>(m.width));
  PutInt(dict, "Height", static_cast<int32_t>(m.height));
  PutInt(dict, "Mode", m.id);
  PutInt(dict, "BitsPerPixel", static_cast<int32_t>(m.bitsPerPixel));
  PutInt(dict, "BitsPerSample", static_cast<int32_t>(BitsPerSample(m.bitsPerPixel)));
  PutInt(dict, "SamplesPerPixel", static_cast<int32_t>(SamplesPerPixel(m.bitsPerPixel)));
  CFNumberRef rate = CFNumberCreate(nullptr, kCFNumberDoubleType, &m.refresh);
  PutValue(dict, "RefreshRate", rate);
  CFRelease(rate);
  PutValue(dict, "UsableForDesktopGUI", m.usable ? kCFBooleanTrue : kCFBooleanFalse);
  // The flags are stored as a signed number with the same bits, so a set top bit reads back as a
  // negative value.
  PutInt(dict, "IOFlags", static_cast<int32_t>(m.ioFlags));
  // The row length follows the pixel width, not the width in points: a mode 1280 wide with 2560
  // pixels at 32 bits gives 2560 * 4 = 10240 bytes.
  PutInt(dict, "kCGDisplayBytesPerRow", static_cast<int32_t>(m.pixelWidth * BytesPerPixel(m.bitsPerPixel)));
  PutInt(dict, "IODisplayModeID", m.id);
  // These four keys exist only when their flag is set. HasKey relies on that, since it tests for
  // the key and does not look at the value.
  if (m.ioFlags & kDisplayModeSafeFlag) PutValue(dict, "kCGDisplayModeIsSafeForHardware", kCFBooleanTrue);
  if (m.ioFlags & kDisplayModeInterlacedFlag) PutValue(dict, "kCGDisplayModeIsInterlaced", kCFBooleanTrue);
  if (m.ioFlags & kDisplayModeStretchedFlag) PutValue(dict, "kCGDisplayModeIsStretched", kCFBooleanTrue);
  if (m.ioFlags & kDisplayModeTelevisionFlag) PutValue(dict, "kCGDisplayModeIsTelevisionOutput", kCFBooleanTrue);
  return dict;
}

// A number of the dictionary as a 32-bit integer; false when absent or not a number.
bool GetInt(CFDictionaryRef dict, const char *key, int32_t *out) {
  CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFTypeRef v = CFDictionaryGetValue(dict, k);
  CFRelease(k);
  if (!v || CFGetTypeID(v) != CFNumberGetTypeID()) return false;
  // Reading as a double accepts integer and floating-point numbers alike; a fraction is cut off,
  // so 1024.7 gives 1024.
  double d = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(v), kCFNumberDoubleType, &d);
  // The range is checked before the cast because converting an out-of-range double to an integer
  // is undefined. Written as a negated test, it turns away NaN too.
  if (!(d >= INT32_MIN && d <= INT32_MAX)) return false;
  *out = static_cast<int32_t>(d);
  return true;
}

bool HasKey(const Mode &m, CFStringRef key) { return key && m.dict && CFDictionaryGetValue(m.dict, key) != nullptr; }

// Best mode: the smallest mode of the depth at least as large as asked (nearest refresh
// rate when one is asked), else the same at the next larger depth, else the current mode.
const Mode *BestMode(const Display &d, size_t bpp, size_t width, size_t height, double refresh, CFStringRef property) {
  const Mode *best = nullptr;
  // Orders candidates by depth, then area, then distance from the wanted rate. For 1000 x 700, a
  // 1024 x 768 mode (786432) beats 1280 x 720 (921600) of the same depth, whatever their rates.
  auto better = [&](const Mode &m) {
    if (!best) return true;
    if (m.bitsPerPixel != best->bitsPerPixel) return m.bitsPerPixel < best->bitsPerPixel;
    double a = double(m.width) * m.height, b = double(best->width) * best->height;
    if (a != b) return a < b;
    // A negative rate means none was asked for, and then the first of equal modes stays. The
    // strict comparison also keeps the earlier mode when two rates are equally near.
    return refresh >= 0 && std::fabs(m.refresh - refresh) < std::fabs(best->refresh - refresh);
  };
  for (const Mode &m : d.modes) {
    // Width and height are compared in points, and each must reach the request by itself; a large
    // area does not make up for a short side.
    if (m.bitsPerPixel < bpp || m.width < width || m.height < height) continue;
    if (property && !HasKey(m, property)) continue;
    if (better(m)) best = &m;
  }
  // The fallback need not meet the size, depth or property asked for; callers learn about size and
  // depth from exactMatch.
  return best ? best : &d.mode();
}

CFDictionaryRef Best(CGDirectDisplayID display, size_t bpp, size_t width, size_t height, double refresh,
                     CFStringRef property, boolean_t *exactMatch) {
  // Cleared before the lookup, so the caller reads a defined value even when the display is not
  // online.
  if (exactMatch) *exactMatch = 0;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  if (!d) return nullptr;
  const Mode *m = BestMode(*d, bpp, width, height, refresh, property);
  // Only size and depth decide an exact match; a different refresh rate still counts as exact.
  if (exactMatch) *exactMatch = (m->width == width && m->height == height && m->bitsPerPixel == bpp) ? 1 : 0;
  // The dictionary is lent, not retained for the caller: it belongs to the mode and lasts until
  // FreeModeObjects.
  return m->dict;
}

// Switches a display to one of its modes, with the notifications, keeping the desktop without
// gaps or overlaps; the current mode is no change.
CGError SwitchMode(CGDirectDisplayID display, const std::function<long(const Display &)> &pick) {
  {
    // This first look settles bad requests and the mode already in use before any reconfiguration
    // starts, so neither reaches Reconfigure.
    Hold hold(Lock());
    const Display *d = FindOnline(display);
    long index = d ? pick(*d) : -1;
    if (index < 0) return kCGErrorIllegalArgument;
    if (static_cast<size_t>(index) == d->now.mode) return kCGErrorSuccess;
  }
  // The lock taken above has been given up by now, so the display and the index are looked up
  // afresh instead of being carried over. With apply false the callback only checks and changes
  // nothing.
  return Reconfigure([&](bool apply) {
    Display *d = FindOnline(display);
    if (!d) return kCGErrorIllegalArgument;
    long index = pick(*d);
    if (index < 0) return kCGErrorIllegalArgument;
    if (apply) {
      // The mode must be set before ApplyChanges, which takes each display's size from it. With a
      // main display going from 1920 to 1280 wide, a right-hand neighbour at (1920, 0) moves to
      // (1280, 0).
      d->now.mode = static_cast<size_t>(index);
      ApplyChanges(kLevelNow, {});  // the other displays close up to the new size
    }
    return kCGErrorSuccess;
  });
}

}  // namespace

namespace qzx_quartz {

// Each dictionary ends up with two references, one from its creation kept in the mode and one from
// the array. Marking waits until the array is filled, so that both are there. Calling this again
// without FreeModeObjects would overwrite the pointers and leak the old objects.
void BuildModeObjects(Display &d) {
  CFMutableArrayRef list = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (Mode &m : d.modes) {
    m.dict = NewModeDict(m);
    CFArrayAppendValue(list, m.dict);
  }
  d.modeArray = list;
  // The mode's reference and the list's are the system's own: a borrower may not release them.
  for (Mode &m : d.modes) qzx_cf::MarkSystemOwned(m.dict);
  qzx_cf::MarkSystemOwned(d.modeArray);
}

// The pointers are cleared so that HasKey and the identity test in ModeIndexOfDict cannot meet a
// stale address.
void FreeModeObjects(Display &d) {
  for (Mode &m : d.modes) {
    qzx_cf::ReleaseSystemOwned(m.dict);
    m.dict = nullptr;
  }
  qzx_cf::ReleaseSystemOwned(d.modeArray);
  d.modeArray = nullptr;
}

// Tries identity first, then the ID, then size and depth, so a dictionary the caller copied or
// built also finds its mode. The null test must come before CFGetTypeID, which does not accept
// null.
long ModeIndexOfDict(const Display &d, CFDictionaryRef dict) {
  if (!dict || CFGetTypeID(dict) != CFDictionaryGetTypeID()) return -1;
  for (size_t i = 0; i < d.modes.size(); ++i)
    if (d.modes[i].dict == dict) return static_cast<long>(i);
  int32_t id;
  if (GetInt(dict, "IODisplayModeID", &id) || GetInt(dict, "Mode", &id)) {
    for (size_t i = 0; i < d.modes.size(); ++i)
      if (d.modes[i].id == id) return static_cast<long>(i);
    // An ID that is present but unknown ends the search; size and depth are not tried as a
    // substitute.
    return -1;
  }
  int32_t w, h, bpp;
  if (!GetInt(dict, "Width", &w) || !GetInt(dict, "Height", &h)) return -1;
  // Width and height are required, but a missing depth counts as 32. A dictionary with just 1024
  // and 768 finds the first 1024 x 768 mode of 32 bits.
  if (!GetInt(dict, "BitsPerPixel", &bpp)) bpp = 32;
  for (size_t i = 0; i < d.modes.size(); ++i) {
    const Mode &m = d.modes[i];
    if (int32_t(m.width) == w && int32_t(m.height) == h && int32_t(m.bitsPerPixel) == bpp) return static_cast<long>(i);
  }
  return -1;
}

// The display is compared as well as the mode ID, so an equal ID on another display does not
// match.
long ModeIndexOfObject(const Display &d, CGDisplayModeRef mode) {
  auto *r = RecordOf<ModeRec>(mode, kMode);
  if (!r || r->display != d.id) return -1;
  for (size_t i = 0; i < d.modes.size(); ++i)
    if (d.modes[i].id == r->mode.id) return static_cast<long>(i);
  return -1;
}

// Gives a constant string that nobody frees; depths not listed count as 32-bit direct colour, in
// line with BytesPerPixel.
const char *PixelEncoding(uint32_t bpp) {
  switch (bpp) {
    case 16: return IO16BitDirectPixels;
    case 8: return IO8BitIndexedPixels;
    case 30: return kIO30BitDirectPixels;
    default: return IO32BitDirectPixels;
  }
}

}  // namespace qzx_quartz

extern "C" {

CFArrayRef CGDisplayAvailableModes(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  Hold hold(Lock());
  // The caller does not own the result of this function, so the empty answer too must be an array
  // the system keeps.
  if (TakeEmpty(__func__)) return Sys().emptyModeArray;
  const Display *d = FindOnline(display);
  return d ? d->modeArray : nullptr;
}

CFDictionaryRef CGDisplayCurrentMode(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  // Lent like the array above, and the same object as that mode's entry there, so callers may
  // compare the pointers.
  return d ? d->mode().dict : nullptr;
}

CFDictionaryRef CGDisplayBestModeForParameters(CGDirectDisplayID display, size_t bitsPerPixel, size_t width,
                                               size_t height, boolean_t *exactMatch) {
  QZX_CALL(display, bitsPerPixel, width, height, static_cast<const void *>(exactMatch));
  int32_t code;
  if (QZX_FAULT(code)) {
    // The early return skips Best, so the flag has to be cleared here as well.
    if (exactMatch) *exactMatch = 0;
    return nullptr;
  }
  // The rate -1.0 switches off the refresh comparison in BestMode.
  return Best(display, bitsPerPixel, width, height, -1.0, nullptr, exactMatch);
}

CFDictionaryRef CGDisplayBestModeForParametersAndRefreshRate(CGDirectDisplayID display, size_t bitsPerPixel,
                                                             size_t width, size_t height, CGRefreshRate refreshRate,
                                                             boolean_t *exactMatch) {
  QZX_CALL(display, bitsPerPixel, width, height, refreshRate, static_cast<const void *>(exactMatch));
  int32_t code;
  if (QZX_FAULT(code)) {
    if (exactMatch) *exactMatch = 0;
    return nullptr;
  }
  return Best(display, bitsPerPixel, width, height, refreshRate, nullptr, exactMatch);
}

CFDictionaryRef CGDisplayBestModeForParametersAndRefreshRateWithProperty(CGDirectDisplayID display, size_t bitsPerPixel,
                                                                         size_t width, size_t height,
                                                                         CGRefreshRate refreshRate,
                                                                         CFStringRef property, boolean_t *exactMatch) {
  QZX_CALL(display, bitsPerPixel, width, height, refreshRate, CFArg{property}, static_cast<const void *>(exactMatch));
  int32_t code;
  if (QZX_FAULT(code)) {
    if (exactMatch) *exactMatch = 0;
    return nullptr;
  }
  // A property that is not a string is dropped, and the search goes on as if none had been given.
  if (property && CFGetTypeID(property) != CFStringGetTypeID()) property = nullptr;
  return Best(display, bitsPerPixel, width, height, refreshRate, property, exactMatch);
}

CGError CGDisplaySwitchToMode(CGDirectDisplayID display, CFDictionaryRef mode) {
  QZX_CALL(display, CFArg{mode});
  int32_t code;
  if (QZX_FAULT(code)) return code;
  // The lambda may run twice, before and during the reconfiguration, so it searches the display it
  // is given each time and keeps no index.
  return SwitchMode(display, [&](const Display &d) { return ModeIndexOfDict(d, mode); });
}

CFArrayRef CGDisplayCopyAllDisplayModes(CGDirectDisplayID display, CFDictionaryRef options) {
  QZX_CALL(display, CFArg{options});
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  Hold hold(Lock());
  // Here the caller owns the result and will release it, so the empty answer is a new array and
  // not the shared one.
  if (TakeEmpty(__func__)) return CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  const Display *d = FindOnline(display);
  if (!d) return nullptr;
  CFMutableArrayRef list = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  for (const Mode &m : d->modes) {
    CGDisplayModeRef obj = NewModeObject(d->id, m);
    CFArrayAppendValue(list, obj);
    // The array holds its own reference, so releasing the array later frees the mode objects with
    // it unless someone else retained them.
    CFRelease(obj);
  }
  return list;
}

CGDisplayModeRef CGDisplayCopyDisplayMode(CGDirectDisplayID display) {
  QZX_CALL(display);
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  // The new object belongs to the caller, who must release it, unlike the dictionary from
  // CGDisplayCurrentMode.
  return d ? NewModeObject(d->id, d->mode()) : nullptr;
}

CGError CGDisplaySetDisplayMode(CGDirectDisplayID display, CGDisplayModeRef mode, CFDictionaryRef options) {
  QZX_CALL(display, CFArg{mode}, CFArg{options});
  int32_t code;
  if (QZX_FAULT(code)) return code;
  // Takes the same path as the legacy switch; only the way the mode is found differs. The options
  // have no influence on the switch.
  return SwitchMode(display, [&](const Display &d) { return ModeIndexOfObject(d, mode); });
}

}  // extern "C"

// One accessor of a mode object: the default for null or under a fault.
#define QZX_MODE_GETTER(Type, Name, def, expr)         \
  Type Name(CGDisplayModeRef mode) {                   \
    QZX_CALL(CFArg{mode});                             \
    int32_t code;                                      \
    if (QZX_FAULT(code)) return def;                   \
    const ModeRec *r = RecordOf<ModeRec>(mode, kMode); \
    return r ? static_cast<Type>(expr) : def;          \
  }

extern "C" {

// The last argument is an expression over r, the record the macro declares, and is evaluated only
// when r is not null.
QZX_MODE_GETTER(size_t, CGDisplayModeGetWidth, 0, r->mode.width)
QZX_MODE_GETTER(size_t, CGDisplayModeGetHeight, 0, r->mode.height)
QZX_MODE_GETTER(size_t, CGDisplayModeGetPixelWidth, 0, r->mode.pixelWidth)
QZX_MODE_GETTER(size_t, CGDisplayModeGetPixelHeight, 0, r->mode.pixelHeight)
QZX_MODE_GETTER(double, CGDisplayModeGetRefreshRate, 0.0, r->mode.refresh)
QZX_MODE_GETTER(uint32_t, CGDisplayModeGetIOFlags, 0, r->mode.ioFlags)
QZX_MODE_GETTER(int32_t, CGDisplayModeGetIODisplayModeID, 0, r->mode.id)
QZX_MODE_GETTER(bool, CGDisplayModeIsUsableForDesktopGUI, false, r->mode.usable)

CFStringRef CGDisplayModeCopyPixelEncoding(CGDisplayModeRef mode) {
  QZX_CALL(CFArg{mode});
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  const ModeRec *r = RecordOf<ModeRec>(mode, kMode);
  // A new string is made on each call, and the caller must release it.
  return r ? CFStringCreateWithCString(nullptr, PixelEncoding(r->mode.bitsPerPixel), kCFStringEncodingUTF8) : nullptr;
}

}  // extern "C"
