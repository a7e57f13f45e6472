// The slots of the host entries, one for each row of host_entries.def, each with its binder
// and its stub.
#include "host_interface.h"

// A missing entry's stub takes the entry's parameters and uses none.
#pragma GCC diagnostic ignored "-Wunused-parameter"

#define HOST_ENTRY(...) DEFINE_HOST_ENTRY(__VA_ARGS__);
#include "host_entries.def"
