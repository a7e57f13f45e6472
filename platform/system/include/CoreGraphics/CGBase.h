/* Base types of the stand-in CoreGraphics: 32-bit scalar types, CGError and the weak
 * declaration macro. A function the running release lacks is seen by a caller as null. */
#ifndef CGBASE_H_
#define CGBASE_H_

#include <stdbool.h>
#include <stddef.h>
#include <stdint.h>
#include <CoreFoundation/CoreFoundation.h>

#ifdef __cplusplus
#define CG_EXTERN_C_BEGIN extern "C" {
#define CG_EXTERN_C_END }
#else
#define CG_EXTERN_C_BEGIN
#define CG_EXTERN_C_END
#endif

/* Weak outside the system itself, so that a missing function is a null address. */
#ifndef QZX_WEAK_IMPORT
#if defined(QZX_BUILDING_SYSTEM)
#define QZX_WEAK_IMPORT
#else
#define QZX_WEAK_IMPORT __attribute__((weak))
#endif
#endif

#define CG_EXTERN extern QZX_WEAK_IMPORT
#define CG_INLINE static inline

#ifndef QZX_BOOLEAN_T_DEFINED
#define QZX_BOOLEAN_T_DEFINED
typedef int boolean_t;
#endif

typedef float CGFloat;
#define CGFLOAT_MIN 1.17549435e-38F
#define CGFLOAT_MAX 3.40282347e+38F
#define CGFLOAT_IS_DOUBLE 0

typedef int32_t CGError;
enum {
  kCGErrorSuccess = 0,
  kCGErrorFailure = 1000,
  kCGErrorIllegalArgument = 1001,
  kCGErrorInvalidConnection = 1002,
  kCGErrorInvalidContext = 1003,
  kCGErrorCannotComplete = 1004,
  kCGErrorNotImplemented = 1006,
  kCGErrorRangeCheck = 1007,
  kCGErrorTypeCheck = 1008,
  kCGErrorInvalidOperation = 1010,
  kCGErrorNoneAvailable = 1011
};

#endif
