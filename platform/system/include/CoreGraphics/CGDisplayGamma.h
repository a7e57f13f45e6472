/* Gamma transfer by formula and by table. */
#ifndef CGDISPLAYGAMMA_H_
#define CGDISPLAYGAMMA_H_

#include <CoreGraphics/CGDirectDisplay.h>

/* Declares the calls that set and read a display's gamma, either as three numbers per colour
   channel or as sampled tables. The two forms describe the same curve from input level to output
   level, and one call puts back the ColorSync settings. */
CG_EXTERN_C_BEGIN

typedef float CGGammaValue;
typedef uint32_t CGTableCount;
typedef uint8_t CGByteValue;

/* value = min + (max - min) * x^gamma; gamma > 0, 0 <= min < max <= 1, else kCGErrorRangeCheck. */
CG_EXTERN CGError CGSetDisplayTransferByFormula(CGDirectDisplayID display, CGGammaValue redMin, CGGammaValue redMax,
                                                CGGammaValue redGamma, CGGammaValue greenMin, CGGammaValue greenMax,
                                                CGGammaValue greenGamma, CGGammaValue blueMin, CGGammaValue blueMax,
                                                CGGammaValue blueGamma);
/* Parameters run min, max, gamma for red, then green, then blue, in the order the setter takes
   them. With min 0.2, max 1 and gamma 2, an input of 0.5 gives 0.2 + 0.8 * 0.25 = 0.4. */
CG_EXTERN CGError CGGetDisplayTransferByFormula(CGDirectDisplayID display, CGGammaValue *redMin, CGGammaValue *redMax,
                                                CGGammaValue *redGamma, CGGammaValue *greenMin, CGGammaValue *greenMax,
                                                CGGammaValue *greenGamma, CGGammaValue *blueMin, CGGammaValue *blueMax,
                                                CGGammaValue *blueGamma);
/* All three tables hold tableSize entries. */
CG_EXTERN CGError CGSetDisplayTransferByTable(CGDirectDisplayID display, uint32_t tableSize,
                                              const CGGammaValue *redTable, const CGGammaValue *greenTable,
                                              const CGGammaValue *blueTable);
/* Each table needs room for capacity entries; sampleCount receives the number of samples written. */
CG_EXTERN CGError CGGetDisplayTransferByTable(CGDirectDisplayID display, uint32_t capacity, CGGammaValue *redTable,
                                              CGGammaValue *greenTable, CGGammaValue *blueTable, uint32_t *sampleCount);
CG_EXTERN CGError CGSetDisplayTransferByByteTable(CGDirectDisplayID display, uint32_t tableSize,
                                                  const uint8_t *redTable, const uint8_t *greenTable,
                                                  const uint8_t *blueTable);
CG_EXTERN uint32_t CGDisplayGammaTableCapacity(CGDirectDisplayID display);
CG_EXTERN void CGDisplayRestoreColorSyncSettings(void);

CG_EXTERN_C_END

#endif
