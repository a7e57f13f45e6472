// Entry point of the sibling plug-in: the other plug-ins of the set, in one library.
//
// It registers the classes that the display plug-in makes and reads by name and layout only:
// the geometry values, the CoreGraphics wrappers, the CoreFoundation wrapper family and the
// keychain wrappers. It negotiates the SDK level with the host the same way the display
// plug-in does. Running it again (a later host in the same process) binds the new resolver
// and registers everything again.
#include "classes.h"
#include "host_glue.h"

extern "C" __attribute__((visibility("default"))) void REALPluginMain(REALresolver resolver);

// Stores the resolver, settles the SDK level with the host, and registers every class.
void REALPluginMain(REALresolver resolver) {
  qzx_siblings::SetResolver(resolver);
  int level = qzx_siblings::NegotiateSdkLevel();
  qzx_siblings::RegisterGeometryClasses(level);
  qzx_siblings::RegisterGraphicsClasses(level);
  qzx_siblings::RegisterCFClasses(level);
  qzx_siblings::RegisterKeychainClasses(level);
}
