// The IOKit display calls: a framebuffer probe that applies a new transform (rotation), and
// the display information dictionary.
#include "events.h"
#include "placement.h"
#include "sim_log.h"
#include "sim_model.h"

#include <IOKit/graphics/IOGraphicsLib.h>

using namespace qzx_quartz;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// Degrees clockwise of a transform, or -1 for a transform no display supports.
int Degrees(uint32_t transform) {
  // The whole value must match one of the four rotations; a transform with any other bits falls to
  // -1, which the probe reports as unsupported.
  switch (transform) {
    case kIOScaleRotate0: return 0;
    case kIOScaleRotate90: return 90;
    case kIOScaleRotate180: return 180;
    case kIOScaleRotate270: return 270;
    default: return -1;
  }
}

// A 32-bit CFNumber, as IOKit gives its 32-bit registry numbers: the bits of the value, so a
// serial number of 2^31 or more reads as a negative SInt32.
void SetNumber(CFMutableDictionaryRef dict, const char *key, uint32_t value) {
  CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  int32_t v32 = static_cast<int32_t>(value);
  CFNumberRef n = CFNumberCreate(nullptr, kCFNumberSInt32Type, &v32);
  // The dictionary retains both the key and the number, so the references created here are
  // released afterwards.
  CFDictionarySetValue(dict, k, n);
  CFRelease(n);
  CFRelease(k);
}

// The caller keeps its own reference to value and must release it if it created it; only the key
// is released here.
void SetValue(CFMutableDictionaryRef dict, const char *key, CFTypeRef value) {
  CFStringRef k = CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8);
  CFDictionarySetValue(dict, k, value);
  CFRelease(k);
}

void SetString(CFMutableDictionaryRef dict, const char *key, const std::string &text) {
  CFStringRef s = CFStringCreateWithCString(nullptr, text.c_str(), kCFStringEncodingUTF8);
  SetValue(dict, key, s);
  CFRelease(s);
}

CFMutableDictionaryRef NewDict() {
  // A capacity of 0 sets no limit, and the CFType callbacks make the dictionary retain what is put
  // in, which the setters above rely on.
  return CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
}

// A 128-byte EDID block of the display: header, vendor, product, serial, date, size, checksum.
CFDataRef NewEDID(const Display &d) {
  // The bytes not listed start as zero, so fields that are not filled in below read as 0.
  UInt8 e[128] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
  // The vendor is stored high byte first, while the model and serial go low byte first: model
  // 0x1234 becomes 34 12.
  e[8] = static_cast<UInt8>(d.vendor >> 8);
  e[9] = static_cast<UInt8>(d.vendor);
  e[10] = static_cast<UInt8>(d.model);
  e[11] = static_cast<UInt8>(d.model >> 8);
  for (int i = 0; i < 4; ++i) e[12 + i] = static_cast<UInt8>(d.serial >> (8 * i));
  e[16] = static_cast<UInt8>(d.week);
  // The year is kept as an offset from 1990, so 2012 is stored as 22; earlier years become 0.
  e[17] = static_cast<UInt8>(d.year > 1990 ? d.year - 1990 : 0);
  e[18] = 1;
  e[19] = 4;
  e[20] = d.digital ? 0x80 : 0x00;
  // Millimetres are rounded to whole centimetres, 597 becoming 60. The layout's limit of 2550 mm
  // keeps the result within one byte.
  e[21] = static_cast<UInt8>(d.widthMM / 10 + 0.5f);
  e[22] = static_cast<UInt8>(d.heightMM / 10 + 0.5f);
  unsigned sum = 0;
  for (int i = 0; i < 127; ++i) sum += e[i];
  // The last byte brings the sum of all 128 to a multiple of 256: a sum of 1000 leaves 232, so it
  // is 24. The outer remainder turns 256 into 0.
  e[127] = static_cast<UInt8>((256 - sum % 256) % 256);
  return CFDataCreate(nullptr, e, sizeof e);
}

// The caller owns the returned dictionary and must release it.
CFDictionaryRef NewInfo(const Display &d, IOOptionBits options) {
  CFMutableDictionaryRef info = NewDict();
  SetNumber(info, kDisplayVendorID, d.vendor);
  SetNumber(info, kDisplayProductID, d.model);
  SetNumber(info, kDisplaySerialNumber, d.serial);
  SetString(info, kIODisplayLocationKey, "IOService:/IOResources/IODisplayWrangler/display" + std::to_string(d.unit));
  // A matching request needs only the fields that identify the display, so it stops here.
  if (options & kIODisplayMatchingInfo) return info;
  SetNumber(info, kDisplayWeekOfManufacture, d.week);
  SetNumber(info, kDisplayYearOfManufacture, d.year);
  SetNumber(info, kDisplayHorizontalImageSize, static_cast<uint32_t>(d.widthMM + 0.5f));
  SetNumber(info, kDisplayVerticalImageSize, static_cast<uint32_t>(d.heightMM + 0.5f));
  SetString(info, kDisplaySerialString, d.serialString);
  CFMutableDictionaryRef names = NewDict();
  SetString(names, "en_US", d.name);
  SetValue(info, kDisplayProductName, names);
  CFRelease(names);
  CFDataRef edid = NewEDID(d);
  SetValue(info, kIODisplayEDIDKey, edid);
  CFRelease(edid);
  SetValue(info, kIODisplayHasBacklightKey, d.builtin ? kCFBooleanTrue : kCFBooleanFalse);
  SetValue(info, kIODisplayIsDigitalKey, d.digital ? kCFBooleanTrue : kCFBooleanFalse);
  return info;
}

}  // namespace

extern "C" {

kern_return_t IOServiceRequestProbe(io_service_t service, uint32_t options) {
  QZX_CALL(service, options);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  // Kept apart from the CGError given to Reconfigure, because some of those errors only stop the
  // change and are no failure of the probe.
  IOReturn result = kIOReturnSuccess;
  Reconfigure([&](bool apply) -> CGError {
    // Looked up afresh in each pass: the begin callbacks run between the two without the lock and
    // may change the system.
    Display *d = FindByService(service);
    if (!d) {
      result = kIOReturnBadArgument;
      return kCGErrorIllegalArgument;
    }
    // Recorded in the checking pass only, so once per call, and also for probes that change
    // nothing.
    if (!apply) d->lastProbe = options;
    // Without a transform request the error ends Reconfigure before any callback runs, yet the
    // caller still gets success.
    if (!(options & kIOFBSetTransform)) return kCGErrorCannotComplete;
    // The transform travels in the upper 16 bits of the options.
    int degrees = Degrees(options >> 16);
    if (degrees < 0) {
      result = kIOReturnUnsupported;
      return kCGErrorRangeCheck;
    }
    // Turning to the current rotation is likewise a success without notifications.
    if (static_cast<uint32_t>(degrees) == d->rotation) return kCGErrorCannotComplete;
    if (apply) {
      d->rotation = static_cast<uint32_t>(degrees);
      ApplyChanges(kLevelNow, {});  // the other displays close up to the turned one
    }
    return kCGErrorSuccess;
  });
  return result;
}

CFDictionaryRef IODisplayCreateInfoDictionary(io_service_t framebuffer, IOOptionBits options) {
  QZX_CALL(framebuffer, options);
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  // The lock is held until the dictionary is built, since NewInfo reads the display in place.
  Hold hold(Lock());
  const Display *d = FindByService(framebuffer);
  return d ? NewInfo(*d, options) : nullptr;
}

}  // extern "C"
