// Faults an input may arm before a conversion: the next call of one CoreFoundation or File
// Manager function fails (null, false or an error), or the host's next array creation.
// With a fault armed the conversions must still end cleanly, leak nothing and give nil /
// NULL where they could not finish; the equality checks are skipped.
#ifndef QZX_FUZZ_FAULTS_H
#define QZX_FUZZ_FAULTS_H

#include <cstdint>

#include "host.h"

namespace fuzz {

// Arms the fault `choice` names (most choices arm none); true when one is armed.
bool ArmFault(uint8_t choice, qzx_host::Host &host);
// Disarms whatever is left armed, the host's array fault by using it up.
void ClearFaults(qzx_host::Host &host);

}  // namespace fuzz

#endif
