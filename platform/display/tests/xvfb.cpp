#include "xvfb.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string_view>

namespace platform::display::testing {

namespace {

constexpr int kFirstDisplay = 90;
constexpr int kLastDisplay = 189;
constexpr auto kStartTimeout = std::chrono::seconds(30);

std::string FindXvfb() {
  const char* path = std::getenv("PATH");
  std::stringstream dirs(path ? path : "/usr/bin:/bin");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    std::string candidate = dir + "/Xvfb";
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

bool DisplayLooksTaken(int number) {
  std::string n = std::to_string(number);
  return std::filesystem::exists("/tmp/.X" + n + "-lock") || std::filesystem::exists("/tmp/.X11-unix/X" + n);
}

struct Child {
  pid_t pid;
  int readyFd;  // Xvfb writes its display number here once it takes connections
};

Child Spawn(const std::string& xvfb, const std::string& name, int dpi) {
  int ready[2];
  if (pipe2(ready, O_CLOEXEC) != 0) return Child{-1, -1};
  std::string dpiText = std::to_string(dpi);
  pid_t pid = fork();
  if (pid == 0) {
    int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    dup2(ready[1], 3);  // dup2 clears close-on-exec
    execl(xvfb.c_str(), "Xvfb", name.c_str(), "-displayfd", "3", "-nolisten", "tcp", "-screen", "0",
          "1024x768x24", "-dpi", dpiText.c_str(), "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(ready[1]);
  return Child{pid, ready[0]};
}

// True once the server has claimed the display and listens; false when it gave up (the
// display was taken after all) or never got ready.
bool AwaitServer(const Child& child) {
  pollfd fd{child.readyFd, POLLIN, 0};
  char text[32];
  bool ready = poll(&fd, 1, static_cast<int>(kStartTimeout.count() * 1000)) == 1 &&
               read(child.readyFd, text, sizeof text) > 0;
  close(child.readyFd);
  if (!ready) {
    kill(child.pid, SIGKILL);
    waitpid(child.pid, nullptr, 0);
  }
  return ready;
}

void Stop(pid_t pid) {
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// A server that lost the race for its display number to one shutting down at the same moment
// can have had its socket removed by the other; such a server is no use.
bool TakesConnections(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace

bool XvfbServer::Installed() { return !FindXvfb().empty(); }

std::unique_ptr<XvfbServer> XvfbServer::Start(int dpi) {
  std::string xvfb = FindXvfb();
  // Test binaries running side by side start at different numbers, so they seldom collide.
  constexpr int kCount = kLastDisplay - kFirstDisplay + 1;
  int first = static_cast<int>(getpid() % kCount);
  for (int i = 0; i < kCount; ++i) {
    int number = kFirstDisplay + (first + i) % kCount;
    if (DisplayLooksTaken(number)) continue;
    std::string name = ":" + std::to_string(number);
    Child child = Spawn(xvfb, name, dpi);
    if (child.pid < 0) break;
    if (!AwaitServer(child)) continue;
    if (TakesConnections(name)) return std::unique_ptr<XvfbServer>(new XvfbServer(child.pid, name));
    Stop(child.pid);
  }
  return nullptr;
}

XvfbServer::~XvfbServer() { Stop(pid_); }

bool XRequired() {
  const char* value = std::getenv("LINKORA_REQUIRE_X");
  return value && std::string_view(value) == "1";
}

}  // namespace platform::display::testing
