// Recursive-descent parser of the host script subset: statements, blocks, expressions.
#include "parser.h"

#include <functional>

namespace plughost {
namespace {

// Limits that keep deeply nested input from exhausting the stack, here or when it runs.
constexpr int kMaxExprDepth = 500;   // height of an expression tree
constexpr int kMaxBlockDepth = 100;  // blocks inside blocks

// Words that end or shape statements and so cannot stand as a value.
const char *const kReserved[] = {
    "and",    "or",         "not",           "mod",       "is",   "isa",      "then",   "to",   "step",
    "else",   "elseif",     "end",           "next",      "wend", "catch",    "dim",    "if",   "for",
    "each",   "in",         "while",         "try",       "sub",  "function", "return", "as",   "print",
    "assert", "addhandler", "removehandler", "addressof", "call", "byref",    "byval",  "exit", nullptr};

// Compares without regard to case and relies on the closing null of kReserved. True, false, nil
// and new are not in the list; ParseNamePrimary deals with them before it asks here.
bool IsReserved(const std::string &name) {
  for (int i = 0; kReserved[i]; ++i)
    if (SameName(name, kReserved[i])) return true;
  return false;
}

class Parser {
 public:
  // The list must not be empty and must end with a Tok::End token: Cur reads without a bounds
  // check, Advance stays on the last token, and the loops stop only on seeing End.
  explicit Parser(std::vector<Token> toks) : toks_(std::move(toks)) {}

  Program Run() {
    Program prog;
    for (;;) {
      SkipNewlines();
      if (Cur().kind == Tok::End) break;
      if (IsWord("sub") || IsWord("function")) {
        // Looked at before the routine is parsed, so a duplicate is reported at its second name
        // and not after its body. If this is no name at all, ParseRoutine gives the error.
        const Token &name = Ahead(1);
        for (const Routine &r : prog.routines)
          if (name.kind == Tok::Ident && SameName(r.name, name.text))
            throw SyntaxError{name.line, name.column, r.name + " is already defined"};
        // Routines may stand between statements; the statements still join into one main block in
        // source order. ParseRoutine reads its own line end, while ParseStatement leaves it to the
        // caller.
        prog.routines.push_back(ParseRoutine());
      } else {
        prog.main.push_back(ParseStatement());
        EndOfStatement();
      }
    }
    return prog;
  }

 private:
  std::vector<Token> toks_;
  size_t pos_ = 0;
  // 0 or 1, as ParseBlock refuses a Sub or Function inside a block. For the same reason the loop
  // counters below are 0 when a routine starts, so Exit cannot refer to a loop outside the
  // routine.
  int routineDepth_ = 0;
  // Keeps its value after the routine ends, so it means something only while routineDepth_ is
  // above 0.
  bool inFunction_ = false;  // the routine being parsed is a Function
  int forDepth_ = 0;         // For and For Each loops around the statement being parsed
  int whileDepth_ = 0;       // While loops around it
  int blockDepth_ = 0;
  int nesting_ = 0;  // recursive descents into sub-expressions under way

  // Counts one level of recursion for as long as it lives.
  struct Nest {
    // Guards the parser's own stack, which the tree's height does not show: parentheses leave no
    // node, so "((((1))))" is a single leaf but takes five nested ParseExpr calls.
    Parser &p;
    explicit Nest(Parser &parser) : p(parser) {
      if (++p.nesting_ > kMaxExprDepth) p.Fail("expression nested too deeply");
    }
    ~Nest() { --p.nesting_; }
  };

  // Records the height of `e` from its children; too tall a tree is an error.
  ExprPtr Sized(ExprPtr e) {
    // Call this once the children are attached, as the height is taken from them. In 1 + 2 + 3 the
    // left node gives back the level it added, so the sum is as high as 1 + 2 and a long chain
    // stays within the limit. 1 + (2 + 3) nests on the right and is one level higher.
    int h = 0;
    // An operator whose left operand is another operator's result continues a chain
    // (1 + 2 + 3): that is evaluated left to right, not nested.
    if (e->left)
      h = e->kind == ExprKind::Binary && e->left->kind == ExprKind::Binary ? e->left->depth - 1 : e->left->depth;
    if (e->right && e->right->depth > h) h = e->right->depth;
    for (const ExprPtr &a : e->args)
      if (a->depth > h) h = a->depth;
    e->depth = h + 1;
    if (e->depth > kMaxExprDepth) throw SyntaxError{e->line, e->column, "expression nested too deeply"};
    return e;
  }

  const Token &Cur() const { return toks_[pos_]; }
  // Looking past the end gives the last token, so a two-word test such as "end" "if" needs no
  // check of its own.
  const Token &Ahead(size_t n) const { return toks_[pos_ + n < toks_.size() ? pos_ + n : toks_.size() - 1]; }
  void Advance() {
    if (pos_ + 1 < toks_.size()) ++pos_;
  }
  // Reports the place of the current token, so a check must come before Advance if its error is to
  // point at the offending word.
  [[noreturn]] void Fail(const std::string &msg) const { throw SyntaxError{Cur().line, Cur().column, msg}; }
  [[noreturn]] void Expected(const std::string &what) const {
    Fail("expected " + what + " but found " + Describe(Cur()));
  }

  static std::string Describe(const Token &t) {
    switch (t.kind) {
      case Tok::End: return "end of script";
      case Tok::Newline: return "end of line";
      case Tok::String: return "a string";
      case Tok::Integer:
      case Tok::Float:
      case Tok::Color: return "'" + t.text + "'";
      default: return "'" + t.text + "'";
    }
  }

  // Keywords come from the lexer as plain identifiers, so they are matched by text, in any case.
  // The kind is tested too, so that a string holding "end" is not taken for the word.
  bool IsWord(const char *w, size_t ahead = 0) const {
    const Token &t = Ahead(ahead);
    return t.kind == Tok::Ident && SameName(t.text, w);
  }
  bool IsOp(const char *op) const { return Cur().kind == Tok::Op && Cur().text == op; }
  bool AcceptWord(const char *w) {
    if (!IsWord(w)) return false;
    Advance();
    return true;
  }
  bool AcceptOp(const char *op) {
    if (!IsOp(op)) return false;
    Advance();
    return true;
  }
  void ExpectWord(const char *w, const char *shown) {
    if (!AcceptWord(w)) Expected(shown);
  }
  void ExpectOp(const char *op) {
    if (!AcceptOp(op)) Expected(std::string("'") + op + "'");
  }
  std::string ExpectName(const char *what) {
    // Refusing reserved words here keeps a forgotten name from swallowing the next keyword: "Dim
    // As Integer" fails at As.
    if (Cur().kind != Tok::Ident || IsReserved(Cur().text)) Expected(what);
    std::string name = Cur().text;
    Advance();
    return name;
  }
  void SkipNewlines() {
    while (Cur().kind == Tok::Newline) Advance();
  }
  // Else counts as an end because of the one-line If: in "If a Then Print Else Print 1" the first
  // Print must stop before Else and not read it as a value.
  bool AtStatementEnd() const { return Cur().kind == Tok::Newline || Cur().kind == Tok::End || IsWord("else"); }
  void EndOfStatement() {
    // The last line of a script needs no line break. The End token is left in place for the loops
    // that stop on it.
    if (Cur().kind == Tok::End) return;
    if (Cur().kind != Tok::Newline) Expected("end of statement");
    Advance();
  }

  ExprPtr NewExpr(ExprKind kind, const Token &at) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->line = at.line;
    e->column = at.column;
    return e;
  }

  // ---- types and routines ----

  TypeRef ParseTypeName() {
    TypeRef t;
    t.line = Cur().line;
    t.column = Cur().column;
    t.name = ExpectName("a type name");
    if (AcceptOp("(")) {
      ExpectOp(")");
      t.array = true;
    }
    return t;
  }

  Routine ParseRoutine() {
    Routine r;
    r.line = Cur().line;
    r.isFunction = IsWord("function");
    Advance();
    r.name = ExpectName("a name");
    if (AcceptOp("(")) {
      if (!IsOp(")")) {
        do r.params.push_back(ParseParam());
        while (AcceptOp(","));
      }
      ExpectOp(")");
    }
    // A Sub takes no result type: an As after it is left unread and fails as a missing end of
    // statement.
    if (r.isFunction) {
      ExpectWord("as", "As and the result type");
      r.result = ParseTypeName();
    }
    EndOfStatement();
    const char *closer = r.isFunction ? "function" : "sub";
    ++routineDepth_;
    inFunction_ = r.isFunction;
    // Only the matching closer stops the body. "End Sub" inside a Function goes on to
    // ParseStatement, which refuses End.
    r.body = ParseBlock([&] { return IsWord("end") && IsWord(closer, 1); });
    --routineDepth_;
    // ParseBlock came back either at the full closer or at the end of the script, so testing the
    // first word is enough before both words are skipped.
    if (!IsWord("end")) Expected(r.isFunction ? "End Function" : "End Sub");
    Advance();
    Advance();
    EndOfStatement();
    return r;
  }

  Param ParseParam() {
    Param p;
    if (AcceptWord("byref")) p.byRef = true;
    else AcceptWord("byval");
    p.name = ExpectName("a parameter name");
    bool array = false;
    if (AcceptOp("(")) {
      ExpectOp(")");
      array = true;
    }
    ExpectWord("as", "As and the parameter type");
    p.type = ParseTypeName();
    // The parentheses may follow the name or the type, "a() As Integer" or "a As Integer()";
    // either one makes it an array.
    p.type.array = p.type.array || array;
    return p;
  }

  // ---- statements ----

  // Counts one level of block nesting for as long as it lives.
  struct BlockLevel {
    Parser &p;
    explicit BlockLevel(Parser &parser) : p(parser) {
      // Tested before counting, so 100 levels are allowed and the next one fails.
      if (p.blockDepth_ >= kMaxBlockDepth) p.Fail("blocks nested too deeply");
      ++p.blockDepth_;
    }
    ~BlockLevel() { --p.blockDepth_; }
  };

  // Parses statements until `stop` holds at the start of a line (or the script ends).
  Block ParseBlock(const std::function<bool()> &stop) {
    BlockLevel level(*this);
    Block block;
    for (;;) {
      SkipNewlines();
      // The closing word is left for the caller, which must check it, as the end of the script
      // stops the block too. `stop` has to be asked before ParseStatement, which would refuse
      // words such as Next or Wend.
      if (Cur().kind == Tok::End || stop()) return block;
      if (IsWord("sub") || IsWord("function")) Fail("Sub and Function are allowed only at the top level");
      block.push_back(ParseStatement());
      EndOfStatement();
    }
  }

  StmtPtr NewStmt(StmtKind kind) {
    // Takes its place from the current token, so it is called before the statement's first word is
    // skipped.
    auto s = std::make_unique<Stmt>();
    s->kind = kind;
    s->line = Cur().line;
    s->column = Cur().column;
    return s;
  }

  StmtPtr ParseStatement() {
    if (Cur().kind != Tok::Ident) {
      // A parenthesis is the only sign that may open a statement, as in "(a).b = 1".
      if (Cur().kind == Tok::Op && Cur().text == "(") return ParseExpressionStatement();
      Expected("a statement");
    }
    if (IsWord("dim")) return ParseDim();
    if (IsWord("print")) return ParsePrint();
    if (IsWord("assert")) return ParseAssert();
    if (IsWord("if")) return ParseIf();
    if (IsWord("for")) return IsWord("each", 1) ? ParseForEach() : ParseFor();
    if (IsWord("while")) return ParseWhile();
    if (IsWord("try")) return ParseTry();
    if (IsWord("return")) return ParseReturn();
    if (IsWord("exit")) return ParseExit();
    if (IsWord("call")) {
      Advance();
      return ParseExpressionStatement();
    }
    if (IsWord("addhandler") || IsWord("removehandler")) return ParseHandler();
    // Comes after the tests for statement words, which are reserved themselves. What is left are
    // words out of place, such as a Next without its For.
    if (IsReserved(Cur().text)) Fail("unexpected '" + Cur().text + "'");
    return ParseExpressionStatement();
  }

  StmtPtr ParseDim() {
    auto s = NewStmt(StmtKind::Dim);
    Advance();
    s->nameColumn = Cur().column;
    s->name = ExpectName("a variable name");
    if (AcceptOp("(")) {
      ExpectOp(")");
      s->type.array = true;
    }
    if (AcceptWord("as")) {
      if (AcceptWord("new")) {
        if (s->type.array) Fail("an array variable cannot be As New");
        s->isNew = true;
        s->type.line = Cur().line;
        s->type.column = Cur().column;
        s->type.name = ExpectName("a class name");
        if (AcceptOp("(")) s->args = ParseArgList(")");
      } else {
        // ParseTypeName replaces the whole type, so the mark from "Dim a() As Integer" is saved
        // first and joined in afterwards.
        bool array = s->type.array;
        s->type = ParseTypeName();
        s->type.array = s->type.array || array;
      }
    }
    if (AcceptOp("=")) {
      // Both forms would give the variable its first value, so only one of them is allowed.
      if (s->isNew) Fail("a Dim As New takes no '='");
      s->value = ParseExpr();
    }
    return s;
  }

  StmtPtr ParsePrint() {
    auto s = NewStmt(StmtKind::Print);
    Advance();
    if (!AtStatementEnd()) {
      do s->args.push_back(ParseExpr());
      while (AcceptOp(","));
    }
    return s;
  }

  StmtPtr ParseAssert() {
    auto s = NewStmt(StmtKind::Assert);
    Advance();
    s->value = ParseExpr();
    if (AcceptOp(",")) s->args.push_back(ParseExpr());
    return s;
  }

  StmtPtr ParseIf() {
    auto s = NewStmt(StmtKind::If);
    Advance();
    IfArm first;
    first.cond = ParseExpr();
    ExpectWord("then", "Then");
    // What follows Then picks the form: a line end opens a block that needs End If, anything else
    // is the one-line form without it.
    if (Cur().kind != Tok::Newline && Cur().kind != Tok::End) {
      // One-line form: If cond Then statement [Else statement]
      BlockLevel level(*this);
      first.body.push_back(ParseStatement());
      s->arms.push_back(std::move(first));
      // An inner one-line If reads its statement first and so takes the Else: in "If a Then If b
      // Then x Else y" the Else belongs to b.
      if (AcceptWord("else")) {
        // An arm whose cond stays null is the Else arm; it is the last one in both forms.
        IfArm other;
        other.body.push_back(ParseStatement());
        s->arms.push_back(std::move(other));
      }
      return s;
    }
    auto armEnd = [&] { return IsWord("elseif") || IsWord("else") || (IsWord("end") && IsWord("if", 1)); };
    first.body = ParseBlock(armEnd);
    s->arms.push_back(std::move(first));
    for (;;) {
      if (AcceptWord("elseif")) {
        IfArm arm;
        arm.cond = ParseExpr();
        ExpectWord("then", "Then");
        EndOfStatement();
        arm.body = ParseBlock(armEnd);
        s->arms.push_back(std::move(arm));
      } else if (AcceptWord("else")) {
        // Else must stand alone on its line, so "Else If x Then" is an error and not another way
        // to write ElseIf.
        EndOfStatement();
        IfArm arm;
        // Only End If stops this body, so a second Else or an ElseIf after Else reaches
        // ParseStatement and is refused there.
        arm.body = ParseBlock([&] { return IsWord("end") && IsWord("if", 1); });
        s->arms.push_back(std::move(arm));
      } else {
        break;
      }
    }
    if (!(IsWord("end") && IsWord("if", 1))) Expected("End If");
    Advance();
    Advance();
    return s;
  }

  void ParseNext() {
    if (!AcceptWord("next")) Expected("Next");
    // The loop variable may be repeated after Next; it is skipped and not kept.
    if (Cur().kind == Tok::Ident && !IsReserved(Cur().text)) Advance();
  }

  StmtPtr ParseFor() {
    auto s = NewStmt(StmtKind::For);
    Advance();
    s->name = ExpectName("a loop variable");
    if (AcceptWord("as")) s->type = ParseTypeName();
    ExpectOp("=");
    s->value = ParseExpr();
    ExpectWord("to", "To");
    s->limit = ParseExpr();
    // Without Step the field stays null, which leaves the default to whoever runs the loop.
    if (AcceptWord("step")) s->step = ParseExpr();
    EndOfStatement();
    // Counted around the body alone and read by ParseExit, which allows Exit For only inside it.
    ++forDepth_;
    s->body = ParseBlock([&] { return IsWord("next"); });
    --forDepth_;
    ParseNext();
    return s;
  }

  StmtPtr ParseForEach() {
    auto s = NewStmt(StmtKind::ForEach);
    Advance();
    Advance();
    s->name = ExpectName("a loop variable");
    if (AcceptWord("as")) s->type = ParseTypeName();
    ExpectWord("in", "In");
    s->value = ParseExpr();
    EndOfStatement();
    ++forDepth_;
    s->body = ParseBlock([&] { return IsWord("next"); });
    --forDepth_;
    ParseNext();
    return s;
  }

  StmtPtr ParseWhile() {
    auto s = NewStmt(StmtKind::While);
    Advance();
    s->value = ParseExpr();
    EndOfStatement();
    ++whileDepth_;
    s->body = ParseBlock([&] { return IsWord("wend"); });
    --whileDepth_;
    ExpectWord("wend", "Wend");
    return s;
  }

  StmtPtr ParseTry() {
    auto s = NewStmt(StmtKind::Try);
    Advance();
    EndOfStatement();
    // Stops the Try body and each Catch body alike, so clauses can follow one another. The loop
    // below may also run zero times: a Try without a Catch is accepted.
    auto tryEnd = [&] { return IsWord("catch") || (IsWord("end") && IsWord("try", 1)); };
    s->body = ParseBlock(tryEnd);
    while (IsWord("catch")) {
      CatchClause c;
      c.line = Cur().line;
      Advance();
      // Both the variable and the class may be left out. Without the test for As, "Catch As
      // SomeError" would fail, since As is reserved and cannot be a name.
      if (Cur().kind == Tok::Ident && !IsWord("as")) c.var = ExpectName("a variable name");
      if (AcceptWord("as")) {
        c.classColumn = Cur().column;
        c.className = ExpectName("an exception class");
      }
      EndOfStatement();
      c.body = ParseBlock(tryEnd);
      s->catches.push_back(std::move(c));
    }
    if (!(IsWord("end") && IsWord("try", 1))) Expected("Catch or End Try");
    Advance();
    Advance();
    return s;
  }

  StmtPtr ParseReturn() {
    auto s = NewStmt(StmtKind::Return);
    if (routineDepth_ == 0) Fail("Return outside a Sub or Function");
    Advance();
    // The value is optional in a Sub and in a Function alike; the parser does not hold it against
    // the kind of routine.
    if (!AtStatementEnd()) s->value = ParseExpr();
    return s;
  }

  StmtPtr ParseExit() {
    auto s = NewStmt(StmtKind::Exit);
    Advance();
    static const char *const targets[] = {"sub", "function", "for", "while", nullptr};
    // targets, inside and shown share one index, so their entries must stay in the same order.
    const bool inside[] = {routineDepth_ > 0 && !inFunction_, routineDepth_ > 0 && inFunction_, forDepth_ > 0,
                           whileDepth_ > 0};
    static const char *const shown[] = {"a Sub", "a Function", "a For loop", "a While loop"};
    for (int i = 0; targets[i]; ++i) {
      if (!IsWord(targets[i])) continue;
      if (!inside[i]) Fail(std::string("Exit ") + Cur().text + " outside " + shown[i]);
      Advance();
      // Stores the lower-case word from the table, not the script's spelling, so that later code
      // can compare it directly.
      s->name = targets[i];
      return s;
    }
    Expected("Sub, Function, For or While after Exit");
  }

  StmtPtr ParseHandler() {
    auto s = NewStmt(IsWord("addhandler") ? StmtKind::AddHandler : StmtKind::RemoveHandler);
    Advance();
    s->target = ParsePostfix();
    // The target must end in a plain member: "obj.Event()" gives a Call node and is refused.
    if (s->target->kind != ExprKind::Member) Fail("expected object.EventName");
    ExpectOp(",");
    ExpectWord("addressof", "AddressOf");
    s->nameColumn = Cur().column;
    s->name = ExpectName("a Sub name");
    return s;
  }

  // target = value, or a call whose result is dropped (with or without parentheses).
  StmtPtr ParseExpressionStatement() {
    auto s = NewStmt(StmtKind::Call);
    // ParsePostfix and not ParseExpr, which would read the "=" of "x = 1" as a comparison and
    // leave no assignment to see.
    ExprPtr target = ParsePostfix();
    if (AcceptOp("=")) {
      s->kind = StmtKind::Assign;
      // A Call may stand on the left because "a(0) = 1" has the same shape as a call; the parser
      // cannot tell an element from a method.
      if (target->kind != ExprKind::Name && target->kind != ExprKind::Member && target->kind != ExprKind::Call)
        Fail("cannot assign to this expression");
      s->target = std::move(target);
      s->value = ParseExpr();
      return s;
    }
    if (target->kind != ExprKind::Name && target->kind != ExprKind::Member && target->kind != ExprKind::Call)
      Fail("expected a call or an assignment");
    // A sign starts an argument here: ParsePostfix does not read it, so "Foo -1" calls Foo with -1
    // and is no subtraction.
    if (!AtStatementEnd()) {
      // Arguments without parentheses: obj.Method a, b
      auto call = NewExpr(ExprKind::Call, Cur());
      // The node is placed at the start of the callee, not at the first argument, as for a call
      // with parentheses. `parens` is not set here, which keeps the two forms apart.
      call->line = target->line;
      call->column = target->column;
      do call->args.push_back(ParseExpr());
      while (AcceptOp(","));
      call->left = std::move(target);
      target = std::move(call);
    }
    s->target = std::move(target);
    return s;
  }

  // ---- expressions ----

  std::vector<ExprPtr> ParseArgList(const char *close) {
    std::vector<ExprPtr> args;
    // The opening sign has already been read by the caller. Testing for the closing one first is
    // what allows an empty list.
    if (!AcceptOp(close)) {
      do args.push_back(ParseExpr());
      while (AcceptOp(","));
      ExpectOp(close);
    }
    return args;
  }

  ExprPtr Binary(const Token &at, const std::string &op, ExprPtr l, ExprPtr r) {
    // The node stands at its operator, so an error about it points between the operands.
    auto e = NewExpr(ExprKind::Binary, at);
    e->text = op;
    e->left = std::move(l);
    e->right = std::move(r);
    return Sized(std::move(e));
  }

  ExprPtr ParseExpr() {
    Nest nest(*this);
    return ParseOr();
  }

  // One left-associative level of a keyword operator ("or", "and", "is").
  ExprPtr ParseWordLevel(const char *word, ExprPtr (Parser::*next)()) {
    ExprPtr e = (this->*next)();
    while (IsWord(word)) {
      Token at = Cur();
      Advance();
      // The tree so far becomes the left operand, so "a or b or c" is (a or b) or c. The move and
      // the parsing of the right side may happen in either order, as `next` does not touch e.
      e = Binary(at, word, std::move(e), (this->*next)());
    }
    return e;
  }

  ExprPtr ParseOr() { return ParseWordLevel("or", &Parser::ParseAnd); }

  ExprPtr ParseAnd() { return ParseWordLevel("and", &Parser::ParseNot); }

  ExprPtr ParseNot() {
    // Not is looser than the comparisons, so "not a = b" negates the whole comparison. It is read
    // only at this level: "a = not b" is an error unless the right side has parentheses.
    if (IsWord("not")) {
      Nest nest(*this);
      auto e = NewExpr(ExprKind::Unary, Cur());
      e->text = "not";
      Advance();
      e->left = ParseNot();
      return Sized(std::move(e));
    }
    return ParseCompare();
  }

  ExprPtr ParseCompare() {
    ExprPtr e = ParseIs();
    static const char *const ops[] = {"=", "<>", "<=", ">=", "<", ">", nullptr};
    for (;;) {
      const char *found = nullptr;
      for (int i = 0; ops[i] && !found; ++i)
        if (IsOp(ops[i])) found = ops[i];
      if (!found) return e;
      Token at = Cur();
      Advance();
      // All six comparisons share one level and run left to right: "a < b < c" compares the result
      // of a < b with c.
      e = Binary(at, found, std::move(e), ParseIs());
    }
  }

  // Binds tighter than "=", so "x = a is b" compares x with the result of "a is b".
  ExprPtr ParseIs() { return ParseWordLevel("is", &Parser::ParseIsA); }

  ExprPtr ParseIsA() {
    ExprPtr e = ParseAdd();
    while (IsWord("isa")) {
      auto isa = NewExpr(ExprKind::IsA, Cur());
      Advance();
      isa->left = std::move(e);
      // The right side is a class name kept as text, not an expression, so it cannot be computed
      // or put in parentheses.
      isa->text = ExpectName("a class name");
      e = Sized(std::move(isa));
    }
    return e;
  }

  ExprPtr ParseAdd() {
    ExprPtr e = ParseMul();
    while (IsOp("+") || IsOp("-")) {
      Token at = Cur();
      Advance();
      e = Binary(at, at.text, std::move(e), ParseMul());
    }
    return e;
  }

  ExprPtr ParseMul() {
    ExprPtr e = ParseUnary();
    for (;;) {
      Token at = Cur();
      std::string op;
      // Mod has the same rank as * and /, so "7 mod 4 * 2" is (7 mod 4) * 2, which is 6.
      if (IsOp("*") || IsOp("/") || IsOp("\\")) op = at.text;
      else if (IsWord("mod")) op = "mod";
      else return e;
      Advance();
      e = Binary(at, op, std::move(e), ParseUnary());
    }
  }

  // Unary - and +, which bind less tightly than ^ (-2 ^ 2 is -4); `operand` parses what follows.
  ExprPtr ParseSigned(ExprPtr (Parser::*operand)()) {
    if (IsOp("-") || IsOp("+")) {
      Nest nest(*this);
      // A plus sign leaves no node. A minus makes a Unary node even before a number, so -2 is the
      // literal 2 under a minus.
      if (AcceptOp("+")) return ParseSigned(operand);
      auto e = NewExpr(ExprKind::Unary, Cur());
      e->text = "-";
      Advance();
      e->left = ParseSigned(operand);
      return Sized(std::move(e));
    }
    return (this->*operand)();
  }

  ExprPtr ParseUnary() { return ParseSigned(&Parser::ParsePower); }

  // x ^ y, left to right as in the BASIC family (2 ^ 3 ^ 2 is 64); the exponent may carry a
  // sign of its own (2 ^ -1).
  ExprPtr ParsePower() {
    ExprPtr e = ParsePostfix();
    while (IsOp("^")) {
      Token at = Cur();
      Advance();
      // The signed exponent stops at a postfix value so that the loop takes the next ^ itself: "2
      // ^ -1 ^ 2" is (2 ^ -1) ^ 2, or 0.25. With ParsePower as the operand it would be 2 ^ -(1 ^
      // 2), or 0.5.
      e = Binary(at, "^", std::move(e), ParseSigned(&Parser::ParsePostfix));
    }
    return e;
  }

  ExprPtr ParsePostfix() {
    ExprPtr e = ParsePrimary();
    for (;;) {
      if (IsOp(".")) {
        Advance();
        // Only the token's kind is checked, so after a dot a reserved word is a valid member name,
        // as in "obj.End".
        if (Cur().kind != Tok::Ident) Expected("a member name");
        auto m = NewExpr(ExprKind::Member, Cur());
        m->text = Cur().text;
        Advance();
        m->left = std::move(e);
        e = Sized(std::move(m));
      } else if (IsOp("(")) {
        auto c = NewExpr(ExprKind::Call, Cur());
        // Moves the node from the parenthesis to the start of the callee, so messages point at the
        // beginning of "obj.Method(1)".
        c->line = e->line;
        c->column = e->column;
        Advance();
        c->args = ParseArgList(")");
        c->parens = true;
        c->left = std::move(e);
        e = Sized(std::move(c));
      } else {
        return e;
      }
    }
  }

  ExprPtr ParsePrimary() {
    const Token &t = Cur();
    ExprPtr e;
    switch (t.kind) {
      case Tok::Integer:
        e = NewExpr(ExprKind::Integer, t);
        e->value = t.integer;
        e->text = t.text;
        break;
      case Tok::Float:
        e = NewExpr(ExprKind::Float, t);
        e->real = t.real;
        e->text = t.text;
        break;
      case Tok::String:
        e = NewExpr(ExprKind::String, t);
        e->text = t.text;
        break;
      case Tok::Color:
        e = NewExpr(ExprKind::Color, t);
        e->value = t.integer;
        break;
      case Tok::Op:
        if (t.text == "(") {
          Advance();
          e = ParseExpr();
          ExpectOp(")");
          // Gives back the inner tree itself, without a node for the parentheses. It returns here
          // because ")" has been read; the Advance below would lose one more token.
          return e;
        }
        Expected("a value");
      case Tok::Ident: return ParseNamePrimary();
      default: Expected("a value");
    }
    Advance();
    return e;
  }

  ExprPtr ParseNamePrimary() {
    const Token &t = Cur();
    ExprPtr e;
    if (SameName(t.text, "true") || SameName(t.text, "false")) {
      e = NewExpr(ExprKind::Boolean, t);
      e->value = SameName(t.text, "true");
    } else if (SameName(t.text, "nil")) {
      e = NewExpr(ExprKind::Nil, t);
    } else if (SameName(t.text, "new")) {
      e = NewExpr(ExprKind::New, t);
      Advance();
      e->text = ExpectName("a class name");
      if (AcceptOp("(")) e->args = ParseArgList(")");
      // Returns at once, as the class name and any arguments are already read, while the other
      // branches still have their one word to skip.
      return Sized(std::move(e));
    } else if (IsReserved(t.text)) {
      Expected("a value");
    } else {
      e = NewExpr(ExprKind::Name, t);
      e->text = t.text;
    }
    Advance();
    return e;
  }
};

}  // namespace

// A new Parser for each script, so position and counters start from zero. Nothing of a script that
// fails comes back, since the error leaves as an exception.
Program ParseProgram(const std::string &source) { return Parser(Tokenize(source)).Run(); }

}  // namespace plughost
