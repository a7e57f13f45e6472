// A host with the test plug-in loaded (a fresh copy, so each test has its own plug-in state).
#ifndef HOST_FIXTURE_H
#define HOST_FIXTURE_H

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host.h"
#include "misuse_guard.h"

namespace hosttest {

using qzx_host::Host;
using qzx_host::Value;

// The host version that makes the test plug-in register at each level.
inline std::optional<double> VersionForLevel(int level) {
  switch (level) {
    case 12: return 2013.03;
    case 11: return 2013.0;
    case 10: return 2012.0;
    default: return std::nullopt;
  }
}

class HostFixture : public ::testing::Test {
 protected:
  void StartHost(qzx_host::Config config = {}) {
    host_.reset(new Host(config));
    startObjects_ = host_->LiveObjects();
    startStrings_ = host_->LiveStrings();
  }
  void LoadTestPlugin() {
    std::string error;
    ASSERT_TRUE(host_->LoadPlugin(HOST_TEST_PLUGIN, &error, true)) << error;
  }
  // A case that misuses the host on purpose takes the records it expects (TakeMisuse) first.
  void TearDown() override {
    host_.reset();
    qzxtest::ExpectNoMisuse("in the case");
  }

  // Calls with arguments by value.
  Value Call(const Value &self, const std::string &member, std::vector<Value> args = {}) {
    std::vector<Value *> ptrs;
    for (Value &a : args) ptrs.push_back(&a);
    Value out;
    std::string error;
    EXPECT_TRUE(host_->Call(self, member, ptrs, &out, &error)) << member << ": " << error;
    return out;
  }
  Value Shared(const std::string &cls, const std::string &member, std::vector<Value> args = {}) {
    std::vector<Value *> ptrs;
    for (Value &a : args) ptrs.push_back(&a);
    Value out;
    std::string error;
    EXPECT_TRUE(host_->CallShared(cls, member, ptrs, &out, &error)) << member << ": " << error;
    return out;
  }
  Value New(const std::string &cls, std::vector<Value> args = {}) {
    std::vector<Value *> ptrs;
    for (Value &a : args) ptrs.push_back(&a);
    Value out;
    std::string error;
    EXPECT_TRUE(host_->New(cls, ptrs, &out, &error)) << cls << ": " << error;
    return out;
  }
  Value Get(const Value &self, const std::string &name) {
    Value out;
    std::string error;
    EXPECT_TRUE(host_->GetProperty(self, name, &out, &error)) << name << ": " << error;
    return out;
  }
  template <typename F>
  F Entry(const char *name) {
    return reinterpret_cast<F>(host_->Resolver()(name));
  }
  bool LogHas(const std::string &part) const {
    for (const std::string &line : host_->Log())
      if (line.find(part) != std::string::npos) return true;
    return false;
  }

  std::unique_ptr<Host> host_;
  long startObjects_ = 0, startStrings_ = 0;
};

}  // namespace hosttest

#endif
