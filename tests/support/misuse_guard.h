// The misuse log's check in every suite. The stand-ins record each call that the real platform
// would punish (simulator.h, "Misuse log"); a suite passes only with that log empty. The shared
// fixtures check it after each case (ExpectNoMisuse); the guard that each suite's main
// installs looks at it after every case and fails the run when any case ended with records (or
// the run ends with some), naming the first such case and its first record. A test of a stand-in's own reaction to
// misuse takes the records it expects (TakeMisuse) before its case ends.
#ifndef TESTS_SUPPORT_MISUSE_GUARD_H
#define TESTS_SUPPORT_MISUSE_GUARD_H

#include <string>
#include <vector>

namespace qzxtest {

// Adds the guard to GoogleTest: call after InitGoogleTest and before RUN_ALL_TESTS.
void InstallMisuseGuard();

// "" when the log is empty, else the count and the first record.
std::string MisuseSummary();

// Fails the running case when the log holds records, naming the first, and empties the log so
// that the next case starts clean. `when` says where the check runs ("after the case").
void ExpectNoMisuse(const char *when);

// The records now in the log, which is emptied.
std::vector<std::string> TakeMisuse();

// One record as the log writes it: "what in function (0x...)".
std::string Misuse(const char *what, const char *function, const void *object);

}  // namespace qzxtest

#endif
