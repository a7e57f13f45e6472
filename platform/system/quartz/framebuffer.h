// The framebuffer picture of a display: a deterministic gradient with the display's unit
// number, black while the display is captured with fill.
#ifndef QZX_FRAMEBUFFER_H_
#define QZX_FRAMEBUFFER_H_

#include "sim_model.h"

namespace qzx_quartz {

uint32_t FramebufferWidth(const Display &d);  // pixels
uint32_t FramebufferHeight(const Display &d);
uint32_t FramebufferPixel(const Display &d, uint32_t x, uint32_t y);  // 0x00RRGGBB

}  // namespace qzx_quartz

#endif
