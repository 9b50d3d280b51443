// The graphic editor's state at creation and the geometry its frame and panes share.
#include "graphstate.h"

#include "timeconv.h"

#include <win16/controls.h>

#include <algorithm>
#include <iterator>

// Converts between pixels, keys, ticks and measures for the piano roll and limits scrolling, zoom
// and the split. The functions work from a passed state, and LayoutPanes and SetSplit are the ones
// that write to it. The sizes declared first are start values that the frame partly replaces with
// font measurements. Tracks take their measures from the song's meter, patterns from
// PatternMeasureLength; MeasureStart and MeasureOfTick must agree on them for bars, scrolling and
// following to match.
std::int16_t nRowHeights[ZOOM_STEPS] = {3, 4, 6, 8, 12, 16};
std::int16_t nRulerHeight = 2 * (12 + 2);
std::int16_t nKeyboardWidth = 12 * 6;

namespace {

constexpr BYTE NO_KEYMAP = 128;
constexpr LONG WHOLE_NOTE = 1920;
constexpr LONG SCROLL_BEYOND_SONG = 48000;

// A zero beat count or unit counts as 4. 6 beats of unit 8 give 6 * 1920 / 8 = 1440 ticks; the
// lower limit of 1 keeps the result fit as a divisor for MeasureOfTick.
LONG PatternMeasureLength(const PATTERN& stPattern) {
  const LONG lUnit = stPattern.cBeatUnit ? stPattern.cBeatUnit : 4;
  const LONG lBeats = stPattern.cBeats ? stPattern.cBeats : 4;
  return std::max<LONG>(1, lBeats * WHOLE_NOTE / lUnit);
}

}  // namespace

BYTE OwnerKeyMap(std::int16_t nIndex, std::int16_t bIsTrack) {
  return bIsTrack ? stTracks[nIndex].cKeyMap : stPatterns[nIndex].cKeyMap;
}

BYTE OwnerChannel(std::int16_t nIndex, std::int16_t bIsTrack) {
  return bIsTrack ? stTracks[nIndex].cChan : stPatterns[nIndex].cChan;
}

BYTE OwnerPort(std::int16_t nIndex, std::int16_t bIsTrack) {
  return bIsTrack ? stTracks[nIndex].cPort : stPatterns[nIndex].cPort;
}

// A track or pattern with a key map is taken for drums: named rows, snap, heads and sixteenths.
GRAPHSTATE NewGraphState(std::int16_t nIndex, std::int16_t bIsTrack) {
  const bool bDrums = OwnerKeyMap(nIndex, bIsTrack) != NO_KEYMAP;
  GRAPHSTATE s{};
  s.nZoom = bDrums ? 4 : 2;
  s.nTicksPerPixel = bDrums ? 10 : 20;
  s.nSnapTicks = 60;
  s.bSnap = bDrums;
  s.bShowLengths = !bDrums;
  s.bGrid = 1;
  s.bIsTrack = bIsTrack;
  s.nIndex = nIndex;
  s.nNotePaneHeight = 5;
  s.nCtrlPaneHeight = 2;
  s.cViewKind = VIEW_NOTEON;
  s.cController = 1;
  s.cPressureKey = 64;
  s.cChannel = ALL_CHANNELS;
  const BYTE cChan = OwnerChannel(nIndex, bIsTrack);
  EVENT& n = s.stNoteTemplate;
  n.cStatus = static_cast<BYTE>(0x90 | (cChan < 16 ? cChan : 0));
  n.lTime = s.bShowLengths ? 480 : 120;
  n.cData1 = 64;
  n.cData2 = 100;
  n.cOffVel = OFFVEL_NONE;
  n.lOffTime = n.lTime - 1;
  return s;
}

std::int16_t RowHeight(const GRAPHSTATE& stState) {
  return nRowHeights[std::clamp<std::int16_t>(stState.nZoom, 0, ZOOM_STEPS - 1)];
}

std::int16_t KeyAtRow(int y, std::int16_t nTopRow, std::int16_t nRowHeight) {
  // Rounds down for rows above the pane too: at height 8, y = -1 gives row -1, where plain
  // division would give 0 and repeat the top row.
  const int nRow = y >= 0 ? y / nRowHeight : -1 - (-1 - y) / nRowHeight;
  return static_cast<std::int16_t>(std::clamp(TOP_KEY_ROW - nTopRow - nRow, 0, 127));
}

std::int16_t LimitTopRow(std::int16_t nTopRow, int nPaneHeight, std::int16_t nRowHeight) {
  const int nVisible = std::min(nPaneHeight / nRowHeight, 127);
  // With 40 rows visible the top row stops at 128 - 40 = 88, which leaves keys 39 to 0 in the
  // pane.
  if (nVisible + nTopRow > 127) return static_cast<std::int16_t>(128 - nVisible);
  return nTopRow;
}

LONG MeasureStart(const GRAPHSTATE& stState, std::int16_t nMeasure) {
  if (!stState.bIsTrack) return nMeasure * PatternMeasureLength(stPatterns[stState.nIndex]);
  return MBTToTicks(MBT{nMeasure, 0, 0});
}

std::int16_t MeasureOfTick(const GRAPHSTATE& stState, LONG lTick) {
  if (!stState.bIsTrack)
    return static_cast<std::int16_t>(std::min<LONG>(lTick / PatternMeasureLength(stPatterns[stState.nIndex]), 32767));
  MBT stPosition{};
  TicksToMBT(lTick, &stPosition);
  return stPosition.nMeasure;
}

void MeasureMeter(const GRAPHSTATE& stState, std::int16_t nMeasure, std::int16_t* lpBeats, LONG* lpBeatLen) {
  if (!stState.bIsTrack) {
    const PATTERN& p = stPatterns[stState.nIndex];
    *lpBeats = p.cBeats ? p.cBeats : 4;
    *lpBeatLen = WHOLE_NOTE / (p.cBeatUnit ? p.cBeatUnit : 4);
    return;
  }
  MBT stPosition{};
  // Called for its side effect: nCurBeats and nCurBeatLen are read right after it, while
  // stPosition goes unused. No other conversion may come between.
  TicksToMBT(MeasureStart(stState, nMeasure), &stPosition);
  *lpBeats = nCurBeats > 0 ? nCurBeats : 4;
  *lpBeatLen = nCurBeatLen > 0 ? nCurBeatLen : 480;
}

LONG SnapTick(const GRAPHSTATE& stState, LONG lTick) {
  if (!stState.bSnap || stState.nSnapTicks <= 0) return lTick;
  return lTick - lTick % stState.nSnapTicks;
}

std::int16_t ScrollTopRow(std::int16_t p, WPARAM wRequest, std::int16_t nThumb) {
  switch (wRequest) {
    case SB_LINEUP: return p > 0 ? p - 1 : p;
    case SB_LINEDOWN: return p < 127 ? p + 1 : p;
    case SB_PAGEUP: return p > 0 ? std::max(p - 12, 0) : p;
    case SB_PAGEDOWN:
      if (p >= 127) return p;
      return p + 12 >= 127 ? 115 : p + 12;
    case SB_THUMBPOSITION: return std::clamp<std::int16_t>(nThumb, 0, 127);
    default: return p;
  }
}

std::int16_t ScrollFirstMeasure(std::int16_t f, WPARAM wRequest, std::int16_t nThumb, std::int16_t nPage,
                                std::int16_t nTotal) {
  switch (wRequest) {
    case SB_LINEUP: return f > 0 ? f - 1 : f;
    case SB_LINEDOWN: return nTotal - nPage > f ? f + 1 : f;
    case SB_PAGEUP: return f > 0 ? std::max(f - nPage, 0) : f;
    // The last page starts at nTotal - nPage: with 50 measures, a page of 8 and first measure 40,
    // this gives 42, not 48.
    case SB_PAGEDOWN: return nTotal - nPage > f ? std::min(f + nPage, nTotal - nPage) : f;
    case SB_THUMBPOSITION: return static_cast<std::int16_t>(static_cast<LONG>(nThumb) * nTotal / 999);
    default: return f;
  }
}

std::int16_t PageMeasures(const GRAPHSTATE& stState, std::int16_t nFirst, int nPaneWidth) {
  // The width in ticks decides the page: from measure 0, 640 pixels at 20 ticks reach tick 12800,
  // which lies in measure 6 when measures have 1920 ticks, so the page is 6.
  const LONG lEnd = MeasureStart(stState, nFirst) + static_cast<LONG>(nPaneWidth) * stState.nTicksPerPixel;
  return static_cast<std::int16_t>(std::max(MeasureOfTick(stState, lEnd) - nFirst, 1));
}

std::int16_t TotalMeasures(const GRAPHSTATE& stState) {
  const LONG lEnd = stState.bIsTrack ? stSongHdr.lSongLength + SCROLL_BEYOND_SONG : stPatterns[stState.nIndex].lLength;
  return std::max<std::int16_t>(MeasureOfTick(stState, lEnd), 1);
}

std::int16_t ZoomIn(std::int16_t t) { return std::max<std::int16_t>(t / 2, 5); }

std::int16_t ZoomOut(std::int16_t t) { return t < 80 ? static_cast<std::int16_t>(t * 2) : t; }

PANELAYOUT LayoutPanes(GRAPHSTATE& s, int nWidth, int nHeight) {
  const int nSum = s.nNotePaneHeight + s.nCtrlPaneHeight;
  const int h = std::max(nHeight - nRulerHeight, 0);
  // The heights count just as a ratio: shares 5 and 2 split 350 pixels into 250 and 100. Stored
  // back as pixels they keep that ratio for the next size; two zeros fall back to 3 to 2.
  const int hn = nSum > 0 ? h * s.nNotePaneHeight / nSum : h * 3 / 5;
  const int hc = nSum > 0 ? h * s.nCtrlPaneHeight / nSum : h * 2 / 5;
  s.nNotePaneHeight = static_cast<std::int16_t>(hn);
  s.nCtrlPaneHeight = static_cast<std::int16_t>(hc);
  const int k = nKeyboardWidth, r = nRulerHeight;
  PANELAYOUT l{};
  l.stRuler = {0, 0, nWidth, r};
  // One row less here and one more above the controller pane leave two rows to the frame, where
  // the split bar takes the mouse.
  l.stKeyboard = {0, r, k, std::max(hn - 1, 0)};
  l.stNotes = {k, r, std::max(nWidth - k, 0), std::max(hn - 1, 0)};
  l.stCtrl = {k, r + hn + 1, std::max(nWidth - k, 0), hc};
  l.stScale = {0, r + hn + 1, k, hc};
  return l;
}

// The upper limit is raised to at least the lower one, because std::clamp is undefined when they
// cross, as they would in a very low window.
int LimitSplitRow(int y, int nClientBottom) { return std::clamp(y, nRulerHeight + 2, std::max(nClientBottom - 1, nRulerHeight + 2)); }

void SetSplit(GRAPHSTATE& s, int y, int nClientBottom) {
  s.nNotePaneHeight = static_cast<std::int16_t>(y - nRulerHeight);
  s.nCtrlPaneHeight = static_cast<std::int16_t>(nClientBottom - nRulerHeight - s.nNotePaneHeight);
}

namespace {
constexpr NOTELENGTH kNoteLengths[] = {
    {1920, 840, 0, 0}, {1320, 841, 0, 1}, {1280, 840, 1, 0}, {860, 841, 0, 0}, {720, 842, 0, 1}, {640, 841, 1, 0},
    {480, 842, 0, 0},  {360, 843, 0, 1},  {320, 842, 1, 0},  {240, 843, 0, 0}, {180, 844, 0, 1}, {160, 843, 1, 0},
    {120, 844, 0, 0},  {90, 845, 0, 1},   {80, 844, 1, 0},   {60, 845, 0, 0},  {40, 845, 1, 0},
};
}  // namespace

// Relies on the table running from long to short: 500 passes the longer rows and stops at 480,
// button 842.
const NOTELENGTH* FindNoteLength(LONG lLength) {
  for (const NOTELENGTH& r : kNoteLengths)
    if (r.lLength <= lLength) return &r;
  return nullptr;
}

std::int16_t VelocityButton(BYTE cVelocity) { return static_cast<std::int16_t>(889 - std::min<int>(cVelocity, 127) / 18); }

// The eight buttons give 127 down to 15 in steps of 16, and VelocityButton maps each value back to
// its own button: 884 sets 95, and 95 / 18 = 5 gives 884.
BYTE ButtonVelocity(std::int16_t nButton) { return static_cast<BYTE>(127 - 16 * (nButton - 882)); }
