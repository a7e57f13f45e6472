// The fixture every frame test uses: live host objects, host strings and CF objects must be
// back to their start when a case ends.
#ifndef FRAME_TEST_H
#define FRAME_TEST_H

#include <gtest/gtest.h>

#include "frame_env.h"
#include "simulator.h"

class FrameTest : public testing::Test {
 protected:
    void SetUp() override
    {
        startObjects_ = TheHost().LiveObjects();
        startStrings_ = TheHost().LiveStrings();
        startCF_ = SimLiveCFObjects();
    }
    void TearDown() override
    {
        EXPECT_EQ(TheHost().LiveObjects(), startObjects_) << "host objects left alive";
        EXPECT_EQ(TheHost().LiveStrings(), startStrings_) << "host strings left alive";
        EXPECT_EQ(SimLiveCFObjects(), startCF_) << "CF objects left alive";
    }
    qzxhost::Host &host() { return TheHost(); }
    int32_t level() const { return TheRun().expectedLevel; }

 private:
    long startObjects_ = 0, startStrings_ = 0, startCF_ = 0;
};

#endif
