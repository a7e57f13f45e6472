// The fixture of a case in the run's host: live host objects, host strings and CF objects
// must be back to their start when the case ends, and the misuse log empty.
#ifndef TESTS_SUPPORT_HOST_CASE_H
#define TESTS_SUPPORT_HOST_CASE_H

#include <gtest/gtest.h>

#include "host_run.h"
#include "misuse_guard.h"
#include "simulator.h"

namespace qzxtest {

class HostCase : public testing::Test {
 protected:
  void SetUp() override {
    startObjects_ = TheHost().LiveObjects();
    startStrings_ = TheHost().LiveStrings();
    startCF_ = SimLiveCFObjects();
  }
  void TearDown() override {
    EXPECT_EQ(TheHost().LiveObjects(), startObjects_) << "host objects left alive";
    EXPECT_EQ(TheHost().LiveStrings(), startStrings_) << "host strings left alive";
    EXPECT_EQ(SimLiveCFObjects(), startCF_) << "CF objects left alive";
    ExpectNoMisuse("in the case");
  }

 public:
  // Public so that case tables can reach the host through the fixture.
  qzx_host::Host &host() { return TheHost(); }

 private:
  long startObjects_ = 0, startStrings_ = 0, startCF_ = 0;
};

}  // namespace qzxtest

#endif
