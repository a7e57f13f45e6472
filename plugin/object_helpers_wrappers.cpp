// Makers and readers of the sibling wrapper objects (CGImageQZX, CGColorSpaceQZX, ...). Each
// keeps one retained Quartz reference as the first field of its instance data and gives it
// back in its own destructor.
#include "object_helpers.h"

#include <string.h>

#include "host_interface.h"
#include "instance_data.h"

// A new instance of `className` for a non-null reference, or nil.
static REALobject NewWrapper(const char *className, const void *ref)
{
    if (ref == nullptr)
        return nullptr;
    return REALnewInstance(className);
}

// Stores `ref` as the first instance-data field of `object`.
static void SetFirstField(REALobject object, const void *ref)
{
    memcpy(GetInstanceData(object), &ref, sizeof(ref));
}

// The first instance-data field of `object`, or null for nil.
static void *GetFirstField(REALobject object)
{
    void *ref = nullptr;
    if (object)
        memcpy(&ref, GetInstanceData(object), sizeof(ref));
    return ref;
}

// A new CGImageQZX holding a retained `image`, or nil.
REALobject NewCGImageQZX(CGImageRef image)
{
    REALobject object = CGImageRetain ? NewWrapper("CGImageQZX", image) : nullptr;
    if (object)
        SetFirstField(object, CGImageRetain(image));
    return object;
}

// A new CGContextQZX holding a retained `context`, or nil.
REALobject NewCGContextQZX(CGContextRef context)
{
    REALobject object = CGContextRetain ? NewWrapper("CGContextQZX", context) : nullptr;
    if (object)
        SetFirstField(object, CGContextRetain(context));
    return object;
}

// A new CGColorSpaceQZX holding a retained `colorSpace`, or nil.
REALobject NewCGColorSpaceQZX(CGColorSpaceRef colorSpace)
{
    REALobject object = CGColorSpaceRetain ? NewWrapper("CGColorSpaceQZX", colorSpace) : nullptr;
    if (object)
        SetFirstField(object, CGColorSpaceRetain(colorSpace));
    return object;
}

// A new CGColorQZX holding a retained `color`, or nil.
REALobject NewCGColorQZX(CGColorRef color)
{
    REALobject object = CGColorRetain ? NewWrapper("CGColorQZX", color) : nullptr;
    if (object)
        SetFirstField(object, CGColorRetain(color));
    return object;
}

// A new CGLayerQZX holding a retained `layer`, or nil.
REALobject NewCGLayerQZX(CGLayerRef layer)
{
    REALobject object = CGLayerRetain ? NewWrapper("CGLayerQZX", layer) : nullptr;
    if (object)
        SetFirstField(object, CGLayerRetain(layer));
    return object;
}

// The image of a CGImageQZX (borrowed), or null.
CGImageRef GetCGImageRef(REALobject object)
{
    return static_cast<CGImageRef>(GetFirstField(object));
}

// The colour space of a CGColorSpaceQZX (borrowed), or null.
CGColorSpaceRef GetCGColorSpaceRef(REALobject object)
{
    return static_cast<CGColorSpaceRef>(GetFirstField(object));
}

// The colour of a CGColorQZX (borrowed), or null.
CGColorRef GetCGColorRef(REALobject object)
{
    return static_cast<CGColorRef>(GetFirstField(object));
}

// The data provider of a CGDataProviderQZX (borrowed), or null.
CGDataProviderRef GetCGDataProviderRef(REALobject object)
{
    return static_cast<CGDataProviderRef>(GetFirstField(object));
}

// The data consumer of a CGDataConsumerQZX (borrowed), or null.
CGDataConsumerRef GetCGDataConsumerRef(REALobject object)
{
    return static_cast<CGDataConsumerRef>(GetFirstField(object));
}

// The display mode of a CGDisplayModeQZX (borrowed), or null.
CGDisplayModeRef GetCGDisplayModeRef(REALobject object)
{
    return static_cast<CGDisplayModeRef>(GetFirstField(object));
}
