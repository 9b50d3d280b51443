// Starting playback in the middle of a 10-million-event song (16 tracks of 625,000 events: notes
// with a controller every 500 events and a program change at the head), through the manager
// and the test port driver while the clock is stopped, as a rewind prepares it. Reported per
// start position (in per mille of the song) with chase off and on; the first start after the
// song was built also makes the lists' indexes and is timed apart.
#include "playback.h"
#include "test_ring.h"
#include "test_services.h"

#include <win16/kernel.h>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr std::int16_t TRACKS = 16;
constexpr LONG EVENTS_PER_TRACK = 625'000;
constexpr LONG TICKS_APART = 15;

void BuildTrack(std::int16_t nTrack) {
  TRACK& t = stTracks[nTrack];
  t.hEvents = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(EVENTS_PER_TRACK + 1));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(t.hEvents));
  lpList->lCapacity = lpList->lCount = EVENTS_PER_TRACK + 1;
  EVENT* lpEvents = ListEvents(lpList);
  lpEvents[0] = MakeEvent(0xC0, 0, 5);
  for (LONG i = 1; i < EVENTS_PER_TRACK; ++i) {
    EVENT& e = lpEvents[i];
    if (i % 500 == 0) {
      e = MakeEvent(0xB0, i * TICKS_APART, 64, i % 1000 ? 127 : 0);
    } else {
      e = MakeEvent(0x90, i * TICKS_APART, static_cast<BYTE>(36 + i % 48), 100);
      e.lOffTime = e.lTime + 10;
      e.cOffVel = 64;
    }
  }
  lpEvents[EVENTS_PER_TRACK] = MakeEvent(EV_END, EVENTS_PER_TRACK * TICKS_APART);
  GlobalUnlock(t.hEvents);
  t.lEvents = EVENTS_PER_TRACK + 1;
  t.cChan = static_cast<BYTE>(nTrack);
}

// The song, the manager and its connections, made once for every benchmark.
struct SONG {
  TestRing stMainIn{8192}, stMainOut{4096}, stSecondIn{255}, stSecondOut{65535}, stTempo{16384};
  double dFirstStartMs = 0;

  SONG() {
    WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
    WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 1", "LINKORA.INI");
    StartEmptySong();
    for (std::int16_t n = 0; n < TRACKS; ++n) BuildTrack(n);
    stSongHdr.lSongLength = EVENTS_PER_TRACK * TICKS_APART;
    lpMainIn = stMainIn.Get();
    lpMainOut = stMainOut.Get();
    lpSecondOut = stSecondOut.Get();
    lpTempoRing = stTempo.Get();
    nMainConn = OPENMIDI(1, 0, OM_TICKS, lpMainIn, lpMainOut);
    nSecondConn = OPENMIDI(1, 0, OM_IMMEDIATE, stSecondIn.Get(), lpSecondOut);
    const auto tFrom = std::chrono::steady_clock::now();
    Start(stSongHdr.lSongLength / 2);
    dFirstStartMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - tFrom).count();
  }
  // A start, the second connection's ring emptied first as the manager's tick would.
  void Start(LONG lTick) {
    EmptyRing(lpSecondOut);
    SETMIDITICKPOSITION(lTick);
    StartPlayback(lTick);
  }
};

SONG& Song() {
  static SONG stSong;
  return stSong;
}

void BM_StartAt(benchmark::State& state) {
  SONG& s = Song();
  stSongHdr.bChase = static_cast<BYTE>(state.range(1));
  const LONG lTick = static_cast<LONG>(static_cast<long long>(stSongHdr.lSongLength) * state.range(0) / 1000);
  for (auto _ : state) s.Start(lTick);
  state.counters["events"] = static_cast<double>(TRACKS) * EVENTS_PER_TRACK;
  state.counters["first_start_ms"] = s.dFirstStartMs;
}
BENCHMARK(BM_StartAt)
    ->ArgNames({"permille", "chase"})
    ->ArgsProduct({{0, 250, 500, 999}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
