// The slots of the host operations on arrays: the array maker, the upper bound and the
// entries that give an array's own element procedures.
#include "host_interface.h"

// A missing entry's stub takes the entry's parameters and uses none.
#pragma GCC diagnostic ignored "-Wunused-parameter"

// clang-format off
DEFINE_HOST_ENTRY(CreateArray, "RuntimeArrayCreateSingleDimBoundedArray", REALarray,
                  (int32_t type, int32_t bound), (type, bound), nullptr);
DEFINE_HOST_ENTRY(GetArrayUBound, "RuntimeUBound", int32_t, (REALarray a), (a), -1);
DEFINE_HOST_ENTRY(ArrayGetProc, "RuntimeArrayDirectGetGetProc", REALArrayGetProc, (REALarray a), (a), nullptr);
DEFINE_HOST_ENTRY(ArraySetProc, "RuntimeArrayDirectGetSetProc", REALArraySetProc, (REALarray a), (a), nullptr);
DEFINE_HOST_ENTRY(ArrayInsertProc, "RuntimeArrayDirectGetInsertProc", REALArrayInsertProc,
                  (REALarray a), (a), nullptr);
// clang-format on
