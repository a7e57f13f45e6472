// A host with the sibling plug-in loaded, and helpers to reach an object's instance data.
#ifndef TESTS_SIBLINGS_FIXTURE_H
#define TESTS_SIBLINGS_FIXTURE_H

#include <gtest/gtest.h>
#include <host.h>

#include <CoreFoundation/CFRuntimeQZX.h>
#include <CoreFoundation/CoreFoundation.h>

#include "misuse_guard.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace siblings_test {

inline std::string SiblingsPath() {
  const char *dir = std::getenv("QZX_PLUGINS_DIR");
  return std::string(dir ? dir : ".") + "/SiblingsQZX.so";
}

// The instance data of a host object.
inline unsigned char *Data(const qzx_host::Value &v) {
  return reinterpret_cast<unsigned char *>(v.Object()) + qzx_host::kObjectHeaderSize;
}

inline uint32_t Word(const qzx_host::Value &v, unsigned index) {
  uint32_t w;
  std::memcpy(&w, Data(v) + index * 4, 4);
  return w;
}

inline void SetWord(const qzx_host::Value &v, unsigned index, const void *p) {
  uint32_t w = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p));
  std::memcpy(Data(v) + index * 4, &w, 4);
}

// Loads the plug-in into a fresh host; counts live host and CF objects so that a test can
// see them come back to where they started.
class SiblingsTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(qzx_host::Config{}); }

  void Start(const qzx_host::Config &config) {
    host_.reset();
    host_ = std::make_unique<qzx_host::Host>(config);
    std::string error;
    ASSERT_TRUE(host_->LoadPlugin(SiblingsPath(), &error, true)) << error;
    liveObjects_ = host_->LiveObjects();
    liveCF_ = QZXCFLiveObjectCount();
  }

  void TearDown() override {
    if (host_) {
      EXPECT_EQ(host_->LiveObjects(), liveObjects_) << "host objects left alive";
      EXPECT_EQ(QZXCFLiveObjectCount(), liveCF_) << "CF objects left alive";
    }
    host_.reset();
    qzxtest::ExpectNoMisuse("in the case");
  }

  // A new object of `cls` made with the given constructor arguments; fails the test if not.
  qzx_host::Value New(const std::string &cls, std::vector<qzx_host::Value> args = {}) {
    std::vector<qzx_host::Value *> ptrs;
    for (auto &a : args) ptrs.push_back(&a);
    qzx_host::Value out;
    std::string error;
    EXPECT_TRUE(host_->New(cls, ptrs, &out, &error)) << cls << ": " << error;
    EXPECT_FALSE(out.IsNil()) << cls;
    return out;
  }

  qzx_host::Value Call(const qzx_host::Value &self, const std::string &member, std::vector<qzx_host::Value> args = {}) {
    std::vector<qzx_host::Value *> ptrs;
    for (auto &a : args) ptrs.push_back(&a);
    qzx_host::Value out;
    std::string error;
    EXPECT_TRUE(host_->Call(self, member, ptrs, &out, &error)) << member << ": " << error;
    return out;
  }

  qzx_host::Value Property(const qzx_host::Value &self, const std::string &name) {
    qzx_host::Value out;
    std::string error;
    EXPECT_TRUE(host_->GetProperty(self, name, &out, &error)) << name << ": " << error;
    return out;
  }

  std::unique_ptr<qzx_host::Host> host_;
  long liveObjects_ = 0;
  CFIndex liveCF_ = 0;
};

}  // namespace siblings_test

#endif
