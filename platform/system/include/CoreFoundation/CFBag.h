/* CFBag: unordered collections that count repeated values. */
#ifndef QZX_CFBAG_H
#define QZX_CFBAG_H

#include <CoreFoundation/CFBase.h>

/* Declares the counted variant of the hashed collections: a value table keeps one entry for each
   distinct value along with its number of occurrences. The callbacks given at creation decide how
   values are hashed, compared, retained and released for the life of the bag. */
CF_EXTERN_C_BEGIN

typedef const void *(*CFBagRetainCallBack)(CFAllocatorRef allocator, const void *value);
typedef void (*CFBagReleaseCallBack)(CFAllocatorRef allocator, const void *value);
typedef CFStringRef (*CFBagCopyDescriptionCallBack)(const void *value);
typedef Boolean (*CFBagEqualCallBack)(const void *value1, const void *value2);
typedef CFHashCode (*CFBagHashCallBack)(const void *value);
/* MakeValueTable copies these members one by one into a CFSetCallBacks, so their types must stay
   in step with that struct; the caller's struct isn't read again afterwards. */
typedef struct {
  CFIndex version;
  CFBagRetainCallBack retain;
  CFBagReleaseCallBack release;
  CFBagCopyDescriptionCallBack copyDescription;
  CFBagEqualCallBack equal;
  CFBagHashCallBack hash;
} CFBagCallBacks;

CF_EXPORT const CFBagCallBacks kCFTypeBagCallBacks;

typedef const struct __CFBag *CFBagRef;
typedef struct __CFBag *CFMutableBagRef;

CF_EXPORT CFTypeID CFBagGetTypeID(void);
CF_EXPORT CFBagRef CFBagCreate(CFAllocatorRef allocator, const void **values, CFIndex numValues,
                               const CFBagCallBacks *callBacks);
CF_EXPORT CFMutableBagRef CFBagCreateMutable(CFAllocatorRef allocator, CFIndex capacity,
                                             const CFBagCallBacks *callBacks);
CF_EXPORT CFIndex CFBagGetCount(CFBagRef theBag);
CF_EXPORT CFIndex CFBagGetCountOfValue(CFBagRef theBag, const void *value);
CF_EXPORT Boolean CFBagContainsValue(CFBagRef theBag, const void *value);
/* A repeat raises the count without another retain: A, A, B gives two entries with counts 2 and 1. */
CF_EXPORT void CFBagAddValue(CFMutableBagRef theBag, const void *value);
/* Takes away one occurrence; the stored value is released when its count reaches zero. */
CF_EXPORT void CFBagRemoveValue(CFMutableBagRef theBag, const void *value);

CF_EXTERN_C_END

#endif
