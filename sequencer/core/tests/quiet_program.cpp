// The message boxes and the progress dialog for the benchmarks and the fuzz targets: silent, and
// never cancelled.
#include "loadprogress.h"
#include "services.h"
#include "song.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Run by hand, the program gets a settings directory of its own.
const bool bHomeSet = [] {
  if (std::getenv("LINKORA_HOME")) return false;
  auto home = std::filesystem::temp_directory_path() / ("tivrel-quiet-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home);
  ::setenv("LINKORA_HOME", home.c_str(), 1);
  return true;
}();

}  // namespace

int ErrorBox(int) { return 1; }
void BeginLoadProgress(LOADKIND, BOOL, int) {}
void SetLoadProgressRange(int) {}
void SetLoadProgressPos(int) {}
void SetLoadProgressText(int, int) {}
BOOL PumpMessages() { return FALSE; }
void EndLoadProgress() {}
