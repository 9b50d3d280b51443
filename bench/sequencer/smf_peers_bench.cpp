// Standard MIDI File import beside two peers' readers, on the same generated files in one run:
// JUCE's MidiFile::readFrom and libsmf's smf_load. Three shapes: many small files, one large
// file, and many tempo changes (with ticks per quarter and with time-code division). Prints
// events a second for each reader (the best of runs taken in turns) and our ratio to the faster
// peer.
//   build/bench/smf_peers_bench [--ours-only]
// --ours-only times this project's import alone (for a profiler).
#include "test_services.h"
#include "smf_bytes.h"
#include "smfimport.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <glib.h>
#include <smf.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

struct SHAPE {
  std::string name;
  std::vector<std::string> paths;
  long lEvents = 0;  // channel and meta messages in the files
};

void Append(Bytes& to, const Bytes& bytes) { to.insert(to.end(), bytes.begin(), bytes.end()); }

// Notes of 60 ticks every 120 (off as a note-on of velocity 0), a controller every 16 notes.
Bytes Notes(long lNotes, BYTE cChan, BYTE cFirstKey, long& lEvents) {
  Bytes track;
  for (long n = 0; n < lNotes; ++n) {
    auto cKey = static_cast<BYTE>(cFirstKey + n % 24);
    if (n % 16 == 0) {
      Append(track, {0x00, static_cast<BYTE>(0xB0 | cChan), 1, static_cast<BYTE>(n % 128)});
      ++lEvents;
    }
    Append(track, VarLen(n ? 60 : 0));
    Append(track, {static_cast<BYTE>(0x90 | cChan), cKey, 100, 0x3C, static_cast<BYTE>(0x90 | cChan), cKey, 0});
    lEvents += 2;
  }
  Append(track, END_OF_TRACK);
  return track;
}

Bytes TempoChanges(long lChanges, DWORD dwSpacing, long& lEvents) {
  Bytes conductor;
  for (long n = 0; n < lChanges; ++n) {
    DWORD dwMicroseconds = 400000 + static_cast<DWORD>(n % 200) * 1000;
    Append(conductor, VarLen(n ? dwSpacing : 0));
    Append(conductor, Meta(0x51, {static_cast<BYTE>(dwMicroseconds >> 16), static_cast<BYTE>(dwMicroseconds >> 8),
                                  static_cast<BYTE>(dwMicroseconds)}));
    ++lEvents;
  }
  Append(conductor, END_OF_TRACK);
  return conductor;
}

Bytes FileOf(WORD wDivision, long lTempos, DWORD dwTempoSpacing, int nTracks, long lNotesPerTrack, long& lEvents) {
  Bytes bytes = Header(1, static_cast<WORD>(nTracks + 1), wDivision);
  Append(bytes, Track(TempoChanges(lTempos, dwTempoSpacing, lEvents)));
  for (int t = 0; t < nTracks; ++t)
    Append(bytes, Track(Notes(lNotesPerTrack, static_cast<BYTE>(t % 16), static_cast<BYTE>(36 + t), lEvents)));
  return bytes;
}

// 240 files of 8 tracks, about 4,700 events each: a set of real songs.
SHAPE SmallFiles() {
  SHAPE shape{"240 small files", {}, 0};
  for (int f = 0; f < 240; ++f) {
    Bytes bytes = FileOf(480, 4, 30000, 8, 280 + f % 40, shape.lEvents);
    shape.paths.push_back(WriteTestFile("peers-small-" + std::to_string(f) + ".mid", bytes));
  }
  return shape;
}

SHAPE LargeFile() {
  SHAPE shape{"one file of 2 M events in 16 tracks", {}, 0};
  shape.paths.push_back(WriteTestFile("peers-large.mid", FileOf(480, 20, 120000, 16, 62000, shape.lEvents)));
  return shape;
}

// 1 M notes against 50,000 tempo changes, every 40 ticks.
SHAPE ManyTempos(bool bTimeCode) {
  SHAPE shape{bTimeCode ? "50,000 tempo changes, time-code division" : "50,000 tempo changes", {}, 0};
  WORD wDivision = bTimeCode ? 0xE728 : 480;  // 25 frames of 40 ticks
  shape.paths.push_back(WriteTestFile(bTimeCode ? "peers-tempos-smpte.mid" : "peers-tempos.mid",
                                      FileOf(wDivision, 50000, 40, 8, 62500, shape.lEvents)));
  return shape;
}

const std::vector<SHAPE>& Shapes() {
  static const std::vector<SHAPE> shapes = {SmallFiles(), LargeFile(), ManyTempos(false), ManyTempos(true)};
  return shapes;
}

// ---- the readers ---------------------------------------------------------------------------

bool OurImport(const std::string& path) {
  StartEmptySong();
  HFILE hFile = _lopen(path.c_str(), READ);
  BOOL bRead = ReadMIDIFile(hFile, 0, FALSE);
  _lclose(hFile);
  return bRead;
}

bool JuceImport(const std::string& path) {
  juce::FileInputStream in{juce::File{juce::String{path}}};
  juce::MidiFile file;
  return in.openedOk() && file.readFrom(in) && file.getNumTracks() > 0;
}

bool SmfImport(const std::string& path) {
  smf_t* smf = smf_load(path.c_str());
  if (!smf) return false;
  smf_delete(smf);
  return true;
}

using READER = std::function<bool(const std::string&)>;

// One run over the shape's files, in events a second; 0 when a file was not read.
double RunOnce(const SHAPE& shape, const READER& read) {
  using Clock = std::chrono::steady_clock;
  auto tStart = Clock::now();
  for (const std::string& path : shape.paths)
    if (!read(path)) return 0;
  double dSeconds = std::chrono::duration<double>(Clock::now() - tStart).count();
  return double(shape.lEvents) / dSeconds;
}

// The best run of each reader, in events a second. The readers take turns, a run each, for two
// seconds (at most 20 turns), so that a machine busy with other work slows them alike; a turn
// longer than that (libsmf on a large file) is the only one.
std::vector<double> EventsPerSecond(const SHAPE& shape, const std::vector<READER>& readers) {
  using Clock = std::chrono::steady_clock;
  std::vector<double> adBest(readers.size(), 0.0);
  std::vector<bool> abFailed(readers.size(), false);
  const auto tEnd = Clock::now() + std::chrono::seconds(2);
  for (int turn = 0; turn < 20 && (turn == 0 || Clock::now() < tEnd); ++turn) {
    for (std::size_t r = 0; r < readers.size(); ++r) {
      if (abFailed[r]) continue;
      const double d = RunOnce(shape, readers[r]);
      abFailed[r] = d == 0;
      adBest[r] = abFailed[r] ? 0 : std::max(adBest[r], d);
    }
  }
  return adBest;
}

bool bOursOnly = false;

void BM_ImportBesideThePeers(benchmark::State& state) {
  const SHAPE& shape = Shapes()[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(shape.name);
  for (auto _ : state) {
    std::vector<READER> readers{OurImport};
    if (!bOursOnly) readers.insert(readers.end(), {JuceImport, SmfImport});
    const std::vector<double> adRates = EventsPerSecond(shape, readers);
    const double dOurs = adRates[0];
    const double dJuce = bOursOnly ? 0 : adRates[1];
    const double dSmf = bOursOnly ? 0 : adRates[2];
    state.counters["ours_Mev_s"] = dOurs / 1e6;
    state.counters["juce_Mev_s"] = dJuce / 1e6;
    state.counters["libsmf_Mev_s"] = dSmf / 1e6;
    if (!bOursOnly) state.counters["x_faster_peer"] = dOurs / std::max(dJuce, dSmf);
    state.counters["events"] = double(shape.lEvents);
  }
  FreeSong();
}
BENCHMARK(BM_ImportBesideThePeers)->DenseRange(0, 3)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
  int nKept = 1;
  for (int i = 1; i < argc; ++i)
    if (std::string(argv[i]) == "--ours-only") bOursOnly = true;
    else argv[nKept++] = argv[i];
  argc = nKept;
  g_log_set_default_handler([](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
