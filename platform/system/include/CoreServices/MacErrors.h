/* Result codes of the File Manager and the other CoreServices calls. */
#ifndef QZX_MACERRORS_H
#define QZX_MACERRORS_H

#include <CoreFoundation/CFBase.h>

enum {
  nsvErr = -35,   /* no such volume */
  ioErr = -36,    /* I/O error */
  bdNamErr = -37, /* bad file name */
  fnfErr = -43,   /* file not found */
  wPrErr = -44,   /* volume locked */
  dupFNErr = -48, /* file already exists */
  paramErr = -50, /* bad parameter */
  permErr = -54,  /* permission denied */
  memFullErr = -108,
  dirNFErr = -120, /* directory not found */
  afpAccessDenied = -5000,
  errFSBadFSRef = -1401,
  errFSBadBuffer = -1404,
  errFSNotAFolder = -1407,
  errFSRefsDifferent = -1420
};

#endif
