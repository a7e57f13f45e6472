// Reconfiguration notifications: the registered callback pairs, their delivery, and the one
// frame every change of the display arrangement goes through.
#ifndef QZX_EVENTS_H_
#define QZX_EVENTS_H_

#include "sim_model.h"

#include <functional>

namespace qzx_quartz {

// Calls every registered pair with the display and flags, on the calling thread.
void Deliver(uint32_t display, uint32_t flags);
int CallbackPairs();

// Runs a change: check(false) under the lock decides whether it may happen (an error stops
// it); then each online display gets the begin flag, check(true) applies the change under the
// lock, and each display that changed gets its flags, all before this returns.
CGError Reconfigure(const std::function<CGError(bool apply)> &check);

}  // namespace qzx_quartz

#endif
