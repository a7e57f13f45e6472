/*
 * File names in the decomposed form (Unicode normalisation form D) that the file system
 * stores them in, for both directions of the folder-item conversion.
 */
#ifndef QZX_DECOMPOSED_NAME_H
#define QZX_DECOMPOSED_NAME_H

#include <CoreFoundation/CoreFoundation.h>

/* A new reference to `name` in decomposed form (the caller releases it): a normalised
 * mutable copy, or, when no copy can be made, `name` itself retained. `name` stays the
 * caller's. */
CFStringRef CopyDecomposedName(CFStringRef name);

#endif
