// RuntimeException and its subclasses, and the pending exception that a plug-in raises.
#include "entries.h"
#include "runtime.h"

namespace qzx_host {
namespace {

// The property rows below pass 0 and 4 as the places of these fields, so their order and sizes
// must not change alone. The 4 holds where a pointer takes four bytes.
struct ExceptionData {
  REALstring message;
  int32_t errorNumber;
};

void ExceptionDestructor(REALobject o) { UnlockString(static_cast<ExceptionData *>(InstanceData(o))->message); }

REALproperty gExceptionProperties[] = {
    {"", "Message", "String", 0, REALstandardGetter, REALstandardSetter, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "ErrorNumber", "Integer", 0, REALstandardGetter, REALstandardSetter, 4, nullptr, 0, nullptr, 0, nullptr},
};

const char *const kSubclasses[] = {"NilObjectException", "PlatformNotSupportedException", "OutOfBoundsException",
                                   "TypeMismatchException", "KeyNotFoundException"};

REALclassDefinition gRuntimeException = {};
REALclassDefinition gSubclassDefinitions[sizeof(kSubclasses) / sizeof(kSubclasses[0])] = {};

}  // namespace

void RegisterExceptionClasses() {
  gRuntimeException.version = 12;
  gRuntimeException.name = "RuntimeException";
  gRuntimeException.dataSize = sizeof(ExceptionData);
  gRuntimeException.destructor = reinterpret_cast<REALproc>(&ExceptionDestructor);
  gRuntimeException.properties = gExceptionProperties;
  gRuntimeException.propertyCount = 2;
  RegisterBuiltinDefinition(&gRuntimeException);
  for (size_t i = 0; i < sizeof(kSubclasses) / sizeof(kSubclasses[0]); ++i) {
    REALclassDefinition &d = gSubclassDefinitions[i];
    d.version = 12;
    d.name = kSubclasses[i];
    d.superName = "RuntimeException";
    d.dataSize = sizeof(ExceptionData);
    RegisterBuiltinDefinition(&d);
  }
}

// Marks `e` pending (the host keeps a reference) in place of an earlier one.
void RaiseObject(REALobject e) {
  Host::Impl *live = Live();
  if (!e) return;
  if (!ObjectIsA(e, FindClass("RuntimeException"))) {
    if (HeaderOf(e)) RecordMisuse("not an exception object", "RuntimeRaiseException", e);  // (stale: recorded)
    return;
  }
  LockObject(e);
  REALobject old;
  {
    BookkeepingLock lock;
    old = live->pendingException;
    live->pendingException = e;
  }
  UnlockObject(old);
}

void RaiseNamed(const char *cls, const std::string &message) {
  REALobject e = NewInstanceByName(cls);
  if (!e) e = NewInstanceByName("RuntimeException");
  if (!e) return;
  auto *data = static_cast<ExceptionData *>(InstanceData(e));
  if (!message.empty()) data->message = NewString(message.data(), (int32_t)message.size(), kEncodingUTF8);
  RaiseObject(e);
  UnlockObject(e);
}

// The embedding API.
Value Host::TakeException() {
  // The slot's reference moves into the returned Value without a lock or unlock. The slot is
  // emptied under the same lock, so two callers cannot both take one exception.
  REALobject e;
  {
    BookkeepingLock lock;
    e = impl_->pendingException;
    impl_->pendingException = nullptr;
  }
  return Value::AdoptObject(e);
}

bool Host::ExceptionPending() const {
  BookkeepingLock lock;
  return impl_->pendingException != nullptr;
}

Value Host::NewException(const std::string &cls, const std::string &message) {
  Value e = Value::AdoptObject(NewInstanceByName(cls.c_str()));
  if (e.IsNil() || !IsA(e, "RuntimeException")) return Value();
  std::string error;
  SetProperty(e, "Message", Value::Str(message), &error);
  return e;
}

void Host::Raise(const Value &exception) { RaiseObject(exception.Object()); }

std::string Host::ExceptionMessage(const Value &exception) {
  Value m;
  std::string error;
  return GetProperty(exception, "Message", &m, &error) ? m.ToUTF8() : "";
}

}  // namespace qzx_host
