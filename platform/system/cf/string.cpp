// CFString: creation, access and mutation of strings stored as UTF-16 units.
#include "faults.h"
#include "encoding.h"
#include "string_data.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace qzx_cf {
namespace {

// Compares UTF-16 units exactly, with no Unicode normalization: a precomposed accented letter
// differs from the letter followed by a combining accent. A mutable and an immutable string with
// the same units are equal.
Boolean StringEqual(CFTypeRef a, CFTypeRef b) { return Data<StringData>(a)->chars == Data<StringData>(b)->chars; }

// Hashes the same units that StringEqual compares, so equal strings get equal hashes. The
// arithmetic wraps at 32 bits by design of unsigned types, and an empty string gives the starting
// value. Changing a mutable string changes its hash, so it should not be altered while a table
// finds it by hash.
CFHashCode StringHash(CFTypeRef obj) {
  uint32_t hash = 2166136261u;
  for (char16_t unit : Data<StringData>(obj)->chars) hash = (hash ^ unit) * 16777619u;
  return hash;
}

// CFCopyDescription hands this result to a caller who must release it. An immutable string comes
// back as itself with one more reference, a mutable one as a new string.
CFStringRef StringDescribe(CFTypeRef obj) { return CFStringCreateCopy(nullptr, (CFStringRef)obj); }

// Makes a string object from its data.
CFStringRef MakeString(std::u16string chars, bool isMutable) {
  CFTypeRef obj = NewObject<StringData>(kStringType);
  if (!obj) return nullptr;
  Data<StringData>(obj)->chars = std::move(chars);
  Data<StringData>(obj)->isMutable = isMutable;
  return (CFStringRef)obj;
}

// The sign tests come first because the casts would turn a negative value into a huge one. Two
// non-negative CFIndex values cannot overflow size_t when added. With length 5, {2, 3} and the
// empty range {5, 0} are valid, while {3, 3} is not because 6 is above 5.
bool RangeValid(CFRange range, size_t length) {
  return range.location >= 0 && range.length >= 0 && (size_t)range.location + (size_t)range.length <= length;
}

}  // namespace

// The finalize entry has to end the StringData, since the runtime itself destroys only the object
// header before it frees the memory.
const ClassInfo kStringClass = {"CFString", DestroyData<StringData>, StringEqual, StringHash, StringDescribe};

// The pointer leads into the string object itself, so it is usable only while the caller keeps the
// string alive, and its contents follow later changes to a mutable string.
const std::u16string *StringChars(CFStringRef str, const char *function) {
  StringData *data = StringDataOf(str, function);
  return data ? &data->chars : nullptr;
}

CFStringRef NewString(std::u16string chars) { return MakeString(std::move(chars), false); }

CFStringRef NewStringFromUTF8(const std::string &utf8) {
  std::u16string chars;
  // Text that does not convert gives null rather than a partial string;
  // __CFStringMakeConstantString relies on this to try MacRoman next.
  if (!UTF8ToUTF16(utf8, &chars)) return nullptr;
  return NewString(std::move(chars));
}

// False means either that str is not a live CFString or that its units did not convert.
bool StringToUTF8(CFStringRef str, std::string *out, const char *function) {
  const std::u16string *chars = StringChars(str, function);
  return chars && UTF16ToUTF8(*chars, out);
}

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFStringGetTypeID(void) { return kStringType; }

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char *cStr, CFStringEncoding encoding) {
  QZX_CF_FAULT(return nullptr);
  if (!cStr) return nullptr;
  // strlen leaves the terminator out, so it does not become a character of the string.
  return CFStringCreateWithBytes(alloc, (const UInt8 *)cStr, (CFIndex)strlen(cStr), encoding, false);
}

CFStringRef CFStringCreateWithBytes(CFAllocatorRef, const UInt8 *bytes, CFIndex numBytes, CFStringEncoding encoding,
                                    Boolean isExternalRepresentation) {
  QZX_CF_FAULT(return nullptr);
  if (numBytes < 0 || (numBytes > 0 && !bytes)) return nullptr;
  std::u16string chars;
  if (!DecodeBytes(bytes, (size_t)numBytes, encoding, isExternalRepresentation, &chars)) return nullptr;
  return NewString(std::move(chars));
}

CFStringRef CFStringCreateWithCharacters(CFAllocatorRef, const UniChar *chars, CFIndex numChars) {
  QZX_CF_FAULT(return nullptr);
  if (numChars < 0 || (numChars > 0 && !chars)) return nullptr;
  return NewString(std::u16string(reinterpret_cast<const char16_t *>(chars), (size_t)numChars));
}

// Copies the characters; the deallocator then frees the caller's buffer as it would at the end.
CFStringRef CFStringCreateWithCharactersNoCopy(CFAllocatorRef alloc, const UniChar *chars, CFIndex numChars,
                                               CFAllocatorRef contentsDeallocator) {
  QZX_CF_ENTRY();
  CFStringRef str = CFStringCreateWithCharacters(alloc, chars, numChars);
  // The buffer is given up only on success. When creation fails it still belongs to the caller,
  // and kCFAllocatorNull leaves it with the caller in either case.
  if (str && chars && contentsDeallocator != kCFAllocatorNull)
    CFAllocatorDeallocate(contentsDeallocator, const_cast<UniChar *>(chars));
  return str;
}

CFStringRef CFStringCreateCopy(CFAllocatorRef, CFStringRef theString) {
  StringData *data = StringDataOf(theString);
  if (!data) return nullptr;
  // An immutable string can be shared, so the copy is the same object with its count raised. The
  // caller owes one release here just as for a new string.
  if (!data->isMutable) return (CFStringRef)CFRetain(theString);
  // A mutable string needs its own copy of the characters, or later appends would show through in
  // the result.
  return NewString(data->chars);
}

CFStringRef CFStringCreateWithSubstring(CFAllocatorRef, CFStringRef str, CFRange range) {
  StringData *data = StringDataOf(str);
  // A range that goes past the end is refused, not shortened. An empty range at the end is valid
  // and gives an empty string.
  if (!data || !RangeValid(range, data->chars.size())) return nullptr;
  return NewString(data->chars.substr((size_t)range.location, (size_t)range.length));
}

CFMutableStringRef CFStringCreateMutable(CFAllocatorRef, CFIndex maxLength) {
  if (maxLength < 0) return nullptr;
  return (CFMutableStringRef)MakeString(std::u16string(), true);
}

CFMutableStringRef CFStringCreateMutableCopy(CFAllocatorRef, CFIndex maxLength, CFStringRef theString) {
  QZX_CF_FAULT(return nullptr);
  StringData *data = StringDataOf(theString);
  if (!data || maxLength < 0) return nullptr;
  // Copies the characters even from an immutable source, so changes to the result never reach the
  // original.
  return (CFMutableStringRef)MakeString(data->chars, true);
}

CFIndex CFStringGetLength(CFStringRef theString) {
  StringData *data = StringDataOf(theString);
  return data ? (CFIndex)data->chars.size() : 0;
}

UniChar CFStringGetCharacterAtIndex(CFStringRef theString, CFIndex idx) {
  StringData *data = StringDataOf(theString);
  // 0 is also a valid unit, so a caller that must tell it from a bad index has to compare with the
  // length first.
  if (!data || idx < 0 || (size_t)idx >= data->chars.size()) return 0;
  return data->chars[(size_t)idx];
}

// Writes nothing when the range is invalid and adds no terminator; the buffer needs room for
// range.length units.
void CFStringGetCharacters(CFStringRef theString, CFRange range, UniChar *buffer) {
  StringData *data = StringDataOf(theString);
  if (!data || !buffer || !RangeValid(range, data->chars.size())) return;
  memcpy(buffer, data->chars.data() + range.location, (size_t)range.length * sizeof(UniChar));
}

const UniChar *CFStringGetCharactersPtr(CFStringRef theString) {
  StringData *data = StringDataOf(theString);
  // An append can move a mutable string's storage, so no pointer into it is lent out. For an
  // immutable string the pointer lasts as long as the object, and callers that get null copy with
  // CFStringGetCharacters.
  if (!data || data->isMutable) return nullptr;
  return reinterpret_cast<const UniChar *>(data->chars.data());
}

// Returns the number of UTF-16 units converted, while usedBufLen receives the number of bytes. A
// null buffer runs the same loop without writing, which measures the space needed; maxBufLen is
// then ignored.
CFIndex CFStringGetBytes(CFStringRef theString, CFRange range, CFStringEncoding encoding, UInt8 lossByte,
                         Boolean isExternalRepresentation, UInt8 *buffer, CFIndex maxBufLen, CFIndex *usedBufLen) {
  // Cleared before any check, so each early return reports 0 bytes.
  if (usedBufLen) *usedBufLen = 0;
  StringData *data = StringDataOf(theString);
  if (!data || !RangeValid(range, data->chars.size()) || !EncodingSupported(encoding)) return 0;
  if (buffer && maxBufLen < 0) return 0;
  const UniChar *chars = reinterpret_cast<const UniChar *>(data->chars.data());
  CFIndex used = 0;
  std::string bom = isExternalRepresentation ? ByteOrderMark(encoding) : std::string();
  if (!bom.empty()) {
    // If the byte order mark does not fit, nothing is written. When it does fit, it counts in the
    // bytes used but not in the units returned.
    if (buffer && (CFIndex)bom.size() > maxBufLen) return 0;
    if (buffer) memcpy(buffer, bom.data(), bom.size());
    used = (CFIndex)bom.size();
  }
  CFIndex index = range.location, end = range.location + range.length;
  while (index < end) {
    UInt8 bytes[4];
    size_t consumed;
    // The encoder sees only the units left in the range, so it cannot take the second half of a
    // surrogate pair from beyond it. It must set consumed even when it fails, because the loss
    // byte path advances by that amount.
    int n = EncodeCharacter(chars + index, (size_t)(end - index), encoding, bytes, &consumed);
    if (n < 0) {
      // A lossByte of 0 means no substitute: conversion stops before the character, and the return
      // value tells how far it got.
      if (!lossByte) break;
      bytes[0] = lossByte;
      n = 1;
    }
    // A character is written whole or not at all. For an "a" and a two-byte UTF-8 letter with
    // maxBufLen 2, the first leaves used at 1, then 1 + 2 exceeds 2, so the call returns 1 with 1
    // byte used.
    if (buffer && used + n > maxBufLen) break;
    if (buffer) memcpy(buffer + used, bytes, (size_t)n);
    used += n;
    index += (CFIndex)consumed;
  }
  if (usedBufLen) *usedBufLen = used;
  return index - range.location;
}

Boolean CFStringGetCString(CFStringRef theString, char *buffer, CFIndex bufferSize, CFStringEncoding encoding) {
  QZX_CF_FAULT(return false);
  StringData *data = StringDataOf(theString);
  if (!data || !buffer || bufferSize <= 0) return false;
  CFIndex length = (CFIndex)data->chars.size(), used = 0;
  // One byte is held back for the terminator, and the loss byte of 0 makes a character the
  // encoding lacks end the conversion early.
  CFIndex converted =
      CFStringGetBytes(theString, CFRangeMake(0, length), encoding, 0, false, (UInt8 *)buffer, bufferSize - 1, &used);
  // Compares units with units, not bytes. "abc" in ASCII with bufferSize 3 converts only 2 of 3
  // and fails; bufferSize 4 succeeds with the terminator at index 3.
  if (converted != length) {
    // Part of the text may already be in the buffer, so it is cut to an empty C string.
    buffer[0] = 0;
    return false;
  }
  buffer[used] = 0;
  return true;
}

const char *CFStringGetCStringPtr(CFStringRef theString, CFStringEncoding encoding) {
  StringData *data = StringDataOf(theString);
  // Only constant strings with pure ASCII text have this pointer. Others give null, and the caller
  // must be ready to use CFStringGetCString.
  if (!data || !data->constantText) return nullptr;
  // ASCII text has the same bytes in each of these encodings, so one stored pointer serves them
  // all.
  bool asciiCompatible = encoding == kCFStringEncodingASCII || encoding == kCFStringEncodingUTF8 ||
                         encoding == kCFStringEncodingMacRoman || encoding == kCFStringEncodingISOLatin1 ||
                         encoding == kCFStringEncodingWindowsLatin1;
  return asciiCompatible ? data->constantText : nullptr;
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding) {
  if (length < 0 || !EncodingSupported(encoding)) return kCFNotFound;
  CFIndex perChar = 1;
  // Three bytes cover any single UTF-16 unit. A surrogate pair takes four bytes for its two units,
  // which is within the six allowed.
  if (encoding == kCFStringEncodingUTF8) perChar = 3;
  else if (encoding == kCFStringEncodingUnicode || encoding == kCFStringEncodingUTF16BE ||
           encoding == kCFStringEncodingUTF16LE)
    perChar = 2;
  else if (encoding == kCFStringEncodingUTF32 || encoding == kCFStringEncodingUTF32BE ||
           encoding == kCFStringEncodingUTF32LE)
    perChar = 4;
  // Divides before multiplying so that the test cannot overflow. For UTF-8 the largest accepted
  // length is 715827882, giving 2147483646; one more returns kCFNotFound. The size leaves out a
  // terminator.
  if (length > 0x7FFFFFFF / perChar) return kCFNotFound;
  return length * perChar;
}

CFStringEncoding CFStringGetSystemEncoding(void) { return kCFStringEncodingMacRoman; }

CFStringEncoding CFStringGetFastestEncoding(CFStringRef) { return kCFStringEncodingUnicode; }

Boolean CFStringIsEncodingAvailable(CFStringEncoding encoding) { return EncodingSupported(encoding); }

Boolean CFStringHasPrefix(CFStringRef theString, CFStringRef prefix) {
  StringData *s = StringDataOf(theString), *p = StringDataOf(prefix);
  // compare shortens its range to what the string has, so a longer prefix is simply unequal. An
  // empty prefix matches.
  return s && p && s->chars.compare(0, p->chars.size(), p->chars) == 0 && p->chars.size() <= s->chars.size();
}

Boolean CFStringHasSuffix(CFStringRef theString, CFStringRef suffix) {
  StringData *s = StringDataOf(theString), *p = StringDataOf(suffix);
  // The length test must come first: the subtraction below would wrap for a suffix longer than the
  // string.
  if (!s || !p || p->chars.size() > s->chars.size()) return false;
  return s->chars.compare(s->chars.size() - p->chars.size(), p->chars.size(), p->chars) == 0;
}

void CFStringAppend(CFMutableStringRef theString, CFStringRef appendedString) {
  StringData *data = MutableStringDataOf(theString);
  StringData *other = StringDataOf(appendedString);
  if (!data || !other) return;
  std::u16string copy = other->chars;  // the string may be appended to itself
  data->chars += copy;
}

void CFStringAppendCharacters(CFMutableStringRef theString, const UniChar *chars, CFIndex numChars) {
  StringData *data = MutableStringDataOf(theString);
  if (!data || !chars || numChars <= 0) return;
  data->chars.append(reinterpret_cast<const char16_t *>(chars), (size_t)numChars);
}

void CFStringAppendCString(CFMutableStringRef theString, const char *cStr, CFStringEncoding encoding) {
  StringData *data = MutableStringDataOf(theString);
  if (!data || !cStr) return;
  std::u16string chars;
  // Decodes into a separate string first, so text that fails to decode leaves the target
  // unchanged.
  if (DecodeBytes((const UInt8 *)cStr, strlen(cStr), encoding, false, &chars)) data->chars += chars;
}

void CFShow(CFTypeRef obj) {
  std::string text;
  // A string is printed as its own text, without going through a description object.
  if (IsType(obj, kStringType)) {
    StringToUTF8((CFStringRef)obj, &text);
  } else {
    CFStringRef description = CFCopyDescription(obj);
    // Null ends here too: CFCopyDescription records the misuse and returns null, and "(null)" is
    // printed. An object whose description is missing or does not convert prints as "<?>".
    if (!description || !StringToUTF8(description, &text)) text = obj ? "<?>" : "(null)";
    if (description) CFRelease(description);
  }
  fprintf(stderr, "%s\n", text.c_str());
}
