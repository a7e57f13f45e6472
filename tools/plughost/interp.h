// The interpreter: runs a parsed script against the host runtime, statement by statement.
#pragma once

#include <host.h>

#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ast.h"
#include "members.h"

namespace plughost {

// The kind of a declared type.
enum class BaseType { Variant, Integer, UInt32, Int64, Single, Double, Boolean, String, Color, Ptr, Object };

struct ResolvedType {
  BaseType base = BaseType::Variant;
  std::string cls;  // class name for Object ("" or "Object": any object)
  bool array = false;
  std::string shown;  // the type as written, for messages
};

// A variable: its declared type and its current host value.
struct Slot {
  std::string name;  // as declared, for messages
  ResolvedType type;
  qzx_host::Value value;
};

// A fatal script error (not catchable by Try): unknown names, bad calls, failed Asserts.
struct ScriptError {
  int line;
  std::string message;
  std::vector<int> callers = {};  // the lines that called the Subs and Functions it left, innermost first
};

// A host exception travelling up to the nearest matching Catch.
struct ScriptException {
  qzx_host::Value exception;
  int line;
  std::vector<int> callers = {};
};

// How a statement finished.
enum class Flow { Normal, Return, ExitSub, ExitFor, ExitWhile };

struct Options;

// What a converted value is for, named in the message of a mismatch ("variable i", "parameter n
// of Twice"); the text is made only when one is reported.
struct Target {
  const char *role = nullptr;  // "variable", "parameter", "the result of"; null: unnamed
  const std::string *name = nullptr;
  const std::string *owner = nullptr;  // the Sub or Function of a parameter
  std::string Text() const {
    if (!role) return "";
    return std::string(role) + " " + *name + (owner ? " of " + *owner : "");
  }
};

// The declarations of the script class Simulator's shared members ("CallCount(function As
// String) As Integer", ...), in the order of its table.
std::vector<std::string> SimulatorSignatures();

// Whether Simulator.FailNext and EmptyNext can arm a fault for `function` on the loaded release;
// false with the reason (and the nearest name that can) in `why`, and in `surely` whether the
// name is wrong on every release (a misspelling, a function without a result), not only absent
// from this one.
bool FaultTakes(const std::string &function, std::string *why, bool *surely = nullptr);

// Whether Simulator.CallCount and LastArgs can read the calls of `function` on the loaded
// release (the call log counts it); false with the reason in `why`, and in `surely` as above.
bool CallsCounted(const std::string &function, std::string *why, bool *surely = nullptr);

// Whether Simulator.EmptyNext takes `function`: one of the display and mode list functions;
// false with the reason (and the nearest list function) in `why`.
bool ListTakesEmpty(const std::string &function, std::string *why);

// The number of arguments the built-in function `key` (folded) takes and its usage line; false
// when there is no such built-in.
bool BuiltinArity(const std::string &key, int *minArgs, int *maxArgs, std::string *usage);

// A written type as declarations show it: "Integer()", "Variant" where no type is written.
std::string TypeText(const TypeRef &t);

// A Sub's or Function's first line as written: "Function Twice(n As Integer) As Integer".
std::string RoutineDeclaration(const Routine &r);

class Interpreter {
 public:
  Interpreter(qzx_host::Host &host, const Program &program, bool quiet);
  ~Interpreter();

  // Runs the script; gives the process exit status (0 ends normally, 1 failure) and writes
  // the failure's message to stderr, prefixed with `scriptName`.
  int Run(const std::string &scriptName);

 private:
  using Scope = std::vector<std::pair<std::string, std::unique_ptr<Slot>>>;
  // One activation: the main program or a Sub or Function call.
  struct Frame {
    std::vector<Scope> scopes;
    std::vector<std::pair<std::string, Slot *>> byRef;  // parameters bound to the caller's slots
    const Routine *routine = nullptr;
    qzx_host::Value result;
  };
  struct Handler {
    REALobject object;  // identity only: a handler does not keep its object alive
    std::string event;  // folded
    std::string sub;    // folded
    int id;
  };
  // An argument list ready for the host: pointers into variables (so byref writes land in
  // them) or into temporaries; array elements are written back after the call.
  struct ArgList {
    std::vector<qzx_host::Value> temps;
    std::vector<qzx_host::Value *> ptrs;
    std::vector<Slot *> slots;  // the variable behind each argument, or null
    struct WriteBack {
      qzx_host::Value array;
      int32_t index;
      size_t arg;
      const Slot *owner;
    };
    std::vector<WriteBack> elements;
  };

  qzx_host::Host &host_;
  const Program &program_;
  bool quiet_;
  std::unordered_map<std::string, const Routine *> routines_;
  std::unordered_map<std::string, bool> indexesResult_;  // class.member -> IndexesResult
  std::unordered_map<std::string, bool> givesString_;    // class.member -> declared As String
  std::deque<Frame> frames_;                             // a deque: growing it keeps references to the frames below
  std::vector<Handler> handlers_;
  int nextHandler_ = 0;
  int line_ = 0;
  int depth_ = 0;
  std::unique_ptr<ScriptError> pendingError_;  // raised inside an event handler
  std::unique_ptr<ScriptException> pendingThrow_;

  // Opens a scope in the current frame and closes it, releasing its variables, when it goes
  // (the frame is found by index: the deque of frames may grow meanwhile).
  struct ScopeGuard {
    Interpreter &self;
    size_t frameIndex, depth = 0;
    explicit ScopeGuard(Interpreter &interp);
    ~ScopeGuard();
  };

  // statements (interp.cpp)
  void CheckStack() const;
  Flow ExecBlock(const Block &block);
  Flow ExecBlockInScope(const Block &block);
  Flow Exec(const Stmt &s);
  void ExecDim(const Stmt &s);
  void ExecAssign(const Stmt &s);
  void ExecPrint(const Stmt &s);
  void ExecAssert(const Stmt &s);
  Flow ExecFor(const Stmt &s);
  Flow ExecForEach(const Stmt &s);
  Flow ExecWhile(const Stmt &s);
  Flow ExecTry(const Stmt &s);
  void ExecHandler(const Stmt &s);
  qzx_host::Value CallRoutine(const Routine &r, ArgList &args);
  void OnEvent(const std::string &sub, std::vector<qzx_host::Value> &args);

  // variables
  Slot *FindSlot(const std::string &key);
  Slot &Declare(const std::string &name, const ResolvedType &type);
  const Routine *FindRoutine(const std::string &key) const;

  // expressions (eval.cpp)
  qzx_host::Value Eval(const Expr &e);
  qzx_host::Value EvalName(const Expr &e);
  qzx_host::Value EvalMember(const Expr &e);
  qzx_host::Value EvalCall(const Expr &e);
  qzx_host::Value EvalUnary(const Expr &e);
  qzx_host::Value EvalBinary(const Expr &e);
  qzx_host::Value ApplyBinary(const Expr &e, qzx_host::Value left);
  qzx_host::Value ApplyLogical(const Expr &e, const qzx_host::Value &left);
  qzx_host::Value EvalNew(const std::string &cls, const std::vector<ExprPtr> &args);
  qzx_host::Value CallMethod(const qzx_host::Value &self, const std::string &name, ArgList &args);
  qzx_host::Value CallArrayMember(const qzx_host::Value &array, const std::string &name, ArgList &args);
  qzx_host::Value IndexArray(const qzx_host::Value &array, ArgList &args);
  qzx_host::Value StringResult(const std::string &cls, const std::string &name, qzx_host::Value out);
  qzx_host::Value ElementValue(const qzx_host::Value &array, qzx_host::Value element);
  qzx_host::Value AsElement(const qzx_host::Value &array, const qzx_host::Value &v);
  void BuildArgs(const std::vector<ExprPtr> &exprs, ArgList &out);
  void FinishArgs(ArgList &args);
  bool IsClassName(const Expr &e) const;
  bool IndexesResult(const std::string &cls, const std::string &name);
  std::unordered_map<std::string, std::vector<ByRefParam>> byRefParams_;  // class.member/count
  const std::vector<ByRefParam> &ByRefParams(const std::string &cls, const std::string &name, size_t count);
  void CheckByRefArgs(const std::string &cls, const std::string &name, const ArgList &args);
  qzx_host::Value SharedMember(const std::string &cls, const std::string &name, ArgList *args);
  void AssignTo(const Expr &target, qzx_host::Value v);
  const std::string &Key(const Expr &e) const;

  // values (values.cpp)
 public:
  ResolvedType ResolveType(const TypeRef &t) const;
  qzx_host::Value DefaultValue(const ResolvedType &t);
  qzx_host::Value Coerce(const qzx_host::Value &v, const ResolvedType &t, const Target &target = {});
  std::string Format(const qzx_host::Value &v);
  std::string FormatArray(const qzx_host::Value &array);
  std::string HandleText(const qzx_host::Value &object);
  std::string GeometryText(const qzx_host::Value &object);
  std::string Describe(const qzx_host::Value &v);
  qzx_host::Value Unboxed(const qzx_host::Value &v);
  bool Truth(const qzx_host::Value &v);
  [[noreturn]] void Fail(const std::string &message) const;
  [[noreturn]] void Throw(const std::string &cls, const std::string &message);
  void CheckHost(bool ok, const std::string &err);
  std::string MemberHint(const std::string &cls, const std::string &name) const;
  std::string ClassHint(const std::string &name) const;
  std::string NameHint(const std::string &name);
  void CheckCall(bool ok, const std::string &cls, const std::string &member, const std::string &err);
  void CheckPending();
  qzx_host::Host &host() { return host_; }
  int line() const { return line_; }

 private:
  // built-ins (builtins.cpp, simulator_members.cpp)
  bool CallBuiltin(const std::string &key, ArgList &args, qzx_host::Value *out);
  qzx_host::Value SimulatorMember(const std::string &name, ArgList *args);
};

}  // namespace plughost
