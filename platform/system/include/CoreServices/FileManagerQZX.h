/* Extension of the stand-in File Manager (not part of the real API). */
#ifndef QZX_FILEMANAGERQZX_H
#define QZX_FILEMANAGERQZX_H

#include <CoreFoundation/CFBase.h>

CF_EXTERN_C_BEGIN

/* Sets the system root: FSFindFolder answers <path>/System/Library/Frameworks for the system
   and appropriate-disk domains. Null returns to the default, the root the loaded system library
   lives in (<root>/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices). */
CF_EXPORT void QZXFileManagerSetSystemRoot(const char *path);

CF_EXTERN_C_END

#endif
