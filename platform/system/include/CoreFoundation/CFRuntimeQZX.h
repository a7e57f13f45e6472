/* Extension of the stand-in CoreFoundation (not part of the real API): lets other parts of the
   system define CF types of their own, and counts the live CF objects by type. */
#ifndef QZX_CFRUNTIMEQZX_H
#define QZX_CFRUNTIMEQZX_H

#include <stdio.h>
#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

/* A class: its name (for descriptions and leak reports) and optional behaviour. finalize runs
   before the memory is freed; a null equal compares identity, a null hash uses the address. */
typedef struct {
  const char *name;
  void (*finalize)(CFTypeRef);
  Boolean (*equal)(CFTypeRef, CFTypeRef);
  CFHashCode (*hash)(CFTypeRef);
} QZXCFClass;

/* Registers a class once per type and gives its type ID; cls must stay valid for the process. */
CF_EXPORT CFTypeID QZXCFRegisterClass(const QZXCFClass *cls);
/* A new instance with retain count 1 and extraBytes zeroed bytes of instance data. */
CF_EXPORT CFTypeRef QZXCFCreateInstance(CFTypeID type, size_t extraBytes);
/* The instance data of an object made by QZXCFCreateInstance. */
CF_EXPORT void *QZXCFInstanceData(CFTypeRef obj);

/* Live CF objects, not counting immortal constants (kCFBooleanTrue, kCFNull, CFSTR strings...). */
CF_EXPORT CFIndex QZXCFLiveObjectCount(void);
CF_EXPORT CFIndex QZXCFLiveObjectCountOfType(CFTypeID type);
/* Writes one line per type that has live objects: its name and count. */
CF_EXPORT void QZXCFPrintLiveObjects(FILE *out);

CF_EXTERN_C_END

#endif
