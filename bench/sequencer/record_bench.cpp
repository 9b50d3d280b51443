// Recording at the MIDI wire's rate (about a thousand three-byte messages a second) and at ten
// times it into one take: the bytes arrive through the test port driver at interrupt time, the
// manager's own timer stamps them, and the recorder empties the input ring as the program's
// message loop would. Reported: the messages sent, the events recorded, those lost, and the
// recorder's time per recorded event. --record_seconds=N records N seconds at each rate (60).
#include "playback.h"
#include "record.h"
#include "test_ring.h"
#include "test_services.h"

#include <win16/hardware.h>
#include <win16/kernel.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using RECEIVEPROC = void (*)(BYTE, INT16);

int nRecordSeconds = 60;

}  // namespace

// No editor window is open to be told of what was recorded; the stand-in's notes of each call
// would be counted as the recorder's cost.
void SendToChildren(HWND, UINT, WPARAM, LONG) {}

namespace {

// Feeds note-ons and note-offs by turns, nPerSecond messages a second in steps of a millisecond,
// each message as an interrupt handler would hand it over; the count it sent.
long FeedWire(RECEIVEPROC lpfnReceive, int nPerSecond, const std::atomic<bool>& bStop) {
  long lSent = 0;
  auto tNext = Clock::now();
  const int nPerStep = nPerSecond / 1000;
  while (!bStop.load(std::memory_order_acquire)) {
    for (int i = 0; i < nPerStep; ++i, ++lSent) {
      const auto cNote = static_cast<BYTE>((lSent / 2) % 128);
      const BYTE abMessage[3] = {static_cast<BYTE>(lSent % 2 ? 0x80 : 0x90), cNote, 64};
      _disable();
      for (BYTE c : abMessage) lpfnReceive(c, 0);
      _enable();
    }
    tNext += std::chrono::milliseconds(1);
    std::this_thread::sleep_until(tNext);
  }
  return lSent;
}

// The events of the take, its end event left out.
long CountTake(HGLOBAL hList) {
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  if (!lpList) return 0;
  const long lEvents = lpList->lCount - 1;
  GlobalUnlock(hList);
  return lEvents;
}

void RecordAtRate(benchmark::State& state) {
  const int nPerSecond = static_cast<int>(state.range(0));
  WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
  WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 1", "LINKORA.INI");
  for (auto _ : state) {
    StartEmptySong();
    TestRing stIn(8192), stOut(4096);
    lpMainIn = stIn.Get();
    lpMainOut = stOut.Get();
    nMainConn = OPENMIDI(1, 0, OM_TICKS, lpMainIn, lpMainOut);
    const auto lpfnReceive = reinterpret_cast<RECEIVEPROC>(GetProcAddress(GetModuleHandle("ifc_testport"), "TESTPORTRECEIVE"));
    if (nMainConn < 32 || !lpfnReceive) {
      state.SkipWithError("no manager connection over the test port driver");
      break;
    }
    SETFLAGSMIDI(II_STARTDELAY, 0);
    SETFLAGSMIDI(II_COUNTIN, 0);
    SETFLAGSMIDI(II_METRONOME, 0);
    bRecording = static_cast<BOOL16>(StartTrackRecord(0));
    STARTMIDICLOCK(0);

    std::atomic<bool> bStop{false};
    long lSent = 0;
    std::thread stWire([&] { lSent = FeedWire(lpfnReceive, nPerSecond, bStop); });
    Clock::duration dRecording{};
    const auto tEnd = Clock::now() + std::chrono::seconds(nRecordSeconds);
    auto Record = [&] {
      const auto tFrom = Clock::now();
      RecordTrackInput();
      dRecording += Clock::now() - tFrom;
    };
    while (Clock::now() < tEnd) {
      if (__atomic_load_n(&lpMainIn->wWrite, __ATOMIC_ACQUIRE) != lpMainIn->wRead)
        Record();
      else
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    bStop.store(true, std::memory_order_release);
    stWire.join();
    Record();
    STOPMIDICLOCK();
    EndTrackRecord(INFOMIDI(II_TICKPOS));
    bRecording = 0;

    // A note-on and its note-off make one event.
    const long lEvents = CountTake(stTracks[0].hEvents);
    const double dSeconds = std::chrono::duration<double>(dRecording).count();
    state.SetIterationTime(dSeconds);
    state.counters["messages_sent"] = static_cast<double>(lSent);
    state.counters["events_recorded"] = static_cast<double>(lEvents);
    state.counters["events_lost"] = static_cast<double>((lSent + 1) / 2 - lEvents);
    state.counters["ns_per_event"] = lEvents ? dSeconds * 1e9 / static_cast<double>(lEvents) : 0;
    CLOSEMIDI(nMainConn);
    FreeSong();
  }
}

BENCHMARK(RecordAtRate)->Arg(1000)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  const std::string sFlag = "--record_seconds=";
  int nKept = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], sFlag.c_str(), sFlag.size()) == 0)
      nRecordSeconds = std::max(1, std::atoi(argv[i] + sFlag.size()));
    else
      argv[nKept++] = argv[i];
  }
  argc = nKept;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
