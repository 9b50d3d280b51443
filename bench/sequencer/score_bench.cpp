// One screen of score: the line of 3 measures of each of 16 tracks built and drawn (frame,
// notes, beams, lyrics), the target being within a 16 ms frame.
#include "drawing.h"
#include "musictables.h"
#include "scoreview.h"
#include "test_events.h"
#include "test_services.h"

#include <benchmark/benchmark.h>

#include <win16/gdi.h>

namespace {

// Measures the cost of laying out and drawing a whole screen of score in a memory bitmap. A
// synthetic song is built into the shared track table once per benchmark call, and the fonts,
// bitmap and view settings are also made outside the timed loop. Each iteration then lays out the
// measures and walks the tracks from top to bottom.
constexpr int TRACKS = 16;

// Sixteenths, eighths and quarters over 8 measures: chords on the beats, runs between.
void BuildSong() {
  StartEmptySong();
  stSongHdr.nInitialKey = 2;
  for (std::int16_t t = 0; t < TRACKS; ++t) {
    stTracks[t].bPlay = 1;
    stTracks[t].cClef = static_cast<BYTE>(t % 4 == 0 ? CLEF_PIANO : t % 4 == 3 ? CLEF_BASS : CLEF_TREBLE);
    // Bass-clef tracks start at key 40, the others at 62; the run climbs up to 11 semitones above
    // that and the chord note sits 16 above, so keys stay within 40 to 78.
    const BYTE cBase = static_cast<BYTE>(t % 4 == 3 ? 40 : 62);
    for (LONG tick = 0; tick < 8 * 1920; tick += 120) {
      const LONG lLength = tick % 480 == 0 ? 240 : 120;
      InsertTrackEvent(Note(tick, static_cast<BYTE>(cBase + (tick / 120) % 12), lLength), t, nullptr);
      if (tick % 480 == 0) InsertTrackEvent(Note(tick, static_cast<BYTE>(cBase + 16), 480), t, nullptr);
      GlobalUnlock(stTracks[t].hEvents);
    }
  }
  stSongHdr.lSongLength = 8 * 1920;
}

void BM_ScoreScreen(benchmark::State& state) {
  BuildSong();
  HDC hdc = CreateCompatibleDC(0);
  HBITMAP hBitmap = CreateCompatibleBitmap(hdc, 700, 1600);
  HGDIOBJ hOldBitmap = SelectObject(hdc, hBitmap);
  SCOREVIEW v{};
  v.nNotePoints = 18;
  v.nMarkPoints = 8;
  v.nLyricPoints = 12;
  v.nWidthTenths = 65;
  v.cMeasures = 3;
  v.cGrouping = 32;
  v.bBeamNotes = static_cast<std::int16_t>(state.range(0));
  CreateScoreFonts(hdc, hdc, &v);
  HGDIOBJ hOldFont = SelectObject(hdc, v.hMusicFont);
  for (auto _ : state) {
    // Layout is repeated in each iteration, so its cost is part of the reported time.
    LayoutMeasures(0, 0, &v, -1);
    int y = v.nAscent;
    for (std::int16_t t = 0; t < TRACKS; ++t) {
      DrawSystemFrame(hdc, &v, y, t, 7, 0);
      DrawTrackLine(hdc, &v, y, 0, t, stTracks[t].cClef);
      // Piano-clef tracks, every fourth one, need the extra gap before the next track.
      y += v.nSystemSpacing + (stTracks[t].cClef == CLEF_PIANO ? v.nGrandGap : 0);
    }
  }
  state.counters["tracks"] = TRACKS;
  // The old font and bitmap go back into the context first, since GDI objects must not be deleted
  // while selected.
  SelectObject(hdc, hOldFont);
  DeleteScoreFonts(&v);
  SelectObject(hdc, hOldBitmap);
  DeleteObject(hBitmap);
  DeleteDC(hdc);
  FreeSong();
}
BENCHMARK(BM_ScoreScreen)->ArgName("beams")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
