// CoreFoundation values to host values (bodies to follow).
#include "CFToHost.h"

REALobject GetCFTypeAsVariant(CFTypeRef) { return nullptr; }
REALobject CFDictionaryRB(CFDictionaryRef) { return nullptr; }
REALobject ConvertCFNumber(CFNumberRef) { return nullptr; }
REALarray ConvertCFArray(CFArrayRef) { return nullptr; }
REALobject CFDate2RBDate(CFDateRef) { return nullptr; }
REALobject CFURL2RBFile(CFURLRef) { return nullptr; }
REALobject REALFolderItemFromFSRef(const FSRef *) { return nullptr; }
REALobject NewCFObjectQZX(CFTypeRef) { return nullptr; }
CFTypeRef GetCFTypeRef(REALobject) { return nullptr; }
void MyCFDictionaryApplierFunction(const void *, const void *, void *) {}
