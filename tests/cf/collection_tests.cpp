// Collections: dictionary semantics with CF-type callbacks (who holds which retain), arrays
// with and without callbacks, sets, bags and data.
#include "cf_test_support.h"

#include <climits>
#include <vector>

namespace {

class CollectionTest : public CFTest {};

TEST_F(CollectionTest, DictionaryRetainsKeysAndValuesWhileItHoldsThem) {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFStringRef key = MakeString("key"), sameKey = MakeString("key");
  CFStringRef first = MakeString("first"), second = MakeString("second");

  CFDictionarySetValue(dict, key, first);
  EXPECT_EQ(CFGetRetainCount(key), 2);
  EXPECT_EQ(CFGetRetainCount(first), 2);
  EXPECT_EQ(CFDictionaryGetValue(dict, sameKey), first) << "keys compare with CFEqual";

  CFDictionaryAddValue(dict, sameKey, second);
  EXPECT_EQ(CFDictionaryGetValue(dict, key), first) << "add does not replace";
  EXPECT_EQ(CFGetRetainCount(sameKey), 1);

  CFDictionarySetValue(dict, sameKey, second);
  EXPECT_EQ(CFDictionaryGetValue(dict, key), second);
  EXPECT_EQ(CFGetRetainCount(first), 1) << "the replaced value is released";
  EXPECT_EQ(CFGetRetainCount(second), 2);
  EXPECT_EQ(CFDictionaryGetCount(dict), 1);

  CFDictionaryReplaceValue(dict, CFSTR("absent"), first);
  EXPECT_EQ(CFDictionaryGetCount(dict), 1) << "replace only changes present keys";

  CFDictionaryRemoveValue(dict, sameKey);
  EXPECT_EQ(CFDictionaryGetCount(dict), 0);
  EXPECT_EQ(CFGetRetainCount(key), 1);
  EXPECT_EQ(CFGetRetainCount(second), 1);
  EXPECT_FALSE(CFDictionaryContainsKey(dict, key));

  for (CFTypeRef obj : {(CFTypeRef)dict, (CFTypeRef)key, (CFTypeRef)sameKey, (CFTypeRef)first, (CFTypeRef)second})
    CFRelease(obj);
}

TEST_F(CollectionTest, DictionaryReleasesEverythingWithItself) {
  CFStringRef key = MakeString("k");
  int32_t n = 9;
  CFNumberRef value = CFNumberCreate(nullptr, kCFNumberSInt32Type, &n);
  const void *keys[] = {key}, *values[] = {value};
  CFDictionaryRef dict =
      CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionaryRef copy = CFDictionaryCreateCopy(nullptr, dict);
  EXPECT_TRUE(CFEqual(dict, copy));
  EXPECT_EQ(CFGetRetainCount(value), 3);
  CFRelease(copy);
  CFRelease(dict);
  EXPECT_EQ(CFGetRetainCount(key), 1);
  EXPECT_EQ(CFGetRetainCount(value), 1);
  CFDictionarySetValue(nullptr, key, value);  // recorded, and nothing retained
  EXPECT_EQ(TakeMisuse(), Records{NullGiven("CFDictionarySetValue")});
  EXPECT_EQ(CFGetRetainCount(value), 1);
  CFRelease(key);
  CFRelease(value);
}

TEST_F(CollectionTest, CopyStringKeysAreCopied) {
  CFMutableStringRef key = CFStringCreateMutableCopy(nullptr, 0, CFSTR("name"));
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFCopyStringDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(dict, key, kCFBooleanTrue);
  CFStringAppend(key, CFSTR("changed"));
  EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("name")), kCFBooleanTrue);
  EXPECT_EQ(CFGetRetainCount(key), 1);
  CFRelease(dict);
  CFRelease(key);
}

void CollectPair(const void *key, const void *value, void *context) {
  auto *pairs = static_cast<std::vector<std::string> *>(context);
  pairs->push_back(Text((CFStringRef)key) + "=" + Text((CFStringRef)value));
}

TEST_F(CollectionTest, DictionaryEnumeration) {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(dict, CFSTR("a"), CFSTR("1"));
  CFDictionarySetValue(dict, CFSTR("b"), CFSTR("2"));
  std::vector<std::string> pairs;
  CFDictionaryApplyFunction(dict, CollectPair, &pairs);
  EXPECT_EQ(pairs, (std::vector<std::string>{"a=1", "b=2"}));
  const void *keys[2], *values[2];
  CFDictionaryGetKeysAndValues(dict, keys, values);
  EXPECT_EQ(keys[1], CFSTR("b"));
  EXPECT_EQ(values[0], CFSTR("1"));
  CFRelease(dict);
}

TEST_F(CollectionTest, NullCallbacksStorePlainPointers) {
  static int slots[3];
  CFMutableDictionaryRef dict = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
  CFDictionarySetValue(dict, &slots[0], &slots[1]);
  EXPECT_EQ(CFDictionaryGetValue(dict, &slots[0]), &slots[1]);
  EXPECT_EQ(CFDictionaryGetValue(dict, &slots[2]), nullptr);
  CFRelease(dict);

  CFStringRef str = MakeString("s");
  const void *values[] = {str, &slots[0]};
  CFArrayRef plain = CFArrayCreate(nullptr, values, 2, nullptr);
  EXPECT_EQ(CFGetRetainCount(str), 1) << "no callbacks, no retain";
  EXPECT_EQ(CFArrayGetValueAtIndex(plain, 1), &slots[0]);
  CFRelease(plain);
  CFRelease(str);
}

TEST_F(CollectionTest, ArraysRetainAndKeepOrder) {
  CFStringRef a = MakeString("a"), b = MakeString("b");
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(array, a);
  CFArrayAppendValue(array, b);
  CFArrayInsertValueAtIndex(array, 0, b);
  EXPECT_EQ(CFArrayGetCount(array), 3);
  EXPECT_EQ(CFGetRetainCount(b), 3);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 0), b);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 3), nullptr);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, -1), nullptr);
  CFStringRef other = MakeString("a");
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(array, CFRangeMake(0, 3), other), 1);
  CFRelease(other);
  CFArrayRef copy = CFArrayCreateCopy(nullptr, array);
  EXPECT_TRUE(CFEqual(copy, array));
  CFArrayRemoveValueAtIndex(array, 0);
  EXPECT_EQ(CFGetRetainCount(b), 4);  // ours, one in the array, two in the copy
  CFArrayAppendValue((CFMutableArrayRef)copy, a);
  EXPECT_EQ(CFArrayGetCount(copy), 3) << "an immutable array does not grow";
  CFRelease(copy);
  CFRelease(array);
  EXPECT_EQ(CFGetRetainCount(a), 1);
  EXPECT_EQ(CFGetRetainCount(b), 1);
  CFRelease(a);
  CFRelease(b);
}

TEST_F(CollectionTest, SetsKeepOneBagsCount) {
  CFStringRef x1 = MakeString("x"), x2 = MakeString("x");
  CFMutableSetRef set = CFSetCreateMutable(nullptr, 0, &kCFTypeSetCallBacks);
  CFMutableBagRef bag = CFBagCreateMutable(nullptr, 0, &kCFTypeBagCallBacks);
  for (CFStringRef s : {x1, x2}) {
    CFSetAddValue(set, s);
    CFBagAddValue(bag, s);
  }
  EXPECT_EQ(CFSetGetCount(set), 1);
  EXPECT_TRUE(CFSetContainsValue(set, x2));
  EXPECT_EQ(CFBagGetCount(bag), 2);
  EXPECT_EQ(CFBagGetCountOfValue(bag, x1), 2);
  CFBagRemoveValue(bag, x1);
  EXPECT_EQ(CFBagGetCountOfValue(bag, x1), 1);
  CFSetRemoveValue(set, x2);
  EXPECT_EQ(CFSetGetCount(set), 0);
  CFRelease(set);
  CFRelease(bag);
  EXPECT_EQ(CFGetRetainCount(x1), 1);
  CFRelease(x1);
  CFRelease(x2);
}

TEST_F(CollectionTest, DataCopiesAppendsAndBorrows) {
  const UInt8 bytes[] = {1, 0, 2, 0};
  CFDataRef data = CFDataCreate(nullptr, bytes, 4);
  EXPECT_EQ(CFDataGetLength(data), 4);
  EXPECT_EQ(CFDataGetBytePtr(data)[2], 2);
  CFMutableDataRef mutableData = CFDataCreateMutableCopy(nullptr, 0, data);
  CFDataAppendBytes(mutableData, CFDataGetBytePtr(mutableData), 4);
  EXPECT_EQ(CFDataGetLength(mutableData), 8);
  UInt8 out[2] = {9, 9};
  CFDataGetBytes(mutableData, CFRangeMake(6, 2), out);
  EXPECT_EQ(out[0], 2);
  CFDataGetBytes(mutableData, CFRangeMake(7, 2), out);  // past the end: nothing copied
  EXPECT_EQ(out[0], 2);
  CFDataGetBytes(mutableData, CFRangeMake(1, LONG_MAX), out);  // a length whose end does not fit
  EXPECT_EQ(out[0], 2);
  CFDataRef borrowed = CFDataCreateWithBytesNoCopy(nullptr, bytes, 4, kCFAllocatorNull);
  EXPECT_EQ(CFDataGetBytePtr(borrowed), bytes);
  EXPECT_TRUE(CFEqual(borrowed, data));
  CFDataRef empty = CFDataCreate(nullptr, nullptr, 0);
  EXPECT_EQ(CFDataGetLength(empty), 0);
  EXPECT_EQ(CFDataCreate(nullptr, nullptr, 3), nullptr);
  for (CFTypeRef obj : {(CFTypeRef)data, (CFTypeRef)mutableData, (CFTypeRef)borrowed, (CFTypeRef)empty}) CFRelease(obj);
}

}  // namespace
