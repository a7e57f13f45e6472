// Calling registered C functions through libffi with host values, by their declarations.
#ifndef QZX_HOST_CALLS_H
#define QZX_HOST_CALLS_H

#include <string>
#include <vector>

#include "runtime.h"

namespace qzx_host {

// How well a value fits a declared parameter: lower is better, negative does not fit.
int FitScore(const Value &v, const TypeRef &t, bool byRef);

// Converts a value to the declared type (numbers as the host converts them, Variants boxed);
// false with a reason when it does not fit.
bool Coerce(const Value &v, const TypeRef &t, Value *out, std::string *error);

// Calls `fn` with the receiver (when `self` is given) and the arguments of `params`; the
// result (owned) into *out, byref arguments written back.
bool Invoke(REALproc fn, REALobject self, bool hasSelf, const std::vector<Param> &params,
            const std::vector<Value *> &args, const TypeRef &result, Value *out, std::string *error);

// Reads and writes a property (instance or shared) through its accessors.
bool ReadProperty(REALobject self, ClassInfo *cls, const PropertyInfo &p, Value *out, std::string *error);
bool WriteProperty(REALobject self, ClassInfo *cls, const PropertyInfo &p, const Value &v, std::string *error);

// Property lookup by name through the class chain.
const PropertyInfo *FindProperty(const ClassInfo *cls, const std::string &name, bool shared);

// A Value of the declared type from raw C storage; references are retained (adopt = false)
// or taken over (adopt = true).
Value FromStorage(const void *storage, const TypeRef &t, bool adopt);

// Writes a value already of the declared type into C storage (no reference taken).
void StoreValue(const Value &v, const TypeRef &t, void *storage);

// The event closure machinery: prepares a closure that calls `handler`.
bool MakeEventClosure(Handler *handler, std::string *error);
void FreeEventClosure(Handler *handler);

}  // namespace qzx_host

#endif
