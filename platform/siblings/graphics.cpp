// The CoreGraphics wrapper classes: CGImageQZX, CGContextQZX, CGColorSpaceQZX, CGColorQZX,
// CGLayerQZX, CGDataProviderQZX and CGDataConsumerQZX.
//
// Each keeps, as the first 32-bit word of its instance data, one retained reference to the
// Quartz object it wraps. Other plug-ins of the set make these objects by class name and store
// the retained reference there themselves; the destructor gives it back with the type's own
// release function (CFRelease where the running system lacks it). The few members read the
// wrapped object; each gives 0, 0.0, nil or false when the object wraps nothing.
#include "classes.h"
#include "host_glue.h"
#include "png_writer.h"

#include <ApplicationServices/ApplicationServices.h>

#include <string>

namespace qzx_siblings {
namespace {

// The wrapped reference, borrowed from the object (null for nil).
template <typename Ref>
Ref WrappedRef(REALobject self) {
  return reinterpret_cast<Ref>(InstanceWord(self, 0));
}

// Clears the first word, then releases what it held with `release` (weak; CFRelease if absent).
template <typename Ref>
void ReleaseWrapped(REALobject self, void (*release)(Ref)) {
  Ref ref = WrappedRef<Ref>(self);
  SetInstanceWord(self, 0, 0);
  if (!ref) return;
  if (release) release(ref);
  else CFRelease(ref);
}

// Stores a new retained reference as the first word, giving back the one held before.
template <typename Ref>
void ReplaceWrapped(REALobject self, Ref ref, void (*release)(Ref)) {
  ReleaseWrapped(self, release);
  SetInstanceWord(self, 0, reinterpret_cast<uintptr_t>(ref));
}

// A size from the system as a host Integer.
int32_t IntegerOf(size_t n) { return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(n); }

void CGImageDestructor(REALobject self) { ReleaseWrapped<CGImageRef>(self, CGImageRelease); }
void CGContextDestructor(REALobject self) { ReleaseWrapped<CGContextRef>(self, CGContextRelease); }
void CGColorSpaceDestructor(REALobject self) { ReleaseWrapped<CGColorSpaceRef>(self, CGColorSpaceRelease); }
void CGColorDestructor(REALobject self) { ReleaseWrapped<CGColorRef>(self, CGColorRelease); }
void CGLayerDestructor(REALobject self) { ReleaseWrapped<CGLayerRef>(self, CGLayerRelease); }
void CGDataProviderDestructor(REALobject self) { ReleaseWrapped<CGDataProviderRef>(self, CGDataProviderRelease); }
void CGDataConsumerDestructor(REALobject self) { ReleaseWrapped<CGDataConsumerRef>(self, CGDataConsumerRelease); }

// Width() As Integer
int32_t rbCGImageGetWidth(REALobject self) {
  CGImageRef image = WrappedRef<CGImageRef>(self);
  return image && CGImageGetWidth ? IntegerOf(CGImageGetWidth(image)) : 0;
}

// Height() As Integer
int32_t rbCGImageGetHeight(REALobject self) {
  CGImageRef image = WrappedRef<CGImageRef>(self);
  return image && CGImageGetHeight ? IntegerOf(CGImageGetHeight(image)) : 0;
}

// BitsPerPixel() As Integer
int32_t rbCGImageGetBitsPerPixel(REALobject self) {
  CGImageRef image = WrappedRef<CGImageRef>(self);
  return image && CGImageGetBitsPerPixel ? IntegerOf(CGImageGetBitsPerPixel(image)) : 0;
}

// BytesPerRow() As Integer
int32_t rbCGImageGetBytesPerRow(REALobject self) {
  CGImageRef image = WrappedRef<CGImageRef>(self);
  return image && CGImageGetBytesPerRow ? IntegerOf(CGImageGetBytesPerRow(image)) : 0;
}

// WritePNG(path As String) As Boolean: false for an empty path or one with a NUL byte.
bool rbCGImageWritePNG(REALobject self, REALstring path) {
  CGImageRef image = WrappedRef<CGImageRef>(self);
  std::string file;
  if (!image || !StringToUTF8(path, &file) || file.empty()) return false;
  if (file.find('\0') != std::string::npos) return false;
  return WriteImagePNG(image, file.c_str());
}

// Name() As String: the colour space's name, or nil when it has none.
REALstring rbCGColorSpaceCopyName(REALobject self) {
  CGColorSpaceRef space = WrappedRef<CGColorSpaceRef>(self);
  CFStringRef name = space && CGColorSpaceCopyName ? CGColorSpaceCopyName(space) : nullptr;
  REALstring result = NewStringFromCF(name);
  if (name) CFRelease(name);
  return result;
}

// NumberOfComponents() As Integer, of a colour space.
int32_t rbCGColorSpaceGetNumberOfComponents(REALobject self) {
  CGColorSpaceRef space = WrappedRef<CGColorSpaceRef>(self);
  return space && CGColorSpaceGetNumberOfComponents ? IntegerOf(CGColorSpaceGetNumberOfComponents(space)) : 0;
}

// Constructor(): a wrapper that holds nothing yet.
void WrapperEmptyConstructor(REALobject) {}

// A new colour in the generic RGB space; before 10.5, which lacks CGColorCreateGenericRGB,
// made from the named space. Null when it cannot be made.
CGColorRef NewGenericRGBColor(const CGFloat components[4]) {
  if (CGColorCreateGenericRGB)
    return CGColorCreateGenericRGB(components[0], components[1], components[2], components[3]);
  if (!CGColorSpaceCreateWithName || !CGColorCreate) return nullptr;
  CGColorSpaceRef space = CGColorSpaceCreateWithName(kCGColorSpaceGenericRGB);
  if (!space) return nullptr;
  CGColorRef color = CGColorCreate(space, components);
  CGColorSpaceRelease(space);
  return color;
}

// Constructor(red as double, green as double, blue as double, alpha as double)
void CGColorConstructor(REALobject self, double red, double green, double blue, double alpha) {
  if (!self) return;
  const CGFloat components[4] = {static_cast<CGFloat>(red), static_cast<CGFloat>(green), static_cast<CGFloat>(blue),
                                 static_cast<CGFloat>(alpha)};
  ReplaceWrapped<CGColorRef>(self, NewGenericRGBColor(components), CGColorRelease);
}

// NumberOfComponents() As Integer, of a colour (alpha included).
int32_t rbCGColorGetNumberOfComponents(REALobject self) {
  CGColorRef color = WrappedRef<CGColorRef>(self);
  return color && CGColorGetNumberOfComponents ? IntegerOf(CGColorGetNumberOfComponents(color)) : 0;
}

// Component(index As Integer) As Double: 0.0 for an index outside 0 to count - 1.
double rbCGColorGetComponent(REALobject self, int32_t index) {
  CGColorRef color = WrappedRef<CGColorRef>(self);
  if (!color || !CGColorGetNumberOfComponents || !CGColorGetComponents || index < 0) return 0.0;
  if (static_cast<size_t>(index) >= CGColorGetNumberOfComponents(color)) return 0.0;
  const CGFloat *components = CGColorGetComponents(color);
  return components ? components[index] : 0.0;
}

// Width() As Double, of a layer.
double rbCGLayerGetWidth(REALobject self) {
  CGLayerRef layer = WrappedRef<CGLayerRef>(self);
  return layer && CGLayerGetSize ? CGLayerGetSize(layer).width : 0.0;
}

// Height() As Double, of a layer.
double rbCGLayerGetHeight(REALobject self) {
  CGLayerRef layer = WrappedRef<CGLayerRef>(self);
  return layer && CGLayerGetSize ? CGLayerGetSize(layer).height : 0.0;
}

// Constructor(bytes As String): a provider of a copy of the string's bytes.
void CGDataProviderConstructor(REALobject self, REALstring bytes) {
  if (!self || !CGDataProviderCreateWithCFData) return;
  std::string raw;
  StringBytes(bytes, &raw);
  CFDataRef data =
      CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8 *>(raw.data()), static_cast<CFIndex>(raw.size()));
  if (!data) return;
  ReplaceWrapped<CGDataProviderRef>(self, CGDataProviderCreateWithCFData(data), CGDataProviderRelease);
  CFRelease(data);
}

// Constructor(capacity As Integer): a consumer that writes into a new growable CFData taking
// at most `capacity` bytes (0: no limit); nothing for a negative capacity.
void CGDataConsumerConstructor(REALobject self, int32_t capacity) {
  if (!self || capacity < 0 || !CGDataConsumerCreateWithCFData) return;
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, capacity);
  if (!data) return;
  ReplaceWrapped<CGDataConsumerRef>(self, CGDataConsumerCreateWithCFData(data), CGDataConsumerRelease);
  CFRelease(data);
}

REALmethodDefinition imageMethods[] = {
    {(REALproc)rbCGImageGetWidth, nullptr, "Width() As Integer", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCGImageGetHeight, nullptr, "Height() As Integer", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCGImageGetBitsPerPixel, nullptr, "BitsPerPixel() As Integer", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCGImageGetBytesPerRow, nullptr, "BytesPerRow() As Integer", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCGImageWritePNG, nullptr, "WritePNG(path As String) As Boolean", REALconsoleSafe, 0, nullptr},
};

REALmethodDefinition colorSpaceMethods[] = {
    {(REALproc)rbCGColorSpaceCopyName, nullptr, "Name() As String", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCGColorSpaceGetNumberOfComponents, nullptr, "NumberOfComponents() As Integer", REALconsoleSafe, 0,
     nullptr},
};

REALmethodDefinition colorMethods[] = {
    {(REALproc)WrapperEmptyConstructor, nullptr, "Constructor()", REALconsoleSafe, 0, nullptr},
    {(REALproc)CGColorConstructor, nullptr,
     "Constructor(red as double, green as double, blue as double, alpha as double)", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCGColorGetNumberOfComponents, nullptr, "NumberOfComponents() As Integer", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCGColorGetComponent, nullptr, "Component(index As Integer) As Double", REALconsoleSafe, 0, nullptr},
};

REALmethodDefinition layerMethods[] = {
    {(REALproc)rbCGLayerGetWidth, nullptr, "Width() As Double", REALconsoleSafe, 0, nullptr},
    {(REALproc)rbCGLayerGetHeight, nullptr, "Height() As Double", REALconsoleSafe, 0, nullptr},
};

REALmethodDefinition dataProviderMethods[] = {
    {(REALproc)WrapperEmptyConstructor, nullptr, "Constructor()", REALconsoleSafe, 0, nullptr},
    {(REALproc)CGDataProviderConstructor, nullptr, "Constructor(bytes As String)", REALconsoleSafe, 0, nullptr},
};

REALmethodDefinition dataConsumerMethods[] = {
    {(REALproc)WrapperEmptyConstructor, nullptr, "Constructor()", REALconsoleSafe, 0, nullptr},
    {(REALproc)CGDataConsumerConstructor, nullptr, "Constructor(capacity As Integer)", REALconsoleSafe, 0, nullptr},
};

// Every wrapper holds one reference: one word of instance data.
constexpr uint32_t kWrapperDataSize = sizeof(uintptr_t);

REALclassDefinition graphicsClasses[] = {
    ClassDefinition("CGImageQZX", nullptr, kWrapperDataSize, nullptr, (REALproc)CGImageDestructor, nullptr, 0,
                    imageMethods, CountOf(imageMethods)),
    ClassDefinition("CGContextQZX", nullptr, kWrapperDataSize, nullptr, (REALproc)CGContextDestructor, nullptr, 0,
                    nullptr, 0),
    ClassDefinition("CGColorSpaceQZX", nullptr, kWrapperDataSize, nullptr, (REALproc)CGColorSpaceDestructor, nullptr, 0,
                    colorSpaceMethods, CountOf(colorSpaceMethods)),
    ClassDefinition("CGColorQZX", nullptr, kWrapperDataSize, nullptr, (REALproc)CGColorDestructor, nullptr, 0,
                    colorMethods, CountOf(colorMethods)),
    ClassDefinition("CGLayerQZX", nullptr, kWrapperDataSize, nullptr, (REALproc)CGLayerDestructor, nullptr, 0,
                    layerMethods, CountOf(layerMethods)),
    ClassDefinition("CGDataProviderQZX", nullptr, kWrapperDataSize, nullptr, (REALproc)CGDataProviderDestructor,
                    nullptr, 0, dataProviderMethods, CountOf(dataProviderMethods)),
    ClassDefinition("CGDataConsumerQZX", nullptr, kWrapperDataSize, nullptr, (REALproc)CGDataConsumerDestructor,
                    nullptr, 0, dataConsumerMethods, CountOf(dataConsumerMethods)),
};

}  // namespace

void RegisterGraphicsClasses(int level) {
  for (REALclassDefinition &def : graphicsClasses) RegisterClassAtLevel(&def, level);
}

}  // namespace qzx_siblings
