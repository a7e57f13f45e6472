// The keychain classes KeychainQZX and KeychainItemQZX.
//
// Each keeps, as the first word of its instance data, one retained reference to the keychain
// or keychain item it wraps (a CF type), stored by whoever wraps it; the destructor releases it.
#include "classes.h"
#include "host_glue.h"

#include <CoreFoundation/CoreFoundation.h>

namespace siblings {
namespace {

// Gives back the wrapped reference and clears the word.
void KeychainDestructor(REALobject self) {
  CFTypeRef ref = reinterpret_cast<CFTypeRef>(InstanceWord(self, 0));
  SetInstanceWord(self, 0, 0);
  if (ref) CFRelease(ref);
}

REALclassDefinition keychainClasses[] = {
    ClassDefinition("KeychainQZX", nullptr, sizeof(uintptr_t), nullptr, (REALproc)KeychainDestructor,
                    nullptr, 0, nullptr, 0),
    ClassDefinition("KeychainItemQZX", nullptr, sizeof(uintptr_t), nullptr, (REALproc)KeychainDestructor,
                    nullptr, 0, nullptr, 0),
};

}  // namespace

void RegisterKeychainClasses(int level) {
  for (REALclassDefinition &def : keychainClasses) RegisterClassAtLevel(&def, level);
}

}  // namespace siblings
