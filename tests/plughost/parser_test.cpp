// Parser units: the grammar's shapes and the positions of syntax errors.
#include <gtest/gtest.h>

#include "parser.h"

using namespace plughost;

namespace {

// The position and message of the error that parsing `src` gives.
SyntaxError ErrorOf(const std::string &src) {
  // A source that parses gives the sentinel at 0:0 with the message "parsed". No expectation below
  // matches it, so a script that wrongly parses shows up as a mismatch.
  try {
    ParseProgram(src);
  } catch (const SyntaxError &e) { return e; }
  return SyntaxError{0, 0, "parsed"};
}

}  // namespace

TEST(Parser, ParsesTheLanguageSample) {
  // One script holds all the shapes, so a syntax error anywhere in it throws and fails the whole
  // test.
  const char *src =
      "' comment\n"
      "// comment\n"
      "REM comment\n"
      "Dim main As CGDisplayQZX = CGDisplayQZX.MainDisplay\n"
      "Dim list() As CGDisplayQZX\n"
      "Dim f As New CGDisplayTransferFormulaQZX\n"
      "Dim r As New CGRectQZX(0, 0, 10, 10)\n"
      "Print \"a \"\"q\"\"\", main.Handle, &hFF, -5, 2.2e-3, &c102030\n"
      "Dim exact As Boolean\n"
      "Dim best As Dictionary = main.BestModeForParameters(32, 1024, 768, exact)\n"
      "If exact Then Print \"exact\" Else Print \"near\"\n"
      "If a = 1 And Not b Or c <> 2 Then\n x = 1\nElseIf x >= 2 Then\n x = 2\nElse\n x = 3\nEnd If\n"
      "For i As Integer = 0 To UBound(list) Step 2 : Print i : Next\n"
      "For Each d As CGDisplayQZX In list\n Call d.IsMain\nNext d\n"
      "While x < 10\n x = x + 1 \\ 2 Mod 3\nWend\n"
      "Try\n Dim img As CGImageQZX = main.CreateImageForRect(Nil)\n"
      "Catch e As NilObjectException\n Print e.Message\nCatch\nEnd Try\n"
      "AddHandler ev.DisplayReconfiguration, AddressOf OnChange\n"
      "RemoveHandler ev.DisplayReconfiguration, AddressOf OnChange\n"
      "Simulator.Unplug 2587565061\n"
      "Sub OnChange(sender As CGDisplayReconfigurationEventQZX, id As Integer, flags As Integer)\n"
      " If flags = 1 Then Return\n Print id\nEnd Sub\n"
      "Function Twice(byref n As Integer) As Integer\n Return n * 2\nEnd Function\n";
  Program p = ParseProgram(src);
  // This is an assertion, not an expectation, because the next lines index both routines.
  ASSERT_EQ(p.routines.size(), 2u);
  EXPECT_EQ(p.routines[0].params.size(), 3u);
  EXPECT_TRUE(p.routines[1].isFunction);
  EXPECT_TRUE(p.routines[1].params[0].byRef);
  // Comments add no statement, nested bodies stay inside their own statement, and the Sub and
  // Function go to routines. That leaves sixteen, from Dim main at index 0 to Simulator.Unplug at
  // index 15.
  EXPECT_EQ(p.main.size(), 16u);
  const Stmt &print = *p.main[4];
  ASSERT_EQ(print.kind, StmtKind::Print);
  // A doubled quote inside a literal stands for one quote, and the outer quotes are dropped.
  EXPECT_EQ(print.args[0]->text, "a \"q\"");
  EXPECT_EQ(print.args[2]->value, 255);
  EXPECT_EQ(print.args[5]->kind, ExprKind::Color);
  EXPECT_EQ(print.args[5]->value, 0x102030);
  EXPECT_EQ(p.main[3]->args.size(), 4u);  // New CGRectQZX(0, 0, 10, 10)
  EXPECT_EQ(p.main[7]->arms.size(), 2u);  // one-line If with Else
  // If, ElseIf and Else make one arm each, so the Else body is counted like the others.
  EXPECT_EQ(p.main[8]->arms.size(), 3u);
  const Stmt &unplug = *p.main[15];
  ASSERT_EQ(unplug.kind, StmtKind::Call);
  // A call statement without parentheses is still wrapped in a Call expression; only its parens
  // flag tells it from one written with them.
  EXPECT_EQ(unplug.target->kind, ExprKind::Call);
  EXPECT_FALSE(unplug.target->parens);
}

TEST(Parser, PrecedenceFollowsTheLanguage) {
  // Or < And < Not < comparison < + - < * / \ Mod < unary minus < ^
  Program p = ParseProgram("x = a Or b And Not c = d + e * -f ^ g\n");
  // The first = is the assignment, so value holds everything after it, and the later = is a
  // comparison. The loosest operator is at the root, and each step down meets one that binds
  // tighter.
  const Expr &e = *p.main[0]->value;
  // Operator text is lower case even though the source says Or. Each check is an assertion because
  // the next one follows a child of the node just checked.
  ASSERT_EQ(e.text, "or");
  ASSERT_EQ(e.right->text, "and");
  const Expr &n = *e.right->right;
  ASSERT_EQ(n.kind, ExprKind::Unary);
  ASSERT_EQ(n.left->text, "=");
  ASSERT_EQ(n.left->right->text, "+");
  ASSERT_EQ(n.left->right->right->text, "*");
  const Expr &minus = *n.left->right->right->right;
  ASSERT_EQ(minus.kind, ExprKind::Unary);
  // The minus covers the whole power: -f ^ g is -(f ^ g), so 2 and 2 would give -4, not 4.
  EXPECT_EQ(minus.left->text, "^");
  // ^ runs left to right, and its exponent may be signed: (a ^ -b) ^ c.
  Program r = ParseProgram("x = a ^ -b ^ c\n");
  const Expr &power = *r.main[0]->value;
  ASSERT_EQ(power.text, "^");
  // The left child being a power is what proves the grouping: 2 ^ 3 ^ 2 is 64 from left to right,
  // but 512 from right to left.
  ASSERT_EQ(power.left->text, "^");
  EXPECT_EQ(power.left->right->kind, ExprKind::Unary);
  EXPECT_EQ(power.right->text, "c");
  // Is binds looser than IsA.
  Program q = ParseProgram("x = a Is b IsA C\n");
  const Expr &is = *q.main[0]->value;
  ASSERT_EQ(is.text, "is");
  EXPECT_EQ(is.right->kind, ExprKind::IsA);
}

TEST(Parser, KeywordsIgnoreCase) {
  Program p = ParseProgram("DIM x AS integer\nif X THEN x = 1\nfor I as INTEGER = 1 to 2\nNEXT\n");
  EXPECT_EQ(p.main.size(), 3u);
}

TEST(Parser, ErrorsNameLineAndColumn) {
  struct Case {
    const char *src;
    // Both count from 1. "Print 1 +" fills columns 1 to 9, so its missing value is reported at the
    // line end, column 10. The same text behind a byte order mark also gives 10, so the mark takes
    // up no column.
    int line, column;
    const char *message;
  } cases[] = {
      {"Print 1 +\n", 1, 10, "expected a value but found end of line"},
      {"x = 1\nIf x Then\nPrint 2\n", 4, 1, "expected End If but found end of script"},
      {"Dim As Integer\n", 1, 5, "expected a variable name but found 'As'"},
      {"Print \"open\n", 1, 7, "unterminated string"},
      {"x = 1 2\n", 1, 7, "expected end of statement but found '2'"},
      {"x = &cFFF\n", 1, 5, "a colour literal has six hex digits"},
      {"x = 3 $ 4\n", 1, 7, "unexpected character '$'"},
      {"For i = 1 To 2\nWend\n", 2, 1, "unexpected 'Wend'"},
      {"Sub A()\nSub B()\nEnd Sub\nEnd Sub\n", 2, 1, "Sub and Function are allowed only at the top level"},
      {"Return 1\n", 1, 1, "Return outside a Sub or Function"},
      {"Try\nx = 1\n", 3, 1, "expected Catch or End Try but found end of script"},
      {"1 = x\n", 1, 1, "expected a statement but found '1'"},
      {"AddHandler x, AddressOf S\n", 1, 13, "expected object.EventName"},
      {"Sub A()\nEnd Sub\nFunction a() As Integer\nEnd Function\n", 3, 10, "A is already defined"},
      {"\xEF\xBB\xBFPrint 1 +\n", 1, 10, "expected a value but found end of line"},
      {"Exit For\n", 1, 6, "Exit For outside a For loop"},
      {"While True\nFor i = 1 To 2\nNext\nExit For\nWend\n", 4, 6, "Exit For outside a For loop"},
      {"Function F() As Integer\nExit Sub\nEnd Function\n", 2, 6, "Exit Sub outside a Sub"},
      {"Sub S()\nFor i = 1 To 2\nExit While\nNext\nEnd Sub\n", 3, 6, "Exit While outside a While loop"},
  };
  for (const Case &c : cases) {
    SyntaxError e = ErrorOf(c.src);
    EXPECT_EQ(e.line, c.line) << c.src;
    EXPECT_EQ(e.column, c.column) << c.src;
    EXPECT_EQ(e.message, c.message) << c.src;
  }
}

TEST(Parser, DeepNestingIsAnErrorNotACrash) {
  auto repeat = [](const std::string &s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
  };
  const int n = 100000;
  // Each source reaches its depth by another route: parentheses, unary operators, parentheses
  // inside sums, member access, block Ifs and one-line Ifs. A route that skipped the depth check
  // would recurse 100000 levels.
  std::string cases[] = {
      "x = " + repeat("(", n) + "1" + repeat(")", n) + "\n",
      "x = " + repeat("-", n) + "1\n",
      "x = " + repeat("Not ", n) + "True\n",
      "x = " + repeat("(1 + ", n) + "1" + repeat(")", n) + "\n",
      "x = a" + repeat(".b", n) + "\n",
      repeat("If True Then\n", n) + repeat("End If\n", n),
      repeat("If True Then ", n) + "x = 1\n",
  };
  for (const std::string &src : cases) {
    SyntaxError e = ErrorOf(src);
    // Only the shared part of the message is compared, not the position. The source is cut to 40
    // characters because a failure would otherwise print at least 100000.
    EXPECT_NE(e.message.find("nested too deeply"), std::string::npos) << src.substr(0, 40) << ": " << e.message;
  }
  // Nesting within the limits parses.
  EXPECT_NO_THROW(ParseProgram("x = " + repeat("(", 100) + "1" + repeat(")", 100) + repeat(" + 1", 400) + "\n"));
}

TEST(Parser, AChainOfOperatorsIsNotNesting) {
  // Evaluated left to right: any length parses, and the tree is taken apart without recursing
  // once per term.
  for (int terms : {501, 100000}) {
    std::string sum = "x = 1", mixed = "x = 1";
    // Starting at 1 allows for the first term already in the string, so 501 terms have 500 plus
    // signs.
    for (int i = 1; i < terms; ++i) {
      sum += " + 1";
      // The cycle starts as 1 - 1 = 1 Or True * 2, so the chain keeps moving between precedence
      // levels instead of staying in one loop.
      mixed += i % 3 == 0 ? " * 2" : i % 3 == 1 ? " - 1" : " = 1 Or True";
    }
    // The discarded Program is destroyed within this statement, so both building and freeing the
    // tree are exercised here.
    EXPECT_NO_THROW(ParseProgram(sum + "\n")) << terms;
    EXPECT_NO_THROW(ParseProgram(mixed + "\n")) << terms;
  }
  // An operand nested inside the chain still counts: each parenthesis is a level.
  std::string deep = "x = 1";
  // This builds 1 + (1 + (1 and so on, with 600 parentheses open at once; the next line closes
  // them all, so depth is the only thing wrong with the script.
  for (int i = 0; i < 600; ++i) deep += " + (1";
  deep += std::string(600, ')') + "\n";
  EXPECT_THROW(ParseProgram(deep), SyntaxError);
}
