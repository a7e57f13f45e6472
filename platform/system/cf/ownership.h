// The references the system holds itself on the objects it lends out as Get results (mode
// dictionaries and lists, drawing contexts, an image's colour space and data provider...). A
// borrower's release that would take such an object below them is recorded as misuse and not
// done (runtime.cpp).
#pragma once

#include <CoreFoundation/CoreFoundation.h>

namespace qzx_cf {

// Every reference the object has now is the system's own.
void MarkSystemOwned(CFTypeRef obj);
// The system gives up its references and releases the one it made (null is ignored).
void ReleaseSystemOwned(CFTypeRef obj);
// The system takes one more reference of its own on an object it was given (a colour keeps
// its colour space), and gives that one back (null is ignored by both).
void RetainSystemOwned(CFTypeRef obj);
void ReleaseOneSystemOwned(CFTypeRef obj);

}  // namespace qzx_cf
