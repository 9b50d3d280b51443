// Help: a program's help file "NAME.HLP" is the page help/name.html beside its module, shown in
// the desktop's viewer at the keyword's anchor. Headless, nothing is shown; the request is kept
// for the tests either way.
#include "user/task.h"

#include <win16/kernel.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::help {
namespace {

namespace fs = std::filesystem;

HelpRequest& Last() {
  static HelpRequest request;
  return request;
}

// Everything but the unreserved characters (and '/' in a path) as %XX.
std::string PercentEncoded(std::string_view text, bool keepSlashes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~' || (keepSlashes && c == '/')) {
      encoded += c;
    } else {
      encoded += '%';
      encoded += kHex[byte >> 4];
      encoded += kHex[byte & 15];
    }
  }
  return encoded;
}

// The directory of the calling program's module; a task without one is the executable itself.
fs::path ProgramDirectory() {
  const user::Task* task = user::CurrentTask();
  char path[OFS_MAXPATHNAME] = "";
  if (task && task->instance && GetModuleFileName(task->instance, path, sizeof path) > 0)
    return fs::path(path).parent_path();
  std::error_code error;
  return fs::read_symlink("/proc/self/exe", error).parent_path();
}

// "Tivrel.HLP" is <program directory>/help/tivrel.html; a name with a directory keeps it.
fs::path HelpPage(std::string_view file) {
  std::string name(file);
  std::replace(name.begin(), name.end(), '\\', '/');
  const fs::path given(name);
  std::string stem = given.stem().string();
  std::transform(stem.begin(), stem.end(), stem.begin(), [](unsigned char c) { return std::tolower(c); });
  const fs::path directory = given.has_parent_path() ? given.parent_path() : ProgramDirectory() / "help";
  std::error_code error;
  return fs::absolute(directory / (stem + ".html"), error);
}

// The viewer runs detached: the middle child ends at once, so no zombie is left behind.
void OpenInViewer(const std::string& url) {
  const char* argv[] = {"xdg-open", url.c_str(), nullptr};
  const pid_t child = ::fork();
  if (child == 0) {
    if (::fork() == 0) {
      ::execvp(argv[0], const_cast<char* const*>(argv));
      ::_exit(127);
    }
    ::_exit(0);
  }
  if (child > 0) ::waitpid(child, nullptr, 0);
}

bool Show(const HelpRequest& request) {
  std::error_code error;
  if (std::string_view(platform::screen::DisplayName()) != "x11" || !fs::is_regular_file(request.page, error))
    return false;
  OpenInViewer(request.url);
  return true;
}

}  // namespace

HelpRequest LastHelpRequest() { return Last(); }

}  // namespace platform::help

using namespace platform::help;

BOOL WinHelp(HWND, LPCSTR file, UINT command, LPARAM data) {
  if (command != HELP_KEY && command != HELP_INDEX && command != HELP_QUIT) return FALSE;
  if (command != HELP_QUIT && (!file || !*file)) return FALSE;
  const char* keyword = command == HELP_KEY ? reinterpret_cast<const char*>(data) : nullptr;
  if (command == HELP_KEY && !keyword) return FALSE;
  HelpRequest request;
  request.command = command;
  request.file = file ? file : "";
  request.keyword = keyword ? keyword : "";
  if (command != HELP_QUIT) {
    request.page = HelpPage(request.file).string();
    request.url = "file://" + PercentEncoded(request.page, true);
    if (keyword) request.url += "#" + PercentEncoded(keyword, false);
    request.shown = Show(request);
  }
  Last() = request;
  return TRUE;
}
