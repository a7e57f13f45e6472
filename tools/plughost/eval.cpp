// Expressions: names, members, calls (host, script and built-in), operators.
#include <cmath>

#include "interp.h"
#include "lexer.h"
#include "members.h"

namespace plughost {

using qzx_host::Value;
using Kind = qzx_host::Value::Kind;

namespace {

// Boolean and Color are left out on purpose: callers give those kinds branches of their own, so
// adding one here would let it into the bitwise operators and integer comparison.
bool IsIntegral(Kind k) { return k == Kind::Integer || k == Kind::UInt32 || k == Kind::Int64; }

// Compares byte by byte after folding case with tolower, so "ABC" equals "abc". In the default C
// locale only ASCII letters fold; the bytes of an accented UTF-8 letter are compared as they are.
// The casts to unsigned char are needed because tolower is undefined for a negative char.
int CompareText(const std::string &a, const std::string &b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = std::tolower((unsigned char)a[i]), cb = std::tolower((unsigned char)b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  // The common part is equal, so the shorter text sorts first: "ab" comes before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

// "; did you mean X?" after a name that is not there, when a declared one is close; "" otherwise.
std::string Interpreter::MemberHint(const std::string &cls, const std::string &name) const {
  std::string hint = MemberSuggestion(host_, cls, name);
  return hint.empty() ? "" : "; " + hint;
}

// The candidates are the host's classes plus the built-in type names, since a misspelt name may
// have been meant as either. Gives "" when nothing is close, so callers can append the result
// without a test.
std::string Interpreter::ClassHint(const std::string &name) const {
  std::vector<std::string> names = host_.ClassNames();
  for (const char *t : {"Integer", "Int32", "UInt32", "Int64", "Single", "Double", "Boolean", "String", "Color", "Ptr",
                        "Variant", "Object"})
    names.push_back(t);
  std::string hint = Suggestion(names, name);
  return hint.empty() ? "" : "; " + hint;
}

// Gathers the names a script could have meant at this point: the scopes of the current frame, its
// byref parameters, the globals and the script's routines. Built-ins and the host's global
// functions are not among the candidates.
std::string Interpreter::NameHint(const std::string &name) {
  std::vector<std::string> names;
  auto add = [&](const Scope &scope) {
    for (const auto &entry : scope) names.push_back(entry.second->name);
  };
  for (const Scope &scope : frames_.back().scopes) add(scope);
  for (const auto &entry : frames_.back().byRef) names.push_back(entry.first);
  // Globals live in the first scope of the first frame. With a single frame the loop above has
  // already added them, so this avoids offering them twice.
  if (frames_.size() > 1) add(frames_.front().scopes.front());
  for (const Routine &r : program_.routines) names.push_back(r.name);
  std::string hint = Suggestion(names, name);
  return hint.empty() ? "" : "; " + hint;
}

// A failed host call of cls.member: the host's reason, with the declarations that would fit
// when no overload took the arguments. Constructors are named as scripts write them.
void Interpreter::CheckCall(bool ok, const std::string &cls, const std::string &member, const std::string &err) {
  if (ok) return CheckHost(true, "");
  bool ctor = SameName(member, "Constructor");
  std::string shown = ctor ? "New " + cls : member, reason = err;
  // "Constructor" has 11 letters, so cutting them off leaves the parameter list: for class Foo,
  // "Constructor(x As Integer)" is shown as "New Foo(x As Integer)". Other declarations pass
  // unchanged.
  auto named = [&](std::string d) { return ctor && d.size() >= 11 ? shown + d.substr(11) : d; };
  // rfind with position 0 is a starts-with test. This depends on the wording of the host's
  // message: if that wording changes, the text passes through as it is and the list of
  // declarations is no longer added.
  if (reason.rfind("no overload of ", 0) == 0) {
    size_t takes = reason.find(" takes ");
    if (takes != std::string::npos) reason = "no overload of " + shown + reason.substr(takes);
    std::string declared;
    for (const std::string &d : Declarations(host_, cls, member))
      if (!ctor || d.rfind("Constructor", 0) == 0 || d.rfind("constructor", 0) == 0)
        declared += (declared.empty() ? "" : "; ") + named(d);
    if (!declared.empty()) reason += "; declared: " + declared;
  } else if (ctor && reason.find("has no Constructor") != std::string::npos) {
    // The host's wording speaks of a missing Constructor, which a script never writes by that
    // name; in terms of New, the fault is that arguments were given.
    reason = shown + " takes no arguments";
  } else if (ctor) {
    // For a remaining constructor failure the reason is replaced only if the class is on the
    // configured refusal list; otherwise the host's own text stands.
    for (const std::string &refused : host_.config().refusedClasses)
      if (SameName(refused, cls)) reason = shown + ": the host refuses to make " + cls + " (--without-class)";
  }
  CheckHost(false, reason);
}

// Folds the name on first use and keeps it in the node, so an expression inside a loop is folded
// once. The node is const here, but its key is written as a cache; code that changes e.text later
// must clear e.key too, or lookups go on using the old name.
const std::string &Interpreter::Key(const Expr &e) const {
  if (e.key.empty()) e.key = FoldName(e.text);
  return e.key;
}

// Dispatches on the kind of node. CheckStack comes first because operands, arguments and receivers
// come back through here, so this is where nesting depth shows. The function has no return after
// the switch: it relies on Fail not coming back.
Value Interpreter::Eval(const Expr &e) {
  CheckStack();
  switch (e.kind) {
    case ExprKind::Integer:
      // A literal takes the smaller type when it fits: 2147483647 is an Integer, 2147483648 an
      // Int64.
      if (e.value >= INT32_MIN && e.value <= INT32_MAX) return Value::Int32((int32_t)e.value);
      return Value::Int64(e.value);
    case ExprKind::Float: return Value::Double(e.real);
    case ExprKind::String: return Value::Str(e.text);
    case ExprKind::Boolean: return Value::Boolean(e.value != 0);
    case ExprKind::Nil: return Value();
    case ExprKind::Color: return Value::Color((uint32_t)e.value);
    case ExprKind::Name: return EvalName(e);
    case ExprKind::Member: return EvalMember(e);
    case ExprKind::Call: return EvalCall(e);
    case ExprKind::Unary: return EvalUnary(e);
    case ExprKind::Binary: return EvalBinary(e);
    case ExprKind::IsA: {
      Value v = Eval(*e.left);
      // The left side has already been evaluated, so its side effects happen even when the class
      // turns out to be unknown. Object is accepted here even if the host has no class of that
      // name.
      if (!host_.HasClass(e.text) && !SameName(e.text, "object")) Fail("unknown class " + e.text + ClassHint(e.text));
      if (SameName(e.text, "object")) return Value::Boolean(v.kind() == Kind::Object && !v.IsNil());
      return Value::Boolean(host_.IsA(v, e.text));
    }
    case ExprKind::New: return EvalNew(e.text, e.args);
  }
  Fail("unknown expression");
}

// A class name standing alone is the receiver of a shared member.
bool Interpreter::IsClassName(const Expr &e) const {
  if (e.kind != ExprKind::Name) return false;
  // A variable hides a class of the same name, so the lookup must come before the class test. The
  // const_cast is there because FindSlot is not const; here it is used just to see whether a slot
  // exists.
  if (const_cast<Interpreter *>(this)->FindSlot(Key(e))) return false;
  return SameName(e.text, "simulator") || host_.HasClass(e.text);
}

// True when every overload of cls.name takes no arguments and gives an array, so that
// cls.name(i) means element i of the result.
bool Interpreter::IndexesResult(const std::string &cls, const std::string &name) {
  // The answer is kept per class and member, "false" included, which assumes the host's
  // declarations stay the same while the interpreter lives. The name is folded so that different
  // spellings share an entry.
  std::string key = FoldName(cls) + "." + FoldName(name);
  auto cached = indexesResult_.find(key);
  if (cached != indexesResult_.end()) return cached->second;
  bool found = false, all = true;
  // Climbs from the class through its superclasses until the name is empty, and stops as soon as
  // one overload does not qualify. With Names() As String() alone, Names(2) is an index; add an
  // overload Names(i As Integer) and the 2 is passed as an argument instead.
  for (std::string c = cls; !c.empty() && all; c = host_.SuperclassName(c)) {
    for (const qzx_host::MemberInfo &m : host_.Members(c)) {
      if (!SameName(m.name, name)) continue;
      if (m.kind != qzx_host::MemberKind::Method && m.kind != qzx_host::MemberKind::SharedMethod) continue;
      found = true;
      // An array type is written with a trailing "()", as in "String()"; the length test rejects a
      // bare "()".
      bool array = m.returnType.size() > 2 && m.returnType.compare(m.returnType.size() - 2, 2, "()") == 0;
      if (!m.params.empty() || !array) all = false;
    }
  }
  return indexesResult_[key] = found && all;
}

// The parameters of cls.name that are byref in every overload taking `count` arguments (looked
// up once per class, member and count).
const std::vector<ByRefParam> &Interpreter::ByRefParams(const std::string &cls, const std::string &name, size_t count) {
  // The count is part of the key because overloads of different lengths can have different byref
  // parameters: "cls.name/1" and "cls.name/2" are separate entries.
  std::string key = FoldName(cls) + "." + FoldName(name) + "/" + std::to_string(count);
  auto cached = byRefParams_.find(key);
  if (cached != byRefParams_.end()) return cached->second;
  // The qualification is required: inside this method the plain name finds the member function,
  // not the free function that does the work.
  return byRefParams_[key] = plughost::ByRefParams(MembersWithInherited(host_, cls), name, count);
}

// A byref parameter takes a variable or an array element of its own type; the host would
// accept any value there, and the callee's writes would be lost.
void Interpreter::CheckByRefArgs(const std::string &cls, const std::string &name, const ArgList &args) {
  for (const ByRefParam &p : ByRefParams(cls, name, args.ptrs.size())) {
    const ResolvedType *given = args.slots[p.index] ? &args.slots[p.index]->type : nullptr;
    ResolvedType element;
    // An element argument such as a(i) has no slot of its own, since BuildArgs reads it into a
    // temporary and records a write-back. Its type is taken from the declared type of the array
    // variable with the array flag cleared, so an element of an Integer() variable counts as an
    // Integer.
    for (const ArgList::WriteBack &wb : args.elements) {
      if (wb.arg != p.index) continue;
      element = wb.owner->type;
      element.array = false;
      given = &element;
    }
    std::string what = "the argument for byref " + p.name + " of " + name;
    if (!given) Fail(what + " must be a variable or an array element");
    // Without an exact type to hold the argument to, or with a Variant variable, any type is let
    // through; being a variable or an element was still required above.
    if (!p.exact || given->base == BaseType::Variant) continue;
    bool array = p.type.size() > 2 && p.type.compare(p.type.size() - 2, 2, "()") == 0;
    std::string base = array ? p.type.substr(0, p.type.size() - 2) : p.type;
    // The array flag must agree first. Object variables are matched by class name alone, so a
    // variable declared as a subclass does not fit. For other types the parameter's type is
    // resolved and its base compared, which makes aliases of one base type equal.
    bool fits =
        given->array == array && (given->base == BaseType::Object
                                      ? SameName(given->cls, base)
                                      : !host_.HasClass(base) && ResolveType(TypeRef{base, false}).base == given->base);
    if (!fits) Fail(what + " must be a variable of type " + p.type + ", not " + given->shown);
  }
}

// The order of lookup decides what hides what: variable, script routine, built-in, class name,
// host global. EvalCall follows the same order, and the two must stay in step, or f and f() could
// mean different things. A routine named without parentheses is called with no arguments.
Value Interpreter::EvalName(const Expr &e) {
  const std::string &key = Key(e);
  if (Slot *slot = FindSlot(key)) return slot->value;
  ArgList none;
  if (const Routine *r = FindRoutine(key)) {
    if (!r->isFunction) Fail(r->name + " is a Sub and gives no value");
    return CallRoutine(*r, none);
  }
  Value out;
  if (CallBuiltin(key, none, &out)) return out;
  if (IsClassName(e)) Fail("the class " + e.text + " is not a value");
  std::string err;
  if (host_.CallGlobal(e.text, {}, &out, &err)) {
    CheckHost(true, "");
    return out;
  }
  Fail("unknown name " + e.text + NameHint(e.text));
}

// A host result as scripts see it: a nil string from a member declared As String is "".
Value Interpreter::StringResult(const std::string &cls, const std::string &name, Value out) {
  // A Nil of kind Object is left alone, because there Nil is a real answer that scripts test for;
  // only the other nil values go on to the look at the declared type.
  if (!out.IsNil() || out.kind() == Kind::Object) return out;
  std::string key = FoldName(cls) + "." + FoldName(name);
  auto cached = givesString_.find(key);
  if (cached == givesString_.end()) {
    bool text = false;
    // Looks at inherited members too and is satisfied if one non-event member of that name is
    // declared As String. The result is cached under the class asked for, not the one that
    // declares the member.
    for (const qzx_host::MemberInfo &m : MembersWithInherited(host_, cls))
      if (SameName(m.name, name) && m.kind != qzx_host::MemberKind::Event)
        text = text || SameName(m.returnType, "String");
    cached = givesString_.emplace(key, text).first;
  }
  return cached->second ? Value::Str("") : out;
}

// Shared members of a class: Simulator's, constants, shared properties and methods.
Value Interpreter::SharedMember(const std::string &cls, const std::string &name, ArgList *args) {
  // Simulator is answered by the interpreter itself, unless the host has a real class of that
  // name, which then wins.
  if (SameName(cls, "simulator") && !host_.HasClass(cls)) return SimulatorMember(name, args);
  auto kind = host_.FindMember(cls, name);
  if (!kind) Throw("RuntimeException", "unknown member " + cls + "." + name + MemberHint(cls, name));
  Value out;
  std::string err;
  switch (*kind) {
    case qzx_host::MemberKind::Constant:
      // args is null when the member was written without parentheses. An empty list is accepted as
      // well, so Cls.Name and Cls.Name() give the same constant.
      if (args && !args->ptrs.empty()) Fail(cls + "." + name + " is a constant");
      if (!host_.Constant(cls, name, &out)) Fail("unknown constant " + cls + "." + name);
      return StringResult(cls, name, std::move(out));
    case qzx_host::MemberKind::SharedProperty:
      if (args && !args->ptrs.empty()) Fail(cls + "." + name + " is a property");
      CheckHost(host_.GetSharedProperty(cls, name, &out, &err), err);
      return StringResult(cls, name, std::move(out));
    case qzx_host::MemberKind::SharedMethod: {
      ArgList none;
      ArgList &a = args ? *args : none;
      CheckByRefArgs(cls, name, a);
      CheckCall(host_.CallShared(cls, name, a.ptrs, &out, &err), cls, name, err);
      // Comes after the check of the call, so that write-backs and type coercion follow a call
      // that worked.
      FinishArgs(a);
      return StringResult(cls, name, std::move(out));
    }
    default: Fail(cls + "." + name + " is not a shared member; it needs an instance");
  }
}

Value Interpreter::EvalMember(const Expr &e) {
  // Must be asked before the left side is evaluated, because EvalName rejects a class name
  // standing alone as not being a value.
  if (IsClassName(*e.left)) return SharedMember(e.left->text, e.text, nullptr);
  Value self = Eval(*e.left);
  ArgList none;
  return CallMethod(self, e.text, none);
}

// obj.name or obj.name(args): a property, method or constant of the object's class.
Value Interpreter::CallMethod(const Value &self, const std::string &name, ArgList &args) {
  // A String can also report IsNil, yet to a script it is an empty text. It is let past here and
  // gets the "has no member" message below instead of a NilObjectException.
  if (self.IsNil() && self.kind() != Kind::String)
    Throw("NilObjectException", "the object is Nil (accessing " + name + ")");
  if (self.kind() != Kind::Object) Fail(Describe(self) + " has no member " + name);
  // Arrays leave before the class lookup: their members are implemented here rather than found
  // among the host's declarations.
  if (host_.IsArray(self)) return CallArrayMember(self, name, args);
  std::string cls = host_.ClassName(self);
  auto kind = host_.FindMember(cls, name);
  // A Variant holding a plain value has the members of that value: none.
  Value inner = host_.Unbox(self);
  if (!kind && inner.kind() != Kind::Object) Fail("a Variant holding " + Describe(inner) + " has no member " + name);
  if (!kind) Throw("RuntimeException", "unknown member " + cls + "." + name + MemberHint(cls, name));
  Value out;
  std::string err;
  switch (*kind) {
    case qzx_host::MemberKind::Property:
      if (!args.ptrs.empty()) Fail(cls + "." + name + " is a property and takes no arguments");
      CheckHost(host_.GetProperty(self, name, &out, &err), err);
      return StringResult(cls, name, std::move(out));
    case qzx_host::MemberKind::Constant:
      if (!host_.Constant(cls, name, &out)) Fail("unknown constant " + cls + "." + name);
      return StringResult(cls, name, std::move(out));
    case qzx_host::MemberKind::Event: Fail(cls + "." + name + " is an event; attach a handler with AddHandler");
    // A shared method reached through an instance is called by class name; the instance serves
    // only to tell the class.
    case qzx_host::MemberKind::SharedMethod:
      CheckByRefArgs(cls, name, args);
      CheckCall(host_.CallShared(cls, name, args.ptrs, &out, &err), cls, name, err);
      FinishArgs(args);
      return StringResult(cls, name, std::move(out));
    case qzx_host::MemberKind::SharedProperty:
      CheckHost(host_.GetSharedProperty(cls, name, &out, &err), err);
      return StringResult(cls, name, std::move(out));
    case qzx_host::MemberKind::Method: break;
  }
  CheckByRefArgs(cls, name, args);
  CheckCall(host_.Call(self, name, args.ptrs, &out, &err), cls, name, err);
  FinishArgs(args);
  return StringResult(cls, name, std::move(out));
}

// A value as an element of `array`: an array of objects (of a class, or Variant()) holds a
// plain value boxed, as assigning it to a Variant does.
Value Interpreter::AsElement(const Value &array, const Value &v) {
  // Appending 5 to a Variant() stores a boxed 5, while an Integer() gets the plain 5. Nil is not
  // boxed, so the element stays Nil rather than becoming an object that holds Nil.
  if (host_.ArrayElementType(array) != qzx_host::kArrayObject || v.kind() == Kind::Object || v.IsNil()) return v;
  return host_.Box(v);
}

// Members every array has: Append, Insert, Ubound, Count.
Value Interpreter::CallArrayMember(const Value &array, const std::string &name, ArgList &args) {
  auto need = [&](size_t n) {
    if (args.ptrs.size() != n)
      Fail(name + " takes " + std::to_string(n) + " argument(s), not " + std::to_string(args.ptrs.size()));
  };
  if (SameName(name, "append")) {
    need(1);
    if (!host_.ArrayAppend(array, AsElement(array, *args.ptrs[0])))
      Throw("TypeMismatchException", "cannot append " + Describe(*args.ptrs[0]) + " to this array");
    CheckHost(true, "");
    return Value();
  }
  if (SameName(name, "insert")) {
    need(2);
    Value index = Unboxed(*args.ptrs[0]);
    if (!index.IsNumber()) Fail("Insert needs an index");
    int64_t i = index.AsInt64();
    // One past the last element is allowed and inserts at the end: with three elements UBound is 2
    // and indexes 0 to 3 pass. The test is made on 64 bits, before the index is narrowed for the
    // host.
    if (i < 0 || i > host_.ArrayUBound(array) + 1)
      Throw("OutOfBoundsException", "index " + std::to_string(i) + " is outside the array");
    if (!host_.ArrayInsert(array, (int32_t)i, AsElement(array, *args.ptrs[1])))
      Throw("TypeMismatchException", "cannot insert " + Describe(*args.ptrs[1]) + " into this array");
    CheckHost(true, "");
    return Value();
  }
  if (SameName(name, "ubound") || SameName(name, "lastindex")) {
    need(0);
    return Value::Int32(host_.ArrayUBound(array));
  }
  if (SameName(name, "count")) {
    need(0);
    // UBound is the last index, so an array with UBound -1 has a count of 0.
    return Value::Int32(host_.ArrayUBound(array) + 1);
  }
  Fail(Describe(array) + " has no member " + name +
       "; an array has Append, Insert, UBound and Count, its elements the members of their class");
}

Value Interpreter::IndexArray(const Value &array, ArgList &args) {
  if (args.ptrs.size() != 1) Fail("an array takes one index");
  Value index = Unboxed(*args.ptrs[0]);
  if (!index.IsNumber()) Throw("TypeMismatchException", "an array index must be a number");
  int64_t i = index.AsInt64();  // not narrowed first: 2^32 must not read element 0
  Value out;
  // The range tests stand first in the condition, so the cast to int32_t sees only indexes from 0
  // to UBound. A refusal by ArrayGet is reported the same way.
  if (i < 0 || i > host_.ArrayUBound(array) || !host_.ArrayGet(array, (int32_t)i, &out))
    Throw("OutOfBoundsException", "index " + std::to_string(i) + " is outside the array (UBound " +
                                      std::to_string(host_.ArrayUBound(array)) + ")");
  return ElementValue(array, std::move(out));
}

// An element as scripts see it: a nil element of a String array is "".
Value Interpreter::ElementValue(const Value &array, Value element) {
  if (element.IsNil() && host_.ArrayElementType(array) == qzx_host::kArrayString) return Value::Str("");
  return element;
}

// Evaluates the arguments; a variable argument is passed as itself so byref writes land in it.
void Interpreter::BuildArgs(const std::vector<ExprPtr> &exprs, ArgList &out) {
  out.temps.reserve(exprs.size());
  out.ptrs.assign(exprs.size(), nullptr);
  out.slots.assign(exprs.size(), nullptr);
  // Temporaries are remembered by position and turned into addresses in the last loop, when the
  // vector has stopped growing. Addresses taken during the loop would depend on it never
  // reallocating.
  std::vector<int> tempIndex(exprs.size(), -1);
  for (size_t i = 0; i < exprs.size(); ++i) {
    const Expr &a = *exprs[i];
    if (a.kind == ExprKind::Name) {
      if (Slot *slot = FindSlot(Key(a))) {
        out.slots[i] = slot;
        // The pointer goes to the variable itself, not to a copy. It follows that in f(x, g()) a
        // change g makes to a global x is seen by f, although x stands first.
        out.ptrs[i] = &slot->value;
        continue;
      }
    }
    // An element of an array variable, a(i), is read into a temporary like other expressions, but
    // its place is noted so that FinishArgs can store what the host wrote there. If the variable
    // does not hold an array, the argument falls through to Eval, which reports the fault.
    if (a.kind == ExprKind::Call && a.parens && a.args.size() == 1 && a.left->kind == ExprKind::Name) {
      Slot *slot = FindSlot(Key(*a.left));
      if (slot && host_.IsArray(slot->value)) {
        ArgList index;
        BuildArgs(a.args, index);
        // The index is evaluated once and kept, so its side effects do not repeat at the
        // write-back, and a later change to i does not move the target. IndexArray checks that it
        // is a number within range before it is narrowed to 32 bits below.
        Value index0 = Unboxed(*index.ptrs[0]);
        out.temps.push_back(IndexArray(slot->value, index));
        tempIndex[i] = (int)out.temps.size() - 1;
        out.elements.push_back({slot->value, index0.AsInt32(), i, slot});
        continue;
      }
    }
    out.temps.push_back(Eval(a));
    tempIndex[i] = (int)out.temps.size() - 1;
  }
  for (size_t i = 0; i < exprs.size(); ++i)
    if (tempIndex[i] >= 0) out.ptrs[i] = &out.temps[tempIndex[i]];
}

// After a host call: variables keep their declared types, array elements get what was written.
void Interpreter::FinishArgs(ArgList &args) {
  for (size_t i = 0; i < args.ptrs.size(); ++i) {
    Slot *slot = args.slots[i];
    if (slot && slot->type.base == BaseType::String && !slot->type.array && slot->value.IsNil())
      slot->value = Value::Str("");  // a nil string written into a String variable
    // The host writes through a raw pointer and does not know the variable's declared type, so the
    // value is coerced back to it. A Variant variable accepts what it was given. A value that
    // cannot be coerced ends in Fail with a message naming the variable's type.
    if (slot && slot->type.base != BaseType::Variant) {
      try {
        slot->value = Coerce(slot->value, slot->type);
      } catch (const ScriptException &) {
        Fail("the host wrote a " + Describe(slot->value) + " into " + slot->type.shown + " variable");
      }
    }
  }
  // Runs in argument order, so if the same element is passed twice the value of the later argument
  // remains.
  for (auto &wb : args.elements) host_.ArraySet(wb.array, wb.index, AsElement(wb.array, *args.ptrs[wb.arg]));
}

// Takes apart the forms a call can have: Class.Member(...), obj.Member(...), an index into the
// result of another expression, and a plain name. Parentheses after an array mean an index, so the
// same syntax ends either in IndexArray or in a call.
Value Interpreter::EvalCall(const Expr &e) {
  const Expr &callee = *e.left;
  if (callee.kind == ExprKind::Member) {
    ArgList args;
    if (IsClassName(*callee.left)) {
      BuildArgs(e.args, args);
      const std::string &cls = callee.left->text;
      // When the method takes no arguments and gives an array, the call is split: Cls.Names(2)
      // first calls Cls.Names, then takes element 2. The index expressions have already been
      // evaluated by then.
      if (!args.ptrs.empty() && host_.HasClass(cls) && IndexesResult(cls, callee.text)) {
        Value array = SharedMember(cls, callee.text, nullptr);
        return IndexArray(array, args);
      }
      return SharedMember(cls, callee.text, &args);
    }
    Value self = Eval(*callee.left);
    BuildArgs(e.args, args);
    // The class name is asked only for a real object that is not an array. A Nil receiver skips
    // this and reaches CallMethod, which raises the NilObjectException.
    if (!args.ptrs.empty() && self.kind() == Kind::Object && !self.IsNil() && !host_.IsArray(self) &&
        IndexesResult(host_.ClassName(self), callee.text)) {
      ArgList none;
      Value array = CallMethod(self, callee.text, none);
      return IndexArray(array, args);
    }
    return CallMethod(self, callee.text, args);
  }
  // Covers a result that is indexed at once, as in f(1)(2), where the callee is itself a call.
  if (callee.kind != ExprKind::Name) {
    Value v = Eval(callee);
    if (!host_.IsArray(v)) Fail("this value cannot be called or indexed");
    ArgList args;
    BuildArgs(e.args, args);
    return IndexArray(v, args);
  }
  const std::string &key = Key(callee);
  ArgList args;
  if (Slot *slot = FindSlot(key)) {
    BuildArgs(e.args, args);
    if (slot->value.IsNil() && slot->type.array) Throw("NilObjectException", callee.text + " is Nil");
    if (!host_.IsArray(slot->value)) Fail(callee.text + " is not an array");
    return IndexArray(slot->value, args);
  }
  // Built once, before it is known who takes them, so the arguments run even if the function then
  // proves unknown. Routines, built-ins and host functions share this list.
  BuildArgs(e.args, args);
  if (const Routine *r = FindRoutine(key)) {
    if (!r->isFunction) Fail(r->name + " is a Sub and gives no value");
    return CallRoutine(*r, args);
  }
  Value out;
  if (CallBuiltin(key, args, &out)) return out;
  if (IsClassName(callee)) Fail("use New " + callee.text + "(...) to make an object");
  // The host's global functions take text as C strings (GetFolderItem's path): a NUL would
  // cut it short and name another item, so it is refused.
  for (size_t i = 0; i < args.ptrs.size(); ++i) {
    const Value &a = *args.ptrs[i];
    if (a.kind() != Kind::String) continue;
    size_t nul = host_.StringBytes(a).find('\0');
    if (nul != std::string::npos)
      Fail(callee.text + ": argument " + std::to_string(i + 1) + " holds a NUL character at byte " +
           std::to_string(nul + 1));
  }
  std::string err;
  if (host_.CallGlobal(callee.text, args.ptrs, &out, &err)) {
    CheckHost(true, "");
    FinishArgs(args);
    return out;
  }
  // A message that says neither "unknown" nor "no global function" means the function exists but
  // refused the call, and it is passed on. Otherwise the name is reported as missing, with a hint.
  if (!err.empty() && err.find("unknown") == std::string::npos && err.rfind("no global function", 0) != 0) Fail(err);
  Fail("unknown function " + callee.text + NameHint(callee.text));
}

Value Interpreter::EvalNew(const std::string &cls, const std::vector<ExprPtr> &argExprs) {
  // Checked before the arguments are evaluated, so a misspelt class has no side effects.
  if (!host_.HasClass(cls)) Fail("unknown class " + cls + ClassHint(cls));
  ArgList args;
  BuildArgs(argExprs, args);
  Value out;
  std::string err;
  CheckCall(host_.New(cls, args.ptrs, &out, &err), cls, "Constructor", err);
  FinishArgs(args);
  return out;
}

// target = v for a variable, property, array element or Assigns method.
void Interpreter::AssignTo(const Expr &target, Value v) {
  // The value arrives already evaluated, so in a(f()) = g() the right side runs before f. The
  // three shapes of target, a name, a member and a call, are handled in that order.
  std::string err;
  if (target.kind == ExprKind::Name) {
    Slot *slot = FindSlot(Key(target));
    if (!slot) Fail("unknown variable " + target.text + " (declare it with Dim)" + NameHint(target.text));
    slot->value = Coerce(v, slot->type, Target{"variable", &slot->name});
    return;
  }
  if (target.kind == ExprKind::Member) {
    if (IsClassName(*target.left)) {
      const std::string &cls = target.left->text;
      auto kind = host_.FindMember(cls, target.text);
      if (!kind || *kind != qzx_host::MemberKind::SharedProperty) Fail("cannot assign to " + cls + "." + target.text);
      CheckHost(host_.SetSharedProperty(cls, target.text, v, &err), err);
      return;
    }
    Value self = Eval(*target.left);
    if (self.IsNil()) Throw("NilObjectException", "the object is Nil (assigning " + target.text + ")");
    if (self.kind() != Kind::Object) Fail(Describe(self) + " has no member " + target.text);
    std::string cls = host_.ClassName(self);
    auto kind = host_.FindMember(cls, target.text);
    if (!kind) Throw("RuntimeException", "unknown member " + cls + "." + target.text + MemberHint(cls, target.text));
    if (*kind == qzx_host::MemberKind::Property) {
      bool ok = host_.SetProperty(self, target.text, v, &err);
      // The host's reason is put in brackets behind a message that names the value, the class and
      // the member, followed by the declarations, so the script's author can see which type was
      // expected.
      if (!ok) {
        std::string declared;
        for (const std::string &d : Declarations(host_, cls, target.text)) declared += "; declared: " + d;
        err = "cannot assign " + Describe(v) + " to " + cls + "." + target.text + " (" + err + ")" + declared;
      }
      CheckHost(ok, err);
    } else if (*kind == qzx_host::MemberKind::Method)
      CheckCall(host_.CallAssigns(self, target.text, {}, v, &err), cls, target.text, err);
    else Fail("cannot assign to " + cls + "." + target.text);
    return;
  }
  // target is a call: array(i) = v or obj.Method(args) = v
  const Expr &callee = *target.left;
  ArgList args;
  if (callee.kind == ExprKind::Name) {
    Slot *slot = FindSlot(Key(callee));
    if (!slot) Fail("unknown variable " + callee.text + NameHint(callee.text));
    if (slot->value.IsNil()) Throw("NilObjectException", callee.text + " is Nil");
    if (!host_.IsArray(slot->value)) Fail(callee.text + " is not an array");
    BuildArgs(target.args, args);
    if (args.ptrs.size() != 1) Fail("an array takes one index");
    Value index = Unboxed(*args.ptrs[0]);
    if (!index.IsNumber()) Throw("TypeMismatchException", "an array index must be a number");
    int64_t i = index.AsInt64();
    // Assignment does not extend an array: with UBound 2, storing at index 3 raises the exception.
    // As in IndexArray, the test comes before the narrowing.
    if (i < 0 || i > host_.ArrayUBound(slot->value))
      Throw("OutOfBoundsException", "index " + std::to_string(i) + " is outside the array (UBound " +
                                        std::to_string(host_.ArrayUBound(slot->value)) + ")");
    if (!host_.ArraySet(slot->value, (int32_t)i, AsElement(slot->value, v)))
      Throw("TypeMismatchException", "cannot store " + Describe(v) + " in this array");
    CheckHost(true, "");
    return;
  }
  if (callee.kind != ExprKind::Member || IsClassName(*callee.left)) Fail("cannot assign to this expression");
  Value self = Eval(*callee.left);
  if (self.IsNil()) Throw("NilObjectException", "the object is Nil (assigning " + callee.text + ")");
  if (self.kind() != Kind::Object) Fail(Describe(self) + " has no member " + callee.text);
  std::string cls = host_.ClassName(self);
  // Checked before the arguments are evaluated. Arrays are exempt because their members are not
  // looked up through FindMember.
  if (!host_.IsArray(self) && !host_.FindMember(cls, callee.text))
    Throw("RuntimeException", "unknown member " + cls + "." + callee.text + MemberHint(cls, callee.text));
  BuildArgs(target.args, args);
  CheckCall(host_.CallAssigns(self, callee.text, args.ptrs, v, &err), cls, callee.text, err);
  FinishArgs(args);
}

Value Interpreter::EvalUnary(const Expr &e) {
  Value v = Unboxed(Eval(*e.left));
  if (e.text == "not") {
    if (v.kind() == Kind::Boolean) return Value::Boolean(!v.AsBoolean());
    // Flips the bits, so Not 5 is -6. An Integer keeps its type; the other integer kinds give an
    // Int64.
    if (v.kind() == Kind::Integer) return Value::Int32(~v.AsInt32());
    if (IsIntegral(v.kind())) return Value::Int64(~v.AsInt64());
    Throw("TypeMismatchException", "Not needs a Boolean or an integer, not " + Describe(v));
  }
  switch (v.kind()) {
    // Subtracting in unsigned arithmetic avoids signed overflow, which is undefined in C++:
    // negating -2147483648 wraps to -2147483648.
    case Kind::Integer: return Value::Int32((int32_t)(0u - (uint32_t)v.AsInt32()));
    // A UInt32 has no room for a negative result, so it is widened: the negative of a UInt32 5 is
    // an Int64 -5.
    case Kind::UInt32:
    case Kind::Int64: return Value::Int64((int64_t)(0ull - (uint64_t)v.AsInt64()));
    case Kind::Single: return Value::Single(-v.AsSingle());
    case Kind::Double: return Value::Double(-v.AsDouble());
    default: Throw("TypeMismatchException", "cannot negate " + Describe(v));
  }
}

namespace {

// Result kind of arithmetic between two numbers.
Kind Promote(Kind a, Kind b) {
  // Double wins over the rest, and Single survives only when paired with Single: Single with
  // Integer gives Double. Among integers equal kinds are kept and a mixed pair becomes Int64,
  // which can hold both an Integer and a UInt32.
  if (a == Kind::Double || b == Kind::Double) return Kind::Double;
  if (a == Kind::Single || b == Kind::Single)
    return (a == Kind::Single && b == Kind::Single) ? Kind::Single : Kind::Double;
  if (a == Kind::Integer && b == Kind::Integer) return Kind::Integer;
  if (a == Kind::UInt32 && b == Kind::UInt32) return Kind::UInt32;
  return Kind::Int64;
}

// The caller passes both an integer and a floating result, and k decides which one counts.
// Narrowing keeps the low 32 bits: 2147483647 + 1 arrives as 2147483648 and becomes the Integer
// -2147483648.
Value MakeNumber(Kind k, int64_t i, double d) {
  switch (k) {
    case Kind::Integer: return Value::Int32((int32_t)(uint32_t)(uint64_t)i);
    case Kind::UInt32: return Value::UInt32((uint32_t)(uint64_t)i);
    case Kind::Int64: return Value::Int64(i);
    case Kind::Single: return Value::Single((float)d);
    default: return Value::Double(d);
  }
}

// An integer operand as a signed 64-bit number (a UInt32 keeps its value).
int64_t Wide(const Value &v) { return v.kind() == Kind::UInt32 ? (int64_t)v.AsUInt32() : v.AsInt64(); }

bool IsComparison(const std::string &op) {
  return op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=";
}

// x Is y: the same object (or both Nil).
Value Identity(Interpreter &in, const Value &l, const Value &r) {
  // The operands are not unboxed here, unlike in the other comparisons, so two boxes count as the
  // same only if they are the same object.
  if ((l.kind() != Kind::Object && !l.IsNil()) || (r.kind() != Kind::Object && !r.IsNil()))
    in.Throw("TypeMismatchException", "Is compares objects");
  return Value::Boolean(l.Object() == r.Object());
}

// -1, 0 or 1 for two values of comparable kinds; `ordered` false for kinds that only = and <>
// compare (Booleans, colours, objects, pointers).
int Order(Interpreter &in, const Value &lraw, const Value &rraw, bool *ordered) {
  Value l = in.Unboxed(lraw), r = in.Unboxed(rraw);
  Kind lk = l.kind(), rk = r.kind();
  *ordered = true;
  if (l.IsNumber() && r.IsNumber() && lk != Kind::Color && rk != Kind::Color) {
    // Integers are compared as integers because a double cannot tell 9007199254740992 from
    // 9007199254740993. The comparison on the right gives 0 or 1, which completes the range -1 to
    // 1.
    if (IsIntegral(lk) && IsIntegral(rk)) return Wide(l) < Wide(r) ? -1 : Wide(l) > Wide(r);
    double x = l.AsDouble(), y = r.AsDouble();
    return x < y ? -1 : x > y;
  }
  if (lk == Kind::String && rk == Kind::String) return CompareText(l.ToUTF8(), r.ToUTF8());
  *ordered = false;
  // From here on the result is 0 for equal and 1 for different; the 1 carries no order, which is
  // why ordered is false.
  if (lk == Kind::Boolean && rk == Kind::Boolean) return l.AsBoolean() != r.AsBoolean();
  if (lk == Kind::Color && rk == Kind::Color) return l.AsColor() != r.AsColor();
  if (lk == Kind::Object && rk == Kind::Object) return l.Object() != r.Object();
  if (lk == Kind::Ptr && rk == Kind::Ptr) return l.AsPtr() != r.AsPtr();
  in.Throw("TypeMismatchException", "cannot compare " + in.Describe(lraw) + " with " + in.Describe(rraw));
}

// = <> < > <= >=; Nil compares with = and <> only, and a string is never Nil.
Value Compare(Interpreter &in, const std::string &op, const Value &l, const Value &r) {
  bool equality = op == "=" || op == "<>";
  if (l.kind() == Kind::Nil || r.kind() == Kind::Nil) {
    if (!equality) in.Throw("TypeMismatchException", "Nil can only be tested with = and <>");
    // An object variable holding Nil equals Nil. An empty string may report IsNil as well, so
    // strings are ruled out by kind.
    bool same = l.IsNil() && r.IsNil() && l.kind() != Kind::String && r.kind() != Kind::String;
    return Value::Boolean(op == "=" ? same : !same);
  }
  bool ordered;
  int c = Order(in, l, r, &ordered);
  // Tested after Order, since the kinds have to be known first: a pair that cannot be compared at
  // all has already raised its own message there.
  if (!ordered && !equality) {
    Kind k = in.Unboxed(l).kind();
    in.Throw("TypeMismatchException",
             k == Kind::Object ? std::string("cannot order objects") : "cannot order " + in.Describe(in.Unboxed(l)));
  }
  bool result = op == "="    ? c == 0
                : op == "<>" ? c != 0
                : op == "<"  ? c < 0
                : op == ">"  ? c > 0
                : op == "<=" ? c <= 0
                             : c >= 0;
  return Value::Boolean(result);
}

// \ and Mod work on integers; a fractional operand is truncated first.
Value IntegerDivide(Interpreter &in, const std::string &op, const Value &l, const Value &r) {
  Kind k = Promote(l.kind(), r.kind());
  int64_t x = Wide(l), y = Wide(r);
  if (k == Kind::Double || k == Kind::Single) {
    double dx = l.AsDouble(), dy = r.AsDouble();
    // The comparisons are negated so that NaN fails as well. 9.2e18 lies just under 2^63, about
    // 9.223e18, which keeps the casts below within range.
    if (!(std::fabs(dx) < 9.2e18) || !(std::fabs(dy) < 9.2e18))
      in.Throw("OutOfBoundsException", op + " needs numbers within the Int64 range");
    x = (int64_t)std::trunc(dx);
    y = (int64_t)std::trunc(dy);
    k = Kind::Int64;
  }
  if (y == 0) in.Fail("division by zero");
  // The lowest Int64 divided by -1 overflows, which is undefined in C++ and can stop the process.
  // The quotient is therefore a wrapping negation, and the remainder is always 0.
  if (y == -1) return MakeNumber(k, op == "\\" ? (int64_t)(0ull - (uint64_t)x) : 0, 0);
  return MakeNumber(k, op == "\\" ? x / y : x % y, 0);
}

// + - * on numbers, wrapping as the host's integers do; / and ^ give a Double.
Value Arithmetic(Interpreter &in, const std::string &op, const Value &l, const Value &r) {
  Kind k = Promote(l.kind(), r.kind());
  // Unsigned operands make overflow wrap instead of being undefined. Both the integer and the
  // floating result are worked out, and MakeNumber picks one by k: as Integers, 65536 * 65536
  // keeps the low 32 bits and gives 0.
  uint64_t x = (uint64_t)Wide(l), y = (uint64_t)Wide(r);
  double dx = l.AsDouble(), dy = r.AsDouble();
  if (op == "+") return MakeNumber(k, (int64_t)(x + y), dx + dy);
  if (op == "-") return MakeNumber(k, (int64_t)(x - y), dx - dy);
  if (op == "*") return MakeNumber(k, (int64_t)(x * y), dx * dy);
  if (op == "/") return Value::Double(dx / dy);
  if (op == "^") return Value::Double(std::pow(dx, dy));
  return IntegerDivide(in, op, l, r);
}

// The operators on values: + joins two strings; the others need two numbers (a colour is none).
Value Operate(Interpreter &in, const std::string &op, const Value &lraw, const Value &rraw) {
  // The work is done on the unboxed values, while the error message describes the operands as the
  // script held them.
  Value l = in.Unboxed(lraw), r = in.Unboxed(rraw);
  Kind lk = l.kind(), rk = r.kind();
  if (op == "+" && lk == Kind::String && rk == Kind::String) return Value::Str(l.ToUTF8() + r.ToUTF8());
  if (l.IsNumber() && r.IsNumber() && lk != Kind::Color && rk != Kind::Color) return Arithmetic(in, op, l, r);
  // Joining text and a number is the usual slip: say how the host language does it.
  bool joining = op == "+" && ((lk == Kind::String && r.IsNumber()) || (rk == Kind::String && l.IsNumber()));
  in.Throw("TypeMismatchException", "cannot apply " + op + " to " + in.Describe(lraw) + " and " + in.Describe(rraw) +
                                        (joining ? " (Str(number) gives its text)" : ""));
}

}  // namespace

// A chain of operators (1 + 2 + 3, a = b And c) is evaluated left to right in a loop: its
// length is not a depth of recursion.
Value Interpreter::EvalBinary(const Expr &e) {
  std::vector<const Expr *> chain;
  const Expr *first = &e;
  // Walks down the left sides, collecting operators from the outermost in. For 1 + 2 + 3 the chain
  // holds "+ 3" then "+ 2" and first is the 1; going through it backwards gives 1 + 2 = 3, then 3
  // + 3 = 6. Right operands are left to ApplyBinary, so And and Or can still skip theirs.
  for (; first->kind == ExprKind::Binary; first = first->left.get()) chain.push_back(first);
  Value acc = Eval(*first);
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) acc = ApplyBinary(**it, std::move(acc));
  return acc;
}

// And and Or: on Booleans they stop early (the right side runs only when it decides); on
// integers they work bit by bit.
Value Interpreter::ApplyLogical(const Expr &e, const Value &lraw) {
  const std::string &op = e.text;
  Value l = Unboxed(lraw);
  if (l.kind() == Kind::Boolean) {
    if (op == "and" && !l.AsBoolean()) return Value::Boolean(false);
    if (op == "or" && l.AsBoolean()) return Value::Boolean(true);
    // The left side has not settled the result, so the right side alone is the answer, for And as
    // well as Or.
    return Value::Boolean(Truth(Eval(*e.right)));
  }
  Value r = Unboxed(Eval(*e.right));
  if (IsIntegral(l.kind()) && IsIntegral(r.kind())) {
    int64_t x = l.AsInt64(), y = r.AsInt64();
    // 6 And 3 is 2 and 6 Or 3 is 7. The result kind follows Promote, so an Integer with a UInt32
    // gives an Int64.
    return MakeNumber(Promote(l.kind(), r.kind()), op == "and" ? (x & y) : (x | y), 0);
  }
  Throw("TypeMismatchException", op + " needs Booleans or integers, not " + Describe(l) + " and " + Describe(r));
}

// e.left op e.right, the left operand already evaluated.
Value Interpreter::ApplyBinary(const Expr &e, Value left) {
  const std::string &op = e.text;
  // Must come before the right operand is evaluated, or the short circuit in ApplyLogical would be
  // lost.
  if (op == "and" || op == "or") return ApplyLogical(e, left);
  Value right = Eval(*e.right);
  if (op == "is") return Identity(*this, left, right);
  if (IsComparison(op)) return Compare(*this, op, left, right);
  return Operate(*this, op, left, right);
}

}  // namespace plughost
