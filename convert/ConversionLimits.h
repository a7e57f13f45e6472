/*
 * Limits shared by both directions of the value conversion.
 */
#ifndef QZX_CONVERSION_LIMITS_H
#define QZX_CONVERSION_LIMITS_H

/* How deep nested arrays and dictionaries are converted, in both directions. A value nested
 * deeper (the outermost value is at depth 1) converts as unconvertible: nil on the host side,
 * null on the CF side. This bounds the recursion of a value that contains itself. */
enum { kConversionDepthLimit = 256 };

#endif
