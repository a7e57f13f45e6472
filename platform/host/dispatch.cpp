// Calls by class and member name: member lookup through the class chain, the overload choice
// by the arguments' types, and the Host API for classes, members, properties and calls. The
// API for arrays, Variants, strings, Dictionaries, memory blocks, folder items, exceptions and
// events sits in the file of each.
#include "calls.h"
#include "runtime.h"

namespace qzx_host {
namespace {

// Plain and Constructor both leave out methods whose last parameter is an Assigns one, and Assigns
// takes just those. Constructor also ends the walk up the class chain early.
enum class Want { Plain, Assigns, Constructor };

// Looks at the last parameter alone, since that is where CallAssigns puts the assigned value.
bool HasAssigns(const Signature &s) { return !s.params.empty() && s.params.back().assigns; }

// Methods of that name visible on the class, derived classes first, shadowed ones left out.
std::vector<const MethodInfo *> Candidates(const ClassInfo *cls, const std::string &name, bool shared, Want want) {
  // The pointers lead into the classes' own method lists, so they hold only as long as those lists
  // are not changed. The order matters too: Choose settles ties in favour of the earlier entry,
  // which is the one from the more derived class.
  std::vector<const MethodInfo *> out;
  for (const ClassInfo *c = cls; c; c = c->super) {
    for (const MethodInfo &m : shared ? c->sharedMethods : c->methods) {
      if (!SameName(m.sig.name, name) || HasAssigns(m.sig) != (want == Want::Assigns)) continue;
      bool shadowed = false;
      // SameAs compares the result type as well, so a subclass method with equal parameters but
      // another result does not hide the inherited one. Both are then candidates, and on equal
      // scores the subclass's is chosen.
      for (const MethodInfo *o : out) shadowed = shadowed || o->sig.SameAs(m.sig);
      if (!shadowed) out.push_back(&m);
    }
    // Constructors are not gathered past the first class that declares one. If a base class has
    // Constructor(x As Int32) and its subclass has just Constructor(), making the subclass with
    // one argument fails instead of running the base constructor alone.
    if (want == Want::Constructor && !out.empty()) break;  // the nearest class's constructors
  }
  return out;
}

// The best-fitting overload, or null with the reason.
const MethodInfo *Choose(const std::vector<const MethodInfo *> &cands, const std::vector<Value *> &args,
                         std::string *error) {
  // The lowest sum of FitScore values wins. With two arguments, fits of 0 and 2 (sum 2) beat fits
  // of 1 and 2 (sum 3).
  const MethodInfo *best = nullptr;
  int bestScore = 0;
  for (const MethodInfo *m : cands) {
    if (m->sig.params.size() != args.size()) continue;
    int score = 0;
    for (size_t i = 0; i < args.size() && score >= 0; ++i) {
      // A negative score means the argument does not fit. It sets the sum to -1, which ends the
      // loop and rules the overload out however well the others fit. A null argument pointer
      // counts as no fit.
      int s = args[i] ? FitScore(*args[i], m->sig.params[i].type, m->sig.params[i].byRef) : -1;
      score = s < 0 ? -1 : score + s;
    }
    // The comparison is strict, so an equal score does not displace an earlier candidate, and
    // order in the list decides.
    if (score >= 0 && (!best || score < bestScore)) {
      best = m;
      bestScore = score;
    }
  }
  if (!best) {
    std::string types;
    // Builds the list of argument types for the message, as in "no overload of Value takes ()" for
    // a call without arguments; a null argument pointer shows as "?".
    for (Value *a : args) types += (types.empty() ? "" : ", ") + (a ? a->TypeName() : std::string("?"));
    *error = cands.empty() ? "no such member" : "no overload of " + cands[0]->sig.name + " takes (" + types + ")";
  }
  return best;
}

// Returns false so that callers can record the reason and leave in one statement; a null `error`
// means the caller wants no reason.
bool Fail(std::string *error, const std::string &text) {
  if (error) *error = text;
  return false;
}

// On null the reason has already been recorded, so callers just return false.
ClassInfo *ReceiverClass(const Value &self, std::string *error) {
  if (self.IsNil()) {
    Fail(error, "Nil receiver");
    return nullptr;
  }
  ClassInfo *cls = ClassOfObject(self.Object());
  if (!cls) Fail(error, "the receiver is not an object");
  return cls;
}

// Calls the method; `cls` is the class it is called on (null for a global function).
bool Run(const ClassInfo *cls, const MethodInfo *m, REALobject self, const std::vector<Value *> &args, Value *out,
         std::string *error) {
  // The scope lasts until Invoke has returned. It is given pointers into the names of `cls` and
  // `m`, so both must outlive the call.
  MemberScope scope(cls ? cls->name.c_str() : "the framework", m->sig.name.c_str());
  Value ignored;
  // A shared method or global function has no receiver, which Invoke learns from the negated flag.
  // A result the caller did not ask for lands in `ignored` and goes away with it.
  return Invoke(m->function, self, !m->shared, m->sig.params, args, m->sig.result, out ? out : &ignored, error);
}

// A new object of the class (`name` as the caller wrote it), its constructor `ctor` (if any)
// run with the arguments; the object comes back in *out.
bool Construct(ClassInfo *cls, const std::string &name, const MethodInfo *ctor, const std::vector<Value *> &args,
               Value *out, std::string *error) {
  // `obj` takes over the reference to the new object, so a failing constructor lets it go on the
  // early return. *out is set after the constructor has succeeded, so a half-built object does not
  // reach the caller.
  Value obj = Value::AdoptObject(NewObject(cls));
  if (obj.IsNil()) return Fail(error, "cannot make a " + name);
  if (ctor && !Run(cls, ctor, obj.Object(), args, nullptr, error)) return false;
  if (out) *out = obj;
  return true;
}

// Holds a function that finds the address, not the address itself, because the lookup is made at
// the time of the call and may give null.
struct GlobalEntry {
  const char *declaration;
  void *(*function)();
};

void *GetFolderItemFunction() { return GlobalFunction("GetFolderItem"); }
// Finds the function by its parsed signature, without the CountLookup and Withheld steps that
// LoadFrameworkMethod takes first. The declaration here selects the function, while the one in
// CallGlobal's table decides how arguments are passed, so the two texts must stay the same.
void *VarTypeFunction() {
  Signature s;
  std::string e;
  ParseMethodDeclaration("VarType(value As Variant) As Int32", &s, &e);
  return FrameworkMethod(s);
}

}  // namespace

bool Host::HasClass(const std::string &cls) const { return FindClass(cls) != nullptr; }

bool Host::IsA(const Value &v, const std::string &cls) const {
  ClassInfo *c = FindClass(cls);
  return c && ObjectIsA(v.Object(), c);
}

std::string Host::ClassName(const Value &v) const {
  ClassInfo *c = ClassOfObject(v.Object());
  return c ? c->name : "";
}

// The empty string stands both for an unknown class and for one without a superclass; HasClass
// tells them apart.
std::string Host::SuperclassName(const std::string &cls) const {
  ClassInfo *c = FindClass(cls);
  return c && c->super ? c->super->name : "";
}

std::vector<std::string> Host::ClassNames() const {
  std::vector<std::string> names;
  for (auto &c : impl_->classes) names.push_back(c->name);
  return names;
}

// Lists what the class itself declares, without inherited members, whereas FindMember also
// searches the superclasses. An unknown class gives an empty list.
std::vector<MemberInfo> Host::Members(const std::string &name) const {
  std::vector<MemberInfo> out;
  ClassInfo *c = FindClass(name);
  if (!c) return out;
  auto method = [&](const MethodInfo &m, MemberKind k) {
    // The declaration is handed out unchanged because CallDeclared finds a method by comparing
    // this very text. The two closing flags tell whether a property has a getter and a setter;
    // methods set both.
    MemberInfo i{k, m.sig.name, m.declaration, {}, m.sig.result.Text(), true, true};
    for (const Param &p : m.sig.params) i.params.push_back({p.name, p.type.Text(), p.byRef, p.assigns});
    out.push_back(i);
  };
  auto property = [&](const PropertyInfo &p, MemberKind k) {
    out.push_back(MemberInfo{k, p.name, p.declaration, {}, p.type.Text(), p.getter != nullptr, p.setter != nullptr});
  };
  for (const MethodInfo &m : c->methods) method(m, MemberKind::Method);
  for (const MethodInfo &m : c->sharedMethods) method(m, MemberKind::SharedMethod);
  for (const PropertyInfo &p : c->properties) property(p, MemberKind::Property);
  for (const PropertyInfo &p : c->sharedProperties) property(p, MemberKind::SharedProperty);
  for (const ConstantInfo &k : c->constants)
    out.push_back(MemberInfo{MemberKind::Constant, k.decl.name, k.declaration, {}, k.decl.type.Text(), true, false});
  for (const EventInfo &e : c->events) {
    MemberInfo i{MemberKind::Event, e.sig.name, e.declaration, {}, e.sig.result.Text(), true, true};
    for (const Param &p : e.sig.params) i.params.push_back({p.name, p.type.Text(), p.byRef, p.assigns});
    out.push_back(i);
  }
  return out;
}

// The order of the tests decides the answer when a name has several uses: a method, even an
// inherited one, comes before a property, and a constant of the class itself yields to both. A
// name that has just an Assigns method still counts as a method.
std::optional<MemberKind> Host::FindMember(const std::string &cls, const std::string &name) const {
  ClassInfo *c = FindClass(cls);
  if (!c) return std::nullopt;
  if (!Candidates(c, name, false, Want::Plain).empty() || !Candidates(c, name, false, Want::Assigns).empty())
    return MemberKind::Method;
  if (FindProperty(c, name, false)) return MemberKind::Property;
  if (!Candidates(c, name, true, Want::Plain).empty() || !Candidates(c, name, true, Want::Assigns).empty())
    return MemberKind::SharedMethod;
  if (FindProperty(c, name, true)) return MemberKind::SharedProperty;
  for (const ClassInfo *k = c; k; k = k->super)
    for (const ConstantInfo &ci : k->constants)
      if (SameName(ci.decl.name, name)) return MemberKind::Constant;
  if (FindEvent(c, name)) return MemberKind::Event;
  return std::nullopt;
}

bool Host::New(const std::string &name, const std::vector<Value *> &args, Value *out, std::string *error) {
  ClassInfo *cls = FindClass(name);
  if (!cls) return Fail(error, "unknown class " + name);
  // Variants and arrays are refused before any constructor is looked up.
  if (cls == VariantClass() || cls->name == "Array()") return Fail(error, "class " + name + " cannot be made with New");
  std::vector<const MethodInfo *> ctors = Candidates(cls, "Constructor", false, Want::Constructor);
  std::string why;
  const MethodInfo *ctor = ctors.empty() ? nullptr : Choose(ctors, args, &why);
  if (!ctors.empty() && !ctor) return Fail(error, why);
  // A class without constructors can be made with no arguments; given some, the call fails, as
  // there is nothing to receive them.
  if (ctors.empty() && !args.empty()) return Fail(error, "class " + name + " has no Constructor");
  return Construct(cls, name, ctor, args, out, error);
}

bool Host::Call(const Value &self, const std::string &member, const std::vector<Value *> &args, Value *out,
                std::string *error) {
  ClassInfo *cls = ReceiverClass(self, error);
  if (!cls) return false;
  std::vector<const MethodInfo *> cands = Candidates(cls, member, false, Want::Plain);
  // A property can be read as a call without arguments: Dictionary's Count is no method, so Call
  // with "Count" ends in GetProperty. Any plain method of that name, whatever its parameters,
  // prevents this.
  if (cands.empty() && args.empty() && FindProperty(cls, member, false)) return GetProperty(self, member, out, error);
  if (cands.empty()) return Fail(error, cls->name + " has no method " + member);
  const MethodInfo *m = Choose(cands, args, error);
  return m && Run(cls, m, self.Object(), args, out, error);
}

bool Host::CallAssigns(const Value &self, const std::string &member, const std::vector<Value *> &args,
                       const Value &value, std::string *error) {
  ClassInfo *cls = ReceiverClass(self, error);
  if (!cls) return false;
  std::vector<const MethodInfo *> cands = Candidates(cls, member, false, Want::Assigns);
  if (cands.empty()) return Fail(error, cls->name + " has no assignable method " + member);
  // Arguments travel as pointers to modifiable Values, so the constant `value` is copied, and
  // anything written through the pointer stays in the copy. It goes last, to match the Assigns
  // parameter: for Dictionary's Value, `args` holds the key and `all` becomes key, value.
  Value v = value;
  std::vector<Value *> all = args;
  all.push_back(&v);
  const MethodInfo *m = Choose(cands, all, error);
  return m && Run(cls, m, self.Object(), all, nullptr, error);
}

bool Host::CallShared(const std::string &name, const std::string &member, const std::vector<Value *> &args, Value *out,
                      std::string *error) {
  ClassInfo *cls = FindClass(name);
  if (!cls) return Fail(error, "unknown class " + name);
  std::vector<const MethodInfo *> cands = Candidates(cls, member, true, Want::Plain);
  if (cands.empty() && args.empty() && FindProperty(cls, member, true))
    return GetSharedProperty(name, member, out, error);
  if (cands.empty()) return Fail(error, cls->name + " has no shared method " + member);
  const MethodInfo *m = Choose(cands, args, error);
  return m && Run(cls, m, nullptr, args, out, error);
}

// Picks one exact method without overload choice, so the arguments go to Invoke as given.
// Overrides are not looked for either: the method of the named class runs even if the receiver's
// class has its own.
bool Host::CallDeclared(const std::string &name, MemberKind kind, const std::string &declaration, const Value &self,
                        const std::vector<Value *> &args, Value *out, std::string *error) {
  ClassInfo *cls = FindClass(name);
  if (!cls) return Fail(error, "unknown class " + name);
  if (kind != MemberKind::Method && kind != MemberKind::SharedMethod)
    return Fail(error, "only methods and shared methods are called by declaration");
  const MethodInfo *m = nullptr;
  // Compares the declaration text exactly, including case and spacing, and among the class's own
  // methods, not inherited ones.
  for (const MethodInfo &candidate : kind == MemberKind::Method ? cls->methods : cls->sharedMethods)
    if (candidate.declaration == declaration) m = &candidate;
  if (!m) return Fail(error, cls->name + " has no member declared " + declaration);
  if (m->shared) return Run(cls, m, nullptr, args, out, error);
  // A constructor makes a new object, so `self` is not used and the object comes back in *out.
  if (SameName(m->sig.name, "Constructor")) return Construct(cls, name, m, args, out, error);
  ClassInfo *receiver = ReceiverClass(self, error);
  if (!receiver) return false;
  // The method belongs to `cls`, so an object of an unrelated class must not reach it as receiver.
  if (!receiver->IsSubclassOf(cls)) return Fail(error, "the receiver is a " + receiver->name + ", not a " + cls->name);
  return Run(cls, m, self.Object(), args, out, error);
}

bool Host::CallGlobal(const std::string &name, const std::vector<Value *> &args, Value *out, std::string *error) {
  static const GlobalEntry kGlobals[] = {
      {"GetFolderItem(path As String) As FolderItem", &GetFolderItemFunction},
      {"VarType(value As Variant) As Int32", &VarTypeFunction},
  };
  std::vector<MethodInfo> methods;
  for (const GlobalEntry &g : kGlobals) {
    MethodInfo m;
    std::string e;
    m.declaration = g.declaration;
    // Marks the function as having no receiver, which Run passes on to Invoke.
    m.shared = true;
    m.function = reinterpret_cast<REALproc>(g.function());
    // An entry whose function was not found is skipped, so calling it reports "no global
    // function".
    if (m.function && ParseMethodDeclaration(g.declaration, &m.sig, &e) && SameName(m.sig.name, name))
      methods.push_back(m);
  }
  std::vector<const MethodInfo *> cands;
  // Pointers are taken once `methods` is complete, because push_back may move its elements.
  for (const MethodInfo &m : methods) cands.push_back(&m);
  if (cands.empty()) return Fail(error, "no global function " + name);
  const MethodInfo *m = Choose(cands, args, error);
  return m && Run(nullptr, m, nullptr, args, out, error);
}

bool Host::GetProperty(const Value &self, const std::string &name, Value *out, std::string *error) {
  ClassInfo *cls = ReceiverClass(self, error);
  if (!cls) return false;
  Value ignored;
  // The property comes before a method here, the reverse of Call. Failing that, a method without
  // parameters serves as a getter; Dictionary's Value(key) does not qualify, since it needs one
  // argument.
  if (const PropertyInfo *p = FindProperty(cls, name, false))
    return ReadProperty(self.Object(), cls, *p, out ? out : &ignored, error);
  std::vector<const MethodInfo *> cands = Candidates(cls, name, false, Want::Plain);
  if (cands.empty()) return Fail(error, cls->name + " has no property " + name);
  const MethodInfo *m = Choose(cands, {}, error);
  return m && Run(cls, m, self.Object(), {}, out, error);
}

bool Host::SetProperty(const Value &self, const std::string &name, const Value &v, std::string *error) {
  ClassInfo *cls = ReceiverClass(self, error);
  if (!cls) return false;
  if (const PropertyInfo *p = FindProperty(cls, name, false)) return WriteProperty(self.Object(), cls, *p, v, error);
  // Tested ahead of CallAssigns so that the message speaks of a property, not of an assignable
  // method. With no other arguments, the method must take the assigned value alone.
  if (Candidates(cls, name, false, Want::Assigns).empty()) return Fail(error, cls->name + " has no property " + name);
  return CallAssigns(self, name, {}, v, error);
}

bool Host::GetSharedProperty(const std::string &name, const std::string &prop, Value *out, std::string *error) {
  ClassInfo *cls = FindClass(name);
  if (!cls) return Fail(error, "unknown class " + name);
  // Shared methods are not tried as a substitute, unlike GetProperty, which falls back on methods.
  const PropertyInfo *p = FindProperty(cls, prop, true);
  if (!p) return Fail(error, cls->name + " has no shared property " + prop);
  Value ignored;
  return ReadProperty(nullptr, cls, *p, out ? out : &ignored, error);
}

bool Host::SetSharedProperty(const std::string &name, const std::string &prop, const Value &v, std::string *error) {
  ClassInfo *cls = FindClass(name);
  if (!cls) return Fail(error, "unknown class " + name);
  const PropertyInfo *p = FindProperty(cls, prop, true);
  if (!p) return Fail(error, cls->name + " has no shared property " + prop);
  return WriteProperty(nullptr, cls, *p, v, error);
}

bool Host::Constant(const std::string &name, const std::string &constant, Value *out) {
  // Starts at the class itself, so its constant hides one of the same name further up. When none
  // is found, *out is left as it was.
  for (ClassInfo *c = FindClass(name); c; c = c->super)
    for (const ConstantInfo &k : c->constants) {
      if (!SameName(k.decl.name, constant)) continue;
      switch (k.decl.type.base) {
        case TypeRef::String: *out = Value::Str(k.decl.text); break;
        case TypeRef::Double: *out = Value::Double(k.decl.real); break;
        case TypeRef::Boolean: *out = Value::Boolean(k.decl.boolean); break;
        default: *out = Value::Int32((int32_t)k.decl.integer); break;
      }
      return true;
    }
  return false;
}

}  // namespace qzx_host
