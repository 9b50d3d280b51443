// Programs started by name as tasks of the session.
#include <win16/kernel.h>
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace {

// The result is that of the last task, not the 1 that `spawn` ends with. The second task finds the
// first as its previous instance, which gives 10, and adds the show value from WinExec.
TEST(WinExecTest, ASecondTaskKeepsTheSessionUntilItEnds) {
  // The first task ends right after starting the second, which ends with its own report.
  EXPECT_EQ(platform::RunSession("UTESTPRG.EXE spawn"), 10 + SW_SHOWMINIMIZED);
}

TEST(WinExecTest, TheProgramGetsItsCommandLineTailAndShowValue) {
  // Leading blanks and the case of the name don't matter. With no previous instance the report
  // starts from 20.
  EXPECT_EQ(platform::RunSession("  utestprg.exe report with words"), 20 + SW_SHOWNORMAL);
}

// 2 is the code for a file not found and 11 for an invalid program file, here a module without a
// WinMain.
TEST(WinExecTest, ModulesThatAreNoProgramsAreRefused) {
  EXPECT_EQ(platform::RunSession("NOSUCHPR.EXE"), 2);
  EXPECT_EQ(platform::RunSession(""), 2);
  EXPECT_EQ(platform::RunSession("UTESTLIB.EXE"), 11);
  platform::ScopedTask self;
  EXPECT_EQ(WinExec("UTESTLIB.EXE", SW_SHOW), 11u);
  EXPECT_EQ(GetModuleHandle("UTESTLIB"), 0) << "the refused module is unloaded again";
}

TEST(WinExecTest, AProgramCanRunAgainAfterItsLastInstanceEnded) {
  // Holding the module keeps its instance value alive between the runs. A class left over from the
  // first run would then make the second RegisterClass fail, and the program would end with 3.
  HINSTANCE held = LoadLibrary("UTESTPRG.EXE");  // the same instance both times
  ASSERT_GE(held, 32);
  EXPECT_EQ(platform::RunSession("UTESTPRG.EXE windows"), 0);
  EXPECT_EQ(platform::RunSession("UTESTPRG.EXE windows"), 0) << "its classes went with it";
  FreeLibrary(held);
}

int RunLauncher(const std::string& arguments) {
  // std::system returns a wait status, not the exit code. A launcher ended by a signal has no exit
  // code and gives -1.
  const int status = std::system((std::string(LK_TEST_LAUNCHER) + " " + arguments).c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(LauncherTest, RunsTheProgramWithItsArgumentsAndExitsWithTheLastTasksCode) {
  EXPECT_EQ(RunLauncher("report"), 20 + SW_SHOWNORMAL);
  EXPECT_EQ(RunLauncher("spawn"), 10 + SW_SHOWMINIMIZED);
}

}  // namespace
