// The misuse guard: a global environment that fails the run on a non-empty misuse log, and a
// listener that notes after which case the log first held records.
#include "misuse_guard.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>

#include "simulator.h"

namespace qzxtest {
namespace {

// Notes the first case after which the log held records, with its first record, and says so at
// once. The note stays even if a later fixture empties the log before its own case.
class FirstRecordListener : public testing::EmptyTestEventListener {
 public:
  void OnTestEnd(const testing::TestInfo &info) override {
    if (!culprit_.empty() || SimMisuseCount() == 0) return;
    culprit_ = std::string(info.test_suite_name()) + "." + info.name();
    summary_ = MisuseSummary();
    std::fprintf(stderr, "misuse log after %s: %s\n", culprit_.c_str(), summary_.c_str());
  }
  static const std::string &Culprit() { return culprit_; }
  static const std::string &Summary() { return summary_; }

 private:
  static std::string culprit_, summary_;
};

std::string FirstRecordListener::culprit_;
std::string FirstRecordListener::summary_;

class MisuseEnvironment : public testing::Environment {
 public:
  void TearDown() override {
    const std::string &where = FirstRecordListener::Culprit();
    if (!where.empty()) {
      ADD_FAILURE() << "the misuse log held records after " << where << ": " << FirstRecordListener::Summary();
    } else if (SimMisuseCount() != 0) {
      ADD_FAILURE() << "the misuse log is not empty at the end of the run: " << MisuseSummary();
    }
  }
};

}  // namespace

void InstallMisuseGuard() {
  testing::AddGlobalTestEnvironment(new MisuseEnvironment);
  testing::UnitTest::GetInstance()->listeners().Append(new FirstRecordListener);
}

std::string MisuseSummary() {
  int count = SimMisuseCount();
  if (count == 0) return "";
  const char *first = SimMisuseRecord(0);
  return std::to_string(count) + (count == 1 ? " record" : " records") + ", the first: " + (first ? first : "?");
}

void ExpectNoMisuse(const char *when) {
  EXPECT_EQ(SimMisuseCount(), 0) << "misuse " << when << ": " << MisuseSummary();
  SimClearMisuse();
}

std::vector<std::string> TakeMisuse() {
  std::vector<std::string> records;
  for (int i = 0; i < SimMisuseCount(); i++) records.push_back(SimMisuseRecord(i));
  SimClearMisuse();
  return records;
}

std::string Misuse(const char *what, const char *function, const void *object) {
  char address[32];
  std::snprintf(address, sizeof address, "0x%" PRIxPTR, reinterpret_cast<uintptr_t>(object));
  return std::string(what) + " in " + function + " (" + address + ")";
}

}  // namespace qzxtest
