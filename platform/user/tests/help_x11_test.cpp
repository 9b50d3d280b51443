// Help on the x11 display: the viewer is started with the page's address as its one argument,
// whatever the keyword holds, and only when the page exists.
#include "display/tests/scoped_env.h"
#include "display/tests/xvfb.h"

#include <win16/screen.h>
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using platform::display::testing::ScopedEnv;
using platform::display::testing::XvfbServer;

std::string Contents(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// What the stand-in viewer was given, once it has written it (it runs on its own).
std::string WaitForViewer(const fs::path& log) {
  for (int tries = 0; tries < 1000 && !fs::exists(log); ++tries) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return Contents(log);
}

// Runs in a child of the test: the session keeps its display open to the end of the process,
// so the process must end before the server does. Answers what went wrong, empty when nothing.
std::string ViewerProblems(const std::string& displayName, const fs::path& work) {
  const fs::path log = work / "viewer.log";
  // The stand-in for the desktop's xdg-open notes its argument count and arguments.
  std::ofstream(work / "xdg-open") << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << log.string()
                                   << ".part' && mv '" << log.string() << ".part' '" << log.string() << "'\n";
  fs::permissions(work / "xdg-open", fs::perms::owner_all);
  const std::string path = work.string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "");
  ScopedEnv searchPath("PATH", path.c_str());
  ScopedEnv display("DISPLAY", displayName.c_str());
  ScopedEnv choice("LINKORA_DISPLAY", nullptr);
  const fs::path page = work / "viewed.html";  // a help file named with its directory keeps it
  const std::string helpFile = (work / "Viewed.HLP").string();
  const char* keyword = "a b;$(touch gone)";

  platform::ScopedTask task;
  if (std::string(platform::screen::DisplayName()) != "x11") return "not on the x11 display";
  WinHelp(0, helpFile.c_str(), HELP_KEY, reinterpret_cast<LPARAM>(keyword));
  if (platform::help::LastHelpRequest().shown) return "a missing page was shown";
  std::ofstream(page) << "<html></html>";
  if (!WinHelp(0, helpFile.c_str(), HELP_KEY, reinterpret_cast<LPARAM>(keyword))) return "refused";
  if (!platform::help::LastHelpRequest().shown) return "the page was not shown";
  const std::string expected = "1\nfile://" + page.string() + "#a%20b%3B%24%28touch%20gone%29\n";
  const std::string given = WaitForViewer(log);
  if (given != expected) return "the viewer was given '" + given + "'";
  if (fs::exists("gone")) return "the keyword ran as a command";
  return "";
}

TEST(HelpX11Test, TheViewerGetsThePageAtItsAnchorAsOneArgument) {
  LK_NEED_XVFB();
  const auto server = XvfbServer::Start(96);
  ASSERT_TRUE(server) << "Xvfb would not start";
  const fs::path work = fs::temp_directory_path() / ("help_x11_test_" + std::to_string(::getpid()));
  fs::create_directories(work);
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        const std::string problems = ViewerProblems(server->DisplayName(), work);
        std::fputs(problems.c_str(), stderr);
        std::_Exit(problems.empty() ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  fs::remove_all(work);
}

}  // namespace
