// Host values as text, for the expectations of the tests and the checks of the fuzz targets.
#include "host_render.h"

#include <algorithm>
#include <vector>

#include "host_run.h"

using qzx_host::Value;

namespace {

// A property of `object` read through the host, Nil when it cannot be read.
Value Property(const Value &object, const std::string &name) {
  Value out;
  std::string error;
  TheHost().GetProperty(object, name, &out, &error);
  return out;
}

std::string RenderArray(const Value &array) {
  std::string text = "[";
  // The upper bound is the last valid index, so the loop includes it; a bound of -1 skips the loop
  // and gives "[]".
  for (int32_t i = 0; i <= TheHost().ArrayUBound(array); i++) {
    Value element;
    TheHost().ArrayGet(array, i, &element);
    // Elements go back through Render, so an array or Dictionary inside this one is written out in
    // full.
    text += (i ? ", " : "") + Render(element);
  }
  return text + "]";
}

std::string RenderDictionary(const Value &dictionary) {
  std::vector<std::string> entries;
  int32_t count = Property(dictionary, "Count").AsInt32();
  for (int32_t i = 0; i < count; i++) {
    Value index = Value::Int32(i), key, value;
    std::string error;
    // Entries are reached in two steps: the index gives the key, and the key then gives the value.
    TheHost().Call(dictionary, "Key", {&index}, &key, &error);
    TheHost().Call(dictionary, "Value", {&key}, &value, &error);
    entries.push_back(Render(key) + ": " + Render(value));
  }
  // Sorting makes the text independent of the Dictionary's own order. It compares text, not
  // numbers, so "Integer 10: ..." comes before "Integer 9: ...".
  std::sort(entries.begin(), entries.end());
  std::string text = "{";
  for (size_t i = 0; i < entries.size(); i++) text += (i ? ", " : "") + entries[i];
  return text + "}";
}

// Pads one digit with a zero: 7 gives "07" and 12 stays "12".
std::string TwoDigits(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string RenderDate(const Value &date) {
  return "Date(" + std::to_string(Property(date, "Year").AsInt32()) + "-" +
         TwoDigits(Property(date, "Month").AsInt32()) + "-" + TwoDigits(Property(date, "Day").AsInt32()) + " " +
         TwoDigits(Property(date, "Hour").AsInt32()) + ":" + TwoDigits(Property(date, "Minute").AsInt32()) + ":" +
         TwoDigits(Property(date, "Second").AsInt32()) + ")";
}

}  // namespace

std::string Render(const Value &value) {
  qzx_host::Host &host = TheHost();
  if (value.IsNil()) return "nil";
  if (host.IsArray(value)) return RenderArray(value);
  if (host.IsA(value, "Dictionary")) return RenderDictionary(value);
  if (host.IsA(value, "Date")) return RenderDate(value);
  if (host.IsA(value, "FolderItem")) return "File(" + host.FolderItemPath(value) + ")";
  // Containers, dates and files are handled above, so what is left is a boxed simple value or some
  // other object. An object that is still an object after unboxing shows only its class name.
  Value inside = host.Unbox(value);
  if (inside.kind() == Value::Kind::Object) return host.ClassName(inside);
  if (inside.kind() == Value::Kind::String) return "String \"" + inside.ToUTF8() + "\"";
  return inside.TypeName() + " " + inside.ToUTF8();
}

int NestingDepth(const Value &value, const Value &key) {
  int depth = 0;
  Value level = value;
  while (!level.IsNil()) {
    Value next;
    std::string error;
    if (TheHost().IsArray(level)) TheHost().ArrayGet(level, 0, &next);
    else if (TheHost().IsA(level, "Dictionary"))
      TheHost().Call(level, "Value", {const_cast<Value *>(&key)}, &next, &error);
    else break;
    // Counting comes before the step inward, so a container whose lookup leaves `next` Nil still
    // counts. For [[5]] the two arrays give 2, and the 5 ends the loop.
    depth++;
    level = next;
  }
  return depth;
}
