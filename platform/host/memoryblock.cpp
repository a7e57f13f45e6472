// The host's MemoryBlock: a zero-filled byte buffer with its size, and byte, single and int32
// accessors by offset; an access outside the block raises OutOfBoundsException.
#include <cstdlib>
#include <cstring>

#include "entries.h"
#include "runtime.h"

namespace qzx_host {
namespace {

// Each Block lives in its object's instance data, which NewObject allocates zero-filled, so it
// starts with null data and size 0. The Constructor and the Size setter both go through Resize,
// which allocates the buffer; the element accessors reach it through At, which checks the range.
// The destructor frees it.
struct Block {
  unsigned char *data;
  int32_t size;
};

// A null or dead object, or one of another class, fails ObjectIsA and gives null, so callers test
// the result before touching the data.
Block *BlockOf(REALobject o) {
  return ObjectIsA(o, FindClass("MemoryBlock")) ? static_cast<Block *>(InstanceData(o)) : nullptr;
}

void BlockDestructor(REALobject o) {
  Block *b = static_cast<Block *>(InstanceData(o));
  std::free(b->data);
  b->data = nullptr;
  b->size = 0;
}

// Changes the size, keeping the bytes that fit and zero-filling the new ones.
bool Resize(Block *b, int32_t size) {
  if (size < 0) {
    RaiseNamed("OutOfBoundsException", "a MemoryBlock size cannot be negative");
    return false;
  }
  // A size of 0 still asks for one byte, because realloc with 0 may return null, which would read
  // as a failure. When realloc does fail, the old buffer and size stay as they were.
  auto *data = static_cast<unsigned char *>(std::realloc(b->data, size ? (size_t)size : 1));
  if (!data) {
    RaiseNamed("OutOfBoundsException", "not enough memory for the MemoryBlock");
    return false;
  }
  // This needs the old b->size, so it comes before the assignments below: growing from 4 to 10
  // clears bytes 4 to 9.
  if (size > b->size) std::memset(data + b->size, 0, (size_t)(size - b->size));
  b->data = data;
  b->size = size;
  return true;
}

// "Constructor(bytes as Integer)"
void Constructor(REALobject o, int32_t bytes) {
  if (Block *b = BlockOf(o)) Resize(b, bytes);
}

// The address of `width` bytes at `offset`, or null (OutOfBoundsException raised).
unsigned char *At(REALobject o, int32_t offset, int32_t width) {
  Block *b = BlockOf(o);
  // No exception is raised here; getters then return 0 and setters write nothing.
  if (!b) return nullptr;
  // Subtracting the width avoids the overflow that offset + width could cause. With size 10 and
  // width 4 the last valid offset is 6; with size 2 the limit is -2, so every offset is refused.
  if (offset < 0 || offset > b->size - width) {
    RaiseNamed("OutOfBoundsException", "offset " + std::to_string(offset) + " is outside the MemoryBlock");
    return nullptr;
  }
  return b->data + offset;
}

int32_t GetByte(REALobject o, int32_t offset) {
  unsigned char *p = At(o, offset, 1);
  return p ? *p : 0;
}
void SetByte(REALobject o, int32_t offset, int32_t v) {
  // Only the low 8 bits are kept: 300 is stored as 44, and -1 reads back as 255.
  if (unsigned char *p = At(o, offset, 1)) *p = (unsigned char)v;
}
float GetSingle(REALobject o, int32_t offset) {
  float v = 0;
  // memcpy allows an offset that is not a multiple of 4; the bytes are in the machine's own order.
  if (unsigned char *p = At(o, offset, 4)) std::memcpy(&v, p, 4);
  return v;
}
void SetSingle(REALobject o, int32_t offset, float v) {
  if (unsigned char *p = At(o, offset, 4)) std::memcpy(p, &v, 4);
}
int32_t GetInt32(REALobject o, int32_t offset) {
  int32_t v = 0;
  if (unsigned char *p = At(o, offset, 4)) std::memcpy(&v, p, 4);
  return v;
}
void SetInt32(REALobject o, int32_t offset, int32_t v) {
  if (unsigned char *p = At(o, offset, 4)) std::memcpy(p, &v, 4);
}

int32_t SizeGetter(REALobject o, uint32_t) {
  Block *b = BlockOf(o);
  return b ? b->size : 0;
}
void SizeSetter(REALobject o, uint32_t, int32_t size) {
  if (Block *b = BlockOf(o)) Resize(b, size);
}

// The pointer still belongs to the block: a later Resize may move the buffer, and the destructor
// frees it.
void *GetPtrEntry(REALmemoryBlock m) {
  Block *b = BlockOf(reinterpret_cast<REALobject>(m));
  return b ? b->data : nullptr;
}
int32_t GetSizeEntry(REALmemoryBlock m) {
  Block *b = BlockOf(reinterpret_cast<REALobject>(m));
  return b ? b->size : 0;
}

#define FN(f) reinterpret_cast<REALproc>(&f)
// AddMethod registers the second function of an entry as the assigning form, with the new value as
// its last parameter.
REALmethodDefinition gMethods[] = {
    {FN(Constructor), nullptr, "Constructor(bytes as Integer)", 0, 0, nullptr},
    {FN(GetByte), FN(SetByte), "Byte(offset As Integer) As Integer", 0, 0, nullptr},
    {FN(GetSingle), FN(SetSingle), "SingleValue(offset As Integer) As Single", 0, 0, nullptr},
    {FN(GetInt32), FN(SetInt32), "Int32Value(offset As Integer) As Int32", 0, 0, nullptr},
};
REALproperty gProperties[] = {
    {"", "Size", "Integer", 0, FN(SizeGetter), FN(SizeSetter), 0, nullptr, 0, nullptr, 0, nullptr},
};

}  // namespace

void RegisterMemoryBlockClass() {
  static REALclassDefinition def = {};
  // Any version but 9 makes RegisterDefinition read the tables with the current record sizes.
  def.version = 12;
  def.name = "MemoryBlock";
  def.dataSize = sizeof(Block);
  def.destructor = FN(BlockDestructor);
  def.methods = gMethods;
  def.methodCount = sizeof(gMethods) / sizeof(gMethods[0]);
  def.properties = gProperties;
  def.propertyCount = sizeof(gProperties) / sizeof(gProperties[0]);
  RegisterBuiltinDefinition(&def);
}

void AddMemoryBlockEntries(EntryTable &t) {
  t["memoryBlockGetPtr"] = (void *)&GetPtrEntry;
  t["memoryBlockGetSize"] = (void *)&GetSizeEntry;
}

// The embedding API.
Value Host::NewMemoryBlock(int32_t size) {
  Value mb, bytes = Value::Int32(size);
  std::string error;
  New("MemoryBlock", {&bytes}, &mb, &error);
  return mb;
}

void *Host::MemoryBlockPtr(const Value &mb) const {
  Block *b = BlockOf(mb.Object());
  return b ? b->data : nullptr;
}

int32_t Host::MemoryBlockSize(const Value &mb) const {
  Block *b = BlockOf(mb.Object());
  return b ? b->size : 0;
}

}  // namespace qzx_host
