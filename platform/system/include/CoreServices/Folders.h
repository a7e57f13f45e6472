/* The Folder Manager: special folders of each domain. */
#ifndef QZX_FOLDERS_H
#define QZX_FOLDERS_H

#include <CoreServices/Files.h>

CF_EXTERN_C_BEGIN

enum {
  kOnSystemDisk = -32768,
  kOnAppropriateDisk = -32767,
  kSystemDomain = -32766,
  kLocalDomain = -32765,
  kNetworkDomain = -32764,
  kUserDomain = -32763,
  kClassicDomain = -32762
};

enum { kCreateFolder = 1, kDontCreateFolder = 0 };

enum {
  kFrameworksFolderType = 0x6672616D,         /* 'fram' */
  kDomainLibraryFolderType = 0x646C6962,      /* 'dlib' */
  kApplicationSupportFolderType = 0x61737570, /* 'asup' */
  kTemporaryFolderType = 0x74656D70           /* 'temp' */
};

/* Finds (and with kCreateFolder creates) a special folder of a domain or volume. */
CF_EXPORT OSErr FSFindFolder(FSVolumeRefNum vRefNum, OSType folderType, Boolean createFolder, FSRef *foundRef);

CF_EXTERN_C_END

#endif
