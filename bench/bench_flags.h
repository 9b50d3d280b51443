// The flags of the benchmark programs that take their own, taken out of the command line before
// Google Benchmark reads the rest: --NAME=N for each integer flag, and --realtime=0, which leaves
// every thread of the layer at normal priority.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <string>

namespace bench {

struct IntFlag {
  const char* name;  // without the dashes
  int* value;
  int minimum;
};

inline void TakeFlags(int& argc, char** argv, std::initializer_list<IntFlag> flags) {
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool taken = arg == "--realtime=0";
    if (taken) setenv("LINKORA_NO_REALTIME", "1", 1);
    for (const IntFlag& flag : flags) {
      std::string prefix = std::string("--") + flag.name + "=";
      if (arg.rfind(prefix, 0) != 0) continue;
      *flag.value = std::max(flag.minimum, std::atoi(arg.c_str() + prefix.size()));
      taken = true;
    }
    if (!taken) argv[kept++] = argv[i];
  }
  argc = kept;
}

}  // namespace bench
