// Host runtime operations on arrays. Element access goes through procedures that the host
// gives per array (by its element type), so each call asks for the array's own procedure.
#include "host_interface.h"

#include "host_binding.h"

// A new one-dimensional array of `elementType` with `upperBound` (-1: empty), or nil.
REALarray REALCreateArray(int32_t elementType, int32_t upperBound)
{
    BIND_HOST_ENTRY(REALarray (*)(int32_t, int32_t), "RuntimeArrayCreateSingleDimBoundedArray");
    return fn ? fn(elementType, upperBound) : nullptr;
}

// The upper bound of `array` (-1 when empty); -1 for nil or an unknown host.
int32_t REALGetArrayUBound(REALarray array)
{
    BIND_HOST_ENTRY(int32_t (*)(REALarray), "RuntimeUBound");
    if (fn == nullptr || array == nullptr)
        return -1;
    return fn(array);
}

// A new array of objects with `upperBound`, or nil.
REALarray REALCreateArrayObject(int32_t upperBound)
{
    return REALCreateArray(REALArrayTypeObject, upperBound);
}

// A new array for Dictionary objects with `upperBound`, or nil.
REALarray REALCreateArrayDictionary(int32_t upperBound)
{
    return REALCreateArray(REALArrayTypeObject, upperBound);
}

// The host's element getter for `array`, or null.
static REALArrayGetProc ArrayGetProc(REALarray array)
{
    BIND_HOST_ENTRY(REALArrayGetProc (*)(REALarray), "RuntimeArrayDirectGetGetProc");
    if (fn == nullptr || array == nullptr)
        return nullptr;
    return fn(array);
}

// Stores `value` at `index` of an object array; the array takes its own reference.
void REALSetArrayValueObject(REALarray array, REALobject value, int32_t index)
{
    BIND_HOST_ENTRY(REALArraySetProc (*)(REALarray), "RuntimeArrayDirectGetSetProc");
    if (fn == nullptr || array == nullptr)
        return;
    REALArraySetProc setProc = fn(array);
    if (setProc)
        setProc(array, value, index);
}

// Inserts `value` before `index` of an object array; the array takes its own reference.
void REALInsertArrayValueObject(REALarray array, int32_t index, REALobject value)
{
    BIND_HOST_ENTRY(REALArrayInsertProc (*)(REALarray), "RuntimeArrayDirectGetInsertProc");
    if (fn == nullptr || array == nullptr)
        return;
    REALArrayInsertProc insertProc = fn(array);
    if (insertProc)
        insertProc(array, index, value);
}

// Inserts `value` at `index`; the caller then unlocks its own reference.
void REALInsertArrayValue(REALarray array, int32_t index, REALobject value)
{
    REALInsertArrayValueObject(array, index, value);
}

// Reads element `index` into `place` through the array's own getter.
static void GetArrayElement(REALarray array, int32_t index, void *place)
{
    REALArrayGetProc getProc = ArrayGetProc(array);
    if (getProc && place)
        getProc(array, index, place);
}

// Reads an object element (a reference for the caller, or nil).
void REALGetArrayValueObject(REALarray array, int32_t index, REALobject *value)
{
    GetArrayElement(array, index, value);
}

// Reads a string element (a reference for the caller, or nil).
void REALGetArrayValueString(REALarray array, int32_t index, REALstring *value)
{
    GetArrayElement(array, index, value);
}

// Reads an Integer element.
void REALGetArrayValueInt32(REALarray array, int32_t index, int32_t *value)
{
    GetArrayElement(array, index, value);
}

// Reads a Boolean element.
void REALGetArrayValueUInt8(REALarray array, int32_t index, uint8_t *value)
{
    GetArrayElement(array, index, value);
}

// Reads a Double element.
void REALGetArrayValueDouble(REALarray array, int32_t index, double *value)
{
    GetArrayElement(array, index, value);
}

// Reads a Single element.
void REALGetArrayValueSingle(REALarray array, int32_t index, float *value)
{
    GetArrayElement(array, index, value);
}

// Reads an Int64 element.
void REALGetArrayValueInt64(REALarray array, int32_t index, int64_t *value)
{
    GetArrayElement(array, index, value);
}
