/* The memory functions of Mac OS X 10.4's C library, for the bundle's Darwin build. */
#ifndef QZX_LIBC_STDLIB_H
#define QZX_LIBC_STDLIB_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

void *malloc(size_t size);
void *calloc(size_t count, size_t size);
void *realloc(void *ptr, size_t size);
void free(void *ptr);

#ifdef __cplusplus
}
#endif

#endif
