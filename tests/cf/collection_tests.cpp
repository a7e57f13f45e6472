// Collections: dictionary semantics with CF-type callbacks (who holds which retain), arrays
// with and without callbacks, sets, bags and data.
#include "cf_test_support.h"

#include <algorithm>
#include <climits>
#include <map>
#include <vector>

namespace {

// Exercises the CF containers and CFData, largely through retain counts, which show who holds an
// object and that an ignored call took nothing. Equal but separate strings from MakeString tell
// comparison by value from comparison by pointer. Hash tables are checked against a std::map and
// for an order of their own, arrays for their bounds, data for ranges and borrowed bytes. The
// tests release what they create, as the fixture compares the number of live objects at the end.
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

  // Equal text means the key is present already, so the call does nothing; sameKey's count of 1
  // below shows that it was not retained.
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

  // Removal through the equal key must release the objects that were stored, which brings key and
  // second back to the test's own reference.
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
  // One reference each for the test, the dictionary and its copy: the copy retains the value and
  // does not duplicate it.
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
  // The caller's string now reads "namechanged". The entry is still found under "name" because the
  // dictionary holds its own copy, and the count of 1 below shows that it does not retain the
  // original.
  CFStringAppend(key, CFSTR("changed"));
  EXPECT_EQ(CFDictionaryGetValue(dict, CFSTR("name")), kCFBooleanTrue);
  EXPECT_EQ(CFGetRetainCount(key), 1);
  CFRelease(dict);
  CFRelease(key);
}

// Callback for CFDictionaryApplyFunction; context must point to the vector that collects the
// pairs, and key and value must be CFStrings for Text to read them.
void CollectPair(const void *key, const void *value, void *context) {
  auto *pairs = static_cast<std::vector<std::string> *>(context);
  pairs->push_back(Text((CFStringRef)key) + "=" + Text((CFStringRef)value));
}

// Enumeration gives every entry once, in the hash table's order (not insertion order), the
// same order from each of the enumerating calls.
TEST_F(CollectionTest, DictionaryEnumeration) {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFDictionarySetValue(dict, CFSTR("a"), CFSTR("1"));
  CFDictionarySetValue(dict, CFSTR("b"), CFSTR("2"));
  std::vector<std::string> pairs;
  CFDictionaryApplyFunction(dict, CollectPair, &pairs);
  const void *keys[2], *values[2];
  CFDictionaryGetKeysAndValues(dict, keys, values);
  std::vector<std::string> listed;
  for (int i = 0; i < 2; ++i) listed.push_back(Text((CFStringRef)keys[i]) + "=" + Text((CFStringRef)values[i]));
  // Compared before sorting, so this checks that both calls enumerate in the same order; the sort
  // after it leaves just the contents to check.
  EXPECT_EQ(pairs, listed);
  std::sort(pairs.begin(), pairs.end());
  EXPECT_EQ(pairs, (std::vector<std::string>{"a=1", "b=2"}));
  CFRelease(dict);
}

// The table against a plain map through growth and removals (the removal moves later entries
// of a probe run back): every key is found, every removed one is gone, the count agrees, and
// the order is the table's own.
TEST_F(CollectionTest, DictionaryAndSetAgreeWithAMapThroughGrowthAndRemoval) {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFMutableSetRef set = CFSetCreateMutable(nullptr, 0, &kCFTypeSetCallBacks);
  std::map<int32_t, CFNumberRef> model;
  auto number = [](int32_t v) { return CFNumberCreate(nullptr, kCFNumberSInt32Type, &v); };
  uint32_t seed = 12345;
  for (int step = 0; step < 4000; ++step) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so the key comes from bit 8 and
    // up. With 700 possible keys over 4000 steps, keys recur and are replaced and removed as well
    // as added.
    int32_t k = static_cast<int32_t>((seed >> 8) % 700);
    CFNumberRef key = number(k);
    if ((seed >> 4) % 3 == 0) {
      CFDictionaryRemoveValue(dict, key);
      CFSetRemoveValue(set, key);
      // The model owns one reference to each value it holds, the one from number(), and gives it
      // up before the entry goes. Removing an absent key must leave the dictionary, the set and
      // the model unchanged.
      if (model.count(k)) CFRelease(model[k]);
      model.erase(k);
    } else {
      CFNumberRef value = number(k * 2);
      CFDictionarySetValue(dict, key, value);
      CFSetAddValue(set, key);
      if (model.count(k)) CFRelease(model[k]);
      model[k] = value;
    }
    CFRelease(key);
  }
  ASSERT_EQ(CFDictionaryGetCount(dict), (CFIndex)model.size());
  ASSERT_EQ(CFSetGetCount(set), (CFIndex)model.size());
  for (int32_t k = 0; k < 700; ++k) {
    CFNumberRef key = number(k);
    const void *found = CFDictionaryGetValue(dict, key);
    // Compares pointers, so it proves that the dictionary kept the value object set last, not just
    // an equal number.
    EXPECT_EQ(found, model.count(k) ? model[k] : nullptr) << k;
    EXPECT_EQ((bool)CFSetContainsValue(set, key), model.count(k) == 1) << k;
    CFRelease(key);
  }
  std::vector<const void *> keys(model.size());
  CFDictionaryGetKeysAndValues(dict, keys.data(), nullptr);
  std::vector<int32_t> order;
  for (const void *key : keys) {
    int32_t k = -1;
    CFNumberGetValue((CFNumberRef)key, kCFNumberSInt32Type, &k);
    order.push_back(k);
  }
  EXPECT_FALSE(std::is_sorted(order.begin(), order.end())) << "an order of the table, not of the keys";
  std::sort(order.begin(), order.end());
  // unique drops only neighbouring repeats, so it needs the sorted list; returning the end means
  // that it dropped none.
  EXPECT_EQ(std::unique(order.begin(), order.end()), order.end()) << "each key once";
  for (auto &entry : model) CFRelease(entry.second);
  CFRelease(dict);
  CFRelease(set);
}

// Insertion order is not what enumeration follows: strings added in order come back otherwise.
TEST_F(CollectionTest, EnumerationIsNotInsertionOrder) {
  CFMutableDictionaryRef dict =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFMutableSetRef set = CFSetCreateMutable(nullptr, 0, &kCFTypeSetCallBacks);
  std::vector<std::string> inserted;
  for (int i = 0; i < 12; ++i) {
    std::string name = "key" + std::to_string(i);
    CFStringRef key = MakeString(name.c_str());
    CFDictionarySetValue(dict, key, kCFBooleanTrue);
    CFSetAddValue(set, key);
    CFRelease(key);
    inserted.push_back(name);
  }
  const void *keys[12], *members[12];
  CFDictionaryGetKeysAndValues(dict, keys, nullptr);
  CFSetGetValues(set, members);
  std::vector<std::string> dictOrder, setOrder;
  for (int i = 0; i < 12; ++i) {
    dictOrder.push_back(Text((CFStringRef)keys[i]));
    setOrder.push_back(Text((CFStringRef)members[i]));
  }
  // Both comparisons must come before inserted is sorted. The later sorts compare as text, with
  // key10 ahead of key2, which does no harm as both sides are ordered the same way.
  EXPECT_NE(dictOrder, inserted);
  EXPECT_NE(setOrder, inserted);
  std::sort(dictOrder.begin(), dictOrder.end());
  std::sort(inserted.begin(), inserted.end());
  EXPECT_EQ(dictOrder, inserted);
  CFRelease(dict);
  CFRelease(set);
}

TEST_F(CollectionTest, NullCallbacksStorePlainPointers) {
  static int slots[3];
  CFMutableDictionaryRef dict = CFDictionaryCreateMutable(nullptr, 0, nullptr, nullptr);
  // Without callbacks the table compares the addresses themselves and does not look behind them,
  // so pointers to plain ints can serve as keys and values.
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
  // Makes the array b, a, b, so b has three holders: the test and two slots.
  CFArrayInsertValueAtIndex(array, 0, b);
  EXPECT_EQ(CFArrayGetCount(array), 3);
  EXPECT_EQ(CFGetRetainCount(b), 3);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 0), b);
  EXPECT_EQ(TakeMisuse(), Records{});
  CFStringRef other = MakeString("a");
  // other is not in the array itself; index 1 is found because the callbacks compare with CFEqual.
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(array, CFRangeMake(0, 3), other), 1);
  CFRelease(other);
  CFArrayRef copy = CFArrayCreateCopy(nullptr, array);
  EXPECT_TRUE(CFEqual(copy, array));
  CFArrayRemoveValueAtIndex(array, 0);
  EXPECT_EQ(CFGetRetainCount(b), 4);  // ours, one in the array, two in the copy
  // The cast only gets past the compiler: the copy stays at three elements, and no misuse is
  // recorded, or the fixture's check at the end would fail.
  CFArrayAppendValue((CFMutableArrayRef)copy, a);
  EXPECT_EQ(CFArrayGetCount(copy), 3) << "an immutable array does not grow";
  CFRelease(copy);
  CFRelease(array);
  EXPECT_EQ(CFGetRetainCount(a), 1);
  EXPECT_EQ(CFGetRetainCount(b), 1);
  CFRelease(a);
  CFRelease(b);
}

// An index or a range past the end crashes the real CF: each such call is recorded and does
// nothing, the array unchanged.
TEST_F(CollectionTest, ArrayIndexesOutOfRangeAreMisuse) {
  CFStringRef a = MakeString("a");
  CFMutableArrayRef array = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  CFArrayAppendValue(array, a);
  CFArrayInsertValueAtIndex(array, 1, a);  // at the end: fine
  CFArraySetValueAtIndex(array, 2, a);     // at the end: appends
  EXPECT_EQ(SimMisuseCount(), 0);
  const void *values[4];
  EXPECT_EQ(CFArrayGetValueAtIndex(array, 3), nullptr);
  EXPECT_EQ(CFArrayGetValueAtIndex(array, -1), nullptr);
  CFArrayInsertValueAtIndex(array, 4, a);
  CFArraySetValueAtIndex(array, -1, a);
  CFArrayRemoveValueAtIndex(array, 3);
  CFArrayGetValues(array, CFRangeMake(1, 3), values);
  EXPECT_EQ(CFArrayGetFirstIndexOfValue(array, CFRangeMake(-1, 2), a), kCFNotFound);
  EXPECT_FALSE(CFArrayContainsValue(array, CFRangeMake(0, 4), a));
  // The log keeps the order of the calls, so the expected records follow it: five single-index
  // errors, then three range errors, each with the function's name and the array.
  const char *const functions[] = {"CFArrayGetValueAtIndex", "CFArrayGetValueAtIndex", "CFArrayInsertValueAtIndex",
                                   "CFArraySetValueAtIndex", "CFArrayRemoveValueAtIndex"};
  Records expected;
  for (const char *f : functions) expected.push_back(Misuse("index out of range", f, array));
  for (const char *f : {"CFArrayGetValues", "CFArrayGetFirstIndexOfValue", "CFArrayContainsValue"})
    expected.push_back(Misuse("range out of bounds", f, array));
  EXPECT_EQ(TakeMisuse(), expected);
  EXPECT_EQ(CFArrayGetCount(array), 3);
  // The test's reference and three slots; the refused insert, set and remove changed nothing.
  EXPECT_EQ(CFGetRetainCount(a), 4);
  CFRelease(array);
  CFRelease(a);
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
  // The set stored x1 and ignored the equal x2, yet x2 removes the entry, since members compare by
  // value.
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
  // The source is the data's own storage, which may move as it grows, so the append has to bring
  // the old bytes across intact: the result is 1 0 2 0 1 0 2 0.
  CFDataAppendBytes(mutableData, CFDataGetBytePtr(mutableData), 4);
  EXPECT_EQ(CFDataGetLength(mutableData), 8);
  UInt8 out[2] = {9, 9};
  CFDataGetBytes(mutableData, CFRangeMake(6, 2), out);
  EXPECT_EQ(out[0], 2);
  // The range would end at 9 with a length of 8. A partial copy would put byte 7, a 0, in out[0],
  // so the 2 left there shows that it was not written.
  CFDataGetBytes(mutableData, CFRangeMake(7, 2), out);  // past the end: nothing copied
  EXPECT_EQ(out[0], 2);
  CFDataGetBytes(mutableData, CFRangeMake(1, LONG_MAX), out);  // a length whose end does not fit
  EXPECT_EQ(out[0], 2);
  // kCFAllocatorNull as the deallocator leaves the bytes to their owner, here a local array that
  // has to outlive borrowed; releasing borrowed does not free them.
  CFDataRef borrowed = CFDataCreateWithBytesNoCopy(nullptr, bytes, 4, kCFAllocatorNull);
  EXPECT_EQ(CFDataGetBytePtr(borrowed), bytes);
  EXPECT_TRUE(CFEqual(borrowed, data));
  CFDataRef empty = CFDataCreate(nullptr, nullptr, 0);
  EXPECT_EQ(CFDataGetLength(empty), 0);
  EXPECT_EQ(CFDataCreate(nullptr, nullptr, 3), nullptr);
  for (CFTypeRef obj : {(CFTypeRef)data, (CFTypeRef)mutableData, (CFTypeRef)borrowed, (CFTypeRef)empty}) CFRelease(obj);
}

}  // namespace
