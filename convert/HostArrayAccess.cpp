// Host array elements, read and written by one version rule: a host above version 2013.9,
// or an array record without an element store, is asked through its element procedures;
// otherwise the element store (third word of the record) is used directly. The direct
// route checks the index against the host's upper bound before touching the store.
#include "HostArrayAccess.h"

#include <string.h>

#include "plugin_state.h"

// The last host version whose array records the plug-in may read and write directly.
static const double kLastDirectArrayVersion = 2013.9;

enum { kArrayStoreWord = 2 };

// An upper bound not yet read: the direct route asks the host for it.
static const int32_t kBoundUnread = INT32_MIN;

// The element store to use directly for `a`, or null when the host's procedures must serve
// it (newer host, or no store in the record).
static void *DirectElementStore(REALarray a)
{
    if (rbversion_rbversion > kLastDirectArrayVersion)
        return nullptr;
    return reinterpret_cast<void **>(a)[kArrayStoreWord];
}

// The address of element `index` in `store` of `size`-byte elements, or null outside `a`
// (whose upper bound is `ubound`, or read now when kBoundUnread).
static void *DirectElement(REALarray a, int32_t ubound, void *store, int32_t index, size_t size)
{
    if (ubound == kBoundUnread)
        ubound = REALGetArrayUBound(a);
    if (index < 0 || index > ubound)
        return nullptr;
    return static_cast<char *>(store) + static_cast<size_t>(index) * size;
}

// Copies element `index` of a plain-value array into `place`; false when the host must be
// asked instead. An index outside the array writes nothing.
static bool ReadDirect(REALarray a, int32_t ubound, int32_t index, void *place, size_t size)
{
    void *store = DirectElementStore(a);
    if (store == nullptr)
        return false;
    void *element = DirectElement(a, ubound, store, index, size);
    if (element)
        memcpy(place, element, size);
    return true;
}

// Reads an object element; the caller unlocks what it receives.
void REALGetArrayValue(REALarray a, int32_t index, REALobject *place)
{
    if (a == nullptr || place == nullptr)
        return;
    if (!ReadDirect(a, kBoundUnread, index, place, sizeof(REALobject))) {
        REALGetArrayValueObject(a, index, place);
        return;
    }
    if (*place)
        REALLockObject(*place);
}

// Reads a string element; the caller unlocks what it receives.
void REALGetArrayValue(REALarray a, int32_t index, REALstring *place)
{
    if (a == nullptr || place == nullptr)
        return;
    if (!ReadDirect(a, kBoundUnread, index, place, sizeof(REALstring))) {
        REALGetArrayValueString(a, index, place);
        return;
    }
    if (*place)
        REALLockString(*place);
}

// Reads an Integer element. The host writes into a temporary holding the present value, so
// the place keeps it when the host writes nothing.
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, int32_t *place)
{
    if (a == nullptr || place == nullptr || ReadDirect(a, ubound, index, place, sizeof(int32_t)))
        return;
    int32_t value = *place;
    REALGetArrayValueInt32(a, index, &value);
    *place = value;
}

// Reads a Boolean element (one byte), through a temporary as for Integer.
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, RBBoolean *place)
{
    if (a == nullptr || place == nullptr || ReadDirect(a, ubound, index, place, sizeof(RBBoolean)))
        return;
    uint8_t value = static_cast<uint8_t>(*place);
    REALGetArrayValueUInt8(a, index, &value);
    *place = static_cast<RBBoolean>(value);
}

// Reads a Double element.
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, double *place)
{
    if (a == nullptr || place == nullptr || ReadDirect(a, ubound, index, place, sizeof(double)))
        return;
    REALGetArrayValueDouble(a, index, place);
}

// Reads a Single element.
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, float *place)
{
    if (a == nullptr || place == nullptr || ReadDirect(a, ubound, index, place, sizeof(float)))
        return;
    REALGetArrayValueSingle(a, index, place);
}

// Reads an Int64 element.
void ReadPlainArrayElement(REALarray a, int32_t ubound, int32_t index, int64_t *place)
{
    if (a == nullptr || place == nullptr || ReadDirect(a, ubound, index, place, sizeof(int64_t)))
        return;
    REALGetArrayValueInt64(a, index, place);
}

// The plain-value readers of one element, the bound read for it.
void REALGetArrayValue(REALarray a, int32_t index, int32_t *place)
{
    ReadPlainArrayElement(a, kBoundUnread, index, place);
}

void REALGetArrayValue(REALarray a, int32_t index, RBBoolean *place)
{
    ReadPlainArrayElement(a, kBoundUnread, index, place);
}

void REALGetArrayValue(REALarray a, int32_t index, double *place)
{
    ReadPlainArrayElement(a, kBoundUnread, index, place);
}

void REALGetArrayValue(REALarray a, int32_t index, float *place)
{
    ReadPlainArrayElement(a, kBoundUnread, index, place);
}

void REALGetArrayValue(REALarray a, int32_t index, int64_t *place)
{
    ReadPlainArrayElement(a, kBoundUnread, index, place);
}

// The element store of a Boolean array on the direct route, or null.
const RBBoolean *DirectBooleanElements(REALarray a)
{
    if (a == nullptr)
        return nullptr;
    return static_cast<const RBBoolean *>(DirectElementStore(a));
}

// Stores `value` at `index` of an object array: the array holds its own reference, the old
// element's reference is given back.
void REALSetArrayValue(REALarray a, int32_t index, REALobject value)
{
    if (a == nullptr)
        return;
    void *store = DirectElementStore(a);
    if (store == nullptr) {
        REALSetArrayValueObject(a, value, index);
        return;
    }
    REALobject *slot =
        static_cast<REALobject *>(DirectElement(a, kBoundUnread, store, index, sizeof(REALobject)));
    if (slot == nullptr)
        return;
    if (value)
        REALLockObject(value);
    if (*slot)
        REALUnlockObject(*slot);
    *slot = value;
}
