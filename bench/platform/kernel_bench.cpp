// The kernel calls on the hot paths of the sequencer: locking a block that is locked already
// (playback reads every event through it) and opening a file by a host path of several
// directories (every file the suite reads).
#include <win16/kernel.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

void BM_LockALockedBlock(benchmark::State& state) {
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, 4096);
  GlobalLock(mem);
  for (auto _ : state) {
    benchmark::DoNotOptimize(GlobalLock(mem));
    GlobalUnlock(mem);
  }
  GlobalUnlock(mem);
  GlobalFree(mem);
}
BENCHMARK(BM_LockALockedBlock);

// Sixteen blocks locked in turn, as the play buffer walks the tracks.
void BM_LockSixteenLockedBlocksInTurn(benchmark::State& state) {
  HGLOBAL mems[16];
  for (HGLOBAL& mem : mems) {
    mem = GlobalAlloc(GMEM_MOVEABLE, 4096);
    GlobalLock(mem);
  }
  for (auto _ : state)
    for (HGLOBAL mem : mems) {
      benchmark::DoNotOptimize(GlobalLock(mem));
      GlobalUnlock(mem);
    }
  for (HGLOBAL mem : mems) {
    GlobalUnlock(mem);
    GlobalFree(mem);
  }
  state.SetItemsProcessed(state.iterations() * 16);
}
BENCHMARK(BM_LockSixteenLockedBlocksInTurn);

void BM_OpenAndCloseAFileSixDirectoriesDeep(benchmark::State& state) {
  namespace fs = std::filesystem;
  fs::path directory = fs::temp_directory_path() / ("lk-open-bench-" + std::to_string(getpid())) /
                       "songs" / "2026" / "live" / "set" / "one";
  fs::create_directories(directory);
  std::string file = (directory / "SONG.MID").string();
  std::ofstream(file) << "MThd";
  for (auto _ : state) {
    HFILE handle = _lopen(file.c_str(), OF_READ);
    if (handle == HFILE_ERROR) state.SkipWithError("cannot open the file");
    _lclose(handle);
  }
  fs::remove_all(directory.parent_path().parent_path().parent_path().parent_path().parent_path());
}
BENCHMARK(BM_OpenAndCloseAFileSixDirectoriesDeep);

}  // namespace

BENCHMARK_MAIN();
