// Built-in functions of the script language: UBound, Str, Hex, Len, LenB, InStr, Left, Right,
// Mid, Abs, VarType, Chr, Asc. Text functions count characters (UTF-8 code points); LenB and
// Len of a string without an encoding count bytes.
#include <cctype>
#include <cmath>
#include <cstdio>

#include "interp.h"

namespace plughost {

using qzxhost::Value;
using Kind = qzxhost::Value::Kind;

namespace {

// Byte offsets of each character start in UTF-8 text, plus the end.
std::vector<size_t> CharStarts(const std::string &s) {
    // A text of n characters gives n + 1 entries, so callers take size() - 1 as the character
    // count and the difference of two entries as a byte length. "aé" is the bytes 61 C3 A9 and
    // gives {0, 1, 3}: A9 is a continuation byte and starts nothing.
    std::vector<size_t> starts;
    for (size_t i = 0; i < s.size(); ++i)
        if (((unsigned char)s[i] & 0xC0) != 0x80) starts.push_back(i);
    starts.push_back(s.size());
    return starts;
}

// ASCII letters in lower case, other bytes kept, so byte offsets stay the same.
std::string FoldCase(std::string s) {
    // The cast matters: tolower on a negative char is undefined, and bytes above 0x7F are negative
    // where char is signed.
    for (char &c : s) c = (char)std::tolower((unsigned char)c);
    return s;
}

// Characters [from, from + n) of `s`, 0-based, clipped to the text.
std::string Chars(const std::string &s, int64_t from, int64_t n) {
    std::vector<size_t> starts = CharStarts(s);
    int64_t count = (int64_t)starts.size() - 1;
    if (from < 0) from = 0;
    if (from >= count || n <= 0) return "";
    // Compared by subtraction because from + n could overflow for a huge n. With 5 characters,
    // from = 3 and n = INT32_MAX, `to` becomes 5.
    int64_t to = n > count - from ? count : from + n;
    return s.substr(starts[from], starts[to] - starts[from]);
}

// The caller must pass a valid code point, since nothing is checked here. U+00E9 takes the
// two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
std::string EncodeUTF8(uint32_t c) {
    std::string out;
    if (c < 0x80) {
        out += (char)c;
    } else if (c < 0x800) {
        out += (char)(0xC0 | (c >> 6));
        out += (char)(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += (char)(0xE0 | (c >> 12));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    } else {
        out += (char)(0xF0 | (c >> 18));
        out += (char)(0x80 | ((c >> 12) & 0x3F));
        out += (char)(0x80 | ((c >> 6) & 0x3F));
        out += (char)(0x80 | (c & 0x3F));
    }
    return out;
}

// The code point of the first character of UTF-8 text; false when the text does not begin with
// a well-formed character (a stray continuation byte, a cut or overlong sequence, a surrogate).
bool DecodeFirst(const std::string &s, uint32_t *out) {
    *out = 0;
    // Empty text counts as success with code point 0, so Asc of an empty string gives 0 instead of
    // failing.
    if (s.empty()) return true;
    unsigned char b = (unsigned char)s[0];
    // The lead byte tells how many continuation bytes follow; -1 marks a byte that cannot lead (80
    // to BF, or F8 and above).
    int extra = b >= 0xF8 ? -1 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : b >= 0x80 ? -1 : 0;
    if (extra < 0 || (size_t)extra >= s.size()) return false;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for 1, 2 or 3
    // continuation bytes.
    uint32_t c = extra ? (b & (0x3F >> extra)) : b;
    for (int i = 1; i <= extra; ++i) {
        unsigned char next = (unsigned char)s[i];
        if ((next & 0xC0) != 0x80) return false;
        c = (c << 6) | (next & 0x3F);
    }
    // The smallest code point that needs each length. C0 80 decodes to 0, which is below 0x80, so
    // it is refused as overlong.
    static const uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
    *out = c;
    return true;
}

struct Builtin {
    const char *name;
    int minArgs, maxArgs;
    const char *usage;  // for messages
};

// Names are in lower case because FindBuiltin compares them exactly with a folded key. The usage
// text is data too: the part before "(" names the function in messages, and the compile step reads
// the result type after the last ")". A new row also needs a branch in CallBuiltin, which would
// otherwise report success without setting *out.
const Builtin kBuiltins[] = {
    {"ubound",  1, 1, "UBound(array) As Integer"},
    {"str",     1, 1, "Str(value) As String"},
    {"hex",     1, 1, "Hex(number) As String"},
    {"len",     1, 1, "Len(s As String) As Integer"},
    {"lenb",    1, 1, "LenB(s As String) As Integer"},
    {"instr",   2, 2, "InStr(s As String, find As String) As Integer"},
    {"left",    2, 2, "Left(s As String, count As Integer) As String"},
    {"right",   2, 2, "Right(s As String, count As Integer) As String"},
    {"mid",     2, 3, "Mid(s As String, start As Integer[, count As Integer]) As String"},
    {"abs",     1, 1, "Abs(number)"},
    {"vartype", 1, 1, "VarType(value) As Integer"},
    {"chr",     1, 1, "Chr(codePoint As Integer) As String"},
    {"asc",     1, 1, "Asc(s As String) As Integer"},
};

const Builtin *FindBuiltin(const std::string &key) {
    for (const Builtin &candidate : kBuiltins)
        if (key == candidate.name) return &candidate;
    return nullptr;
}

}  // namespace

bool BuiltinArity(const std::string &key, int *minArgs, int *maxArgs, std::string *usage) {
    const Builtin *b = FindBuiltin(key);
    if (!b) return false;
    *minArgs = b->minArgs;
    *maxArgs = b->maxArgs;
    *usage = b->usage;
    return true;
}

// Runs the built-in function `key` if there is one; false when the name is not a built-in.
bool Interpreter::CallBuiltin(const std::string &key, ArgList &args, Value *out) {
    const Builtin *b = FindBuiltin(key);
    if (!b) return false;
    size_t n = args.ptrs.size();
    // The branches below index args.ptrs up to minArgs without looking again, so they rely on Fail
    // not returning.
    if ((int)n < b->minArgs || (int)n > b->maxArgs)
        Fail(std::string(b->usage) + " takes " + std::to_string(b->minArgs) +
             (b->maxArgs > b->minArgs ? " or " + std::to_string(b->maxArgs) : "") + " argument(s), not " +
             std::to_string(n));
    std::string usage = b->usage, shown = usage.substr(0, usage.find('('));
    auto arg = [&](size_t i) { return Unboxed(*args.ptrs[i]); };
    // Nil is refused here like any other non-String; Len and LenB read their argument themselves
    // because they accept it.
    auto text = [&](size_t i) {
        Value v = arg(i);
        if (v.kind() != Kind::String) Throw("TypeMismatchException", shown + " needs a String, not " + Describe(v));
        return v.ToUTF8();
    };
    auto number = [&](size_t i) {
        Value v = arg(i);
        if (!v.IsNumber()) Throw("TypeMismatchException", shown + " needs a number, not " + Describe(v));
        return v;
    };
    if (key == "ubound") {
        const Value &a = *args.ptrs[0];
        if (a.IsNil()) Throw("NilObjectException", "UBound of a Nil array");
        if (!host_.IsArray(a)) Throw("TypeMismatchException", "UBound needs an array, not " + Describe(a));
        *out = Value::Int32(host_.ArrayUBound(a));
    } else if (key == "str") {
        Value v = arg(0);
        if (v.kind() == Kind::Object) Throw("TypeMismatchException", "Str needs a value, not " + Describe(v));
        *out = Value::Str(Format(v));
    } else if (key == "hex") {
        Value v = number(0);
        char buf[24];
        // An Int64 prints up to 16 digits in two's complement, the other kinds at most 8. The
        // buffer holds the longest result with its terminator.
        if (v.kind() == Kind::Int64) std::snprintf(buf, sizeof buf, "%llX", (unsigned long long)v.AsInt64());
        else std::snprintf(buf, sizeof buf, "%X", (unsigned)v.AsUInt32());
        *out = Value::Str(buf);
    } else if (key == "len" || key == "lenb") {
        // Characters in the string's own encoding; bytes for a string without one, and for LenB.
        Value v = arg(0);
        // Nil counts as an empty string, so its length is 0.
        if (v.kind() == Kind::Nil) v = Value::Str("");
        if (v.kind() != Kind::String) Throw("TypeMismatchException", shown + " needs a String, not " + Describe(v));
        bool bytes = key == "lenb" || host_.StringEncoding(v) == qzxhost::kEncodingNone;
        size_t n = bytes ? host_.StringBytes(v).size() : CharStarts(v.ToUTF8()).size() - 1;
        *out = Value::Int32((int32_t)n);
    } else if (key == "instr") {
        // The host's InStr ignores case, as its string comparison does.
        std::string s = text(0), find = text(1);
        // Folding keeps byte offsets, so a position found in the folded copy is valid in `s`. The
        // characters before it, plus the end entry of CharStarts, make the 1-based result: in
        // "éa", "A" is found at byte 2, the prefix "é" gives {0, 2}, and the answer is 2.
        size_t at = FoldCase(s).find(FoldCase(find));
        // An empty `find` matches at position 1, except in an empty text, where the result is 0;
        // std::string::find would report a match there too.
        if (find.empty()) at = s.empty() ? std::string::npos : 0;
        *out = Value::Int32(at == std::string::npos ? 0 : (int32_t)CharStarts(s.substr(0, at)).size());
    } else if (key == "left") {
        *out = Value::Str(Chars(text(0), 0, number(1).AsInt64()));
    } else if (key == "right") {
        std::string s = text(0);
        // The count is clamped before the subtraction so that the start never goes below 0: the
        // right 9 characters of "abcd" become n = 4 from character 0.
        int64_t count = (int64_t)CharStarts(s).size() - 1, n = number(1).AsInt64();
        if (n > count) n = count;
        if (n < 0) n = 0;
        *out = Value::Str(Chars(s, count - n, n));
    } else if (key == "mid") {
        std::string s = text(0);
        int64_t start = number(1).AsInt64();
        if (start < 1) Throw("OutOfBoundsException", "Mid starts at 1");
        // Without a count, Chars clips this large value to the end of the text.
        int64_t n = args.ptrs.size() == 3 ? number(2).AsInt64() : INT32_MAX;
        *out = Value::Str(Chars(s, start - 1, n));
    } else if (key == "abs") {
        Value v = number(0);
        switch (v.kind()) {
        // Negated as unsigned because negating the smallest signed value is undefined. That value
        // wraps and comes back unchanged, here and in the Int64 case.
        case Kind::Integer: *out = Value::Int32(v.AsInt32() < 0 ? (int32_t)(0u - (uint32_t)v.AsInt32()) : v.AsInt32()); break;
        case Kind::Int64: *out = Value::Int64(v.AsInt64() < 0 ? (int64_t)(0ull - (uint64_t)v.AsInt64()) : v.AsInt64()); break;
        case Kind::Single: *out = Value::Single(std::fabs(v.AsSingle())); break;
        case Kind::Double: *out = Value::Double(std::fabs(v.AsDouble())); break;
        default: *out = v; break;
        }
    } else if (key == "vartype") {
        *out = Value::Int32(host_.VarType(*args.ptrs[0]));
    } else if (key == "chr") {
        int64_t c = number(0).AsInt64();
        // DecodeFirst accepts this same range, and EncodeUTF8 depends on it having been checked.
        if (c < 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            Throw("OutOfBoundsException", "Chr of " + std::to_string(c) + " is no Unicode character");
        *out = Value::Str(EncodeUTF8((uint32_t)c));
    } else if (key == "asc") {
        uint32_t c;
        if (!DecodeFirst(text(0), &c)) Fail("Asc: the text does not begin with a valid UTF-8 character");
        *out = Value::Int32((int32_t)c);
    }
    CheckPending();
    return true;
}

}  // namespace plughost
