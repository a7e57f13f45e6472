// Calls into plug-in functions through libffi: argument conversion by declared type, byref
// write-back, results, property accessors, and the closures behind event instances.
#include "calls.h"

#include <ffi.h>

#include <algorithm>
#include <cstring>

namespace qzx_host {
namespace {

union Slot {
  int8_t i8;
  int32_t i32;
  uint32_t u32;
  int64_t i64;
  float f;
  double d;
  void *p;
};

// The libffi type a declared type is passed as.
ffi_type *FfiType(const TypeRef &t) {
  if (t.IsReference()) return &ffi_type_pointer;
  switch (t.base) {
    case TypeRef::None: return &ffi_type_void;
    case TypeRef::Int32: return &ffi_type_sint32;
    case TypeRef::UInt32:
    case TypeRef::Color: return &ffi_type_uint32;
    case TypeRef::Int64: return &ffi_type_sint64;
    case TypeRef::Single: return &ffi_type_float;
    case TypeRef::Double: return &ffi_type_double;
    case TypeRef::Boolean: return &ffi_type_sint8;
    default: return &ffi_type_pointer;
  }
}

// Bytes a value of the declared type takes in C storage.
size_t StorageSize(const TypeRef &t) {
  if (t.IsReference()) return sizeof(void *);
  switch (t.base) {
    case TypeRef::Boolean: return 1;
    case TypeRef::Int64:
    case TypeRef::Double: return 8;
    default: return 4;
  }
}

// Is the value a boxed Variant (not an object standing as its own Variant).
bool IsBoxed(const Value &v) { return v.kind() == Value::Kind::Object && ClassOfObject(v.Object()) == VariantClass(); }

// The element type of an array declared "T()".
ArrayType ArrayTypeFor(const TypeRef &t) {
  switch (t.base) {
    case TypeRef::Int32: return kArrayInteger;
    case TypeRef::String: return kArrayString;
    case TypeRef::Single: return kArraySingle;
    case TypeRef::Double: return kArrayDouble;
    case TypeRef::Boolean: return kArrayBoolean;
    case TypeRef::Color: return kArrayColor;
    case TypeRef::Int64: return kArrayInt64;
    default: return kArrayObject;
  }
}

TypeRef UInt32Type() {
  TypeRef t;
  t.base = TypeRef::UInt32;
  return t;
}

// How well a number of one kind fits a numeric type: 0 the same, 1 widening, 2 narrowing.
int NumberFit(Value::Kind k, TypeRef::Base t) {
  using K = Value::Kind;
  static const struct {
    K kind;
    TypeRef::Base base;
  } kSame[] = {{K::Integer, TypeRef::Int32}, {K::UInt32, TypeRef::UInt32}, {K::Int64, TypeRef::Int64},
               {K::Single, TypeRef::Single}, {K::Double, TypeRef::Double}, {K::Color, TypeRef::Color}};
  static const struct {
    K kind;
    TypeRef::Base base;
  } kWidening[] = {{K::Integer, TypeRef::Int64}, {K::Integer, TypeRef::Double}, {K::UInt32, TypeRef::Int64},
                   {K::UInt32, TypeRef::Double}, {K::Single, TypeRef::Double},  {K::Color, TypeRef::UInt32},
                   {K::UInt32, TypeRef::Color}};
  if (k == K::Nil || k == K::String || k == K::Object || k == K::Boolean || k == K::Ptr) return -1;
  for (const auto &e : kSame)
    if (e.kind == k && e.base == t) return 0;
  for (const auto &e : kWidening)
    if (e.kind == k && e.base == t) return 1;
  return 2;
}

// Writes a value already of the declared type into C storage (no reference taken).
void ToSlot(const Value &v, const TypeRef &t, Slot *s) {
  std::memset(s, 0, sizeof(*s));
  if (t.isArray || t.base == TypeRef::Object || t.base == TypeRef::Variant) {
    s->p = v.Object();
    return;
  }
  switch (t.base) {
    case TypeRef::Int32: s->i32 = v.AsInt32(); break;
    case TypeRef::UInt32: s->u32 = v.AsUInt32(); break;
    case TypeRef::Color: s->u32 = v.AsColor(); break;
    case TypeRef::Int64: s->i64 = v.AsInt64(); break;
    case TypeRef::Single: s->f = v.AsSingle(); break;
    case TypeRef::Double: s->d = v.AsDouble(); break;
    case TypeRef::Boolean: s->i8 = v.AsBoolean() ? 1 : 0; break;
    case TypeRef::String: s->p = v.String(); break;
    case TypeRef::Ptr: s->p = v.AsPtr(); break;
    default: break;
  }
}

// Can the object be passed where the declared class or array type is expected.
bool ObjectFits(REALobject o, const TypeRef &t) {
  if (!o) return true;
  if (t.isArray) {
    ArrayInfo *a = ArrayOf(o);
    return a && a->type == ArrayTypeFor(t);
  }
  if (ArrayOf(o)) return false;
  ClassInfo *declared = FindClass(t.className);
  return !declared || ObjectIsA(o, declared);
}

bool IsStringType(const TypeRef &t) { return t.base == TypeRef::String && !t.isArray; }

// Puts what the function left in a byref slot into the caller's variable. The slot held the
// argument's reference: a function that stores another string or object (or nil) there has
// given that reference up (REALUnlock...) and hands its own new one to the variable.
void WriteBack(const TypeRef &t, const Slot &slot, const Value &argument, Value *variable) {
  if (!t.IsReference()) {
    *variable = FromStorage(&slot, t, false);
    return;
  }
  void *old = IsStringType(t) ? static_cast<void *>(argument.String()) : static_cast<void *>(argument.Object());
  if (slot.p == old) {
    *variable = argument;
    return;
  }
  // The function unlocked the argument's reference, which `argument` still counts as its own.
  if (IsStringType(t)) LockString(static_cast<REALstring>(old));
  else LockObject(static_cast<REALobject>(old));
  *variable = FromStorage(&slot, t, true);
}

}  // namespace

int FitScore(const Value &in, const TypeRef &t, bool byRef) {
  (void)byRef;
  if (t.base == TypeRef::Variant && !t.isArray) return in.kind() == Value::Kind::Object || in.IsNil() ? 0 : 2;
  Value v = in;
  int extra = 0;
  if (IsBoxed(v) && (t.base != TypeRef::Object || t.isArray)) {
    v = VariantContents(v.Object());
    extra = 3;
  }
  Value::Kind k = v.kind();
  if (t.isArray || t.base == TypeRef::Object) {
    if (k == Value::Kind::Nil) return extra;
    if (k != Value::Kind::Object || !ObjectFits(v.Object(), t)) return -1;
    ClassInfo *declared = t.isArray ? nullptr : FindClass(t.className);
    return extra + (declared || t.isArray ? 0 : 1);
  }
  switch (t.base) {
    case TypeRef::Int32:
    case TypeRef::UInt32:
    case TypeRef::Int64:
    case TypeRef::Single:
    case TypeRef::Double:
    case TypeRef::Color: {
      int n = NumberFit(k, t.base);
      return n < 0 ? -1 : extra + n;
    }
    case TypeRef::Boolean: return k == Value::Kind::Boolean ? extra : -1;
    case TypeRef::String: return k == Value::Kind::String ? extra : k == Value::Kind::Nil ? extra + 1 : -1;
    case TypeRef::Ptr:
      if (k == Value::Kind::Ptr || k == Value::Kind::Nil) return extra;
      if (k == Value::Kind::Integer || k == Value::Kind::UInt32) return extra + 1;
      if (k == Value::Kind::Object && ClassOfObject(v.Object()) == FindClass("MemoryBlock")) return extra + 1;
      return -1;
    default: return -1;
  }
}

bool Coerce(const Value &in, const TypeRef &t, Value *out, std::string *error) {
  if (FitScore(in, t, false) < 0) {
    *error = "a " + in.TypeName() + " does not fit " + t.Text();
    return false;
  }
  if (t.base == TypeRef::Variant && !t.isArray) {
    *out = in.kind() == Value::Kind::Object || in.IsNil() ? in : Value::AdoptObject(NewVariant(in));
    return true;
  }
  Value v = IsBoxed(in) && (t.base != TypeRef::Object || t.isArray) ? VariantContents(in.Object()) : in;
  if (t.isArray || t.base == TypeRef::Object) {
    *out = v.IsNil() ? Value() : v;
    return true;
  }
  switch (t.base) {
    case TypeRef::Int32: *out = Value::Int32(v.AsInt32()); break;
    case TypeRef::UInt32: *out = Value::UInt32(v.AsUInt32()); break;
    case TypeRef::Int64: *out = Value::Int64(v.AsInt64()); break;
    case TypeRef::Single: *out = Value::Single(v.AsSingle()); break;
    case TypeRef::Double: *out = Value::Double(v.AsDouble()); break;
    case TypeRef::Color: *out = Value::Color(v.AsColor()); break;
    case TypeRef::Boolean: *out = Value::Boolean(v.AsBoolean()); break;
    case TypeRef::String: *out = v.IsNil() ? Value() : v; break;
    case TypeRef::Ptr:
      if (v.kind() == Value::Kind::Object) {
        void **fields = static_cast<void **>(InstanceData(v.Object()));
        *out = Value::Ptr(fields[0]);  // a MemoryBlock's data pointer
      } else if (v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::UInt32) {
        *out = Value::Ptr(reinterpret_cast<void *>((uintptr_t)v.AsUInt32()));
      } else {
        *out = Value::Ptr(v.AsPtr());
      }
      break;
    default: *error = "unsupported type"; return false;
  }
  return true;
}

void StoreValue(const Value &v, const TypeRef &t, void *storage) {
  Slot s;
  ToSlot(v, t, &s);
  std::memcpy(storage, &s, StorageSize(t));
}

// A Value of the declared type read from C storage.
Value FromStorage(const void *storage, const TypeRef &t, bool adopt) {
  Slot s;
  std::memset(&s, 0, sizeof(s));
  std::memcpy(&s, storage, StorageSize(t));
  if (t.isArray || t.base == TypeRef::Object || t.base == TypeRef::Variant) {
    REALobject o = static_cast<REALobject>(s.p);
    return adopt ? Value::AdoptObject(o) : Value::RetainObject(o);
  }
  switch (t.base) {
    case TypeRef::Int32: return Value::Int32(s.i32);
    case TypeRef::UInt32: return Value::UInt32(s.u32);
    case TypeRef::Color: return Value::Color(s.u32);
    case TypeRef::Int64: return Value::Int64(s.i64);
    case TypeRef::Single: return Value::Single(s.f);
    case TypeRef::Double: return Value::Double(s.d);
    case TypeRef::Boolean: return Value::Boolean(s.i8 != 0);
    case TypeRef::String: {
      REALstring str = static_cast<REALstring>(s.p);
      return adopt ? Value::AdoptString(str) : Value::RetainString(str);
    }
    case TypeRef::Ptr: return Value::Ptr(s.p);
    default: return Value();
  }
}

bool Invoke(REALproc fn, REALobject self, bool hasSelf, const std::vector<Param> &params,
            const std::vector<Value *> &args, const TypeRef &result, Value *out, std::string *error) {
  if (!fn) {
    *error = "the member has no function";
    return false;
  }
  if (args.size() != params.size()) {
    *error = "wrong number of arguments";
    return false;
  }
  size_t n = params.size();
  std::vector<Slot> slots(n + 1);
  std::vector<void *> refs(n);
  std::vector<Value> held(n);
  std::vector<ffi_type *> types;
  std::vector<void *> values;
  if (hasSelf) {
    slots[n].p = self;
    types.push_back(&ffi_type_pointer);
    values.push_back(&slots[n]);
  }
  for (size_t i = 0; i < n; ++i) {
    const Param &p = params[i];
    if (!args[i]) {
      *error = "missing argument " + std::to_string(i + 1);
      return false;
    }
    if (!Coerce(*args[i], p.type, &held[i], error)) {
      *error = "argument " + std::to_string(i + 1) + " (" + p.name + "): " + *error;
      return false;
    }
    ToSlot(held[i], p.type, &slots[i]);
    if (p.byRef) {
      refs[i] = &slots[i];
      types.push_back(&ffi_type_pointer);
      values.push_back(&refs[i]);
    } else {
      types.push_back(FfiType(p.type));
      values.push_back(&slots[i]);
    }
  }
  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, (unsigned)types.size(), FfiType(result), types.data()) != FFI_OK) {
    *error = "cannot prepare the call";
    return false;
  }
  union {
    ffi_arg a;
    int64_t i64;
    double d;
    float f;
    void *p;
  } ret;
  std::memset(&ret, 0, sizeof(ret));
  ffi_call(&cif, FFI_FN(fn), &ret, values.data());
  for (size_t i = 0; i < n; ++i)
    if (params[i].byRef) WriteBack(params[i].type, slots[i], held[i], args[i]);
  if (!out) {
    if (result.IsReference()) FromStorage(&ret.p, result, true);  // drops the owned result
    return true;
  }
  Slot r;
  std::memset(&r, 0, sizeof(r));
  switch (FfiType(result)->type) {
    case FFI_TYPE_SINT8: r.i8 = (int8_t)ret.a; break;
    case FFI_TYPE_SINT32:
    case FFI_TYPE_UINT32: r.u32 = (uint32_t)ret.a; break;
    case FFI_TYPE_SINT64: r.i64 = ret.i64; break;
    case FFI_TYPE_FLOAT: r.f = ret.f; break;
    case FFI_TYPE_DOUBLE: r.d = ret.d; break;
    case FFI_TYPE_POINTER: r.p = ret.p; break;
    default: break;
  }
  *out = result.base == TypeRef::None ? Value() : FromStorage(&r, result, true);
  return true;
}

const PropertyInfo *FindProperty(const ClassInfo *cls, const std::string &name, bool shared) {
  for (const ClassInfo *c = cls; c; c = c->super)
    for (const PropertyInfo &p : shared ? c->sharedProperties : c->properties)
      if (SameName(p.name, name)) return &p;
  return nullptr;
}

// Where a standard accessor reads and writes, or null when the field lies outside the data.
static unsigned char *FieldOf(REALobject self, ClassInfo *cls, const PropertyInfo &p) {
  size_t size = StorageSize(p.type);
  if (p.shared) {
    if (p.param + size > cls->sharedStorage.size()) cls->sharedStorage.resize(p.param + size);
    return cls->sharedStorage.data() + p.param;
  }
  ClassInfo *actual = ClassOfObject(self);
  if (!actual || p.param + size > InstanceSize(actual)) return nullptr;
  return static_cast<unsigned char *>(InstanceData(self)) + p.param;
}

// Reads a property through its getter function or the standard getter.
bool ReadProperty(REALobject self, ClassInfo *cls, const PropertyInfo &p, Value *out, std::string *error) {
  if (!p.getter) {
    *error = "property " + p.name + " cannot be read";
    return false;
  }
  if (p.getter == REALstandardGetter) {
    unsigned char *field = FieldOf(self, cls, p);
    if (!field) {
      *error = "property " + p.name + " lies outside the instance data";
      return false;
    }
    *out = FromStorage(field, p.type, false);
    return true;
  }
  std::vector<Param> params = {Param{"param", UInt32Type(), false, false}};
  Value param = Value::UInt32(p.param);
  MemberScope scope(cls->name.c_str(), p.name.c_str());
  return Invoke(p.getter, self, !p.shared, params, {&param}, p.type, out, error);
}

// Writes a property through its setter function or the standard setter, which holds references.
bool WriteProperty(REALobject self, ClassInfo *cls, const PropertyInfo &p, const Value &v, std::string *error) {
  if (!p.setter) {
    *error = "property " + p.name + " is read-only";
    return false;
  }
  if (p.setter == REALstandardSetter) {
    Value coerced;
    if (!Coerce(v, p.type, &coerced, error)) return false;
    unsigned char *field = FieldOf(self, cls, p);
    if (!field) {
      *error = "property " + p.name + " lies outside the instance data";
      return false;
    }
    Slot s;
    ToSlot(coerced, p.type, &s);
    if (p.type.IsReference()) {
      void *old = nullptr;
      std::memcpy(&old, field, sizeof(old));
      if (p.type.base == TypeRef::String && !p.type.isArray) {
        LockString(static_cast<REALstring>(s.p));
        UnlockString(static_cast<REALstring>(old));
      } else {
        LockObject(static_cast<REALobject>(s.p));
        UnlockObject(static_cast<REALobject>(old));
      }
    }
    std::memcpy(field, &s, StorageSize(p.type));
    return true;
  }
  std::vector<Param> params = {Param{"param", UInt32Type(), false, false}, Param{"value", p.type, false, false}};
  Value param = Value::UInt32(p.param);
  Value value = v;
  MemberScope scope(cls->name.c_str(), p.name.c_str());
  return Invoke(p.setter, self, !p.shared, params, {&param, &value}, TypeRef{}, nullptr, error);
}

namespace {

// The result a handler gave, converted to the event's result type, into libffi's return slot.
void StoreHandlerResult(const Value &result, const TypeRef &type, void *ret) {
  Value coerced;
  std::string error;
  if (!Coerce(result, type, &coerced, &error)) coerced = Value();
  Slot s;
  ToSlot(coerced, type, &s);
  if (type.IsReference()) {  // the caller gets its own reference
    if (type.base == TypeRef::String && !type.isArray) LockString(static_cast<REALstring>(s.p));
    else LockObject(static_cast<REALobject>(s.p));
  }
  switch (FfiType(type)->type) {
    case FFI_TYPE_SINT8: *static_cast<ffi_arg *>(ret) = (ffi_arg)(ffi_sarg)s.i8; break;
    case FFI_TYPE_SINT32: *static_cast<ffi_arg *>(ret) = (ffi_arg)(ffi_sarg)s.i32; break;
    case FFI_TYPE_UINT32: *static_cast<ffi_arg *>(ret) = (ffi_arg)s.u32; break;
    default: std::memcpy(ret, &s, StorageSize(type)); break;
  }
}

// Runs a handler for a call that came in through an event closure, on the caller's thread,
// without the bookkeeping lock. The handler stays while the call runs, even if it is detached
// meanwhile (it may remove itself, or drop the last reference to its own object). Byref
// parameters reach the handler as values; what it does with them is not written back.
void Trampoline(ffi_cif *, void *ret, void **args, void *userData) {
  auto *h = static_cast<Handler *>(userData);
  const Signature &sig = h->event->sig;  // the class's, outlives the handler
  if (!EnterHandler(h)) {
    RecordMisuse(
        h->instanceGone ? "event delivered for a destroyed instance" : "event delivered through a detached handler",
        "an event instance of GetEventInstance", h->object);
    if (sig.result.base != TypeRef::None) std::memset(ret, 0, std::max(sizeof(ffi_arg), StorageSize(sig.result)));
    return;
  }
  CheckNotLocked("an event handler");
  {
    std::vector<Value> values;
    values.push_back(Value::RetainObject(*static_cast<REALobject *>(args[0])));
    for (size_t i = 0; i < sig.params.size(); ++i) {
      const void *storage = sig.params[i].byRef ? *static_cast<void **>(args[i + 1]) : args[i + 1];
      values.push_back(storage ? FromStorage(storage, sig.params[i].type, false) : Value());
    }
    Value result = h->function(values);
    if (sig.result.base != TypeRef::None) StoreHandlerResult(result, sig.result, ret);
  }
  LeaveHandler(h);
}

struct ClosureCif {
  ffi_cif cif;
  std::vector<ffi_type *> types;
};

}  // namespace

// Prepares the call interface of the event and a closure that runs the handler.
bool MakeEventClosure(Handler *h, std::string *error) {
  auto *cc = new ClosureCif;
  const Signature &sig = h->event->sig;
  cc->types.push_back(&ffi_type_pointer);
  for (const Param &p : sig.params) cc->types.push_back(p.byRef ? &ffi_type_pointer : FfiType(p.type));
  if (ffi_prep_cif(&cc->cif, FFI_DEFAULT_ABI, (unsigned)cc->types.size(), FfiType(sig.result), cc->types.data()) !=
      FFI_OK) {
    delete cc;
    *error = "cannot prepare the event's call";
    return false;
  }
  void *code = nullptr;
  auto *closure = static_cast<ffi_closure *>(ffi_closure_alloc(sizeof(ffi_closure), &code));
  if (!closure || ffi_prep_closure_loc(closure, &cc->cif, Trampoline, h, code) != FFI_OK) {
    if (closure) ffi_closure_free(closure);
    delete cc;
    *error = "cannot make the event closure";
    return false;
  }
  h->closure = closure;
  h->code = code;
  h->cif = cc;
  return true;
}

// Frees what MakeEventClosure made.
void FreeEventClosure(Handler *h) {
  if (h->closure) ffi_closure_free(h->closure);
  delete static_cast<ClosureCif *>(h->cif);
  h->closure = h->code = h->cif = nullptr;
}

}  // namespace qzx_host
