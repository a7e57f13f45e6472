// The sibling plug-in's class families and the small helpers their tables share.
#ifndef SIBLINGS_CLASSES_H
#define SIBLINGS_CLASSES_H

#include <REALplugin.h>

#include <cstddef>
#include <cstdint>

namespace qzx_siblings {

template <typename T, size_t N>
constexpr uint32_t CountOf(T (&)[N]) {
  return static_cast<uint32_t>(N);
}

// A class definition in the current layout (version 12 until registration sets the level).
inline REALclassDefinition ClassDefinition(const char *name, const char *superName, uint32_t dataSize,
                                           REALproc constructor, REALproc destructor, REALproperty *properties,
                                           uint32_t propertyCount, REALmethodDefinition *methods,
                                           uint32_t methodCount) {
  REALclassDefinition def = {};
  def.version = 12;
  def.name = name;
  def.superName = superName;
  def.dataSize = dataSize;
  def.constructor = constructor;
  def.destructor = destructor;
  def.properties = properties;
  def.propertyCount = propertyCount;
  def.methods = methods;
  def.methodCount = methodCount;
  def.mFlags = REALconsoleSafe;
  return def;
}

// Registration of each family, in the order the families depend on one another.
void RegisterGeometryClasses(int level);  // CGRectQZX, CGPointQZX, CGSizeQZX
void RegisterGraphicsClasses(int level);  // CGImageQZX and the other CG wrappers
void RegisterCFClasses(int level);        // CFObjectQZX and its subclasses
void RegisterKeychainClasses(int level);  // KeychainQZX, KeychainItemQZX

}  // namespace qzx_siblings

#endif
