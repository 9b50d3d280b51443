// Starting programs: a program is a module whose WinMain runs as a task of the session.
#include "task.h"

#include <win16/kernel.h>

#include <cctype>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace platform::user {

namespace {

// WinExec's error codes, as the original numbers them.
constexpr UINT kOutOfMemory = 0;
constexpr UINT kNoEntryPoint = 11;
constexpr UINT kFirstSuccess = 32;

struct CommandLine {
  std::string module;
  std::string tail;  // the arguments after the module's name, as WinMain gets them
};

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

CommandLine SplitCommandLine(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  std::size_t end = 0;
  while (end < line.size() && !IsBlank(line[end])) ++end;
  CommandLine split{std::string(line.substr(0, end)), {}};
  line.remove_prefix(end);
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  split.tail = line;
  return split;
}

}  // namespace

}  // namespace platform::user

// A second task of the same module gets the first one's instance as its previous instance.
UINT WinExec(LPCSTR commandLine, UINT show) {
  using namespace platform::user;
  CommandLine line = SplitCommandLine(commandLine ? commandLine : "");
  const HINSTANCE module = LoadLibrary(line.module.c_str());
  if (module < kFirstSuccess) return module;
  auto winMain = reinterpret_cast<WINMAINPROC>(GetProcAddress(module, "WinMain"));
  if (!winMain) {
    FreeLibrary(module);
    return kNoEntryPoint;
  }
  const HINSTANCE previous = InstanceRunsElsewhere(module, 0) ? module : 0;
  auto body = [winMain, module, previous, show, tail = std::move(line.tail)]() mutable {
    return winMain(module, previous, tail.data(), show);
  };
  if (!StartTaskFor(std::move(body), module, [module] { FreeLibrary(module); })) {
    FreeLibrary(module);
    return kOutOfMemory;
  }
  return module;
}

namespace platform {

// The caller is no task; it takes the task lock for the start, as the program's libraries
// register their classes while they load.
int RunSession(const char* commandLine) {
  UINT started;
  {
    std::lock_guard guard(user::SessionTaskLock());
    started = WinExec(commandLine, SW_SHOWNORMAL);
  }
  if (started >= user::kFirstSuccess) return WaitForSessionEnd();
  std::fprintf(stderr, "Cannot start \"%s\" (error %u).\n", commandLine ? commandLine : "", started);
  return static_cast<int>(started);
}

}  // namespace platform
