// Statements, scopes, Sub and Function calls, exceptions and event handlers.
#include "interp.h"

#include <pthread.h>
#include <sys/resource.h>

#include <cstdio>
#include <exception>
#include <iterator>

#include "lexer.h"
#include "members.h"

namespace plughost {

using qzx_host::Value;

namespace {
constexpr int kMaxDepth = 1000;  // nested calls before the script is stopped

// The share of the thread's stack a script may fill: three quarters of the limit, leaving the
// rest for the host, the plug-in and the unwinding of the error.
size_t StackBudget() {
  size_t limit = 8u << 20;
  struct rlimit rl;
  if (getrlimit(RLIMIT_STACK, &rl) == 0 && rl.rlim_cur != RLIM_INFINITY && rl.rlim_cur < (1u << 30))
    limit = (size_t)rl.rlim_cur;
  return limit / 4 * 3;
}

// The same share of what is left of this thread's stack below `here`, for a handler that runs
// on the thread delivering a notification.
size_t ThreadStackBudget(uintptr_t here) {
  pthread_attr_t attr;
  void *low = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  pthread_attr_getstack(&attr, &low, &size);
  pthread_attr_destroy(&attr);
  uintptr_t bottom = (uintptr_t)low;
  return here > bottom ? (here - bottom) / 4 * 3 : 0;
}
// Where the script began to use the stack of this thread, and how much below that it may use:
// set where Run begins on the script's thread, and at the outermost handler entry on a thread
// that delivers a notification (a handler nested on that thread keeps it, so that a recursion
// there is measured from its first entry).
struct StackLimit {
  uintptr_t base = 0;
  size_t budget = 0;
};
thread_local StackLimit tStack;

// " (called from line 5)", " (called from line 5, from line 9)" for the calls an error left;
// a long chain shows its first and last few.
std::string CalledFrom(const std::vector<int> &callers) {
  if (callers.empty()) return "";
  std::string text = " (called from";
  for (size_t i = 0; i < callers.size(); ++i) {
    if (callers.size() > 8 && i == 4) {
      text += ", ... " + std::to_string(callers.size() - 8) + " more";
      i = callers.size() - 4;
    }
    text += std::string(i ? ", from" : "") + " line " + std::to_string(callers[i]);
  }
  return text + ")";
}
}  // namespace

Interpreter::Interpreter(qzx_host::Host &host, const Program &program, bool quiet)
    : host_(host), program_(program), quiet_(quiet) {
  for (const Routine &r : program_.routines) routines_[FoldName(r.name)] = &r;
}

Interpreter::~Interpreter() {
  for (const Handler &h : handlers_) host_.RemoveHandler(h.id);
  handlers_.clear();
  frames_.clear();
  pendingThrow_.reset();
}

// ExecTry catches ScriptException but not ScriptError, so a script cannot handle what is raised
// here. The error carries `line_`, which callers must set back to their own statement after
// evaluating anything that moves it.
void Interpreter::Fail(const std::string &message) const { throw ScriptError{line_, message}; }

// Raises a host exception of class `cls` in the script, catchable by Try.
void Interpreter::Throw(const std::string &cls, const std::string &message) {
  throw ScriptException{host_.NewException(cls, message), line_};
}

// Turns a failed host call into a script error and a pending host exception into a throw.
void Interpreter::CheckHost(bool ok, const std::string &err) {
  if (!ok) {
    host_.TakeException();
    CheckPending();
    Fail(err.empty() ? "the host refused the call" : err);
  }
  CheckPending();
  if (host_.ExceptionPending()) throw ScriptException{host_.TakeException(), line_};
}

// Re-raises what an event handler ended with, now that control is back in the script.
void Interpreter::CheckPending() {
  if (pendingError_) {
    ScriptError e = *pendingError_;
    pendingError_.reset();
    throw e;
  }
  if (pendingThrow_) {
    ScriptException e = std::move(*pendingThrow_);
    pendingThrow_.reset();
    throw e;
  }
}

// Stops the script before deep nesting (calls, blocks, expressions together) overflows the stack.
void Interpreter::CheckStack() const {
  uintptr_t here = (uintptr_t)__builtin_frame_address(0);
  if (tStack.base > here && tStack.base - here > tStack.budget) Fail("nested too deeply: the stack is nearly full");
}

int Interpreter::Run(const std::string &scriptName) {
  StackLimit saved = tStack;
  tStack = StackLimit{(uintptr_t)__builtin_frame_address(0), StackBudget()};
  struct Restore {
    StackLimit saved;
    ~Restore() { tStack = saved; }
  } restore{saved};
  frames_.emplace_back();
  frames_.back().scopes.emplace_back();
  int status = 0;
  try {
    ExecBlock(program_.main);
  } catch (const ScriptError &e) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: %s%s\n", scriptName.c_str(), e.line, e.message.c_str(), CalledFrom(e.callers).c_str());
    status = 1;
  } catch (const ScriptException &e) {
    std::fflush(stdout);
    std::string cls = host_.ClassName(e.exception);
    std::fprintf(stderr, "%s:%d: uncaught %s: %s%s\n", scriptName.c_str(), e.line,
                 cls.empty() ? "exception" : cls.c_str(), host_.ExceptionMessage(e.exception).c_str(),
                 CalledFrom(e.callers).c_str());
    status = 1;
  } catch (const std::exception &e) {
    // Memory ran out, or a string grew past what the process can hold.
    std::fflush(stdout);
    std::fprintf(stderr, "%s:%d: the script ran out of memory (%s)\n", scriptName.c_str(), line_, e.what());
    status = 1;
  }
  std::fflush(stdout);
  return status;
}

// ---- variables ----

Slot *Interpreter::FindSlot(const std::string &key) {
  Frame &f = frames_.back();
  for (auto scope = f.scopes.rbegin(); scope != f.scopes.rend(); ++scope)
    for (auto &entry : *scope)
      if (entry.first == key) return entry.second.get();
  for (auto &entry : f.byRef)
    if (entry.first == key) return entry.second;
  if (frames_.size() > 1) {
    for (auto &entry : frames_.front().scopes.front())
      if (entry.first == key) return entry.second.get();
  }
  return nullptr;
}

Slot &Interpreter::Declare(const std::string &name, const ResolvedType &type) {
  std::string key = FoldName(name);
  Scope &scope = frames_.back().scopes.back();
  for (auto &entry : scope)
    if (entry.first == key) Fail(name + " is already declared");
  for (auto &entry : frames_.back().byRef)
    if (entry.first == key) Fail(name + " is already declared");
  auto slot = std::make_unique<Slot>();
  slot->name = name;
  slot->type = type;
  slot->value = DefaultValue(type);
  scope.emplace_back(key, std::move(slot));
  return *scope.back().second;
}

const Routine *Interpreter::FindRoutine(const std::string &key) const {
  auto it = routines_.find(key);
  return it == routines_.end() ? nullptr : it->second;
}

// ---- statements ----

Flow Interpreter::ExecBlock(const Block &block) {
  for (const StmtPtr &s : block) {
    Flow f = Exec(*s);
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Interpreter::ScopeGuard::ScopeGuard(Interpreter &interp) : self(interp), frameIndex(interp.frames_.size() - 1) {
  auto &scopes = self.frames_[frameIndex].scopes;
  scopes.emplace_back();
  depth = scopes.size();
}

Interpreter::ScopeGuard::~ScopeGuard() {
  auto &scopes = self.frames_[frameIndex].scopes;
  while (scopes.size() >= depth) scopes.pop_back();
}

// Runs a block in a scope of its own, released when the block ends.
Flow Interpreter::ExecBlockInScope(const Block &block) {
  ScopeGuard scope(*this);
  return ExecBlock(block);
}

Flow Interpreter::Exec(const Stmt &s) {
  line_ = s.line;
  CheckStack();
  switch (s.kind) {
    case StmtKind::Dim: ExecDim(s); break;
    case StmtKind::Assign: ExecAssign(s); break;
    case StmtKind::Call: {
      // A Sub call is a statement of its own; anything else is evaluated and dropped.
      const Expr &t = *s.target;
      const Expr &callee = t.kind == ExprKind::Call ? *t.left : t;
      if (callee.kind == ExprKind::Name && !FindSlot(Key(callee))) {
        if (const Routine *r = FindRoutine(Key(callee))) {
          ArgList args;
          if (t.kind == ExprKind::Call) BuildArgs(t.args, args);
          CallRoutine(*r, args);
          break;
        }
      }
      if (t.kind == ExprKind::Name && FindSlot(Key(t))) Fail(t.text + " is a variable, not a call");
      Eval(t);
      break;
    }
    case StmtKind::Print: ExecPrint(s); break;
    case StmtKind::Assert: ExecAssert(s); break;
    case StmtKind::If:
      for (const IfArm &arm : s.arms) {
        if (!arm.cond || Truth(Eval(*arm.cond))) return ExecBlockInScope(arm.body);
        line_ = s.line;
      }
      break;
    case StmtKind::For: return ExecFor(s);
    case StmtKind::ForEach: return ExecForEach(s);
    case StmtKind::While: return ExecWhile(s);
    case StmtKind::Try: return ExecTry(s);
    case StmtKind::Return: {
      if (s.value) {
        const Routine *r = frames_.back().routine;
        if (!r || !r->isFunction) Fail("a Sub returns no value");
        Value result = Coerce(Eval(*s.value), ResolveType(r->result), Target{"the result of", &r->name});
        frames_.back().result = std::move(result);
      }
      return Flow::Return;
    }
    case StmtKind::Exit:
      if (s.name == "for") return Flow::ExitFor;
      if (s.name == "while") return Flow::ExitWhile;
      return Flow::ExitSub;
    case StmtKind::AddHandler:
    case StmtKind::RemoveHandler: ExecHandler(s); break;
  }
  return Flow::Normal;
}

void Interpreter::ExecDim(const Stmt &s) {
  ResolvedType type = ResolveType(s.type);
  Value init;
  bool hasInit = false;
  if (s.isNew) {
    init = EvalNew(s.type.name, s.args);
    hasInit = true;
  } else if (s.value) {
    init = Eval(*s.value);
    hasInit = true;
  }
  if (hasInit) init = Coerce(init, type, Target{"variable", &s.name});
  line_ = s.line;
  Slot &slot = Declare(s.name, type);
  if (hasInit) slot.value = std::move(init);
}

void Interpreter::ExecAssign(const Stmt &s) {
  Value v = Eval(*s.value);
  line_ = s.line;
  AssignTo(*s.target, std::move(v));
}

void Interpreter::ExecPrint(const Stmt &s) {
  std::string text;
  for (size_t i = 0; i < s.args.size(); ++i) {
    if (i) text += '\t';
    text += Format(Eval(*s.args[i]));
  }
  text += '\n';
  if (!quiet_) std::fwrite(text.data(), 1, text.size(), stdout);
}

void Interpreter::ExecAssert(const Stmt &s) {
  if (Truth(Eval(*s.value))) return;
  std::string message = "Assert failed";
  if (!s.args.empty()) message += ": " + Format(Eval(*s.args[0]));
  line_ = s.line;
  Fail(message);
}

Flow Interpreter::ExecFor(const Stmt &s) {
  Value from = Eval(*s.value), to = Eval(*s.limit);
  Value step = s.step ? Eval(*s.step) : Value::Int32(1);
  line_ = s.line;
  ScopeGuard scope(*this);
  Slot *var = nullptr;
  if (!s.type.name.empty()) var = &Declare(s.name, ResolveType(s.type));
  else if (!(var = FindSlot(FoldName(s.name)))) var = &Declare(s.name, ResolveType(TypeRef{"Integer", false}));
  if (var->type.array || var->type.base == BaseType::Object || var->type.base == BaseType::String ||
      var->type.base == BaseType::Boolean)
    Fail("a For variable must be a number");
  bool real = var->type.base == BaseType::Double || var->type.base == BaseType::Single;
  Value uf = Unboxed(from), ut = Unboxed(to), us = Unboxed(step);
  if (!uf.IsNumber() || !ut.IsNumber() || !us.IsNumber()) Fail("For bounds and Step must be numbers");
  if (us.AsDouble() == 0) Fail("For Step is 0");
  var->value = Coerce(from, var->type, Target{"variable", &var->name});
  for (;;) {
    Value cur = Unboxed(var->value);
    bool more = real ? (us.AsDouble() > 0 ? cur.AsDouble() <= ut.AsDouble() : cur.AsDouble() >= ut.AsDouble())
                     : (us.AsInt64() > 0 ? cur.AsInt64() <= ut.AsInt64() : cur.AsInt64() >= ut.AsInt64());
    if (!more) break;
    Flow f = ExecBlockInScope(s.body);
    if (f == Flow::ExitFor) break;
    if (f != Flow::Normal) return f;
    cur = Unboxed(var->value);
    Value next;
    if (real) {
      next = Value::Double(cur.AsDouble() + us.AsDouble());
    } else {
      int64_t sum;
      if (__builtin_add_overflow(cur.AsInt64(), us.AsInt64(), &sum)) break;
      if (us.AsInt64() > 0 ? sum > ut.AsInt64() : sum < ut.AsInt64()) break;
      next = Value::Int64(sum);
    }
    var->value = Coerce(next, var->type);
    // A bound beyond the variable's type ends the loop where the variable would wrap.
    if (!real && Unboxed(var->value).AsInt64() != next.AsInt64()) break;
  }
  return Flow::Normal;
}

Flow Interpreter::ExecForEach(const Stmt &s) {
  Value array = Eval(*s.value);
  line_ = s.line;
  if (array.IsNil()) Throw("NilObjectException", "For Each over a Nil array");
  if (!host_.IsArray(array)) Fail("For Each needs an array, not " + Describe(array));
  ScopeGuard scope(*this);
  Slot *var = nullptr;
  if (!s.type.name.empty()) var = &Declare(s.name, ResolveType(s.type));
  else if (!(var = FindSlot(FoldName(s.name)))) var = &Declare(s.name, ResolveType(TypeRef{}));
  for (int32_t i = 0; i <= host_.ArrayUBound(array); ++i) {
    Value element;
    if (!host_.ArrayGet(array, i, &element)) break;
    line_ = s.line;
    var->value = Coerce(ElementValue(array, std::move(element)), var->type, Target{"variable", &var->name});
    Flow f = ExecBlockInScope(s.body);
    if (f == Flow::ExitFor) break;
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Flow Interpreter::ExecWhile(const Stmt &s) {
  for (;;) {
    line_ = s.line;
    if (!Truth(Eval(*s.value))) break;
    Flow f = ExecBlockInScope(s.body);
    if (f == Flow::ExitWhile) break;
    if (f != Flow::Normal) return f;
  }
  return Flow::Normal;
}

Flow Interpreter::ExecTry(const Stmt &s) {
  size_t frameCount = frames_.size();
  Value caught;
  int raisedAt = 0;
  std::vector<int> callers;
  try {
    return ExecBlockInScope(s.body);
  } catch (ScriptException &e) {
    while (frames_.size() > frameCount) frames_.pop_back();
    caught = std::move(e.exception);
    raisedAt = e.line;
    callers = std::move(e.callers);
  }
  for (const CatchClause &c : s.catches) {
    line_ = c.line;
    if (!c.className.empty()) {
      if (!host_.HasClass(c.className)) Fail("unknown exception class " + c.className + ClassHint(c.className));
      if (!host_.IsA(caught, c.className)) continue;
    }
    ScopeGuard scope(*this);
    if (!c.var.empty()) {
      ResolvedType t = ResolveType(TypeRef{c.className.empty() ? "RuntimeException" : c.className, false});
      Declare(c.var, t).value = caught;
    }
    caught = Value();
    return ExecBlockInScope(c.body);
  }
  // No clause took it: it goes on from where it was raised.
  throw ScriptException{std::move(caught), raisedAt, std::move(callers)};
}

void Interpreter::ExecHandler(const Stmt &s) {
  const Expr &member = *s.target;
  Value obj = Eval(*member.left);
  line_ = s.line;
  if (obj.IsNil()) Throw("NilObjectException", "the object of " + member.text + " is Nil");
  std::string sub = FoldName(s.name);
  const Routine *r = FindRoutine(sub);
  if (!r || r->isFunction) Fail("no Sub named " + s.name);
  std::string event = Key(member);
  if (s.kind == StmtKind::AddHandler) {
    std::string cls = host_.ClassName(obj);
    std::vector<qzx_host::MemberInfo> members = MembersWithInherited(host_, cls);
    std::string hint;
    const qzx_host::MemberInfo *found = FindEvent(members, member.text, &hint);
    if (!found) Throw("RuntimeException", cls + " has no event " + member.text + (hint.empty() ? "" : "; " + hint));
    std::string misfit = HandlerMismatch(host_, cls, *found, *r);
    if (!misfit.empty()) Fail(misfit);
    int id = host_.AddHandler(obj, member.text, [this, sub](std::vector<Value> &args) { OnEvent(sub, args); });
    if (id <= 0) Fail("the host refused a handler for " + host_.ClassName(obj) + "." + member.text);
    handlers_.push_back(Handler{obj.Object(), event, sub, id});
    return;
  }
  // The newest match first: an older entry may belong to an object since destroyed.
  for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
    if (it->object == obj.Object() && it->event == event && it->sub == sub) {
      host_.RemoveHandler(it->id);
      handlers_.erase(std::next(it).base());
      return;
    }
  }
  Fail(s.name + " is not a handler of " + member.text);
}

// Runs the handler Sub of an event; failures wait until control is back in the script.
void Interpreter::OnEvent(const std::string &sub, std::vector<Value> &args) {
  if (pendingError_ || pendingThrow_) return;
  const Routine *r = FindRoutine(sub);
  if (!r) return;
  int savedLine = line_;
  bool outermost = tStack.base == 0;
  if (outermost) {
    uintptr_t here = (uintptr_t)__builtin_frame_address(0);
    tStack = StackLimit{here, ThreadStackBudget(here)};
  }
  ArgList list;
  list.temps = args;
  // A nil string the event hands over reads as "" in a String parameter.
  for (size_t i = 0; i < list.temps.size() && i < r->params.size(); ++i)
    if (list.temps[i].IsNil() && list.temps[i].kind() != Value::Kind::Object && !r->params[i].type.array &&
        SameName(r->params[i].type.name, "string"))
      list.temps[i] = Value::Str("");
  for (Value &v : list.temps) list.ptrs.push_back(&v);
  list.slots.assign(list.ptrs.size(), nullptr);
  try {
    CallRoutine(*r, list);
  } catch (const ScriptError &e) { pendingError_ = std::make_unique<ScriptError>(e); } catch (ScriptException &e) {
    pendingThrow_ = std::make_unique<ScriptException>(std::move(e));
  } catch (const std::exception &e) {
    pendingError_ = std::make_unique<ScriptError>(ScriptError{line_, std::string("out of memory (") + e.what() + ")"});
  }
  line_ = savedLine;
  if (outermost) tStack = StackLimit{};
}

std::string TypeText(const TypeRef &t) { return (t.name.empty() ? "Variant" : t.name) + (t.array ? "()" : ""); }

std::string RoutineDeclaration(const Routine &r) {
  std::string text = std::string(r.isFunction ? "Function " : "Sub ") + r.name + "(";
  for (size_t i = 0; i < r.params.size(); ++i) {
    const Param &p = r.params[i];
    text += std::string(i ? ", " : "") + (p.byRef ? "byref " : "") + p.name + " As " + TypeText(p.type);
  }
  text += ")";
  if (r.isFunction) text += " As " + TypeText(r.result);
  return text;
}

// Calls a Sub or Function of the script with the arguments bound to its parameters.
Value Interpreter::CallRoutine(const Routine &r, ArgList &args) {
  if (args.ptrs.size() != r.params.size())
    Fail(r.name + " takes " + std::to_string(r.params.size()) + " argument(s), not " +
         std::to_string(args.ptrs.size()) + "; declared at line " + std::to_string(r.line) + ": " +
         RoutineDeclaration(r));
  if (depth_ >= kMaxDepth) Fail("calls nested too deeply (more than " + std::to_string(kMaxDepth) + ")");
  Frame frame;
  frame.routine = &r;
  frame.scopes.emplace_back();
  // Array elements passed byref: a slot of their own for the call, written back after it.
  std::vector<std::unique_ptr<Slot>> elementSlots;
  std::vector<std::pair<const ArgList::WriteBack *, Slot *>> elementWrites;
  for (size_t i = 0; i < r.params.size(); ++i) {
    const Param &p = r.params[i];
    ResolvedType t = ResolveType(p.type);
    if (p.byRef) {
      Slot *target = args.slots[i];
      if (!target) {
        for (const ArgList::WriteBack &wb : args.elements) {
          if (wb.arg != i) continue;
          elementSlots.push_back(std::make_unique<Slot>());
          target = elementSlots.back().get();
          target->type = wb.owner->type;
          target->type.array = false;
          target->value = *args.ptrs[i];
          elementWrites.emplace_back(&wb, target);
        }
      }
      if (!target) Fail("the argument for byref " + p.name + " must be a variable or an array element");
      if (target->type.base != t.base || target->type.array != t.array || !SameName(target->type.cls, t.cls))
        Fail("the variable for byref " + p.name + " must be " + t.shown);
      frame.byRef.emplace_back(FoldName(p.name), target);
      continue;
    }
    auto slot = std::make_unique<Slot>();
    slot->name = p.name;
    slot->type = t;
    slot->value = Coerce(*args.ptrs[i], t, Target{"parameter", &p.name, &r.name});
    frame.scopes.back().emplace_back(FoldName(p.name), std::move(slot));
  }
  if (r.isFunction) frame.result = DefaultValue(ResolveType(r.result));
  int savedLine = line_;
  frames_.push_back(std::move(frame));
  ++depth_;
  struct Leave {
    Interpreter *self;
    ~Leave() { --self->depth_; }
  } leave{this};
  size_t mine = frames_.size();
  auto writeElements = [&] {
    for (auto &w : elementWrites)
      host_.ArraySet(w.first->array, w.first->index, AsElement(w.first->array, w.second->value));
  };
  auto leaveFrames = [&] {
    while (frames_.size() >= mine) frames_.pop_back();
    writeElements();
  };
  try {
    ExecBlock(r.body);
  } catch (ScriptError &e) {
    e.callers.push_back(savedLine);
    leaveFrames();
    throw;
  } catch (ScriptException &e) {
    e.callers.push_back(savedLine);
    leaveFrames();
    throw;
  } catch (...) {
    leaveFrames();
    throw;
  }
  writeElements();
  Value result = std::move(frames_.back().result);
  frames_.pop_back();
  line_ = savedLine;
  return result;
}

}  // namespace plughost
