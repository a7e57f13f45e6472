// Tokeniser of host scripts: comments (' // REM), literals, names and operators.
#include "lexer.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace plughost {

// Names of different length never match, so the loop can index both strings with one counter. The
// cast to unsigned char matters because std::tolower is undefined for the negative values a plain
// char can hold.
bool SameName(const std::string &a, const std::string &b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower((unsigned char)a[i]) != std::tolower((unsigned char)b[i])) return false;
  return true;
}

// Two names fold to the same key exactly when SameName holds for them, so a map lookup and a
// direct comparison agree.
std::string FoldName(const std::string &name) {
  std::string folded(name);
  for (char &c : folded) c = (char)std::tolower((unsigned char)c);
  return folded;
}

namespace {

// A single pass over the source: Run calls Step until the text is used up, and Step picks a Lex
// method from the first one or two characters. Each of those moves pos_ past what it read and
// appends at most one token. The source is held by reference and must outlive the object, and Run
// moves the tokens out, so an instance serves one run.
class Lexer {
 public:
  explicit Lexer(const std::string &src) : src_(src) {
    // A byte-order mark that some editors write at the start of UTF-8 text.
    if (src_.compare(0, 3, "\xEF\xBB\xBF") == 0) pos_ = lineStart_ = 3;
  }

  std::vector<Token> Run() {
    while (pos_ < src_.size()) Step();
    // Closes the last statement even when the script does not end in a line break.
    Push(Tok::Newline, "", line_, Column());
    Push(Tok::End, "", line_, Column());
    return std::move(out_);
  }

 private:
  const std::string &src_;
  size_t pos_ = 0;
  size_t lineStart_ = 0;
  int line_ = 1;
  std::vector<Token> out_;

  int Column() const { return (int)(pos_ - lineStart_) + 1; }
  // Past the end this gives a null character, which is no digit, letter or underscore, so the
  // scanning loops stop there without their own bounds check.
  char Peek(size_t ahead = 0) const { return pos_ + ahead < src_.size() ? src_[pos_ + ahead] : '\0'; }
  [[noreturn]] void Fail(int col, const std::string &msg) { throw SyntaxError{line_, col, msg}; }

  // The reference holds only until the next Push, which may reallocate the vector; callers fill in
  // the numeric value at once.
  Token &Push(Tok kind, std::string text, int line, int col) {
    Token t;
    t.kind = kind;
    t.text = std::move(text);
    t.line = line;
    t.column = col;
    out_.push_back(std::move(t));
    return out_.back();
  }

  // Leaves the line break unread, so a line ending in a comment still yields its Newline token.
  void SkipToEndOfLine() {
    while (pos_ < src_.size() && src_[pos_] != '\n' && src_[pos_] != '\r') ++pos_;
  }

  // Reads one token (or skips blanks and comments) at the current position.
  void Step() {
    char c = Peek();
    int col = Column();
    if (c == '\n' || c == '\r') {
      Push(Tok::Newline, "", line_, col);
      // A CR LF pair counts as one line break, which keeps line numbers right.
      pos_ += (c == '\r' && Peek(1) == '\n') ? 2 : 1;
      ++line_;
      lineStart_ = pos_;
    } else if (c == ' ' || c == '\t') {
      ++pos_;
    } else if (c == '\'' || (c == '/' && Peek(1) == '/')) {
      SkipToEndOfLine();
    } else if (c == '"') {
      LexString(col);
    } else if (std::isdigit((unsigned char)c) || (c == '.' && std::isdigit((unsigned char)Peek(1)))) {
      LexNumber(col);
    } else if (c == '&') {
      LexAmpersand(col);
    } else if (std::isalpha((unsigned char)c) || c == '_') {
      LexName(col);
    } else {
      LexOperator(col);
    }
  }

  void LexString(int col) {
    std::string text;
    ++pos_;
    for (;;) {
      if (pos_ >= src_.size() || Peek() == '\n' || Peek() == '\r') Fail(col, "unterminated string");
      char c = src_[pos_++];
      if (c == '"') {
        // A doubled quote stands for one quote: "a""b" gives a"b.
        if (Peek() != '"') break;
        ++pos_;
      }
      text += c;
    }
    Push(Tok::String, std::move(text), line_, col);
  }

  void LexNumber(int col) {
    size_t start = pos_;
    bool real = false;
    while (std::isdigit((unsigned char)Peek())) ++pos_;
    // The dot belongs to the number only when a digit follows; otherwise it is left to become an
    // operator.
    if (Peek() == '.' && std::isdigit((unsigned char)Peek(1))) {
      real = true;
      ++pos_;
      while (std::isdigit((unsigned char)Peek())) ++pos_;
    }
    // An exponent needs a digit, so 2e-3 is a Float, while 2e stops before the e and fails below
    // as malformed.
    if ((Peek() == 'e' || Peek() == 'E') &&
        (std::isdigit((unsigned char)Peek(1)) ||
         ((Peek(1) == '-' || Peek(1) == '+') && std::isdigit((unsigned char)Peek(2))))) {
      real = true;
      pos_ += 2;
      while (std::isdigit((unsigned char)Peek())) ++pos_;
    }
    if (std::isalpha((unsigned char)Peek()) || Peek() == '_') Fail(Column(), "malformed number");
    std::string text = src_.substr(start, pos_ - start);
    Token &t = Push(real ? Tok::Float : Tok::Integer, text, line_, col);
    if (real) {
      t.real = std::strtod(text.c_str(), nullptr);
    } else {
      // strtoull sets errno only on failure, so an old ERANGE would otherwise reject a good
      // number.
      errno = 0;
      unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
      if (errno == ERANGE || v > (unsigned long long)INT64_MAX) Fail(col, "number too large");
      t.integer = (int64_t)v;
    }
  }

  // &hFF (hexadecimal integer) and &cRRGGBB (colour).
  void LexAmpersand(int col) {
    char kind = (char)std::tolower((unsigned char)Peek(1));
    if (kind != 'h' && kind != 'c') Fail(col, "expected &h or &c");
    pos_ += 2;
    size_t start = pos_;
    while (std::isxdigit((unsigned char)Peek())) ++pos_;
    size_t n = pos_ - start;
    // Sixteen hex digits are the most that fit in 64 bits; with the top bit set the value turns
    // negative, so &hFFFFFFFFFFFFFFFF is -1.
    if (n == 0 || n > (kind == 'c' ? 6u : 16u) || (kind == 'c' && n != 6))
      Fail(col, kind == 'c' ? "a colour literal has six hex digits" : "malformed hex literal");
    if (std::isalnum((unsigned char)Peek())) Fail(Column(), "malformed hex literal");
    Token &t = Push(kind == 'c' ? Tok::Color : Tok::Integer, src_.substr(start - 2, n + 2), line_, col);
    t.integer = (int64_t)std::strtoull(src_.substr(start, n).c_str(), nullptr, 16);
  }

  void LexName(int col) {
    size_t start = pos_;
    while (std::isalnum((unsigned char)Peek()) || Peek() == '_') ++pos_;
    std::string name = src_.substr(start, pos_ - start);
    // Compared as a whole word, so remark remains a name.
    if (SameName(name, "rem")) {
      SkipToEndOfLine();
      return;
    }
    Push(Tok::Ident, std::move(name), line_, col);
  }

  void LexOperator(int col) {
    // Tried before the single characters, or <= would split into < and =.
    static const char *const twoChar[] = {"<>", "<=", ">=", nullptr};
    for (int i = 0; twoChar[i]; ++i) {
      if (Peek() == twoChar[i][0] && Peek(1) == twoChar[i][1]) {
        pos_ += 2;
        Push(Tok::Op, twoChar[i], line_, col);
        return;
      }
    }
    char c = Peek();
    static const std::string single = "(),.=<>+-*/\\^";
    // Separates statements like a line break, but line_ stays the same.
    if (c == ':') {
      ++pos_;
      Push(Tok::Newline, ":", line_, col);
      return;
    }
    if (single.find(c) == std::string::npos) {
      std::string shown = (unsigned char)c < 32 || (unsigned char)c >= 127 ? "byte " + std::to_string((unsigned char)c)
                                                                           : std::string("'") + c + "'";
      Fail(col, "unexpected character " + shown);
    }
    ++pos_;
    Push(Tok::Op, std::string(1, c), line_, col);
  }
};

}  // namespace

std::vector<Token> Tokenize(const std::string &source) { return Lexer(source).Run(); }

}  // namespace plughost
