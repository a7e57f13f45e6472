// Item names across the File Manager: POSIX UTF-8 names, decomposed UTF-16 names
// (HFSUniStr255) and Mac OS Roman Pascal strings (FSSpec).
#pragma once

#include <CoreServices/CoreServices.h>

#include <string>
#include <vector>

namespace qzx_cf {

// The decomposed UTF-16 form of a POSIX name, cut to 255 units.
void UnicodeName(const std::string &posixName, HFSUniStr255 *out);
// The Mac OS Roman Pascal string of a POSIX name (unencodable characters become '?'); false
// when it needs more than 63 bytes.
bool PascalName(const std::string &posixName, Str63 out);
// The POSIX name of a Pascal string; false when it is not a valid name.
bool PosixNameOfPascal(ConstStr255Param name, std::string *posixName);
// The POSIX names a UTF-16 name may have on disk (as given, composed, decomposed).
std::vector<std::string> PosixNamesOfUnicode(const UniChar *name, UniCharCount length);

}  // namespace qzx_cf
