// The embedded default layout: a HiDPI built-in panel (main), a 27-inch display to its right,
// a projector in a hardware mirror of the panel, and an asleep spare display to the left.
#include "sim_model.h"

namespace qzx_quartz {

// Supplies the built-in display arrangement as JSON text. The entries depend on each other: the
// projector's mirrorOf must equal the panel's id, and the origins follow from the current mode
// sizes. The second display starts at x 1440, where the 1440-wide panel ends, and its y of -270
// centres 1440 rows against 900, as (900 - 1440) / 2 = -270. The spare is 1280 wide and starts at
// -1280, so it ends at the panel's left edge.
const char *DefaultLayoutJSON() {
  // The raw string needs no escapes for its quotes, and the literal has static storage, so the
  // caller must not free it. Some numbers, such as the id 2587565061 and the serial 2147483649,
  // exceed a signed 32-bit integer and have to be read as unsigned or wider.
  return R"JSON({
  "displays": [
    { "id": 69733382, "name": "Color LCD", "main": true, "builtin": true,
      "origin": [0, 0], "vendor": 1552, "model": 41001, "serial": 0, "unit": 0, "openGLMask": 1,
      "sizeMM": [330.0, 206.0], "gammaTableSize": 1024, "colorSpace": "Color LCD",
      "modes": [
        { "width": 1440, "height": 900, "pixelWidth": 2880, "pixelHeight": 1800, "refresh": 0, "current": true },
        { "width": 1680, "height": 1050, "pixelWidth": 3360, "pixelHeight": 2100, "refresh": 0 },
        { "width": 1280, "height": 800, "pixelWidth": 2560, "pixelHeight": 1600, "refresh": 0 },
        { "width": 1024, "height": 640, "pixelWidth": 2048, "pixelHeight": 1280, "refresh": 0 },
        { "width": 2880, "height": 1800, "refresh": 0, "native": true }
      ] },
    { "id": 2587565061, "name": "Studio 27",
      "origin": [1440, -270], "vendor": 4268, "model": 41156, "serial": 2147483649, "unit": 1, "openGLMask": 2,
      "sizeMM": [596.7, 335.6], "gammaTableSize": 256,
      "modes": [
        { "width": 2560, "height": 1440, "refresh": 60, "current": true, "native": true },
        { "width": 2560, "height": 1440, "refresh": 59.94 },
        { "width": 1920, "height": 1080, "refresh": 60 },
        { "width": 1280, "height": 720, "refresh": 60 },
        { "width": 1024, "height": 768, "refresh": 60 },
        { "width": 640, "height": 480, "refresh": 60, "bitsPerPixel": 16 }
      ] },
    { "id": 992612368, "name": "Projector", "mirrorOf": 69733382, "digital": false,
      "origin": [0, 0], "vendor": 19777, "model": 1815, "serial": 305419896, "unit": 2, "openGLMask": 4,
      "sizeMM": [0, 0], "gammaTableSize": 256, "stereoCapable": true,
      "modes": [
        { "width": 1440, "height": 900, "refresh": 60, "current": true },
        { "width": 1280, "height": 800, "refresh": 60 },
        { "width": 1024, "height": 768, "refresh": 60 },
        { "width": 720, "height": 480, "refresh": 60, "interlaced": true, "television": true }
      ] },
    { "id": 41137, "name": "Spare", "asleep": true,
      "origin": [-1280, 0], "vendor": 1552, "model": 37376, "serial": 7, "unit": 3, "openGLMask": 8,
      "sizeMM": [376.3, 301.0], "gammaTableSize": 256,
      "modes": [
        { "width": 1280, "height": 1024, "refresh": 60, "current": true },
        { "width": 1024, "height": 768, "refresh": 75 }
      ] }
  ]
})JSON";
}

}  // namespace qzx_quartz
