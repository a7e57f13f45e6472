// CFNumber: integers kept as 64-bit values and floats as doubles, with the type they were made
// with; reading converts and reports whether the conversion kept the value.
#include "faults.h"
#include "internal.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace qzx_cf {
namespace {

// One record serves both kinds of number: isFloat picks the member that holds the value, integer
// or real, and the other stays zero. CFNumberCreate maps the caller's type to a canonical one,
// ReadValue widens the raw bytes into this record, and the record is copied into the object as its
// instance data. Nothing below changes it afterwards, so reading, comparing and hashing work from
// the widened value, while type only remembers the width given at creation.
struct NumberData {
  CFNumberType type;  // canonical: SInt8..SInt64, Float32, Float64
  bool isFloat;
  int64_t integer;
  double real;
};

// The canonical type of a number type on this 32-bit system; 0 for an unknown type.
CFNumberType Canonical(CFNumberType type) {
  // The mapping is one-way: a number made with kCFNumberIntType later reports kCFNumberSInt32Type.
  // Callers must test for 0 before they use the result, since ByteSize and ReadValue would treat
  // it as an 8-byte type.
  switch (type) {
    case kCFNumberSInt8Type:
    case kCFNumberCharType: return kCFNumberSInt8Type;
    case kCFNumberSInt16Type:
    case kCFNumberShortType: return kCFNumberSInt16Type;
    case kCFNumberSInt32Type:
    case kCFNumberIntType:
    case kCFNumberLongType:
    case kCFNumberCFIndexType:
    case kCFNumberNSIntegerType: return kCFNumberSInt32Type;
    case kCFNumberSInt64Type:
    case kCFNumberLongLongType: return kCFNumberSInt64Type;
    case kCFNumberFloat32Type:
    case kCFNumberFloatType:
    case kCFNumberCGFloatType: return kCFNumberFloat32Type;
    case kCFNumberFloat64Type:
    case kCFNumberDoubleType: return kCFNumberFloat64Type;
    default: return 0;
  }
}

CFIndex ByteSize(CFNumberType canonical) {
  switch (canonical) {
    case kCFNumberSInt8Type: return 1;
    case kCFNumberSInt16Type: return 2;
    case kCFNumberSInt32Type:
    case kCFNumberFloat32Type: return 4;
    default: return 8;
  }
}

// Reads the value at valuePtr as the given canonical type.
void ReadValue(CFNumberType canonical, const void *p, NumberData *n) {
  // Sets either integer or real, never both, so the caller passes a zeroed record. The copies go
  // through memcpy because p need not be aligned for the type.
  n->type = canonical;
  n->isFloat = canonical == kCFNumberFloat32Type || canonical == kCFNumberFloat64Type;
  switch (canonical) {
    case kCFNumberSInt8Type: {
      int8_t v;
      memcpy(&v, p, 1);
      // Assigning from the signed type extends the sign: the byte 0xFF becomes -1, not 255.
      n->integer = v;
      break;
    }
    case kCFNumberSInt16Type: {
      int16_t v;
      memcpy(&v, p, 2);
      n->integer = v;
      break;
    }
    case kCFNumberSInt32Type: {
      int32_t v;
      memcpy(&v, p, 4);
      n->integer = v;
      break;
    }
    case kCFNumberSInt64Type: {
      memcpy(&n->integer, p, 8);
      break;
    }
    case kCFNumberFloat32Type: {
      float v;
      memcpy(&v, p, 4);
      // Widening to double is exact but keeps the float's own rounding: 0.1f is held as about
      // 0.100000001490116, so it does not compare equal to the double 0.1.
      n->real = v;
      break;
    }
    default: {
      memcpy(&n->real, p, 8);
      break;
    }
  }
}

// Integer target: stores the value cut to `bytes`, true when nothing was lost.
bool StoreInteger(const NumberData &n, CFIndex bytes, void *p) {
  const int bits = (int)bytes * 8;
  // 64 bits are handled apart because the shift would overflow int64_t. One byte gives max 127 and
  // min -128.
  const int64_t max = bits == 64 ? std::numeric_limits<int64_t>::max() : ((int64_t)1 << (bits - 1)) - 1;
  const int64_t min = -max - 1;
  int64_t value;
  bool exact;
  if (n.isFloat) {
    // Floats are truncated toward zero and clamped to the target's range: for one byte, 3.7 gives
    // 3 and 300.0 gives 127, both reported as inexact.
    double r = n.real;
    if (std::isnan(r)) {
      value = 0;
      exact = false;
    } else if (r >= 9223372036854775808.0) {
      value = max;
      exact = false;
    } else if (r < -9223372036854775808.0) {
      value = min;
      exact = false;
    } else {
      value = (int64_t)r;
      exact = (double)value == r;
    }
    if (value > max) {
      value = max;
      exact = false;
    }
    if (value < min) {
      value = min;
      exact = false;
    }
  } else {
    // Integers are not clamped as floats are; the narrowing casts below keep the low bits, so 300
    // read as one byte gives 44 and false.
    value = n.integer;
    exact = value >= min && value <= max;
  }
  switch (bytes) {
    case 1: {
      int8_t v = (int8_t)value;
      memcpy(p, &v, 1);
      break;
    }
    case 2: {
      int16_t v = (int16_t)value;
      memcpy(p, &v, 2);
      break;
    }
    case 4: {
      int32_t v = (int32_t)value;
      memcpy(p, &v, 4);
      break;
    }
    default: memcpy(p, &value, 8); break;
  }
  // The target has been written even when this is false.
  return exact;
}

// Float target: stores the nearest value, true when it is exact (NaN and infinities carry over).
// The value goes through volatile storage so that x87 extended precision cannot hide a rounding.
bool StoreFloat(const NumberData &n, bool single, void *p) {
  if (single) {
    volatile float v = n.isFloat ? (float)n.real : (float)n.integer;
    float stored = v;
    memcpy(p, &stored, 4);
    if (n.isFloat) return std::isnan(n.real) || (double)stored == n.real;
    // The range test guards the cast back: the largest int64_t rounds up to 2^63 as a float, which
    // no longer fits. Within range, 16777217 is stored as 16777216 and the round trip shows the
    // loss.
    return std::isfinite(stored) && stored >= -9223372036854775808.0f && stored < 9223372036854775808.0f &&
           (int64_t)stored == n.integer;
  }
  volatile double v = n.isFloat ? n.real : (double)n.integer;
  double stored = v;
  memcpy(p, &stored, 8);
  if (n.isFloat) return true;
  return stored >= -9223372036854775808.0 && stored < 9223372036854775808.0 && (int64_t)stored == n.integer;
}

// Where long double has a 64-bit significand, as on x87, every int64_t and every double converts
// exactly, so 2^53 + 1 stays distinct from the float 2^53.
long double AsLongDouble(const NumberData &n) { return n.isFloat ? (long double)n.real : (long double)n.integer; }

Boolean NumberEqual(CFTypeRef a, CFTypeRef b) {
  // Equality ignores the stored type: the integer 1 equals the float 1.0, and NaN equals NaN.
  // NumberHash has to follow any change to CFNumberCompare.
  return CFNumberCompare((CFNumberRef)a, (CFNumberRef)b, nullptr) == kCFCompareEqualTo;
}

// Folds the high half into the low one. With a 32-bit CFHashCode, -1 and 0 both hash to 0, which
// is only a collision, not equality.
CFHashCode HashInteger(int64_t i) { return (CFHashCode)(uint64_t)i ^ (CFHashCode)((uint64_t)i >> 32); }

// Agrees with CFEqual: a whole float in the range of SInt64 hashes as that integer (the whole
// range, -2^63 included), every NaN alike, -0 as 0, any other float by its bits.
CFHashCode NumberHash(CFTypeRef obj) {
  const NumberData *n = Data<NumberData>(obj);
  if (!n->isFloat) return HashInteger(n->integer);
  double r = n->real;
  if (std::isnan(r)) return 0x7FF80000u;
  // The range test comes before the cast and also keeps out the infinities, which pass the floor
  // test.
  if (r == std::floor(r) && r >= -9223372036854775808.0 && r < 9223372036854775808.0) return HashInteger((int64_t)r);
  uint64_t bits;
  memcpy(&bits, &r, 8);
  return (CFHashCode)(bits ^ (bits >> 32));
}

CFStringRef NumberDescribe(CFTypeRef obj) {
  const NumberData *n = Data<NumberData>(obj);
  char text[64];
  // Seventeen significant digits identify a double uniquely, at the price of output such as
  // 0.10000000000000001 for 0.1.
  if (n->isFloat) snprintf(text, sizeof text, "%.17g", n->real);
  else snprintf(text, sizeof text, "%lld", (long long)n->integer);
  return NewStringFromUTF8(text);
}

StaticObject<NumberData> gPositiveInfinity = {QZX_STATIC_HEADER(kNumberType),
                                              {kCFNumberFloat64Type, true, 0, HUGE_VAL}};
StaticObject<NumberData> gNegativeInfinity = {QZX_STATIC_HEADER(kNumberType),
                                              {kCFNumberFloat64Type, true, 0, -HUGE_VAL}};
StaticObject<NumberData> gNaN = {QZX_STATIC_HEADER(kNumberType), {kCFNumberFloat64Type, true, 0, NAN}};

}  // namespace

// No finalize hook: NumberData owns nothing that needs releasing.
const ClassInfo kNumberClass = {"CFNumber", nullptr, NumberEqual, NumberHash, NumberDescribe};

}  // namespace qzx_cf

using namespace qzx_cf;

// The reference points at the header, as for allocated objects, so Data finds the value 16 bytes
// further on.
const CFNumberRef kCFNumberPositiveInfinity = reinterpret_cast<CFNumberRef>(&gPositiveInfinity);
const CFNumberRef kCFNumberNegativeInfinity = reinterpret_cast<CFNumberRef>(&gNegativeInfinity);
const CFNumberRef kCFNumberNaN = reinterpret_cast<CFNumberRef>(&gNaN);

CFTypeID CFNumberGetTypeID(void) { return kNumberType; }

CFNumberRef CFNumberCreate(CFAllocatorRef, CFNumberType theType, const void *valuePtr) {
  QZX_CF_FAULT(return nullptr);
  CFNumberType canonical = Canonical(theType);
  if (!canonical || !valuePtr) return nullptr;
  // Zeroed first because ReadValue leaves one of the two value members untouched.
  NumberData value{};
  ReadValue(canonical, valuePtr, &value);
  CFTypeRef obj = NewObject<NumberData>(kNumberType, value);
  return (CFNumberRef)obj;
}

CFNumberType CFNumberGetType(CFNumberRef number) {
  const NumberData *n = DataIf<NumberData>(number, kNumberType);
  return n ? n->type : 0;
}

CFIndex CFNumberGetByteSize(CFNumberRef number) {
  const NumberData *n = DataIf<NumberData>(number, kNumberType);
  return n ? ByteSize(n->type) : 0;
}

Boolean CFNumberIsFloatType(CFNumberRef number) {
  const NumberData *n = DataIf<NumberData>(number, kNumberType);
  return n && n->isFloat;
}

Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void *valuePtr) {
  QZX_CF_FAULT(return false);
  const NumberData *n = DataIf<NumberData>(number, kNumberType);
  CFNumberType canonical = Canonical(theType);
  // Here false means valuePtr was not written, whereas false from the Store functions comes with a
  // clamped, cut or rounded value in it.
  if (!n || !canonical || !valuePtr) return false;
  if (canonical == kCFNumberFloat32Type) return StoreFloat(*n, true, valuePtr);
  if (canonical == kCFNumberFloat64Type) return StoreFloat(*n, false, valuePtr);
  return StoreInteger(*n, ByteSize(canonical), valuePtr);
}

CFComparisonResult CFNumberCompare(CFNumberRef number, CFNumberRef otherNumber, void *) {
  const NumberData *a = DataIf<NumberData>(number, kNumberType);
  const NumberData *b = DataIf<NumberData>(otherNumber, kNumberType);
  // Anything that is not a CFNumber sorts below a number, and two such arguments count as equal.
  if (!a || !b) return a ? kCFCompareGreaterThan : (b ? kCFCompareLessThan : kCFCompareEqualTo);
  bool aNaN = a->isFloat && std::isnan(a->real), bNaN = b->isFloat && std::isnan(b->real);
  // Ordinary comparisons with NaN are all false and would end as "equal to everything"; placing
  // NaN below every other value, negative infinity included, keeps the order consistent.
  if (aNaN || bNaN) return aNaN == bNaN ? kCFCompareEqualTo : (aNaN ? kCFCompareLessThan : kCFCompareGreaterThan);
  // Two integers are compared directly, so no precision is lost whatever the width of long double.
  if (!a->isFloat && !b->isFloat)
    return a->integer < b->integer ? kCFCompareLessThan
                                   : (a->integer > b->integer ? kCFCompareGreaterThan : kCFCompareEqualTo);
  long double x = AsLongDouble(*a), y = AsLongDouble(*b);
  return x < y ? kCFCompareLessThan : (x > y ? kCFCompareGreaterThan : kCFCompareEqualTo);
}
