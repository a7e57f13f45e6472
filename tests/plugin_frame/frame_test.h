// The fixture every frame test uses: live host objects, host strings and CF objects must be
// back to their start when a case ends (qzxtest::HostCase).
#ifndef FRAME_TEST_H
#define FRAME_TEST_H

#include <gtest/gtest.h>

#include "frame_env.h"
#include "host_case.h"
#include "simulator.h"

class FrameTest : public qzxtest::HostCase {
 protected:
  int32_t level() const { return TheRun().expectedLevel; }
};

#endif
