/* The formatting function of Mac OS X 10.4's C library that the bundle may use, for its Darwin
   build. Streams are not declared: the bundle writes no files. */
#ifndef QZX_LIBC_STDIO_H
#define QZX_LIBC_STDIO_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

int snprintf(char *buffer, size_t size, const char *format, ...);

#ifdef __cplusplus
}
#endif

#endif
