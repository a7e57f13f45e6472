// The main of the suites that have no start of their own: GoogleTest with the misuse guard.
#include <gtest/gtest.h>

#include "misuse_guard.h"

int main(int argc, char **argv) {
  testing::InitGoogleTest(&argc, argv);
  qzxtest::InstallMisuseGuard();
  return RUN_ALL_TESTS();
}
