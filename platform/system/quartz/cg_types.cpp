// CF classes of the CoreGraphics objects, their makers and the exported retain, release,
// type-ID and accessor functions.
#include "cg_types.h"

#include "cf/internal.h"
#include "sim_log.h"
#include "simulator.h"

#include <mutex>

namespace qzx_quartz {
namespace {

// Gives the CoreGraphics objects their CF behaviour: class registration, construction, checked
// access to their records and cleanup. A maker fills a C++ record on the heap and hands it to
// Create, which stores its pointer in a new CF instance. The exported accessors go back through
// Record, which checks the kind before the pointer is cast. When CF finalizes an instance,
// FinalizeKind passes the record to the cleanup function of its kind, which gives up the
// references it holds and deletes it. The Kind enum ties it all together, as it indexes both
// tables and the registered type IDs.
template <class T>
void Delete(void *p) {
  delete static_cast<T *>(p);
}

// Gives back the two references that NewImage marked as system owned, then frees the record.
// Releasing the provider can in turn finalize it and drop the pixel data.
void FinalizeImage(void *p) {
  auto *r = static_cast<ImageRec *>(p);
  qzx_cf::ReleaseSystemOwned(r->space);
  qzx_cf::ReleaseSystemOwned(r->provider);
  delete r;
}
void FinalizeProvider(void *p) {
  auto *r = static_cast<ProviderRec *>(p);
  if (r->data) CFRelease(r->data);
  delete r;
}
void FinalizeConsumer(void *p) {
  auto *r = static_cast<ConsumerRec *>(p);
  if (r->data) CFRelease(r->data);
  delete r;
}
// Gives back just one reference, because the space may be the caller's own object, shared with
// other colours; CGColorCreate took exactly one.
void FinalizeColor(void *p) {
  auto *r = static_cast<ColorRec *>(p);
  qzx_cf::ReleaseOneSystemOwned(r->space);
  delete r;
}
void FinalizeLayer(void *p) {
  auto *r = static_cast<LayerRec *>(p);
  qzx_cf::ReleaseSystemOwned(r->context);
  delete r;
}

// The finalize function takes the record, not the CF object, so Create can also call it when no
// instance could be made.
struct KindInfo {
  const char *name;
  void (*finalize)(void *);
};
// Indexed by Kind, so the rows must stay in the order of that enum; a row out of place would
// delete a record as the wrong type.
const KindInfo kKindInfo[kKinds] = {
    {"CGImage", FinalizeImage},
    {"CGDataProvider", FinalizeProvider},
    {"CGDataConsumer", FinalizeConsumer},
    {"CGColorSpace", Delete<ColorSpaceRec>},
    {"CGColor", FinalizeColor},
    {"CGContext", Delete<ContextRec>},
    {"CGLayer", FinalizeLayer},
    {"CGDisplayMode", Delete<ModeRec>},
    {"CGDisplayConfig", Delete<ConfigRec>},
};

// The callback receives only the object, so the kind is a template argument and each class gets a
// function of its own.
template <int K>
void FinalizeKind(CFTypeRef obj) {
  void **slot = static_cast<void **>(QZXCFInstanceData(obj));
  // The slot is null when no record was stored; clearing it afterwards keeps a freed record from
  // being reached through the object.
  if (*slot) kKindInfo[K].finalize(*slot);
  *slot = nullptr;
}

// Also in Kind order: TypeID registers row k as the class of kind k.
const QZXCFClass kClasses[kKinds] = {
    {"CGImage", FinalizeKind<kImage>, nullptr, nullptr},
    {"CGDataProvider", FinalizeKind<kProvider>, nullptr, nullptr},
    {"CGDataConsumer", FinalizeKind<kConsumer>, nullptr, nullptr},
    {"CGColorSpace", FinalizeKind<kColorSpace>, nullptr, nullptr},
    {"CGColor", FinalizeKind<kColor>, nullptr, nullptr},
    {"CGContext", FinalizeKind<kContext>, nullptr, nullptr},
    {"CGLayer", FinalizeKind<kLayer>, nullptr, nullptr},
    {"CGDisplayMode", FinalizeKind<kMode>, nullptr, nullptr},
    {"CGDisplayConfig", FinalizeKind<kConfig>, nullptr, nullptr},
};

// A new object of the kind holding the record (taken over).
template <class T>
CFTypeRef Create(Kind kind, T *rec) {
  CFTypeRef obj = QZXCFCreateInstance(TypeID(kind), sizeof(void *));
  if (!obj) {
    // The record was taken over, so its cleanup runs here, including the references it already
    // holds. Makers can therefore return the result of Create without a failure path of their own.
    kKindInfo[kind].finalize(rec);
    return nullptr;
  }
  *static_cast<void **>(QZXCFInstanceData(obj)) = rec;
  return obj;
}

}  // namespace

CFTypeID TypeID(Kind kind) {
  // All classes are registered together on the first call for any kind, and call_once makes
  // concurrent first callers wait until every ID is filled in.
  static CFTypeID ids[kKinds];
  static std::once_flag once;
  std::call_once(once, [] {
    for (int k = 0; k < kKinds; ++k) ids[k] = QZXCFRegisterClass(&kClasses[k]);
  });
  return ids[kind];
}

void *Record(CFTypeRef obj, Kind kind, const char *function) {
  // IsObject comes first so that CFGetTypeID is not asked about something it rejected. The type
  // comparison is what makes the cast in RecordOf valid, so T there must be the record type of the
  // given kind.
  if (!qzx_cf::IsObject(obj, function) || CFGetTypeID(obj) != TypeID(kind)) return nullptr;
  return *static_cast<void **>(QZXCFInstanceData(obj));
}

CGColorSpaceRef NewColorSpace(const std::string &name, size_t components) {
  auto *r = new ColorSpaceRec;
  r->name = name;
  r->components = components;
  return (CGColorSpaceRef)Create(kColorSpace, r);
}

CGContextRef NewContext(uint32_t display, CGSize size) {
  auto *r = new ContextRec;
  r->display = display;
  r->size = size;
  return (CGContextRef)Create(kContext, r);
}

CGDisplayModeRef NewModeObject(uint32_t display, const Mode &mode) {
  auto *r = new ModeRec;
  r->display = display;
  r->mode = mode;
  // Copying the mode also copies its dictionary pointer; clearing it leaves this object without a
  // link to the source mode's dictionary.
  r->mode.dict = nullptr;
  return (CGDisplayModeRef)Create(kMode, r);
}

// Builds the image from the inside out: pixel data, a provider holding the data, then the image
// record holding provider and colour space. The caller gets one reference to the image, and the
// inner objects go when it is finalized.
CGImageRef NewImage(size_t width, size_t height, std::vector<uint32_t> &&pixels) {
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8 *>(pixels.data()),
                                static_cast<CFIndex>(pixels.size() * sizeof(uint32_t)));
  // CFDataCreate has copied the bytes, so the source is emptied now rather than keeping two copies
  // of the pixels until the caller's vector dies.
  pixels.clear();
  pixels.shrink_to_fit();
  if (!data) return nullptr;
  auto *p = new ProviderRec;
  // The provider takes over the reference from CFDataCreate, so there is no extra retain; if
  // Create fails, FinalizeProvider releases the data.
  p->data = data;
  CGDataProviderRef provider = (CGDataProviderRef)Create(kProvider, p);
  if (!provider) return nullptr;
  auto *r = new ImageRec;
  r->width = width;
  r->height = height;
  // Rows are packed without padding at 4 bytes a pixel: a width of 1440 gives 5760 bytes per row.
  r->bytesPerRow = width * 4;
  r->provider = provider;
  r->space = NewColorSpace("kCGColorSpaceDeviceRGB", 3);
  qzx_cf::MarkSystemOwned(provider);
  qzx_cf::MarkSystemOwned(r->space);
  return (CGImageRef)Create(kImage, r);
}

}  // namespace qzx_quartz

using namespace qzx_quartz;

const CFStringRef kCGColorSpaceGenericRGB = CFSTR("kCGColorSpaceGenericRGB");

// Retain / release / type ID of one CF-typed CoreGraphics class.
#define QZX_CG_REFCOUNT(Type, kind)           \
  CFTypeID Type##GetTypeID(void) {            \
    QZX_CALL();                               \
    return TypeID(kind);                      \
  }                                           \
  Type##Ref Type##Retain(Type##Ref obj) {     \
    QZX_CALL(static_cast<const void *>(obj)); \
    if (obj) CFRetain(obj);                   \
    return obj;                               \
  }                                           \
  void Type##Release(Type##Ref obj) {         \
    QZX_CALL(static_cast<const void *>(obj)); \
    if (obj) CFRelease(obj);                  \
  }

extern "C" {

// CFRetain and CFRelease must not be given null, hence the tests in the macro. The configuration
// kind has no line here, since its reference is given up by completing or cancelling the
// transaction.
QZX_CG_REFCOUNT(CGImage, kImage)
QZX_CG_REFCOUNT(CGDataProvider, kProvider)
QZX_CG_REFCOUNT(CGDataConsumer, kConsumer)
QZX_CG_REFCOUNT(CGColorSpace, kColorSpace)
QZX_CG_REFCOUNT(CGColor, kColor)
QZX_CG_REFCOUNT(CGContext, kContext)
QZX_CG_REFCOUNT(CGLayer, kLayer)
QZX_CG_REFCOUNT(CGDisplayMode, kMode)

size_t CGImageGetWidth(CGImageRef image) {
  QZX_CALL(static_cast<const void *>(image));
  auto *r = RecordOf<ImageRec>(image, kImage);
  return r ? r->width : 0;
}
size_t CGImageGetHeight(CGImageRef image) {
  QZX_CALL(static_cast<const void *>(image));
  auto *r = RecordOf<ImageRec>(image, kImage);
  return r ? r->height : 0;
}
size_t CGImageGetBitsPerComponent(CGImageRef image) {
  QZX_CALL(static_cast<const void *>(image));
  auto *r = RecordOf<ImageRec>(image, kImage);
  return r ? r->bitsPerComponent : 0;
}
size_t CGImageGetBitsPerPixel(CGImageRef image) {
  QZX_CALL(static_cast<const void *>(image));
  auto *r = RecordOf<ImageRec>(image, kImage);
  return r ? r->bitsPerPixel : 0;
}
size_t CGImageGetBytesPerRow(CGImageRef image) {
  QZX_CALL(static_cast<const void *>(image));
  auto *r = RecordOf<ImageRec>(image, kImage);
  return r ? r->bytesPerRow : 0;
}
CGColorSpaceRef CGImageGetColorSpace(CGImageRef image) {
  QZX_CALL(static_cast<const void *>(image));
  auto *r = RecordOf<ImageRec>(image, kImage);
  // A borrowed reference: the image keeps ownership, so the caller must retain the space to use it
  // after the image is gone.
  return r ? r->space : nullptr;
}
CGDataProviderRef CGImageGetDataProvider(CGImageRef image) {
  QZX_CALL(static_cast<const void *>(image));
  auto *r = RecordOf<ImageRec>(image, kImage);
  return r ? r->provider : nullptr;
}

CGDataProviderRef CGDataProviderCreateWithCFData(CFDataRef data) {
  QZX_CALL(CFArg{data});
  int32_t code;
  // The null test must precede CFGetTypeID. Mutable data has the same type ID as CFData, so it is
  // accepted as well.
  if (QZX_FAULT(code) || !data || CFGetTypeID(data) != CFDataGetTypeID()) return nullptr;
  auto *r = new ProviderRec;
  // Retains the caller's object instead of copying it, so later edits to mutable data show through
  // the provider.
  r->data = (CFDataRef)CFRetain(data);
  return (CGDataProviderRef)Create(kProvider, r);
}
CFDataRef CGDataProviderCopyData(CGDataProviderRef provider) {
  QZX_CALL(static_cast<const void *>(provider));
  auto *r = RecordOf<ProviderRec>(provider, kProvider);
  // The caller owns the result and must release it. Being an immutable copy, it does not follow
  // later edits to mutable data.
  return r && r->data ? CFDataCreateCopy(nullptr, r->data) : nullptr;
}

CGDataConsumerRef CGDataConsumerCreateWithCFData(CFMutableDataRef data) {
  QZX_CALL(CFArg{data});
  int32_t code;
  if (QZX_FAULT(code) || !data || CFGetTypeID(data) != CFDataGetTypeID()) return nullptr;
  auto *r = new ConsumerRec;
  r->data = (CFMutableDataRef)CFRetain(data);
  return (CGDataConsumerRef)Create(kConsumer, r);
}

CGColorSpaceRef CGColorSpaceCreateDeviceRGB(void) {
  QZX_CALL();
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  return NewColorSpace("kCGColorSpaceDeviceRGB", 3);
}
size_t CGColorSpaceGetNumberOfComponents(CGColorSpaceRef space) {
  QZX_CALL(static_cast<const void *>(space));
  auto *r = RecordOf<ColorSpaceRec>(space, kColorSpace);
  return r ? r->components : 0;
}
// The generic RGB space is the only named one the stand-in knows; any other name gives null.
CGColorSpaceRef CGColorSpaceCreateWithName(CFStringRef name) {
  QZX_CALL(CFArg{name});
  int32_t code;
  if (!qzx_cf::ExpectType(name, CFStringGetTypeID(), __func__) || QZX_FAULT(code)) return nullptr;
  // CFEqual compares the text, so any string with the same characters is accepted, not only this
  // constant.
  if (!CFEqual(name, kCGColorSpaceGenericRGB)) return nullptr;
  return NewColorSpace("kCGColorSpaceGenericRGB", 3);
}
CFStringRef CGColorSpaceCopyName(CGColorSpaceRef space) {
  QZX_CALL(static_cast<const void *>(space));
  auto *r = RecordOf<ColorSpaceRec>(space, kColorSpace);
  return r ? CFStringCreateWithCString(nullptr, r->name.c_str(), kCFStringEncodingUTF8) : nullptr;
}

CGColorRef CGColorCreateGenericRGB(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  QZX_CALL(red, green, blue, alpha);
  int32_t code;
  if (QZX_FAULT(code)) return nullptr;
  auto *r = new ColorRec;
  r->components[0] = red;
  r->components[1] = green;
  r->components[2] = blue;
  r->components[3] = alpha;
  r->space = NewColorSpace("kCGColorSpaceGenericRGB", 3);
  // The new reference passes to the colour as system owned, matching the release in FinalizeColor.
  qzx_cf::MarkSystemOwned(r->space);
  return (CGColorRef)Create(kColor, r);
}
// The colour keeps a reference of its own on the space, as the system's (a caller that
// releases the space more often than it owns it is recorded). Colours of the stand-in are RGB and alpha, so
// a space of another number of components gives null.
CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat *components) {
  QZX_CALL(CFArg{space}, static_cast<const void *>(components));
  int32_t code;
  if (!qzx_cf::ExpectType(space, TypeID(kColorSpace), __func__)) return nullptr;
  if (!components) {
    SimRecordMisuse("NULL components", __func__, nullptr);
    return nullptr;
  }
  auto *s = RecordOf<ColorSpaceRec>(space, kColorSpace);
  if (QZX_FAULT(code) || s->components != 3) return nullptr;
  auto *r = new ColorRec;
  // Reads four values although the space has three components: the last is alpha, so the caller's
  // array must hold at least four.
  for (int i = 0; i < 4; ++i) r->components[i] = components[i];
  r->space = space;
  qzx_cf::RetainSystemOwned(space);
  return (CGColorRef)Create(kColor, r);
}
size_t CGColorGetNumberOfComponents(CGColorRef color) {
  QZX_CALL(static_cast<const void *>(color));
  return RecordOf<ColorRec>(color, kColor) ? 4 : 0;
}
const CGFloat *CGColorGetComponents(CGColorRef color) {
  QZX_CALL(static_cast<const void *>(color));
  auto *r = RecordOf<ColorRec>(color, kColor);
  // Points into the record itself, so the array is valid only while the colour is alive.
  return r ? r->components : nullptr;
}
CGColorSpaceRef CGColorGetColorSpace(CGColorRef color) {
  QZX_CALL(static_cast<const void *>(color));
  auto *r = RecordOf<ColorRec>(color, kColor);
  return r ? r->space : nullptr;
}

CGLayerRef CGLayerCreateWithContext(CGContextRef context, CGSize size, CFDictionaryRef auxiliaryInfo) {
  QZX_CALL(static_cast<const void *>(context), size, CFArg{auxiliaryInfo});
  int32_t code;
  auto *c = RecordOf<ContextRec>(context, kContext);
  // Written as a negated comparison so that a NaN size is refused along with zero and negative
  // ones.
  if (QZX_FAULT(code) || !c || !(size.width > 0) || !(size.height > 0)) return nullptr;
  auto *r = new LayerRec;
  r->size = size;
  // The layer gets a context of its own, with the layer's size and the source's display; the
  // source context is not kept and may be released first.
  r->context = NewContext(c->display, size);
  qzx_cf::MarkSystemOwned(r->context);
  return (CGLayerRef)Create(kLayer, r);
}
CGSize CGLayerGetSize(CGLayerRef layer) {
  QZX_CALL(static_cast<const void *>(layer));
  auto *r = RecordOf<LayerRec>(layer, kLayer);
  return r ? r->size : CGSizeMake(0, 0);
}
CGContextRef CGLayerGetContext(CGLayerRef layer) {
  QZX_CALL(static_cast<const void *>(layer));
  auto *r = RecordOf<LayerRec>(layer, kLayer);
  return r ? r->context : nullptr;
}

}  // extern "C"
