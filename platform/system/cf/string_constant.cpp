// Constant strings (CFSTR): one immortal CFString per distinct text, kept for the process.
#include "faults.h"
#include "string_data.h"

#include <map>
#include <mutex>

namespace {

std::mutex gConstantLock;

// The table lives on the heap and is never destroyed, so constants outlive static destructors.
std::map<std::string, CFStringRef> &ConstantTable() {
  static auto *table = new std::map<std::string, CFStringRef>;
  return *table;
}

bool IsASCII(const std::string &text) {
  for (unsigned char c : text)
    if (c >= 0x80) return false;
  return true;
}

}  // namespace

using namespace qzx_cf;

CFStringRef __CFStringMakeConstantString(const char *cStr) {
  QZX_CF_ENTRY();
  if (!cStr) return nullptr;
  std::lock_guard<std::mutex> lock(gConstantLock);
  auto &table = ConstantTable();
  auto found = table.find(cStr);
  if (found != table.end()) return found->second;
  CFStringRef str = NewStringFromUTF8(cStr);
  if (!str) str = CFStringCreateWithCString(nullptr, cStr, kCFStringEncodingMacRoman);
  if (!str) return nullptr;
  MakeImmortal(str);
  auto inserted = table.emplace(cStr, str).first;
  if (IsASCII(inserted->first)) Data<StringData>(str)->constantText = inserted->first.c_str();
  return str;
}
