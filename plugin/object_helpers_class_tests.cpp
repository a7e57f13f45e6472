// Tests of what kind of host object an argument is.
#include "object_helpers.h"

#include "host_interface.h"

// True when `object` is an instance of the host class named `className`.
bool REALObjectIsA(REALobject object, const char *className)
{
    if (object == nullptr)
        return false;
    REALclassRef classRef = REALGetClassRef(className);
    if (classRef == nullptr)
        return false;
    return REALObjectIsA(object, classRef);
}

// The host's folder-item class is the one that declares this method.
bool IsFolderItem(REALobject object)
{
    return REALLoadObjectMethod(object, "TrueItem(Index as integer) as Folderitem") != nullptr;
}

// The host's memory-block class is the one that declares this constructor.
bool IsMemoryBlock(REALobject object)
{
    return REALLoadObjectMethod(object, "Constructor(bytes as Integer)") != nullptr;
}
