// CFData: bytes owned by the object, or borrowed without copying.
#include "faults.h"
#include "internal.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <vector>

namespace qzx_cf {
namespace {

// Stores a byte string either in a vector of its own or as a pointer to bytes that someone else
// allocated. Bytes and Length hide that difference from the readers, while the mutating functions
// work on the vector directly. That is sound because only MakeData creates mutable objects, and it
// never borrows. Public functions reach the payload through DataOf or MutableDataOf and do
// nothing, or give null or zero, when those return null.
struct DataData {
  std::vector<UInt8> bytes;
  const UInt8 *borrowed = nullptr;  // no-copy data: the caller's bytes
  CFIndex borrowedLength = 0;
  CFAllocatorRef deallocator = nullptr;
  bool isMutable = false;

  const UInt8 *Bytes() const { return borrowed ? borrowed : bytes.data(); }
  CFIndex Length() const { return borrowed ? borrowedLength : (CFIndex)bytes.size(); }
};

void DataFinalize(CFTypeRef obj) {
  DataData *d = Data<DataData>(obj);
  // Borrowed bytes go back through the deallocator given at creation. A null deallocator is the
  // default allocator and so ends in free, while kCFAllocatorNull leaves the bytes to the caller.
  if (d->borrowed && d->deallocator != kCFAllocatorNull)
    CFAllocatorDeallocate(d->deallocator, const_cast<UInt8 *>(d->borrowed));
  // The destructor is called by hand to free the vector's buffer.
  d->~DataData();
}

Boolean DataEqual(CFTypeRef a, CFTypeRef b) {
  const DataData *x = Data<DataData>(a), *y = Data<DataData>(b);
  // Lengths are compared first so that memcmp stays inside both buffers, and empty data skips
  // memcmp because its pointers may be null.
  return x->Length() == y->Length() && (x->Length() == 0 || memcmp(x->Bytes(), y->Bytes(), (size_t)x->Length()) == 0);
}

CFHashCode DataHash(CFTypeRef obj) {
  const DataData *d = Data<DataData>(obj);
  // An FNV-1a hash over at most the first 80 bytes, with the length mixed in at the end. Equal
  // data hash alike, while data of one length that differ only after byte 80 collide and are told
  // apart by DataEqual.
  uint32_t hash = 2166136261u;
  for (CFIndex i = 0; i < d->Length() && i < 80; ++i) hash = (hash ^ d->Bytes()[i]) * 16777619u;
  return hash ^ (CFHashCode)d->Length();
}

// Resizes the bytes (new ones zero); false, with the bytes unchanged, when memory runs out.
bool TryResize(std::vector<UInt8> &bytes, size_t size) {
  // The exception is turned into a result here, so that it does not travel out through the C
  // functions.
  try {
    bytes.resize(size, 0);
    return true;
  } catch (const std::exception &) { return false; }
}

// The default argument is evaluated at the call site, so DataIf receives the name of the calling
// function rather than this one.
DataData *DataOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  return DataIf<DataData>(obj, kDataType, function);
}

DataData *MutableDataOf(CFTypeRef obj, const char *function = __builtin_FUNCTION()) {
  DataData *d = DataOf(obj, function);
  return d && d->isMutable ? d : nullptr;
}

// A data object with a copy of the bytes; null when there is no memory for them.
CFTypeRef MakeData(const UInt8 *bytes, CFIndex length, bool isMutable) {
  CFTypeRef obj = NewObject<DataData>(kDataType);
  if (!obj) return nullptr;
  DataData *d = Data<DataData>(obj);
  d->isMutable = isMutable;
  if (length > 0 && !TryResize(d->bytes, (size_t)length)) {
    CFRelease(obj);
    return nullptr;
  }
  // With length zero the source may be null, as it is when CFDataCreateMutable calls, so the copy
  // is skipped.
  if (length > 0) memcpy(d->bytes.data(), bytes, (size_t)length);
  return obj;
}

}  // namespace

const ClassInfo kDataClass = {"CFData", DataFinalize, DataEqual, DataHash, nullptr};

}  // namespace qzx_cf

using namespace qzx_cf;

CFTypeID CFDataGetTypeID(void) { return kDataType; }

CFDataRef CFDataCreate(CFAllocatorRef, const UInt8 *bytes, CFIndex length) {
  QZX_CF_FAULT(return nullptr);
  if (length < 0 || (length > 0 && !bytes)) return nullptr;
  return (CFDataRef)MakeData(bytes, length, false);
}

CFDataRef CFDataCreateWithBytesNoCopy(CFAllocatorRef, const UInt8 *bytes, CFIndex length,
                                      CFAllocatorRef bytesDeallocator) {
  if (length < 0 || (length > 0 && !bytes)) return nullptr;
  CFTypeRef obj = NewObject<DataData>(kDataType);
  if (!obj) return nullptr;
  DataData *d = Data<DataData>(obj);
  // Only the pointer is kept, so the bytes must stay valid as long as the object. On the null
  // returns above, the deallocator has not been applied and the caller still has the bytes.
  d->borrowed = bytes;
  d->borrowedLength = length;
  d->deallocator = bytesDeallocator;
  if (!bytes) d->borrowed = nullptr;
  return (CFDataRef)obj;
}

CFDataRef CFDataCreateCopy(CFAllocatorRef, CFDataRef theData) {
  DataData *d = DataOf(theData);
  if (!d) return nullptr;
  return (CFDataRef)MakeData(d->Bytes(), d->Length(), false);
}

CFMutableDataRef CFDataCreateMutable(CFAllocatorRef, CFIndex capacity) {
  // Capacity is checked for its sign and otherwise ignored; it neither reserves memory nor limits
  // growth.
  if (capacity < 0) return nullptr;
  return (CFMutableDataRef)MakeData(nullptr, 0, true);
}

CFMutableDataRef CFDataCreateMutableCopy(CFAllocatorRef, CFIndex capacity, CFDataRef theData) {
  DataData *d = DataOf(theData);
  if (!d || capacity < 0) return nullptr;
  return (CFMutableDataRef)MakeData(d->Bytes(), d->Length(), true);
}

CFIndex CFDataGetLength(CFDataRef theData) {
  DataData *d = DataOf(theData);
  return d ? d->Length() : 0;
}

const UInt8 *CFDataGetBytePtr(CFDataRef theData) {
  DataData *d = DataOf(theData);
  return d && d->Length() > 0 ? d->Bytes() : nullptr;
}

UInt8 *CFDataGetMutableBytePtr(CFMutableDataRef theData) {
  DataData *d = MutableDataOf(theData);
  return d && !d->bytes.empty() ? d->bytes.data() : nullptr;
}

void CFDataGetBytes(CFDataRef theData, CFRange range, UInt8 *buffer) {
  DataData *d = DataOf(theData);
  // The last test subtracts instead of adding location and length, which could overflow. With 10
  // bytes, location 8 and length 3 fail because 3 > 2, while location 10 with length 0 passes and
  // copies nothing.
  if (!d || !buffer || range.location < 0 || range.length < 0 || range.location > d->Length() ||
      range.length > d->Length() - range.location)
    return;
  if (range.length) memcpy(buffer, d->Bytes() + range.location, (size_t)range.length);
}

void CFDataSetLength(CFMutableDataRef theData, CFIndex length) {
  DataData *d = MutableDataOf(theData);
  if (d && length >= 0) TryResize(d->bytes, (size_t)length);
}

void CFDataAppendBytes(CFMutableDataRef theData, const UInt8 *bytes, CFIndex length) {
  DataData *d = MutableDataOf(theData);
  if (!d || !bytes || length <= 0) return;
  size_t old = d->bytes.size();
  const UInt8 *start = d->bytes.data();
  bool own = !d->bytes.empty() && bytes >= start && bytes < start + old;  // the data's own bytes
  // Resizing may move the buffer and leave a pointer into it dangling, so a source inside the data
  // is remembered as an offset. Appending 2 bytes from position 1 of 4-byte data keeps offset 1,
  // then copies from there in the new buffer to position 4.
  size_t offset = own ? (size_t)(bytes - start) : 0;
  if ((size_t)length > SIZE_MAX - old || !TryResize(d->bytes, old + (size_t)length)) return;
  memmove(d->bytes.data() + old, own ? d->bytes.data() + offset : bytes, (size_t)length);
}
