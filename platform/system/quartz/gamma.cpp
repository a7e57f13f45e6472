// Gamma transfer by formula and by table. Tables of any size are resampled linearly to the
// display's table size when set, and to the caller's capacity when read back with less room.
#include "gamma.h"

#include "sim_log.h"

#include <cmath>

using namespace qzx_quartz;

namespace {

using Hold = std::lock_guard<std::recursive_mutex>;

// Linear resampling of n source samples to m samples (end points kept).
std::vector<float> Resample(const float *src, size_t n, size_t m) {
  // Source and output share their end points, so output i sits at i * (n - 1) / (m - 1) in source
  // positions. Three samples stretched to five are read at 0, 0.5, 1, 1.5 and 2.
  std::vector<float> out(m);
  for (size_t i = 0; i < m; ++i) {
    // A single output sample would divide by zero and a single source sample has nothing to
    // interpolate, so both read position 0: the first sample, or the only one repeated m times.
    double pos = (m == 1 || n == 1) ? 0.0 : double(i) * double(n - 1) / double(m - 1);
    size_t k = static_cast<size_t>(pos);
    // At the last source sample there is no src[k + 1] to blend with, so it is copied as it is. n
    // must be at least 1, since n - 1 is unsigned.
    if (k >= n - 1) {
      out[i] = src[n - 1];
      continue;
    }
    double f = pos - double(k);
    out[i] = static_cast<float>(src[k] + (src[k + 1] - src[k]) * f);
  }
  return out;
}

// The negated comparison also refuses a NaN, for which both tests are false.
bool TableInRange(const float *t, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i)
    if (!(t[i] >= 0 && t[i] <= 1)) return false;
  return true;
}

// The checks both table setters make: a known display and three tables of at least one
// sample. Any number of samples is taken; they are resampled to the display's table size.
CGError CheckTables(const Display *d, uint32_t n, const void *red, const void *green, const void *blue) {
  // The display is tested here as well, so the setters may pass a failed lookup straight in and
  // dereference d only after success.
  if (!d || !red || !green || !blue || n == 0) return kCGErrorIllegalArgument;
  return kCGErrorSuccess;
}

// Stores three tables of n samples each on the display.
void StoreTables(Display &d, const float *const tables[3], uint32_t n) {
  // Each stored table has exactly gammaSize entries whatever n was. Being non-empty, it takes
  // precedence over the formula in EffectiveTable.
  for (int c = 0; c < 3; ++c) d.table[c] = Resample(tables[c], n, d.gammaSize);
}

}  // namespace

namespace qzx_quartz {

bool FormulaInRange(float mn, float mx, float gamma) {
  // Written as positive tests, so a NaN in any of the three fails. The minimum must lie strictly
  // below the maximum, which rules out flat and inverted ramps.
  return gamma > 0 && mn >= 0 && mn < 1 && mx > 0 && mx <= 1 && mx > mn;
}

std::vector<float> EffectiveTable(const Display &d, int channel) {
  // An empty table means that none was set, and the formula rules instead.
  if (!d.table[channel].empty()) return d.table[channel];
  // The formula holds min, max and gamma for red, then green, then blue, so blue starts at index
  // 6.
  const float *f = d.formula + 3 * channel;
  std::vector<float> out(d.gammaSize);
  for (uint32_t i = 0; i < d.gammaSize; ++i) {
    // x runs from 0 to 1 inclusive. The layout parser refuses a gammaSize below 2, which keeps the
    // divisor above zero.
    double x = double(i) / double(d.gammaSize - 1);
    // The value is min + (max - min) * x^gamma: with min 0, max 1 and gamma 2, an x of 0.5 gives
    // 0.25.
    out[i] = static_cast<float>(f[0] + (f[1] - f[0]) * std::pow(x, double(f[2])));
  }
  return out;
}

// Min 0, max 1 and gamma 1 make a straight ramp. The tables must be cleared too, or EffectiveTable
// would go on returning them.
void ResetGamma(Display &d) {
  const float identity[9] = {0, 1, 1, 0, 1, 1, 0, 1, 1};
  std::copy(identity, identity + 9, d.formula);
  for (auto &t : d.table) t.clear();
}

}  // namespace qzx_quartz

extern "C" {

CGError CGSetDisplayTransferByFormula(CGDirectDisplayID display, CGGammaValue redMin, CGGammaValue redMax,
                                      CGGammaValue redGamma, CGGammaValue greenMin, CGGammaValue greenMax,
                                      CGGammaValue greenGamma, CGGammaValue blueMin, CGGammaValue blueMax,
                                      CGGammaValue blueGamma) {
  QZX_CALL(display, redMin, redMax, redGamma, greenMin, greenMax, greenGamma, blueMin, blueMax, blueGamma);
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  Display *d = FindOnline(display);
  if (!d) return kCGErrorIllegalArgument;
  const float v[9] = {redMin, redMax, redGamma, greenMin, greenMax, greenGamma, blueMin, blueMax, blueGamma};
  // All three channels are checked before anything is stored, so a refused call leaves the
  // previous formula and tables in force.
  for (int c = 0; c < 3; ++c)
    if (!FormulaInRange(v[3 * c], v[3 * c + 1], v[3 * c + 2])) return kCGErrorRangeCheck;
  std::copy(v, v + 9, d->formula);
  // A table set earlier would otherwise still hide the new formula.
  for (auto &t : d->table) t.clear();
  return kCGErrorSuccess;
}

CGError CGGetDisplayTransferByFormula(CGDirectDisplayID display, CGGammaValue *redMin, CGGammaValue *redMax,
                                      CGGammaValue *redGamma, CGGammaValue *greenMin, CGGammaValue *greenMax,
                                      CGGammaValue *greenGamma, CGGammaValue *blueMin, CGGammaValue *blueMax,
                                      CGGammaValue *blueGamma) {
  QZX_CALL(display, static_cast<const void *>(redMin), static_cast<const void *>(redMax),
           static_cast<const void *>(redGamma), static_cast<const void *>(greenMin),
           static_cast<const void *>(greenMax), static_cast<const void *>(greenGamma),
           static_cast<const void *>(blueMin), static_cast<const void *>(blueMax),
           static_cast<const void *>(blueGamma));
  int32_t code;
  if (QZX_FAULT(code)) return code;
  CGGammaValue *out[9] = {redMin, redMax, redGamma, greenMin, greenMax, greenGamma, blueMin, blueMax, blueGamma};
  // Every pointer is checked before the first write, so a refused call fills none of them.
  for (CGGammaValue *p : out)
    if (!p) return kCGErrorIllegalArgument;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  if (!d) return kCGErrorIllegalArgument;
  // This is the stored formula even while a table is in force, because the table setters leave the
  // formula as it was.
  for (int i = 0; i < 9; ++i) *out[i] = d->formula[i];
  return kCGErrorSuccess;
}

CGError CGSetDisplayTransferByTable(CGDirectDisplayID display, uint32_t tableSize, const CGGammaValue *redTable,
                                    const CGGammaValue *greenTable, const CGGammaValue *blueTable) {
  QZX_CALL(display, tableSize, static_cast<const void *>(redTable), static_cast<const void *>(greenTable),
           static_cast<const void *>(blueTable));
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  Display *d = FindOnline(display);
  CGError err = CheckTables(d, tableSize, redTable, greenTable, blueTable);
  if (err != kCGErrorSuccess) return err;
  const float *const tables[3] = {redTable, greenTable, blueTable};
  // All three tables pass before StoreTables replaces the first, so no display ends up with a mix
  // of old and new channels.
  for (const float *t : tables)
    if (!TableInRange(t, tableSize)) return kCGErrorRangeCheck;
  StoreTables(*d, tables, tableSize);
  return kCGErrorSuccess;
}

CGError CGSetDisplayTransferByByteTable(CGDirectDisplayID display, uint32_t tableSize, const uint8_t *redTable,
                                        const uint8_t *greenTable, const uint8_t *blueTable) {
  QZX_CALL(display, tableSize, static_cast<const void *>(redTable), static_cast<const void *>(greenTable),
           static_cast<const void *>(blueTable));
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  Display *d = FindOnline(display);
  CGError err = CheckTables(d, tableSize, redTable, greenTable, blueTable);
  if (err != kCGErrorSuccess) return err;
  std::vector<float> conv[3];
  const uint8_t *const bytes[3] = {redTable, greenTable, blueTable};
  // Dividing by 255 maps 0 to 0.0 and 255 to 1.0, so the converted samples need no range check.
  for (int c = 0; c < 3; ++c)
    for (uint32_t i = 0; i < tableSize; ++i) conv[c].push_back(bytes[c][i] / 255.0f);
  // The pointers are taken only once the vectors are full, since push_back may move their storage.
  const float *const tables[3] = {conv[0].data(), conv[1].data(), conv[2].data()};
  StoreTables(*d, tables, tableSize);
  return kCGErrorSuccess;
}

CGError CGGetDisplayTransferByTable(CGDirectDisplayID display, uint32_t capacity, CGGammaValue *redTable,
                                    CGGammaValue *greenTable, CGGammaValue *blueTable, uint32_t *sampleCount) {
  QZX_CALL(display, capacity, static_cast<const void *>(redTable), static_cast<const void *>(greenTable),
           static_cast<const void *>(blueTable), static_cast<const void *>(sampleCount));
  // Cleared before any check, so a call that fails reports no samples.
  if (sampleCount) *sampleCount = 0;
  int32_t code;
  if (QZX_FAULT(code)) return code;
  Hold hold(Lock());
  const Display *d = FindOnline(display);
  if (!d || !redTable || !greenTable || !blueTable || !sampleCount) return kCGErrorIllegalArgument;
  if (capacity == 0) return kCGErrorRangeCheck;
  CGGammaValue *out[3] = {redTable, greenTable, blueTable};
  // At most gammaSize samples are written; with more room than that, the rest of the caller's
  // arrays is left untouched.
  uint32_t n = capacity < d->gammaSize ? capacity : d->gammaSize;
  for (int c = 0; c < 3; ++c) {
    std::vector<float> t = EffectiveTable(*d, c);
    // With less room the whole curve is squeezed rather than cut off: 256 entries read into 3 are
    // taken at positions 0, 127.5 and 255.
    if (n < t.size()) t = Resample(t.data(), t.size(), n);
    std::copy(t.begin(), t.end(), out[c]);
  }
  *sampleCount = n;
  return kCGErrorSuccess;
}

void CGDisplayRestoreColorSyncSettings(void) {
  QZX_CALL();
  Hold hold(Lock());
  // Every display in the system is reset, not just the online ones.
  for (Display &d : Sys().displays) ResetGamma(d);
}

}  // extern "C"
