// CFCharacterSet: the predefined sets, answered from the Unicode categories of utf8proc.
#include "internal.h"

#include <utf8proc.h>

namespace qzx_cf {
namespace {

// Answers membership in the fifteen predefined sets by computing it from a code point's Unicode
// category, so no set stores a table of its members. An object's only payload is its set
// identifier, and one static object exists per identifier. CFCharacterSetGetPredefined hands out
// pointers into that array, and the two membership functions read the identifier back and pass it
// with the code point to Member.
struct CharacterSetData {
  CFCharacterSetPredefinedSet which;
};

// The header comes first and the identifier second, in the order StaticObject is initialised; n is
// the identifier itself, not the array index.
#define QZX_SET(n)                              \
  {                                             \
    QZX_STATIC_HEADER(kCharacterSetType), { n } \
  }
// The element at index i must hold identifier i + 1, because the getter indexes by identifier
// minus one: identifier 3 is at index 2. A gap or a swap here would hand out the wrong set.
StaticObject<CharacterSetData> gPredefined[15] = {QZX_SET(1),  QZX_SET(2),  QZX_SET(3),  QZX_SET(4),  QZX_SET(5),
                                                  QZX_SET(6),  QZX_SET(7),  QZX_SET(8),  QZX_SET(9),  QZX_SET(10),
                                                  QZX_SET(11), QZX_SET(12), QZX_SET(13), QZX_SET(14), QZX_SET(15)};
#undef QZX_SET

// The first range also takes in vertical tab and form feed, between line feed and carriage return.
bool IsNewline(UTF32Char c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// Whether a code point belongs to a predefined set.
bool Member(CFCharacterSetPredefinedSet which, UTF32Char c) {
  // Values past the last Unicode code point are settled before any utf8proc lookup, and belong to
  // the illegal set alone.
  if (c > 0x10FFFF) return which == kCFCharacterSetIllegal;
  utf8proc_category_t cat = utf8proc_category((utf8proc_int32_t)c);
  // This and the next two range tests rely on utf8proc numbering related categories consecutively,
  // for example LU, LL, LT, LM, LO for letters.
  bool letter = cat >= UTF8PROC_CATEGORY_LU && cat <= UTF8PROC_CATEGORY_LO;
  bool mark = cat >= UTF8PROC_CATEGORY_MN && cat <= UTF8PROC_CATEGORY_ME;
  bool number = cat >= UTF8PROC_CATEGORY_ND && cat <= UTF8PROC_CATEGORY_NO;
  switch (which) {
    case kCFCharacterSetControl: return cat == UTF8PROC_CATEGORY_CC || cat == UTF8PROC_CATEGORY_CF;
    case kCFCharacterSetWhitespace: return cat == UTF8PROC_CATEGORY_ZS || c == '\t';
    case kCFCharacterSetWhitespaceAndNewline:
      return cat == UTF8PROC_CATEGORY_ZS || cat == UTF8PROC_CATEGORY_ZL || cat == UTF8PROC_CATEGORY_ZP || c == '\t' ||
             IsNewline(c);
    case kCFCharacterSetDecimalDigit: return cat == UTF8PROC_CATEGORY_ND;
    // Marks count as letters here, so the combining acute accent U+0301 is in this set and in the
    // non-base set too.
    case kCFCharacterSetLetter: return letter || mark;
    case kCFCharacterSetLowercaseLetter: return cat == UTF8PROC_CATEGORY_LL;
    // Title-case letters such as U+01C5 are in both this set and the capitalized one.
    case kCFCharacterSetUppercaseLetter: return cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LT;
    case kCFCharacterSetNonBase: return mark;
    case kCFCharacterSetDecomposable: {
      const utf8proc_property_t *p = utf8proc_get_property((utf8proc_int32_t)c);
      // An index of UINT16_MAX means no decomposition is recorded, and a type of zero means a
      // canonical one. So U+00E9 is a member, while the ligature U+FB01, which has only a
      // compatibility mapping, is not.
      return p->decomp_seqindex != UINT16_MAX && p->decomp_type == 0;
    }
    case kCFCharacterSetAlphaNumeric: return letter || mark || number;
    case kCFCharacterSetPunctuation: return cat >= UTF8PROC_CATEGORY_PC && cat <= UTF8PROC_CATEGORY_PO;
    case kCFCharacterSetIllegal: return cat == UTF8PROC_CATEGORY_CN;
    case kCFCharacterSetCapitalizedLetter: return cat == UTF8PROC_CATEGORY_LT;
    case kCFCharacterSetSymbol: return cat >= UTF8PROC_CATEGORY_SM && cat <= UTF8PROC_CATEGORY_SO;
    case kCFCharacterSetNewline: return IsNewline(c);
    default: return false;
  }
}

}  // namespace

const ClassInfo kCharacterSetClass = {"CFCharacterSet", nullptr, nullptr, nullptr, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFCharacterSetGetTypeID(void) { return kCharacterSetType; }

CFCharacterSetRef CFCharacterSetGetPredefined(CFCharacterSetPredefinedSet theSetIdentifier) {
  // Keeps the array index below within 0 to 14; other identifiers give null.
  if (theSetIdentifier < 1 || theSetIdentifier > 15) return nullptr;
  return reinterpret_cast<CFCharacterSetRef>(&gPredefined[theSetIdentifier - 1]);
}

Boolean CFCharacterSetIsLongCharacterMember(CFCharacterSetRef theSet, UTF32Char theChar) {
  const CharacterSetData *data = DataIf<CharacterSetData>(theSet, kCharacterSetType);
  return data && Member(data->which, theChar);
}

Boolean CFCharacterSetIsCharacterMember(CFCharacterSetRef theSet, UniChar theChar) {
  // A single UTF-16 unit is widened and judged alone, so a character above U+FFFF has to go
  // through the long form as a whole code point.
  return CFCharacterSetIsLongCharacterMember(theSet, theChar);
}
