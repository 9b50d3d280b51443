// Standard MIDI File import: a 10 MB format-1 file of 64 tracks and 200 tempo changes, and a
// format-0 file of one track of 512,000 events. Reports file events a second and the import's
// peak memory beside the size of the event lists it made.
#include "test_services.h"
#include "smf_bytes.h"
#include "smfimport.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <map>
#include <new>
#include <string>

// Every allocation is counted, so that the import's peak is measured, not the process's.
namespace {
std::atomic<long long> llAllocated{0};
std::atomic<long long> llPeak{0};

void* Allocate(std::size_t nBytes) {
  void* p = std::malloc(nBytes ? nBytes : 1);
  if (!p) return nullptr;
  long long llNow = llAllocated += static_cast<long long>(malloc_usable_size(p));
  long long llSeen = llPeak.load();
  while (llNow > llSeen && !llPeak.compare_exchange_weak(llSeen, llNow)) {
  }
  return p;
}

void Release(void* p) {
  if (!p) return;
  llAllocated -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
}  // namespace

void* operator new(std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept { return Allocate(n); }
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

struct TESTFILE {
  std::string path;
  long lEvents;  // channel and meta messages in the file
};

// Notes of 60 ticks every 120 ticks by running status (off as a note-on of velocity 0), a
// volume change every 32 notes.
Bytes NoteTrack(long lNotes, BYTE cChan, long& lEvents) {
  Bytes track = {0x00, static_cast<BYTE>(0x90 | cChan), 60, 100, 0x3C, 60, 0};
  lEvents += 2;
  for (long n = 1; n < lNotes; ++n) {
    auto cKey = static_cast<BYTE>(36 + n % 48);
    if (n % 32 == 0) {
      track.insert(track.end(), {0x3C, static_cast<BYTE>(0xB0 | cChan), 7, static_cast<BYTE>(n % 128)});
      track.insert(track.end(), {0x00, static_cast<BYTE>(0x90 | cChan), cKey, 100});
      ++lEvents;
    } else {
      track.insert(track.end(), {0x3C, cKey, 100});
    }
    track.insert(track.end(), {0x3C, cKey, 0});
    lEvents += 2;
  }
  return track + END_OF_TRACK;
}

// 64 tracks and a conductor chunk of 200 tempo changes; in SMPTE time (25 frames of 40 ticks)
// every event's time goes through the tempo map.
TESTFILE MakeFormat1File(bool bSmpte) {
  constexpr long NOTES_PER_TRACK = 27000;
  long lEvents = 200;
  Bytes conductor;
  long lSpacing = NOTES_PER_TRACK * 120 / 200;
  for (int n = 0; n < 200; ++n) {
    DWORD dwMicroseconds = 400000 + static_cast<DWORD>(n) * 1000;
    conductor = conductor + VarLen(n ? static_cast<DWORD>(lSpacing) : 0) +
                Meta(0x51, {static_cast<BYTE>(dwMicroseconds >> 16), static_cast<BYTE>(dwMicroseconds >> 8),
                            static_cast<BYTE>(dwMicroseconds)});
  }
  Bytes bytes = Header(1, 65, bSmpte ? 0xE728 : 480) + Track(conductor + END_OF_TRACK);
  for (int t = 0; t < 64; ++t) bytes = bytes + Track(NoteTrack(NOTES_PER_TRACK, static_cast<BYTE>(t % 16), lEvents));
  return TESTFILE{WriteTestFile(bSmpte ? "bench-smpte.mid" : "bench-format1.mid", bytes), lEvents};
}

const TESTFILE& Format1File() {
  static const TESTFILE file = MakeFormat1File(false);
  return file;
}

const TESTFILE& SmpteFile() {
  static const TESTFILE file = MakeFormat1File(true);
  return file;
}

// One track of about n events (notes and volume changes).
const TESTFILE& Format0File(long lEvents) {
  static std::map<long, TESTFILE> files;
  auto it = files.find(lEvents);
  if (it != files.end()) return it->second;
  long lNotes = (lEvents * 32 + 1) / 65;  // 2 events a note and a volume change every 32 notes
  long lMade = 0;
  Bytes track = NoteTrack(lNotes, 0, lMade);
  std::string name = "bench-format0-" + std::to_string(lEvents) + ".mid";
  return files[lEvents] = TESTFILE{WriteTestFile(name, Header(0, 1, 480) + Track(track)), lMade};
}

double ListBytes() {
  double dBytes = 0;
  for (const TRACK& t : stTracks)
    if (t.hEvents) dBytes += GlobalSize(t.hEvents);
  return dBytes;
}

void ImportFile(benchmark::State& state, const TESTFILE& file) {
  long long llPeakBytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    StartEmptySong();
    long long llBefore = llAllocated;
    llPeak = llBefore;
    HFILE hFile = _lopen(file.path.c_str(), READ);
    state.ResumeTiming();
    BOOL bRead = ReadMIDIFile(hFile, 0, FALSE);
    state.PauseTiming();
    _lclose(hFile);
    if (!bRead) state.SkipWithError("import failed");
    llPeakBytes = llPeak - llBefore;
    state.ResumeTiming();
  }
  state.counters["events"] = benchmark::Counter(static_cast<double>(file.lEvents),
                                                benchmark::Counter::kIsIterationInvariantRate);
  state.counters["list_MB"] = ListBytes() / 1e6;
  state.counters["peak_MB"] = static_cast<double>(llPeakBytes) / 1e6;
  state.counters["peak_per_list"] = static_cast<double>(llPeakBytes) / ListBytes();
  FreeSong();
}

void BM_ImportFormat1_64Tracks_200Tempos(benchmark::State& state) { ImportFile(state, Format1File()); }
void BM_ImportSmpte_64Tracks_200Tempos(benchmark::State& state) { ImportFile(state, SmpteFile()); }

// The cost grows with the events: 128,000 to 512,000 in one track.
void BM_ImportFormat0(benchmark::State& state) {
  const TESTFILE& file = Format0File(static_cast<long>(state.range(0)));
  ImportFile(state, file);
  state.SetComplexityN(file.lEvents);
}

BENCHMARK(BM_ImportFormat1_64Tracks_200Tempos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportSmpte_64Tracks_200Tempos)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportFormat0)->Arg(128000)->Arg(256000)->Arg(512000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
