// A program's launcher: starts a session whose first task is the program, with the launcher's
// arguments as its command line, and exits with the exit code of the session's last task.
#include <win16/session.h>

#include <string>

#ifndef LK_LAUNCHER_PROGRAM
#error "LK_LAUNCHER_PROGRAM names the program module, e.g. \"TIVREL.EXE\""
#endif

int main(int argc, char** argv) {
  std::string commandLine = LK_LAUNCHER_PROGRAM;
  for (int i = 1; i < argc; ++i) commandLine.append(" ").append(argv[i]);
  return platform::RunSession(commandLine.c_str());
}
