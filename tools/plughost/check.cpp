// The compile step: walks every statement of the script (the branches that never run too) with
// the declared type of each variable, and looks up what the host would look up when it builds
// the script. A fault is recorded with its line and column and the walk goes on, so that one
// run shows every mistake.
#include "check.h"

#include <simulator.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "interp.h"
#include "lexer.h"
#include "members.h"

namespace plughost {
namespace {

using qzx_host::MemberInfo;
using qzx_host::MemberKind;

// A value's type as far as the compiler can tell. Unknown: a Variant, or a value whose type
// only the running line knows; its members are looked up then.
struct SType {
  // The order of these values matters: Shown uses a kind as an index into its table of names, so a
  // kind added or moved here must be added or moved there too.
  enum Kind {
    Unknown,
    Nil,
    Integer,
    UInt32,
    Int64,
    Single,
    Double,
    Boolean,
    String,
    Color,
    Ptr,
    Object
  } kind = Unknown;
  std::string cls;  // Object: a class the host knows; "" for any object
  // When set, kind and cls describe the element. Unknown with array set is therefore an array of
  // Variants, which Fits treats as an array, while a plain Unknown fits any parameter.
  bool array = false;

  static SType Of(Kind k) {
    SType t;
    t.kind = k;
    return t;
  }
  // A Color counts as a number and a Boolean does not. The array test comes first because an
  // Integer() carries kind Integer as well.
  bool IsNumber() const {
    return !array &&
           (kind == Integer || kind == UInt32 || kind == Int64 || kind == Single || kind == Double || kind == Color);
  }
};

struct Primitive {
  const char *name;
  SType::Kind kind;
};

// Variant maps to Unknown, which turns most checks off, and Object maps to an object with no
// class, whose members are left to the running line. Int32 is a second spelling of Integer.
const Primitive kPrimitives[] = {
    {"Integer", SType::Integer}, {"Int32", SType::Integer}, {"UInt32", SType::UInt32},   {"Int64", SType::Int64},
    {"Single", SType::Single},   {"Double", SType::Double}, {"Boolean", SType::Boolean}, {"String", SType::String},
    {"Color", SType::Color},     {"Ptr", SType::Ptr},       {"Variant", SType::Unknown}, {"Object", SType::Object},
};

const Primitive *FindPrimitive(const std::string &name) {
  for (const Primitive &p : kPrimitives)
    if (SameName(name, p.name)) return &p;
  return nullptr;
}

// The host's global functions that scripts call by name (VarType is a built-in).
struct GlobalFunction {
  const char *name;
  const char *declaration;
  // GlobalCall compares just this count; the argument types appear in its message but are not
  // matched against the declaration.
  size_t params;
  const char *result;
};
const GlobalFunction kGlobals[] = {
    {"GetFolderItem", "GetFolderItem(path As String) As FolderItem", 1, "FolderItem"},
};

// A Simulator declaration taken apart: "FailNext(function As String, code As Integer)".
struct SimSignature {
  std::string name, result, text;
  std::vector<std::string> params;  // their types
};

// Splits each declaration with plain text searches. From "FailNext(function As String, code As
// Integer)" it takes the name FailNext, the parameter types String and Integer, and an empty
// result.
std::vector<SimSignature> SimulatorTable() {
  std::vector<SimSignature> out;
  for (const std::string &text : SimulatorSignatures()) {
    SimSignature s;
    s.text = text;
    size_t open = text.find('('), close = text.find(')');
    // The name ends at the first parenthesis or blank, whichever comes first. A declaration
    // without parentheses has open at npos, so the blank decides; with neither, the whole text is
    // the name.
    s.name = text.substr(0, std::min(open, text.find(' ')));
    if (open != std::string::npos && close != std::string::npos) {
      std::string list = text.substr(open + 1, close - open - 1);
      // The test at the top of the loop lets an empty list, from "()", give no parameters at all
      // instead of one with an empty type.
      for (size_t start = 0; start < list.size();) {
        size_t comma = list.find(',', start);
        std::string param = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        // The type is the last word, so the blank after a comma does no harm: " code As Integer"
        // gives Integer. Without any blank, rfind gives npos, npos + 1 wraps to 0 and the whole
        // text is kept.
        s.params.push_back(param.substr(param.rfind(' ') + 1));
        start = comma == std::string::npos ? list.size() : comma + 1;
      }
    }
    size_t as = text.rfind(" As ");
    // An " As " inside the parentheses belongs to a parameter. Only one that stands after the
    // closing parenthesis, or in a declaration that has none, names a result.
    if (as != std::string::npos && (close == std::string::npos || as > close)) s.result = text.substr(as + 4);
    out.push_back(std::move(s));
  }
  return out;
}

// The length must exceed 2 so that a bare "()" is not taken for an array; FromDeclared can then
// cut off two characters and still have a name left.
bool EndsWithParens(const std::string &t) { return t.size() > 2 && t.compare(t.size() - 2, 2, "()") == 0; }

class Checker {
 public:
  // The host and program are held by reference and routines_ points into program.routines, so both
  // must outlive the checker and the routine list must not change meanwhile. If two routines share
  // a folded name, the later one replaces the earlier in the map.
  Checker(const qzx_host::Host &host, const Program &program)
      : host_(host), program_(program), simulator_(SimulatorTable()) {
    for (const Routine &r : program.routines) routines_[FoldName(r.name)] = &r;
  }

  // Globals are collected before anything is checked because a routine may use a top-level
  // variable. The main block needs a scope open before CheckBlock, since Declare writes to the
  // last scope, and the scopes are cleared before the routines so that theirs start empty.
  std::vector<CompileError> Run() {
    CollectGlobals();
    scopes_.emplace_back();
    CheckBlock(program_.main);
    scopes_.clear();
    for (const Routine &r : program_.routines) CheckRoutine(r);
    // The main block is checked before the routines, so faults are not found in source order. The
    // sort is stable: two faults at the same line and column keep the order in which they were
    // found.
    std::stable_sort(errors_.begin(), errors_.end(), [](const CompileError &a, const CompileError &b) {
      return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    return errors_;
  }

 private:
  struct Var {
    std::string name;
    SType type;
  };
  using Scope = std::vector<std::pair<std::string, Var>>;

  const qzx_host::Host &host_;
  const Program &program_;
  std::vector<SimSignature> simulator_;
  std::unordered_map<std::string, const Routine *> routines_;
  Scope globals_;              // the top level's own variables, which every Sub and Function sees
  // The innermost block is last. Declare adds to the last scope and Find searches from it
  // outwards.
  std::vector<Scope> scopes_;  // the blocks around the statement being checked
  // Null while the top level is checked. Find and NameHint look at globals_ only when this is set,
  // and Return uses it to decide whether a value is allowed.
  const Routine *routine_ = nullptr;
  std::vector<CompileError> errors_;

  std::unordered_map<std::string, std::vector<MemberInfo>> members_;  // by folded class name

  // A class's members with its superclasses', asked of the host once.
  const std::vector<MemberInfo> &MembersOf(const std::string &cls) {
    std::string key = FoldName(cls);
    auto it = members_.find(key);
    // The map's elements stay in place when it grows, so a reference returned earlier, or a
    // MemberInfo pointer into it, survives later lookups of other classes.
    if (it == members_.end()) it = members_.emplace(key, MembersWithInherited(host_, cls)).first;
    return it->second;
  }

  void Error(int line, int column, const std::string &message) { errors_.push_back({line, column, message}); }
  void Error(const Expr &at, const std::string &message) { Error(at.line, at.column, message); }
  // Adds the separator along with the suggestion, so that callers can append the result to a
  // message whether or not there is something to suggest.
  static std::string Hint(const std::string &suggestion) { return suggestion.empty() ? "" : "; " + suggestion; }

  // ---- types ----

  bool IsHostClass(const std::string &name) const { return host_.HasClass(name); }

  std::string ClassHint(const std::string &name) const {
    std::vector<std::string> names = host_.ClassNames();
    for (const Primitive &p : kPrimitives) names.push_back(p.name);
    return Hint(Suggestion(names, name));
  }

  // A written type; an unknown class is a fault where it is written.
  SType Resolve(const TypeRef &t) {
    SType r;
    r.array = t.array;
    // With no name written the type is Variant, but the array flag set above is kept, giving an
    // array of Variants.
    if (t.name.empty()) return r;
    if (const Primitive *p = FindPrimitive(t.name)) {
      r.kind = p->kind;
      return r;
    }
    r.kind = SType::Object;
    // After an unknown class the type stays an object with an empty class. Its members are then
    // not looked up, so one misspelled class in a Dim gives one fault and not another at each use
    // of the variable.
    if (!IsHostClass(t.name)) Error(t.line, t.column, "unknown class " + t.name + ClassHint(t.name));
    else r.cls = t.name;
    return r;
  }

  // A type as a declaration of the host writes it ("CGDisplayQZX()", "integer"); a class the
  // host does not know (a sibling class left out) is any object.
  SType FromDeclared(const std::string &text) const {
    SType r;
    std::string name = text;
    if (EndsWithParens(name)) {
      r.array = true;
      name.resize(name.size() - 2);
    }
    // An empty text is how a method without a result arrives here. It yields Nil, which is
    // distinct from the Unknown of a Variant.
    if (name.empty()) return SType::Of(SType::Nil);
    if (const Primitive *p = FindPrimitive(name)) {
      r.kind = p->kind;
      return r;
    }
    r.kind = SType::Object;
    if (IsHostClass(name)) r.cls = name;
    return r;
  }

  // A built-in's result type, from the " As Type" that ends its usage line; Abs (no type)
  // gives the type of its argument, which the running line knows.
  SType BuiltinResult(const std::string &usage) const {
    // The search starts at the last closing parenthesis so that a parameter's type is not mistaken
    // for the result: "Len(s As String) As Integer" gives Integer, not String.
    size_t as = usage.find(" As ", usage.rfind(')'));
    return as == std::string::npos ? SType() : FromDeclared(usage.substr(as + 4));
  }

  static std::string Shown(const SType &t) {
    static const char *const names[] = {"Variant", "Nil",     "Integer", "UInt32", "Int64", "Single",
                                        "Double",  "Boolean", "String",  "Color",  "Ptr",   "Object"};
    // An object of a known class is shown by its class name, so an array of FolderItem reads
    // "FolderItem()" and an object without a known class reads "Object".
    std::string s = t.kind == SType::Object && !t.cls.empty() ? t.cls : names[t.kind];
    return t.array ? s + "()" : s;
  }

  // Whether a value of static type `arg` may be given for a parameter declared `param`; an
  // unknown type always may (the host decides when the line runs).
  bool Fits(const SType &arg, const std::string &param) const {
    // A plain Unknown passes here, but an array of Variants goes on, because being an array is
    // already enough to rule out a String or number parameter.
    if (arg.kind == SType::Unknown && !arg.array) return true;
    SType p = FromDeclared(param);
    if (p.kind == SType::Unknown && !p.array) return true;
    if (p.array || p.kind == SType::Object) {
      if (arg.kind == SType::Nil) return true;
      // Element types are not compared: an array of Strings passes for a parameter declared as an
      // array of Integers.
      if (p.array) return arg.array || arg.kind == SType::Unknown;
      // An array fits an object parameter only if that parameter has no known class, as with
      // "Object" or a class the host does not know.
      if (arg.array) return p.cls.empty();
      if (arg.kind != SType::Object) return false;
      // Either direction of inheritance is accepted. A variable declared as the superclass may
      // hold an instance of the subclass when the line runs, so just classes that are unrelated by
      // descent are refused.
      return arg.cls.empty() || p.cls.empty() || IsSubclass(host_, arg.cls, p.cls) || IsSubclass(host_, p.cls, arg.cls);
    }
    if (arg.array) return false;
    // Numeric kinds convert freely among themselves through the default case, so a Double fits an
    // Integer parameter, but a Boolean does not. A Ptr is narrower: it takes Integer and UInt32
    // but no Int64, Double or Color.
    switch (p.kind) {
      case SType::Boolean: return arg.kind == SType::Boolean;
      case SType::String: return arg.kind == SType::String || arg.kind == SType::Nil;
      case SType::Ptr:
        return arg.kind == SType::Ptr || arg.kind == SType::Nil || arg.kind == SType::Integer ||
               arg.kind == SType::UInt32 ||
               (arg.kind == SType::Object && (arg.cls.empty() || SameName(arg.cls, "MemoryBlock")));
      default: return arg.IsNumber();
    }
  }

  // ---- variables ----

  void CollectGlobals() {
    // Looks at the direct statements of the main block and does not descend, so a variable
    // declared inside a top-level If or loop stays local to that block and no routine sees it.
    for (const StmtPtr &s : program_.main) {
      if (s->kind != StmtKind::Dim) continue;
      size_t before = errors_.size();
      SType t = Resolve(s->type);
      errors_.resize(before);  // reported where the top level is checked
      globals_.emplace_back(FoldName(s->name), Var{s->name, t});
    }
  }

  // Inner scopes hide outer ones, and locals and parameters hide globals. A routine sees every
  // top-level Dim wherever it stands, while the top level itself sees a variable only after its
  // Dim has been checked. The pointer may dangle once another variable is declared in the same
  // scope or the scope is popped, so use it at once.
  const Var *Find(const std::string &key) const {
    for (auto scope = scopes_.rbegin(); scope != scopes_.rend(); ++scope)
      for (const auto &entry : *scope)
        if (entry.first == key) return &entry.second;
    if (routine_)
      for (const auto &entry : globals_)
        if (entry.first == key) return &entry.second;
    return nullptr;
  }

  void Declare(const std::string &name, int line, int column, const SType &type) {
    std::string key = FoldName(name);
    // Only the innermost scope is searched, so a block may reuse a name from an outer block and
    // hide it.
    for (const auto &entry : scopes_.back())
      if (entry.first == key) Error(line, column, name + " is already declared");
    // A duplicate is added all the same, but Find reads a scope from the front, so the first
    // declaration's type remains the one in force.
    scopes_.back().emplace_back(key, Var{name, type});
  }

  // Offers the variables Find could see at this point, in their written spelling, plus the
  // script's routines, so that a suggestion is never a variable out of scope.
  std::string NameHint(const std::string &name) const {
    std::vector<std::string> names;
    for (const Scope &scope : scopes_)
      for (const auto &entry : scope) names.push_back(entry.second.name);
    if (routine_)
      for (const auto &entry : globals_) names.push_back(entry.second.name);
    for (const Routine &r : program_.routines) names.push_back(r.name);
    return Hint(Suggestion(names, name));
  }

  const Routine *FindRoutine(const std::string &key) const {
    auto it = routines_.find(key);
    return it == routines_.end() ? nullptr : it->second;
  }

  // A name standing alone that means a class: the receiver of a shared member.
  bool IsClassName(const Expr &e) const {
    // A variable of the same name hides the class, so "x.Name" on a variable called like a class
    // is an ordinary member access. Simulator counts as a class even if the host has none by that
    // name.
    if (e.kind != ExprKind::Name || Find(FoldName(e.text))) return false;
    return SameName(e.text, "simulator") || IsHostClass(e.text);
  }

  // ---- statements ----

  void CheckRoutine(const Routine &r) {
    // Must be set before the parameters and body are checked, since it opens the globals to Find;
    // it is reset at the end so that the state matches the top level again.
    routine_ = &r;
    scopes_.emplace_back();
    for (const Param &p : r.params) {
      SType t = Resolve(p.type);
      if (p.type.array) t.array = true;
      Declare(p.name, p.type.line, p.type.column, t);
    }
    // The type is thrown away; the call is made to report an unknown result class once, at its
    // declaration. FromRoutineResult later works out the same type silently at each use.
    if (r.isFunction) Resolve(r.result);
    // The body shares the scope of the parameters, so a Dim in the body's outermost block that
    // repeats a parameter name is reported as already declared.
    CheckBlock(r.body);
    scopes_.clear();
    routine_ = nullptr;
  }

  void CheckBlock(const Block &block) {
    for (const StmtPtr &s : block) Check(*s);
  }

  void CheckBlockInScope(const Block &block) {
    scopes_.emplace_back();
    CheckBlock(block);
    scopes_.pop_back();
  }

  void Check(const Stmt &s) {
    switch (s.kind) {
      case StmtKind::Dim: return CheckDim(s);
      case StmtKind::Assign: return CheckAssign(s);
      case StmtKind::Call: return CheckCallStatement(s);
      case StmtKind::Print:
        for (const ExprPtr &a : s.args) Value(*a);
        return;
      case StmtKind::Assert:
        Value(*s.value);
        for (const ExprPtr &a : s.args) Value(*a);
        return;
      case StmtKind::If:
        for (const IfArm &arm : s.arms) {
          // The Else arm has no condition. Each arm gets its own scope, so a variable declared in
          // one arm is unknown in the next and after the If.
          if (arm.cond) Value(*arm.cond);
          CheckBlockInScope(arm.body);
        }
        return;
      case StmtKind::For: return CheckFor(s);
      case StmtKind::ForEach: return CheckForEach(s);
      case StmtKind::While: Value(*s.value); return CheckBlockInScope(s.body);
      case StmtKind::Try: return CheckTry(s);
      case StmtKind::Return:
        if (s.value) {
          // The value is walked before the test for a Function, so faults inside it are reported
          // even where returning a value is itself wrong. At the top level routine_ is null and a
          // value is refused as in a Sub.
          SType value = Value(*s.value);
          if (!routine_ || !routine_->isFunction) Error(s.line, s.column, "a Sub returns no value");
          else CheckHolds(*s.value, FromRoutineResult(*routine_), value, "the result of " + routine_->name);
        }
        return;
      case StmtKind::Exit: return;
      case StmtKind::AddHandler:
      case StmtKind::RemoveHandler: return CheckHandler(s);
    }
  }

  void CheckDim(const Stmt &s) {
    SType t = Resolve(s.type);
    // Resolve leaves cls empty for an unknown class and for types that are no class. There is then
    // no constructor to match, but the arguments are still walked so that their own faults show.
    if (s.isNew && !t.cls.empty()) CheckNew(s.type.name, s.args, s.type.line, s.type.column);
    else if (s.isNew) Values(s.args);
    if (s.isNew && t.kind != SType::Object) Error(s.type.line, s.type.column, "New needs a class, not " + s.type.name);
    // The initial value is checked before the variable is declared. In "Dim n As Integer = n" the
    // second n therefore means an outer variable, or is an unknown name if there is none.
    if (s.value) CheckHolds(*s.value, t, Value(*s.value), "variable " + s.name);
    Declare(s.name, s.line, s.nameColumn, t);
  }

  void CheckAssign(const Stmt &s) {
    SType value = Value(*s.value);
    const Expr &target = *s.target;
    if (target.kind == ExprKind::Name) {
      const Var *v = Find(FoldName(target.text));
      if (!v) Error(target, "unknown variable " + target.text + " (declare it with Dim)" + NameHint(target.text));
      else CheckHolds(*s.value, v->type, value, "variable " + v->name);
      return;
    }
    if (target.kind == ExprKind::Member) {
      if (IsClassName(*target.left)) {
        const std::string &cls = target.left->text;
        // Simulator is normally no host class, so kind stays empty and an assignment to one of its
        // members is refused. For a real class just a shared property can be assigned through the
        // class name.
        auto kind = IsHostClass(cls) ? host_.FindMember(cls, target.text) : std::nullopt;
        if (!kind || *kind != MemberKind::SharedProperty) Error(target, "cannot assign to " + cls + "." + target.text);
        return;
      }
      SType recv = Value(*target.left);
      if (recv.kind == SType::Object && !recv.cls.empty() && !recv.array) {
        auto kind = host_.FindMember(recv.cls, target.text);
        if (!kind) UnknownMember(target, recv.cls);
        else if (*kind != MemberKind::Property && *kind != MemberKind::Method)
          Error(target, "cannot assign to " + recv.cls + "." + target.text);
      } else {
        NoMembers(target, recv);
      }
      return;
    }
    // array(i) = v, or obj.Method(args) = v
    const Expr &callee = *target.left;
    // What remains is taken to be a Call, with its callee in left. The arguments are walked before
    // the callee is judged, so their faults are reported in either case.
    std::vector<SType> args = Values(target.args);
    if (callee.kind == ExprKind::Name) {
      const Var *v = Find(FoldName(callee.text));
      if (!v) Error(callee, "unknown variable " + callee.text + NameHint(callee.text));
      else if (!v->type.array && v->type.kind != SType::Unknown) Error(callee, callee.text + " is not an array");
      else if (v->type.array && args.size() != 1) Error(callee, "an array takes one index");
      else if (v->type.array) CheckHolds(*s.value, Element(callee, v->type, args), value, "an element of " + v->name);
      return;
    }
    if (callee.kind != ExprKind::Member || IsClassName(*callee.left)) {
      Error(target, "cannot assign to this expression");
      return;
    }
    SType recv = Value(*callee.left);
    // For "obj.Method(args) = v" only the existence of the member is checked; its arguments and
    // the assigned value are left to the running line.
    if (recv.kind == SType::Object && !recv.cls.empty() && !recv.array && !host_.FindMember(recv.cls, callee.text))
      UnknownMember(callee, recv.cls);
  }

  void CheckCallStatement(const Stmt &s) {
    const Expr &t = *s.target;
    const Expr &callee = t.kind == ExprKind::Call ? *t.left : t;
    // Routines are handled here and not through Value, because Value reports a Sub as giving no
    // value, while in a statement of its own calling a Sub is right. A variable with the same name
    // hides the routine.
    if (callee.kind == ExprKind::Name && !Find(FoldName(callee.text))) {
      if (const Routine *r = FindRoutine(FoldName(callee.text))) {
        std::vector<SType> args = t.kind == ExprKind::Call ? Values(t.args) : std::vector<SType>{};
        RoutineCall(callee, *r, args, t.kind == ExprKind::Call ? &t.args : nullptr);
        return;
      }
    }
    if (t.kind == ExprKind::Name && Find(FoldName(t.text))) {
      Error(t, t.text + " is a variable, not a call");
      return;
    }
    Value(t);
  }

  void CheckFor(const Stmt &s) {
    // The bounds and the step are checked before the loop variable is declared, so they cannot
    // refer to it unless an outer variable has that name.
    Value(*s.value);
    Value(*s.limit);
    if (s.step) Value(*s.step);
    scopes_.emplace_back();
    if (!s.type.name.empty()) Declare(s.name, s.line, s.nameColumn, Resolve(s.type));
    else if (!Find(FoldName(s.name))) Declare(s.name, s.line, s.nameColumn, SType::Of(SType::Integer));
    // The body gets a scope inside the one holding the loop variable, so a Dim of the same name in
    // the body hides that variable and is no duplicate.
    CheckBlockInScope(s.body);
    scopes_.pop_back();
  }

  void CheckForEach(const Stmt &s) {
    SType array = Value(*s.value);
    if (!array.array && array.kind != SType::Unknown && array.kind != SType::Nil)
      Error(*s.value, "For Each needs an array, not " + Shown(array));
    scopes_.emplace_back();
    if (!s.type.name.empty()) Declare(s.name, s.line, s.nameColumn, Resolve(s.type));
    else if (!Find(FoldName(s.name))) Declare(s.name, s.line, s.nameColumn, SType());
    CheckBlockInScope(s.body);
    scopes_.pop_back();
  }

  void CheckTry(const Stmt &s) {
    CheckBlockInScope(s.body);
    for (const CatchClause &c : s.catches) {
      SType t;
      t.kind = SType::Object;
      // A clause that names no class gives its variable the type RuntimeException, so members used
      // on it are checked against that class.
      t.cls = "RuntimeException";
      if (!c.className.empty()) {
        if (!IsHostClass(c.className)) {
          Error(c.line, c.classColumn, "unknown exception class " + c.className + ClassHint(c.className));
          // Clearing the class keeps the variable declared as an object of any class, so the
          // unknown class does not cause further faults in the body of the clause.
          t.cls.clear();
        } else {
          t.cls = c.className;
        }
      }
      scopes_.emplace_back();
      if (!c.var.empty()) Declare(c.var, c.line, c.classColumn, t);
      CheckBlockInScope(c.body);
      scopes_.pop_back();
    }
  }

  void CheckHandler(const Stmt &s) {
    const Expr &member = *s.target;
    SType recv = Value(*member.left);
    const Routine *r = FindRoutine(FoldName(s.name));
    if (!r || r->isFunction) {
      std::vector<std::string> subs;
      for (const Routine &candidate : program_.routines)
        if (!candidate.isFunction) subs.push_back(candidate.name);
      // The check goes on after a missing Sub, so a statement with both a wrong Sub and a wrong
      // event reports the two together. Functions are left out of the suggestions because a
      // handler must be a Sub.
      Error(s.line, s.nameColumn, "no Sub named " + s.name + Hint(Suggestion(subs, s.name)));
    }
    if (recv.kind != SType::Object || recv.cls.empty() || recv.array) {
      // A Variant, an object of unknown class or Nil passes without a fault, since its events can
      // be looked up only when the line runs.
      if (recv.kind != SType::Unknown && recv.kind != SType::Object && recv.kind != SType::Nil)
        Error(member, Shown(recv) + " has no events");
      return;
    }
    std::string suggestion;
    const MemberInfo *event = FindEvent(MembersOf(recv.cls), member.text, &suggestion);
    if (!event) {
      Error(member, recv.cls + " has no event " + member.text + Hint(suggestion));
      return;
    }
    // RemoveHandler needs the event and the Sub to exist; the Sub's parameters are compared with
    // the event's only when it is being attached.
    if (!r || r->isFunction || s.kind != StmtKind::AddHandler) return;
    std::string misfit = HandlerMismatch(host_, recv.cls, *event, *r);
    if (!misfit.empty()) Error(s.line, s.nameColumn, misfit);
  }

  // ---- expressions ----

  std::vector<SType> Values(const std::vector<ExprPtr> &exprs) {
    std::vector<SType> out;
    for (const ExprPtr &e : exprs) out.push_back(Value(*e));
    return out;
  }

  SType Value(const Expr &e) {
    switch (e.kind) {
      case ExprKind::Integer:
        // A literal that fits 32 bits is an Integer, otherwise an Int64: 2147483647 is an Integer
        // and 2147483648 an Int64.
        return SType::Of(e.value >= INT32_MIN && e.value <= INT32_MAX ? SType::Integer : SType::Int64);
      case ExprKind::Float: return SType::Of(SType::Double);
      case ExprKind::String: return SType::Of(SType::String);
      case ExprKind::Boolean: return SType::Of(SType::Boolean);
      case ExprKind::Nil: return SType::Of(SType::Nil);
      case ExprKind::Color: return SType::Of(SType::Color);
      case ExprKind::Name: return NameValue(e);
      case ExprKind::Member:
        // The class name must be tested before the left side is passed to Value, which would
        // report it as a class that is not a value.
        if (IsClassName(*e.left)) return SharedMember(e, e.left->text, nullptr);
        return MemberOf(e, Value(*e.left), nullptr);
      case ExprKind::Call: return CallValue(e);
      case ExprKind::Unary: {
        SType v = Value(*e.left);
        // Only Not on a Boolean keeps a known type. A negated number becomes Unknown, so it passes
        // as an argument of any declared type.
        return e.text == "not" && v.kind == SType::Boolean ? v : SType();
      }
      case ExprKind::Binary: return Chain(e);
      case ExprKind::IsA:
        Value(*e.left);
        if (!SameName(e.text, "object") && !IsHostClass(e.text))
          Error(e, "unknown class " + e.text + ClassHint(e.text));
        return SType::Of(SType::Boolean);
      case ExprKind::New: {
        SType t = SType::Of(SType::Object);
        if (!IsHostClass(e.text)) {
          Values(e.args);
          Error(e, "unknown class " + e.text + ClassHint(e.text));
          return t;
        }
        CheckNew(e.text, e.args, e.line, e.column);
        t.cls = e.text;
        return t;
      }
    }
    return SType();
  }

  // An operator chain, checked left to right in a loop as it runs.
  SType Chain(const Expr &e) {
    std::vector<const Expr *> chain;
    const Expr *first = &e;
    // The operators are collected from the outermost inwards and then walked in reverse, which is
    // source order. For "a" + "b" = "c" chain holds = and then +, first is "a"; the + gives
    // String, then the = gives Boolean. The loop keeps a chain of many links from becoming deep
    // recursion.
    for (; first->kind == ExprKind::Binary; first = first->left.get()) chain.push_back(first);
    SType acc = Value(*first);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      const std::string &op = (*it)->text;
      SType right = Value(*(*it)->right);
      bool compare = op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=" || op == "is";
      if (compare) acc = SType::Of(SType::Boolean);
      else if ((op == "and" || op == "or") && acc.kind == SType::Boolean) acc = SType::Of(SType::Boolean);
      else if (op == "+" && acc.kind == SType::String && right.kind == SType::String) acc = SType::Of(SType::String);
      else if (op == "^" && acc.IsNumber() && right.IsNumber()) acc = SType::Of(SType::Double);
      else acc = SType();
    }
    return acc;
  }

  // The order of the lookups decides which meaning wins: variable, routine, built-in, class, then
  // global function. CallValue uses the same order and the two must agree. A Function named alone
  // is a call without arguments, so one that declares parameters is reported.
  SType NameValue(const Expr &e) {
    std::string key = FoldName(e.text);
    if (const Var *v = Find(key)) return v->type;
    if (const Routine *r = FindRoutine(key)) {
      if (!r->isFunction) Error(e, r->name + " is a Sub and gives no value");
      else RoutineCall(e, *r, {});
      return r->isFunction ? FromRoutineResult(*r) : SType();
    }
    int minArgs, maxArgs;
    std::string usage;
    if (BuiltinArity(key, &minArgs, &maxArgs, &usage)) {
      BuiltinCount(e, usage, minArgs, maxArgs, 0);
      return BuiltinResult(usage);
    }
    if (IsClassName(e)) {
      Error(e, "the class " + e.text + " is not a value");
      return SType();
    }
    if (const GlobalFunction *g = FindGlobal(e.text)) return GlobalCall(e, *g, {});
    Error(e, "unknown name " + e.text + NameHint(e.text));
    return SType();
  }

  SType FromRoutineResult(const Routine &r) {
    SType t;
    // A Function with no result type gives a Variant. An unknown class also stays Unknown, without
    // a fault here, because CheckRoutine reports it at the declaration.
    if (r.result.name.empty()) return t;
    if (const Primitive *p = FindPrimitive(r.result.name)) {
      t.kind = p->kind;
    } else if (IsHostClass(r.result.name)) {
      t.kind = SType::Object;
      t.cls = r.result.name;
    }
    t.array = r.result.array;
    return t;
  }

  static const GlobalFunction *FindGlobal(const std::string &name) {
    for (const GlobalFunction &g : kGlobals)
      if (SameName(g.name, name)) return &g;
    return nullptr;
  }

  SType GlobalCall(const Expr &at, const GlobalFunction &g, const std::vector<SType> &args) {
    if (args.size() != g.params)
      Error(at,
            std::string("no overload of ") + g.name + " takes (" + TypeList(args) + "); declared: " + g.declaration);
    return FromDeclared(g.result);
  }

  // A call of a Sub or Function of the script: as many arguments as it declares, each of a type
  // its parameter takes.
  void RoutineCall(const Expr &at, const Routine &r, const std::vector<SType> &args,
                   const std::vector<ExprPtr> *exprs = nullptr) {
    size_t given = args.size();
    if (given == r.params.size()) {
      // Each argument is tested on its own, so one call can give several faults. The byref test is
      // reached only if the type fits, which leaves at most one fault per argument.
      for (size_t i = 0; i < given; ++i) {
        const Param &p = r.params[i];
        std::string type = TypeText(p.type);
        if (!Fits(args[i], type))
          Error(at, r.name + ": argument " + std::to_string(i + 1) + " is " + Shown(args[i]) + ", which parameter " +
                        p.name + " As " + type + " does not take");
        else if (p.byRef && exprs && !IsVariableRef(*(*exprs)[i]))
          Error(Start(*(*exprs)[i]), "the argument for byref " + p.name + " must be a variable or an array element");
      }
      return;
    }
    Error(at, r.name + " takes " + std::to_string(r.params.size()) + " argument(s), not " + std::to_string(given) +
                  "; declared at line " + std::to_string(r.line) + ": " + RoutineDeclaration(r));
  }

  void BuiltinCount(const Expr &at, const std::string &usage, int minArgs, int maxArgs, size_t given) {
    // Only the count is checked; the types of a built-in's arguments are tested when it runs. Mid
    // with one argument gives "takes 2 or 3 argument(s), not 1".
    if ((int)given >= minArgs && (int)given <= maxArgs) return;
    Error(at, usage + " takes " + std::to_string(minArgs) +
                  (maxArgs > minArgs ? " or " + std::to_string(maxArgs) : "") + " argument(s), not " +
                  std::to_string(given));
  }

  SType CallValue(const Expr &e) {
    const Expr &callee = *e.left;
    if (callee.kind == ExprKind::Member) {
      if (IsClassName(*callee.left)) {
        std::vector<SType> args = Values(e.args);
        const std::string &cls = callee.left->text;
        CheckFaultName(callee, e.args);
        // If no overload takes arguments and the result is an array, the parentheses hold an
        // index. The member is then checked as if it had none, by passing a null list, and the
        // arguments go to Element.
        if (!args.empty() && IsHostClass(cls) && IndexesResult(cls, callee.text))
          return Element(callee, SharedMember(callee, cls, nullptr), args);
        if (IsHostClass(cls)) CheckByRefMember(cls, callee.text, e.args);
        return SharedMember(callee, cls, &args);
      }
      SType recv = Value(*callee.left);
      std::vector<SType> args = Values(e.args);
      // Members can be looked up only for a single object whose class is known. For other
      // receivers MemberOf decides between a fault and an Unknown result.
      bool known = recv.kind == SType::Object && !recv.cls.empty() && !recv.array;
      if (!args.empty() && known && IndexesResult(recv.cls, callee.text))
        return Element(callee, MemberOf(callee, recv, nullptr), args);
      if (known) CheckByRefMember(recv.cls, callee.text, e.args);
      return MemberOf(callee, recv, &args);
    }
    if (callee.kind != ExprKind::Name) {
      SType v = Value(callee);
      // The callee is itself an expression, such as the call f(1) in f(1)(2), so the second pair
      // of parentheses can only index its result.
      return Element(callee, v, Values(e.args));
    }
    std::string key = FoldName(callee.text);
    std::vector<SType> args = Values(e.args);
    if (const Var *v = Find(key)) {
      // Parentheses after a variable always mean an index, even if a Function has the same name,
      // because the variable was found first.
      if (!v->type.array && v->type.kind != SType::Unknown) {
        Error(callee, callee.text + " is not an array");
        return SType();
      }
      return Element(callee, v->type, args);
    }
    if (const Routine *r = FindRoutine(key)) {
      if (!r->isFunction) Error(callee, r->name + " is a Sub and gives no value");
      else RoutineCall(callee, *r, args, &e.args);
      return r->isFunction ? FromRoutineResult(*r) : SType();
    }
    int minArgs, maxArgs;
    std::string usage;
    if (BuiltinArity(key, &minArgs, &maxArgs, &usage)) {
      BuiltinCount(callee, usage, minArgs, maxArgs, args.size());
      return BuiltinResult(usage);
    }
    if (IsClassName(callee)) {
      Error(callee, "use New " + callee.text + "(...) to make an object");
      return SType();
    }
    if (const GlobalFunction *g = FindGlobal(callee.text)) return GlobalCall(callee, *g, args);
    Error(callee, "unknown function " + callee.text + NameHint(callee.text));
    return SType();
  }

  // Simulator.FailNext("Name", code), EmptyNext("Name"), CallCount("Name") and
  // LastArgs("Name") with the name written out: a name that no fault can be armed for, or
  // whose calls are not counted, on any release is a mistake like a misspelled variable (a
  // function of a newer release is left to the line, which a branch on SystemVersion may skip).
  void CheckFaultName(const Expr &callee, const std::vector<ExprPtr> &args) {
    if (!SameName(callee.left->text, "simulator") || IsHostClass("simulator") || args.empty()) return;
    bool counts = SameName(callee.text, "CallCount") || SameName(callee.text, "LastArgs");
    if (!counts && !SameName(callee.text, "FailNext") && !SameName(callee.text, "EmptyNext")) return;
    const Expr &name = *args[0];
    // Only a name written as a literal can be judged here; one built from variables is known when
    // the line runs.
    if (name.kind != ExprKind::String || name.text.find('\0') != std::string::npos) return;
    std::string why;
    bool surely = false;
    // EmptyNext has two hurdles: the function must be one that ListTakesEmpty accepts, and after
    // that it must pass the same FaultTakes test as FailNext.
    if (SameName(callee.text, "EmptyNext") && !ListTakesEmpty(name.text, &why)) {
      Error(name, "Simulator." + callee.text + ": " + why);
      return;
    }
    bool takes = counts ? CallsCounted(name.text, &why, &surely) : FaultTakes(name.text, &why, &surely);
    // A refusal alone is not enough. Unless surely is set as well, the name may still be good on
    // another release and no fault is recorded.
    if (!takes && surely) Error(name, "Simulator." + callee.text + ": " + why);
  }

  // Where an expression begins: its leftmost operand (an operator's node stands at the operator).
  static const Expr &Start(const Expr &e) {
    const Expr *at = &e;
    // In a.b + c the walk goes from the + to the member node and on to a. It stops at a Call, so
    // f(1) + 2 is reported where the Call node stands.
    while ((at->kind == ExprKind::Binary || at->kind == ExprKind::Member || at->kind == ExprKind::IsA) && at->left)
      at = at->left.get();
    return *at;
  }

  // An argument that a byref parameter can write into: a variable, or an element of an
  // array variable (one whose type only the running line knows is left to it).
  bool IsVariableRef(const Expr &a) const {
    if (a.kind == ExprKind::Name) return Find(FoldName(a.text)) != nullptr;
    // An element is a name with parentheses and one argument, such as a(0). A member such as obj.x
    // is no variable in this sense and is refused for byref.
    if (a.kind != ExprKind::Call || !a.parens || a.args.size() != 1 || a.left->kind != ExprKind::Name) return false;
    const Var *v = Find(FoldName(a.left->text));
    return v && (v->type.array || v->type.kind == SType::Unknown);
  }

  // The byref parameters of cls.name taking these arguments (byref in every overload of that
  // count, as the host passes them) are given variables.
  void CheckByRefMember(const std::string &cls, const std::string &name, const std::vector<ExprPtr> &exprs) {
    for (const ByRefParam &p : ByRefParams(MembersOf(cls), name, exprs.size()))
      if (!IsVariableRef(*exprs[p.index]))
        Error(Start(*exprs[p.index]),
              "the argument for byref " + p.name + " of " + p.member + " must be a variable or an array element");
  }

  // A plain value (a number, text, a Boolean, a colour) where an object of a class belongs.
  void CheckHolds(const Expr &at, const SType &holder, const SType &value, const std::string &what) {
    bool plain = value.kind != SType::Unknown && value.kind != SType::Nil && value.kind != SType::Object;
    // Only a holder declared as a single object is checked; text assigned to an Integer variable
    // is not reported here, nor are two unrelated classes. An array of objects or Variants is
    // refused only if the holder's class is known.
    if (holder.kind != SType::Object || holder.array || !(plain || (value.array && !holder.cls.empty()))) return;
    Error(Start(at), "type mismatch: expected " + Shown(holder) + " but got " + Shown(value) + " for " + what);
  }

  // Element i of an array value.
  SType Element(const Expr &at, SType array, const std::vector<SType> &args) {
    // Indexing something that is no array yields Unknown without a fault; callers that want one
    // report it before coming here.
    if (!array.array) return SType();
    if (args.size() != 1) Error(at, "an array takes one index");
    // The type was passed by value, so clearing the flag turns this copy into the element type,
    // String() into String, and leaves the variable's own type alone.
    array.array = false;
    return array;
  }

  // True when every overload of cls.name takes no arguments and gives an array, so that
  // cls.name(i) means element i of the result.
  bool IndexesResult(const std::string &cls, const std::string &name) {
    bool found = false;
    for (const MemberInfo &m : MembersOf(cls)) {
      if (!SameName(m.name, name)) continue;
      if (m.kind != MemberKind::Method && m.kind != MemberKind::SharedMethod) continue;
      found = true;
      // A single overload with parameters or a result that is no array settles it, because the
      // arguments could then be meant for the method itself.
      if (!m.params.empty() || !EndsWithParens(m.returnType)) return false;
    }
    return found;
  }

  void UnknownMember(const Expr &at, const std::string &cls) {
    Error(at, "unknown member " + cls + "." + at.text + Hint(MemberSuggestion(host_, cls, at.text)));
  }

  // A member of a value that has none: a number, a string, a Boolean.
  void NoMembers(const Expr &at, const SType &recv) {
    // Quiet for these kinds because the value may turn out to have the member when the line runs.
    // MemberOf sends arrays to ArrayMember before it gets here.
    if (recv.kind == SType::Unknown || recv.kind == SType::Nil || recv.kind == SType::Object || recv.array) return;
    Error(at, Shown(recv) + " has no member " + at.text);
  }

  static std::string TypeList(const std::vector<SType> &args) {
    std::string text;
    for (const SType &a : args) text += (text.empty() ? "" : ", ") + Shown(a);
    return text;
  }

  // The overload of cls.name (methods of that kind) that takes these arguments; a fault naming
  // the declarations when none does. Gives the overload's result type.
  SType Overload(const Expr &at, const std::string &cls, const std::string &name, bool shared,
                 const std::vector<SType> &args, const std::string &shownName) {
    for (const MemberInfo &m : MembersOf(cls)) {
      if (m.kind != (shared ? MemberKind::SharedMethod : MemberKind::Method) || !SameName(m.name, name)) continue;
      // An overload whose last parameter takes an assigned value is reached by "obj.name = v", not
      // by a call, so it must not match one.
      if (!m.params.empty() && m.params.back().assigns) continue;
      if (m.params.size() != args.size()) continue;
      bool all = true;
      for (size_t i = 0; i < args.size() && all; ++i) all = Fits(args[i], m.params[i].type);
      // The first overload that fits gives the result type. With Unknown arguments several may
      // fit, so the order of MembersOf then decides.
      if (all) return FromDeclared(m.returnType);
    }
    NoOverload(at.line, at.column, cls, name, args, shownName);
    return SType();
  }

  void NoOverload(int line, int column, const std::string &cls, const std::string &name, const std::vector<SType> &args,
                  const std::string &shownName) {
    bool ctor = SameName(name, "Constructor");
    std::string declared;
    for (const std::string &d : Declarations(host_, cls, name)) {
      if (ctor && d.rfind("Constructor", 0) != 0 && d.rfind("constructor", 0) != 0) continue;
      // The first 11 characters are the word Constructor. They are replaced so that the message
      // shows what a script writes: "Constructor(path As String)" becomes "New FolderItem(path As
      // String)" for that class.
      declared += (declared.empty() ? "" : "; ") + (ctor && d.size() >= 11 ? shownName + d.substr(11) : d);
    }
    Error(line, column,
          "no overload of " + shownName + " takes (" + TypeList(args) + ")" +
              (declared.empty() ? "" : "; declared: " + declared));
  }

  // obj.name or obj.name(args) for a receiver of static type `recv`.
  SType MemberOf(const Expr &at, const SType &recv, const std::vector<SType> *args) {
    if (recv.array) return ArrayMember(at, recv, args);
    if (recv.kind != SType::Object || recv.cls.empty()) {
      NoMembers(at, recv);
      return SType();
    }
    const std::string &cls = recv.cls;
    auto kind = host_.FindMember(cls, at.text);
    if (!kind) {
      UnknownMember(at, cls);
      return SType();
    }
    std::vector<SType> none;
    // A null list means the member was written without an argument list. It is treated like an
    // empty one, so a method without parameters may be called with or without parentheses.
    const std::vector<SType> &given = args ? *args : none;
    switch (*kind) {
      case MemberKind::Property:
      case MemberKind::SharedProperty:
        if (!given.empty()) Error(at, cls + "." + at.text + " is a property and takes no arguments");
        return PropertyType(cls, at.text);
      case MemberKind::Constant: return PropertyType(cls, at.text);
      case MemberKind::Event:
        Error(at, cls + "." + at.text + " is an event; attach a handler with AddHandler");
        return SType();
      case MemberKind::SharedMethod: return Overload(at, cls, at.text, true, given, at.text);
      case MemberKind::Method: return Overload(at, cls, at.text, false, given, at.text);
    }
    return SType();
  }

  SType PropertyType(const std::string &cls, const std::string &name) {
    for (const MemberInfo &m : MembersOf(cls))
      if (SameName(m.name, name)) return FromDeclared(m.returnType);
    return SType();
  }

  SType ArrayMember(const Expr &at, const SType &array, const std::vector<SType> *args) {
    size_t n = args ? args->size() : 0;
    struct {
      const char *name;
      size_t args;
      bool count;
    } kMembers[] = {
        {"append", 1, false}, {"insert", 2, false}, {"ubound", 0, true}, {"lastindex", 0, true}, {"count", 0, true}};
    // Only the number of arguments is compared; the type of a value given to Append or Insert is
    // not checked against the element type. Members with the count flag give an Integer, the
    // others no known type.
    for (const auto &m : kMembers) {
      if (!SameName(at.text, m.name)) continue;
      if (n != m.args)
        Error(at, at.text + " takes " + std::to_string(m.args) + " argument(s), not " + std::to_string(n));
      return m.count ? SType::Of(SType::Integer) : SType();
    }
    Error(at, Shown(array) + " has no member " + at.text +
                  "; an array has Append, Insert, UBound and Count, its elements the members of their class");
    return SType();
  }

  // Class.name or Class.name(args): Simulator's members and the shared members of a class.
  SType SharedMember(const Expr &at, const std::string &cls, const std::vector<SType> *args) {
    std::vector<SType> none;
    const std::vector<SType> &given = args ? *args : none;
    // A class called Simulator that the host itself declares takes precedence over the built-in
    // table.
    if (SameName(cls, "simulator") && !IsHostClass(cls)) return SimulatorMember(at, given);
    auto kind = host_.FindMember(cls, at.text);
    if (!kind) {
      UnknownMember(at, cls);
      return SType();
    }
    switch (*kind) {
      case MemberKind::Constant:
        if (!given.empty()) Error(at, cls + "." + at.text + " is a constant");
        return PropertyType(cls, at.text);
      case MemberKind::SharedProperty:
        if (!given.empty()) Error(at, cls + "." + at.text + " is a property");
        return PropertyType(cls, at.text);
      case MemberKind::SharedMethod: return Overload(at, cls, at.text, true, given, at.text);
      // An instance method, instance property or event cannot be reached through the class name,
      // although MemberOf does accept shared members through an instance.
      default: Error(at, cls + "." + at.text + " is not a shared member; it needs an instance"); return SType();
    }
  }

  SType SimulatorMember(const Expr &at, const std::vector<SType> &args) {
    const SimSignature *sig = nullptr;
    std::vector<std::string> names;
    // The loop runs to the end even after a match, because names must be complete for the
    // suggestion; of two entries with the same name the later one is used.
    for (const SimSignature &s : simulator_) {
      names.push_back(s.name);
      if (SameName(s.name, at.text)) sig = &s;
    }
    if (!sig) {
      Error(at, "unknown member Simulator." + at.text + Hint(Suggestion(names, at.text)));
      return SType();
    }
    // The parameter types in the signature are not compared, only their number. The result type is
    // still given after a wrong count, so that the surrounding expression can be checked.
    if (args.size() != sig->params.size())
      Error(at, "Simulator." + sig->text + " takes " + std::to_string(sig->params.size()) + " argument(s), not " +
                    std::to_string(args.size()));
    return sig->result.empty() ? SType() : FromDeclared(sig->result);
  }

  void CheckNew(const std::string &cls, const std::vector<ExprPtr> &argExprs, int line, int column) {
    std::vector<SType> args = Values(argExprs);
    // The nearest class with constructors gives them, as the host chooses.
    bool any = false;
    // The walk goes up the superclasses and stops after the first class that declares a
    // constructor. Constructors further up are not considered even if none of the nearer ones
    // fits.
    for (std::string c = cls; !c.empty() && !any; c = host_.SuperclassName(c)) {
      for (const MemberInfo &m : host_.Members(c)) {
        if (m.kind != MemberKind::Method || !SameName(m.name, "Constructor")) continue;
        any = true;
        if (m.params.size() != args.size()) continue;
        bool all = true;
        for (size_t i = 0; i < args.size() && all; ++i) all = Fits(args[i], m.params[i].type);
        if (all) return;
      }
    }
    // With constructors but no match, the fault lists the declarations. With none in the whole
    // line of superclasses, New without arguments is fine and any argument is a fault.
    if (any) NoOverload(line, column, cls, "Constructor", args, "New " + cls);
    else if (!args.empty()) Error(line, column, "New " + cls + " takes no arguments");
  }
};

}  // namespace

// Reads the host and the program without changing them and keeps nothing after the call. An empty
// result means that no fault was found, not that the script cannot fail when it runs.
std::vector<CompileError> CheckProgram(const qzx_host::Host &host, const Program &program) {
  return Checker(host, program).Run();
}

}  // namespace plughost
