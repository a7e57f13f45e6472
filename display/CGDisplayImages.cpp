// Objects of the sibling wrapper classes made from one display: an image of the whole display
// or of a rectangle, its drawing context and its colour space. Each wrapper takes its own
// retain; what Quartz created is released here, what it lent is not. The image functions
// exist from 10.6 on, the colour space function from 10.5 on; each is tested before use.
#include "DisplayServices.h"

// Wraps a created image and gives up the creator's reference; nil for a null image.
static REALobject WrapCreatedImage(CGImageRef image)
{
    if (image == nullptr)
        return nullptr;
    REALobject wrapper = NewCGImageQZX(image);
    CGImageRelease(image);
    return wrapper;
}

// An image of the display-local rectangle `rect`; nil for a rectangle without area.
// Raises NilObjectException for a nil rectangle (before the presence test) and
// PlatformNotSupportedException where the function is absent.
REALobject rbCGDisplayCreateImageForRect(REALobject self, REALobject rect)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    if (rect == nullptr) {
        RaiseException("NilObjectException", "Rectangle is nil");
        return nullptr;
    }
    if (CGDisplayCreateImageForRect == nullptr) {
        RaiseException("PlatformNotSupportedException",
                       "CreateImageForRect function requires Mac OS X 10.6 or newer");
        return nullptr;
    }
    CGRect area;
    GetRect(rect, &area);
    if (!(area.size.width > 0) || !(area.size.height > 0)) // NaN fails too
        return nullptr;
    return WrapCreatedImage(CGDisplayCreateImageForRect(display, area));
}

// An image of the whole display, or nil. Raises PlatformNotSupportedException where the
// function is absent.
REALobject rbCGDisplayCreateImage(REALobject self)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    if (CGDisplayCreateImage == nullptr) {
        RaiseException("PlatformNotSupportedException",
                       "CreateImage function requires Mac OS X 10.6 or newer");
        return nullptr;
    }
    return WrapCreatedImage(CGDisplayCreateImage(display));
}

// A CGContextQZX for the captured display's drawing context, or nil. The context is lent by
// the system and not released.
REALobject rbCGDisplayGetDrawingContext(REALobject self)
{
    return NewCGContextQZX(CGDisplayGetDrawingContext(GetCGDirectDisplayID(self)));
}

// A CGColorSpaceQZX for the display's colour space, or nil; nil without a call before 10.5,
// which lacks the function.
REALobject rbCGDisplayCopyColorSpace(REALobject self)
{
    CGDirectDisplayID display = GetCGDirectDisplayID(self);
    if (CGDisplayCopyColorSpace == nullptr)
        return nullptr;
    CGColorSpaceRef colorSpace = CGDisplayCopyColorSpace(display);
    if (colorSpace == nullptr)
        return nullptr;
    REALobject wrapper = NewCGColorSpaceQZX(colorSpace);
    CGColorSpaceRelease(colorSpace);
    return wrapper;
}
