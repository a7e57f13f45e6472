// The class CGDisplayReconfigurationEventQZX: while an instance lives, each display
// reconfiguration is raised as its event. The event, its constants, constructor and destructor
// come with the reconfiguration events; the class has no instance data.
#include "DisplayServices.h"

// clang-format off
REALclassDefinition CGDisplayReconfigurationCallBackeClass = {
    12,                                   // version; registration sets the SDK level
    "CGDisplayReconfigurationEventQZX",   // name
    nullptr,                              // superName
    0,                                    // dataSize: no instance data
    0,                                    // forSystemUse: the host's instance-data offset
    nullptr,                              // constructor
    nullptr,                              // destructor
    nullptr,                              // properties
    0,                                    // propertyCount
    nullptr,                              // methods
    0,                                    // methodCount
    nullptr,                              // events
    0,                                    // eventCount
    nullptr,                              // eventInstances
    0,                                    // eventInstanceCount
    nullptr,                              // interfaces
    nullptr,                              // attributes
    0,                                    // attributeCount
    nullptr,                              // constants
    0,                                    // constantCount
    REALconsoleSafe,                      // mFlags
    nullptr,                              // sharedProperties
    0,                                    // sharedPropertyCount
    nullptr,                              // sharedMethods
    0,                                    // sharedMethodCount
    nullptr,                              // delegates
    0,                                    // delegateCount
    nullptr,                              // enums
    0,                                    // enumCount
};
// clang-format on
