/* CFCharacterSet: the predefined sets of Unicode characters. */
#ifndef QZX_CFCHARACTERSET_H
#define QZX_CFCHARACTERSET_H

#include <CoreFoundation/CFBase.h>

/* Declares access to predefined character sets, chosen by number, and the tests for whether a
   character belongs to one. */
CF_EXTERN_C_BEGIN

typedef const struct __CFCharacterSet *CFCharacterSetRef;
typedef CFIndex CFCharacterSetPredefinedSet;
/* The unnumbered names count up from 1, reaching 11 at kCFCharacterSetPunctuation, so inserting a
   name among them would shift the values that follow. */
enum {
  kCFCharacterSetControl = 1,
  kCFCharacterSetWhitespace,
  kCFCharacterSetWhitespaceAndNewline,
  kCFCharacterSetDecimalDigit,
  kCFCharacterSetLetter,
  kCFCharacterSetLowercaseLetter,
  kCFCharacterSetUppercaseLetter,
  kCFCharacterSetNonBase,
  kCFCharacterSetDecomposable,
  kCFCharacterSetAlphaNumeric,
  kCFCharacterSetPunctuation,
  kCFCharacterSetIllegal = 12,
  kCFCharacterSetCapitalizedLetter = 13,
  kCFCharacterSetSymbol = 14,
  kCFCharacterSetNewline = 15
};

CF_EXPORT CFTypeID CFCharacterSetGetTypeID(void);
/* An immortal set owned by the system; null for an unknown set number. */
CF_EXPORT CFCharacterSetRef CFCharacterSetGetPredefined(CFCharacterSetPredefinedSet theSetIdentifier);
/* UniChar has 16 bits. A character above U+FFFF, such as U+1F600, needs the long form below. */
CF_EXPORT Boolean CFCharacterSetIsCharacterMember(CFCharacterSetRef theSet, UniChar theChar);
CF_EXPORT Boolean CFCharacterSetIsLongCharacterMember(CFCharacterSetRef theSet, UTF32Char theChar);

CF_EXTERN_C_END

#endif
