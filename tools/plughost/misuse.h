// The stand-ins' misuse log as a run reports it.
#pragma once

#include <string>

namespace plughost {

// "" when the stand-ins recorded no misuse; else the message that fails the run, naming the
// first record and how many follow it.
std::string MisuseReport();

}  // namespace plughost
