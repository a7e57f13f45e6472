// The class CGDisplayModeQZX: one Quartz display mode, its instance data the retained
// CGDisplayModeRef. Its members and destructor come with the mode objects; until then the
// class carries only its data.
#include "DisplayServices.h"

// clang-format off
REALclassDefinition CGDisplayModeClass = {
    12,                                   // version; registration sets the SDK level
    "CGDisplayModeQZX",                   // name
    nullptr,                              // superName
    sizeof(CGDisplayModeData),            // dataSize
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
