// The syntax tree of a host script: expressions, statements, Subs and Functions.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace plughost {

struct Expr;
struct Stmt;
using ExprPtr = std::unique_ptr<Expr>;
using StmtPtr = std::unique_ptr<Stmt>;
using Block = std::vector<StmtPtr>;

enum class ExprKind {
  Integer,  // integer literal (value)
  Float,    // floating literal (real)
  String,   // string literal (text)
  Boolean,  // True / False (value 1 / 0)
  Nil,      // Nil
  Color,    // &cRRGGBB (value)
  Name,     // a variable, Sub, Function, class or built-in (text)
  Member,   // object.member (left, text)
  Call,     // callee(args) or callee without parentheses (left, args)
  Unary,    // -x, Not x (op, left)
  Binary,   // left op right (op, left, right)
  IsA,      // left IsA ClassName (left, text)
  New,      // New ClassName[(args)] (text, args)
};

struct Expr {
  ExprKind kind;
  int line = 0;
  int column = 0;
  int64_t value = 0;
  double real = 0.0;
  std::string text;  // literal text, name, member name, class name, operator
  ExprPtr left, right;
  std::vector<ExprPtr> args;
  bool parens = false;      // a Call written with parentheses
  mutable std::string key;  // text folded to lower case, filled on first use
  int depth = 1;            // nesting below this node, itself included (a left-to-right chain counts once)

  Expr() = default;
  Expr(const Expr &) = delete;
  Expr &operator=(const Expr &) = delete;
  // A long chain (1 + 2 + ... or a.b.c...) hangs off `left`: it is taken apart link by link,
  // so that its length never becomes the depth of a recursion.
  ~Expr() {
    while (left && left->left) {
      ExprPtr next = std::move(left->left);
      left = std::move(next);
    }
  }
};

// A declared type: a class or built-in type name, optionally an array.
struct TypeRef {
  std::string name;  // empty: no type given (Variant)
  bool array = false;
  int line = 0, column = 0;  // where the name is written (0: not written)
};

struct CatchClause {
  std::string var;        // empty when the clause names no variable
  std::string className;  // empty: catches everything
  Block body;
  int line = 0;
  int classColumn = 0;  // where className is written
};

struct IfArm {
  ExprPtr cond;  // null for the Else arm
  Block body;
};

enum class StmtKind {
  Dim,            // Dim name[()] As Type [= init] / As New Type(args)
  Assign,         // target = value
  Call,           // a call whose result is dropped
  Print,          // Print args
  Assert,         // Assert cond[, message]
  If,             // arms
  For,            // For var As Type = from To to [Step step] ... Next
  ForEach,        // For Each var As Type In array ... Next
  While,          // While cond ... Wend
  Try,            // Try body Catch ... End Try
  Return,         // Return [value]
  Exit,           // Exit (Sub | Function | For | While)
  AddHandler,     // AddHandler target, AddressOf name
  RemoveHandler,  // RemoveHandler target, AddressOf name
};

struct Stmt {
  StmtKind kind;
  int line = 0;
  int column = 0;                      // where the statement begins
  std::string name;                    // Dim / For variable, handler Sub, Exit target
  int nameColumn = 0;                  // where `name` is written
  TypeRef type;                        // Dim / For type
  bool isNew = false;                  // Dim ... As New
  ExprPtr target, value, limit, step;  // assignment target, init / from / condition, To, Step
  std::vector<ExprPtr> args;           // Print / Assert / New arguments / call
  std::vector<IfArm> arms;
  Block body;
  std::vector<CatchClause> catches;
};

struct Param {
  std::string name;
  TypeRef type;
  bool byRef = false;
};

struct Routine {
  std::string name;
  bool isFunction = false;
  std::vector<Param> params;
  TypeRef result;
  Block body;
  int line = 0;
};

struct Program {
  std::vector<Routine> routines;
  Block main;  // the top-level statements in order
};

}  // namespace plughost
