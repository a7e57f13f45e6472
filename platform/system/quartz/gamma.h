// Gamma state of a display: the formula, or a table set by the program, resampled to the
// display's own table size.
#ifndef QZX_GAMMA_H_
#define QZX_GAMMA_H_

#include "sim_model.h"

namespace qzx_quartz {

// Whether one channel's min, max and gamma are in the range the formula setter takes.
bool FormulaInRange(float mn, float mx, float gamma);
// The display's effective table of one channel (0 red, 1 green, 2 blue), gammaSize entries.
std::vector<float> EffectiveTable(const Display &d, int channel);
void ResetGamma(Display &d);

}  // namespace qzx_quartz

#endif
