// The playback engine's tick while the song plays: refilling the output ring ahead of the
// position and chasing the mixer's moves, for a 16-track song, with no fader moving and with all
// 16 faders of the track mixer moved between every two ticks (each move sent on the immediate
// connection, as the user's hand would). Reported side by side: the engine's time per tick.
// Apart: the mixer's first chase after a start near the end of a long song whose only
// controllers are at its head.
#include "mixer.h"
#include "windows_program.h"

#include <editors.h>
#include <playback.h>
#include <services.h>

#include <linkora.h>
#include <win16/kernel.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <benchmark/benchmark.h>

namespace {

LONG lPosition;
long lStored;

}  // namespace

// The manager as the engine sees it: every message taken, the position the bench's.
extern "C" INT16 STOREMIDIOUT(INT16, const BYTE*, INT16) { return ++lStored, 1; }
extern "C" LONG INFOMIDI(INT16 nItem) { return nItem == INFO_POSITION ? lPosition : 0; }
extern "C" INT16 STOPMIDICLOCK() { return 1; }

namespace {

constexpr LONG TICKS_PER_TICK = 12;  // the manager's 6 ms at 120 beats a minute, 480 a beat
constexpr LONG SONG_TICKS = 480 * 4 * 64;

// Sixteen tracks of eighth notes and a volume move every beat.
void MakeSong() {
  FreeSong();
  NewSong();
  for (std::int16_t t = 0; t < 16; ++t) {
    TRACK& k = stTracks[t];
    k.nMode = MODE_LINEAR;
    k.cChan = static_cast<BYTE>(t);
    k.cVolume = 100;
    EVENTLIST* lpList = GetTrackEvents(t);
    for (LONG l = 0; l < SONG_TICKS; l += 240) {
      EVENT e = MakeEvent(static_cast<BYTE>(0x90 | t), l, static_cast<BYTE>(48 + (l / 240) % 24), 90);
      e.cOffVel = 64;
      e.lOffTime = l + 200;
      lpList = InsertTrackEvent(e, t, lpList);
      if (l % 480 == 0) lpList = InsertTrackEvent(MakeEvent(static_cast<BYTE>(0xB0 | t), l, 7, static_cast<BYTE>(l / 480 % 128)), t, lpList);
    }
    GlobalUnlock(k.hEvents);
  }
  stSongHdr.lSongLength = SONG_TICKS;
}

void MoveFaders(WORD wValue) {
  for (int i = 0; i < MIXER_STRIPS; ++i)
    SendMessage(hTrackMixer, WM_COMMAND, static_cast<WPARAM>(MIXER_FIRST_ID + i), MAKELPARAM(wValue, WM_MOUSEMOVE));
}

void EngineTick(benchmark::State& state) {
  const bool bFadersMoving = state.range(0) != 0;
  const HINSTANCE hControls = LoadLibrary("OVCTRL.dll");
  MakeSong();
  StartFrame();
  MDICREATESTRUCT mcs{"TVMixerWClass", "Track Mixer", hInst, 0, 0, 640, 320, 0, 0};
  SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs));
  nSecondConn = 2;
  lPosition = 0;
  StartPlayback(0);
  WORD wValue = 0;
  for (auto _ : state) {
    if (bFadersMoving) {
      state.PauseTiming();
      MoveFaders(wValue = static_cast<WORD>((wValue + 1) % 128));
      state.ResumeTiming();
    }
    lPosition = (lPosition + TICKS_PER_TICK) % SONG_TICKS;
    if (lPosition < TICKS_PER_TICK) {
      state.PauseTiming();
      StopPlayback();
      StartPlayback(0);
      state.ResumeTiming();
    }
    FillPlayBuffer();
    ChaseMixerMoves(lPosition);
  }
  StopPlayback();
  EndFrame();
  FreeSong();
  if (hControls >= 32) FreeLibrary(hControls);
  state.SetLabel(bFadersMoving ? "16 faders moving" : "no fader moving");
}
BENCHMARK(EngineTick)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

constexpr LONG LONG_SONG_NOTES = 250'000;  // a track
constexpr LONG NOTES_APART = 120;

// Sixteen tracks of sixteenth notes with a volume at the head and nothing else to follow.
void MakeLongSong() {
  FreeSong();
  NewSong();
  for (std::int16_t t = 0; t < 16; ++t) {
    TRACK& k = stTracks[t];
    k.nMode = MODE_LINEAR;
    k.hEvents = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(LONG_SONG_NOTES + 2));
    auto* lpList = static_cast<EVENTLIST*>(GlobalLock(k.hEvents));
    lpList->lCapacity = lpList->lCount = LONG_SONG_NOTES + 2;
    EVENT* lpEvents = ListEvents(lpList);
    lpEvents[0] = MakeEvent(static_cast<BYTE>(0xB0 | t), 0, 7, 100);
    for (LONG i = 1; i <= LONG_SONG_NOTES; ++i) {
      EVENT& e = lpEvents[i];
      e = MakeEvent(static_cast<BYTE>(0x90 | t), i * NOTES_APART, static_cast<BYTE>(48 + i % 24), 90);
      e.cOffVel = 64;
      e.lOffTime = e.lTime + 100;
    }
    lpEvents[LONG_SONG_NOTES + 1] = MakeEvent(EV_END, (LONG_SONG_NOTES + 1) * NOTES_APART);
    GlobalUnlock(k.hEvents);
    k.lEvents = LONG_SONG_NOTES + 2;
  }
  stSongHdr.lSongLength = (LONG_SONG_NOTES + 1) * NOTES_APART;
}

void FirstChaseAfterAStart(benchmark::State& state) {
  MakeLongSong();
  nSecondConn = 2;
  lPosition = stSongHdr.lSongLength / 1000 * 999;
  for (auto _ : state) {
    state.PauseTiming();
    StopPlayback();
    StartPlayback(lPosition);
    state.ResumeTiming();
    ChaseMixerMoves(lPosition);
  }
  StopPlayback();
  FreeSong();
  state.counters["events"] = 16.0 * LONG_SONG_NOTES;
  state.SetLabel("start at 99.9 %");
}
BENCHMARK(FirstChaseAfterAStart)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
