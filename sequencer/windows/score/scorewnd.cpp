// The score window's procedure, its painting and scrolling, and the settings it draws by.
#include "scorewnd.h"
#include "services.h"

#include "drawing.h"
#include "musictables.h"
#include "printscore.h"
#include "scoremouse.h"
#include "notesettings.h"
#include "staffpalette.h"

#include <editors.h>
#include <eventedit.h>
#include <mouseactivation.h>
#include <playback.h>
#include <program.h>
#include <services.h>
#include <timeconv.h>

#include <ovctrl.h>
#include <win16/controls.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <algorithm>

// Keeps the score window showing one line of measures for the tracks that play. SCOREWNDPROC hands
// each message to a helper. Scrolling and playback change the first measure or track in the window
// words and invalidate, and PaintScore then lays the line out from those words. stScreenView is
// shared state: ApplyScoreSettings fills its sizes and fonts from the song header, and PaintScore
// fills its slots. XToTick reads those slots, so it answers for the line last laid out.
// ApplyScoreSettings has to run with hScoreWnd set before the first paint, which OnCreate sees to.
std::int16_t nRowTop[SCORE_ROWS];
std::int16_t nRowTrack[SCORE_ROWS];

namespace {

constexpr WPARAM IDM_WINDOWHELP = 901, IDM_ZOOMIN = 810, IDM_ZOOMOUT = 811, IDM_SHOWGRID = 812, IDM_NOGRID = 813;
// The horizontal bar has this fixed range whatever the song's length, and SetFirstMeasure and
// OnHScroll convert between it and measures.
constexpr int SCROLL_SCALE = 32767;
// Room to scroll past the song's end: at 1920 ticks a whole note this is 25 measures of 4/4.
constexpr LONG SCROLL_EXTRA_TICKS = 48000;
constexpr int MAX_POINTS = 100, MIN_POINTS = 4;

constexpr WPARAM IDM_SHOWTOOLS = 553, IDM_SCORESETTINGS = 213;

void ChooseTool(HWND hwnd, std::int16_t nTool, LPCSTR szCursor) {
  nScoreTool = nTool;
  SetToolCursor(hwnd, szCursor);
}

LPCSTR CursorOfTool(std::int16_t nTool) {
  switch (nTool) {
    case TOOL_ERASER: return "ERASER";
    case TOOL_PASTE: return "PASTE";
    case TOOL_NOTE: return "NOTE";
    case TOOL_SYMBOL: return "SYMBOL";
    case TOOL_SHARP: return "SHARP";
    case TOOL_FLAT: return "FLAT";
    case TOOL_TEXT: return "TEXT";
    default: return nullptr;
  }
}

// The note settings of the graphic editor on a copy of the note template; OK takes the note tool.
void EditNoteTemplate(HWND hwnd) {
  // When the dialog returns false, both templates and the current tool stay as they were.
  EVENT stNote = stScoreNoteTemplate;
  if (!EditNoteSettings(hwnd, &stNote)) return;
  stScoreNoteTemplate = stInsertTemplate = stNote;
  ChooseTool(hwnd, TOOL_NOTE, "NOTE");
}

// The palette's buttons: the tool each chooses, with the event the palette prepared.
void OnToolCommand(HWND hwnd, WPARAM wId) {
  // The palette closes after one choice unless bLockTools holds it open.
  if (!bLockTools) CloseStaffTools();
  // The two note commands and the settings command leave the pitch cursor alone; other ids erase
  // it before they act.
  if (wId != 840 && wId != 878 && wId != 894) ErasePitchCursor(hwnd);
  switch (wId) {
    case 840:
      // The note template is kept apart from the insert template, so that 878 can start from the
      // last note even after a text or symbol has replaced what is inserted.
      stScoreNoteTemplate = stInsertTemplate = stEditEvent;
      ChooseTool(hwnd, TOOL_NOTE, "NOTE");
      break;
    case 593: ChooseTool(hwnd, TOOL_PASTE, "PASTE"); break;
    case 848: ChooseTool(hwnd, TOOL_ARROW, nullptr); break;
    case 849: ChooseTool(hwnd, TOOL_ERASER, "ERASER"); break;
    case 878: EditNoteTemplate(hwnd); break;
    case 880: ChooseTool(hwnd, TOOL_SHARP, "SHARP"); break;
    case 881: ChooseTool(hwnd, TOOL_FLAT, "FLAT"); break;
    case 890:
    case 891:
      stInsertTemplate = stEditEvent;
      ChooseTool(hwnd, TOOL_TEXT, "TEXT");
      break;
    case 894: SendMessage(hFrameWnd, WM_COMMAND, IDM_SCORESETTINGS, 0); break;
    case 896:
      stInsertTemplate = stEditEvent;
      ChooseTool(hwnd, TOOL_SYMBOL, "SYMBOL");
      break;
    // Puts back the cursor of the tool in use, and 899 takes it away; neither changes nScoreTool.
    case 898: SetToolCursor(hwnd, CursorOfTool(nScoreTool)); break;
    case 899: SetToolCursor(hwnd, nullptr); break;
    default: break;
  }
}

// The cast brings back the sign that a window word loses: a stored -1 reads as 65535 without it.
std::int16_t Word(HWND hwnd, int nOffset) { return static_cast<std::int16_t>(GetWindowWord(hwnd, nOffset)); }
void SetWord(HWND hwnd, int nOffset, int nValue) { SetWindowWord(hwnd, nOffset, static_cast<WORD>(nValue)); }

std::int16_t MeasureOf(LONG lTick) {
  MBT stPosition{};
  TicksToMBT(lTick, &stPosition);
  return stPosition.nMeasure;
}

bool IsShown(const TRACK& t) { return t.bPlay && t.nMode != MODE_SETUP && t.nMode != MODE_LINK; }

// A piano-clef track needs nGrandGap more than the others, so row heights differ and have to be
// summed track by track.
int SystemHeight(const SCOREVIEW& v, std::int16_t nTrack) {
  return v.nSystemSpacing + (stTracks[nTrack].cClef == CLEF_PIANO ? v.nGrandGap : 0);
}

// Counts only rows that end above the client area's bottom. With an ascent of 40, a spacing of 100
// and a height of 400, y runs 120, 220, 320, 420, which gives 3.
void CountTracksThatFit(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int y = stScreenView.nAscent / 2, nCount = 0;
  for (int t = Word(hwnd, WW_FIRSTTRACK); t < NUM_TRACKS; ++t) {
    y += SystemHeight(stScreenView, static_cast<std::int16_t>(t));
    if (y >= rc.bottom) break;
    ++nCount;
  }
  // At least 1, so that a page scroll moves even in a very low window and the limit in OnVScroll
  // stays at or below the last track.
  SetWord(hwnd, WW_TRACKSFIT, std::max(1, nCount));
}

// The one place that changes the first measure after creation, so the word, the scroll bar and the
// picture stay in step. The clamp keeps a full line within the scrollable measures: with 125
// measures and 3 a line, the last first measure is 122.
void SetFirstMeasure(HWND hwnd, int nMeasure) {
  const int nMeasures = ScrollMeasures();
  nMeasure = std::clamp(nMeasure, 0, std::max(0, nMeasures - stScreenView.cMeasures));
  SetWord(hwnd, WW_FIRSTMEASURE, nMeasure);
  // The product passes 16 bits, hence the LONG: 122 * 32767 / 125 gives 31980. ScrollMeasures
  // returns at least 1, so the division holds.
  SetScrollPos(hwnd, SB_HORZ, static_cast<int>(static_cast<LONG>(nMeasure) * SCROLL_SCALE / nMeasures), TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void OnHScroll(HWND hwnd, WPARAM wCode, int nThumb) {
  const int nFirst = Word(hwnd, WW_FIRSTMEASURE);
  switch (wCode) {
    case SB_LINEUP: SetFirstMeasure(hwnd, nFirst - 1); break;
    case SB_LINEDOWN: SetFirstMeasure(hwnd, nFirst + 1); break;
    case SB_PAGEUP: SetFirstMeasure(hwnd, nFirst - stScreenView.cMeasures); break;
    case SB_PAGEDOWN: SetFirstMeasure(hwnd, nFirst + stScreenView.cMeasures); break;
    case SB_THUMBPOSITION:
      // The reverse of the mapping in SetFirstMeasure: thumb 16384 of 125 measures gives 62. The
      // far end gives 125, which the clamp brings back.
      SetFirstMeasure(hwnd, static_cast<int>(static_cast<LONG>(nThumb) * ScrollMeasures() / SCROLL_SCALE));
      break;
    default: break;
  }
}

void OnVScroll(HWND hwnd, WPARAM wCode, int nThumb) {
  const int nFirst = Word(hwnd, WW_FIRSTTRACK), nFit = Word(hwnd, WW_TRACKSFIT);
  int nNew = nFirst;
  switch (wCode) {
    case SB_LINEUP: nNew = nFirst - 1; break;
    case SB_LINEDOWN: nNew = nFirst + 1; break;
    case SB_PAGEUP: nNew = nFirst - nFit; break;
    case SB_PAGEDOWN: nNew = nFirst + nFit; break;
    // The vertical bar's range is in tracks, so the thumb needs no scaling.
    case SB_THUMBPOSITION: nNew = nThumb; break;
    default: return;
  }
  nNew = std::clamp(nNew, 0, std::max(0, NUM_TRACKS - nFit));
  SetWord(hwnd, WW_FIRSTTRACK, nNew);
  SetScrollPos(hwnd, SB_VERT, nNew, TRUE);
  // Counted again because the tracks now at the top may have other clefs and so other heights.
  CountTracksThatFit(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// Turns the page only when the tick leaves the shown measures. With first measure 4 and 3 a line,
// ticks in measures 4 to 6 change nothing, and the first tick of 7 starts a new line there, or
// earlier if the clamp at the end asks for it.
void FollowPlayback(HWND hwnd, LONG lTick) {
  const std::int16_t nFirst = Word(hwnd, WW_FIRSTMEASURE);
  const LONG lStart = MBTToTicks(MBT{nFirst, 0, 0});
  const LONG lAfter = MBTToTicks(MBT{static_cast<std::int16_t>(nFirst + stScreenView.cMeasures), 0, 0});
  if (lTick >= lStart && lTick < lAfter) return;
  SetFirstMeasure(hwnd, MeasureOf(lTick));
  // Paints at once instead of waiting for the queue to run empty.
  UpdateWindow(hwnd);
}

// Changes the sizes in the song header, not in the view, then lets ApplyScoreSettings copy them
// over and rebuild the fonts.
void Zoom(int nBy) {
  // Generic because the three fields are not of one type, so each result is cast back to its own.
  // Zooming out stops at 4: 5 - 2 gives 4, not 3.
  auto step = [nBy](auto& nPoints) {
    if (nBy > 0 && nPoints < MAX_POINTS) nPoints = static_cast<std::remove_reference_t<decltype(nPoints)>>(nPoints + nBy);
    if (nBy < 0) nPoints = static_cast<std::remove_reference_t<decltype(nPoints)>>(std::max(MIN_POINTS, nPoints + nBy));
  };
  step(stSongHdr.nNoteFontSize);
  step(stSongHdr.cMarkFontSize);
  step(stSongHdr.cLyricFontSize);
  ApplyScoreSettings(1);
}

void OnCommand(HWND hwnd, WPARAM wId) {
  switch (wId) {
    case IDM_ZOOMIN: Zoom(2); break;
    case IDM_ZOOMOUT: Zoom(-2); break;
    case IDM_SHOWGRID:
    case IDM_NOGRID:
      stSongHdr.bShowGrid = wId == IDM_SHOWGRID;
      InvalidateRect(hwnd, nullptr, TRUE);
      break;
    case IDM_SHOWTOOLS: ToggleStaffTools(); break;
    case IDM_WINDOWHELP:
      WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("score window"));
      break;
    default: TrackCommand(static_cast<std::int16_t>(wId)); break;
  }
}

void OnCreate(HWND hwnd) {
  SetWord(hwnd, WW_FIRSTMEASURE, 0);
  SetWord(hwnd, WW_FIRSTTRACK, 0);
  // A placeholder until the first WM_SIZE counts the rows.
  SetWord(hwnd, WW_TRACKSFIT, NUM_TRACKS);
  SetScrollRange(hwnd, SB_VERT, 0, NUM_TRACKS - 1, FALSE);
  SetScrollRange(hwnd, SB_HORZ, 0, SCROLL_SCALE, FALSE);
  // Must come before ApplyScoreSettings, which returns without making fonts while there is no
  // window.
  hScoreWnd = hwnd;
  InitScoreTemplates();
  ApplyScoreSettings(0);
  SetPrintDefaults();
}

// Inverts the part of the block that falls on this line, so it has to follow the drawing of the
// row. Unselected tracks and an empty block get no mark.
void DrawBlockMark(HDC hdc, const SCOREVIEW& v, std::int16_t nTrack, int y) {
  if (!stSelected[nTrack] || lBlockStart == lBlockEnd) return;
  const int nLast = v.cMeasures - 1;
  const LONG lLineStart = MBTToTicks(MBT{v.stSlots[0].nMeasure, 0, 0});
  // The slot after the last shown measure gives the line's end; it exists because cMeasures is at
  // most SLOTS_PER_LINE - 1.
  const LONG lLineEnd = MBTToTicks(MBT{v.stSlots[nLast + 1].nMeasure, 0, 0});
  if (lBlockEnd <= lLineStart || lBlockStart >= lLineEnd) return;
  auto xOf = [&](LONG lTick) {
    // Going backward, the first slot that starts at or before the tick is the one that holds it.
    // In a 1920-tick measure whose note area starts at 100 and is 200 wide, 480 ticks in gives 100
    // + 480 * 200 / 1920 = 150.
    for (int i = nLast; i >= 0; --i) {
      const LONG lStart = MBTToTicks(MBT{v.stSlots[i].nMeasure, 0, 0});
      if (lTick < lStart) continue;
      const LONG lEnd = MBTToTicks(MBT{static_cast<std::int16_t>(v.stSlots[i].nMeasure + 1), 0, 0});
      return static_cast<int>(NoteAreaLeft(&v, i) + (lTick - lStart) * NoteAreaWidth(&v, i) / std::max<LONG>(1, lEnd - lStart));
    }
    return static_cast<int>(NoteAreaLeft(&v, 0));
  };
  const int nGap = stTracks[nTrack].cClef == CLEF_PIANO ? v.nGrandGap : 0;
  RECT rc{xOf(std::max(lBlockStart, lLineStart)), y - v.nAscent, xOf(std::min(lBlockEnd, lLineEnd)),
          y + 2 * v.nAscent + nGap};
  // A block that reaches the line's end is marked to the last slot's full right edge, beyond its
  // note area.
  if (lBlockEnd >= lLineEnd) rc.right = v.stSlots[nLast].nX + v.stSlots[nLast].nWidth;
  InvertRect(hdc, &rc);
}

}  // namespace

std::int16_t ScrollMeasures() {
  return static_cast<std::int16_t>(std::max<int>(1, MeasureOf(stSongHdr.lSongLength + SCROLL_EXTRA_TICKS)));
}

// Reverses the drawing's placing of ticks. An x left of a measure's first note, over its clef or
// signatures, gives the measure's start.
LONG XToTick(int x) {
  const SCOREVIEW& v = stScreenView;
  if (x < 0) return -1;
  int nBeats = 4, nUnit = 4;
  for (int i = 0; i < v.cMeasures; ++i) {
    const MEASURESLOT& s = v.stSlots[i];
    // A slot states only changes, so the meter is carried from slot to slot, also through those
    // left of x.
    if (s.cBeats != SLOT_UNCHANGED) nBeats = s.cBeats;
    if (s.cBeatUnit != SLOT_UNCHANGED) nUnit = s.cBeatUnit;
    if (x >= s.nX + s.nWidth) continue;
    const LONG lStart = MBTToTicks(MBT{s.nMeasure, 0, 0});
    const int xl = NoteAreaLeft(&v, i), w = NoteAreaWidth(&v, i);
    if (x - xl < 1) return lStart;
    // The measure's length times the share of the note area. In 6/8 it is 1920 / 8 * 6 = 1440
    // ticks, so 50 pixels into 200 give 360.
    return lStart + (1920L / std::max(1, nUnit) * nBeats) * (x - xl) / w;
  }
  return -1;
}

void PaintScore(HWND hwnd, HDC hdc, const RECT& rcUpdate) {
  SCOREVIEW& v = stScreenView;
  const std::int16_t nLastMeasure = MeasureOf(stSongHdr.lSongLength);
  const HGDIOBJ hOld = SelectObject(hdc, v.hMusicFont);
  // Laid out once for all rows with the widest signatures, so bar lines align and one set of slots
  // serves XToTick for every track.
  LayoutMeasures(Word(hwnd, WW_FIRSTMEASURE), 0, &v, -1);
  std::fill(std::begin(nRowTop), std::end(nRowTop), -1);
  std::fill(std::begin(nRowTrack), std::end(nRowTrack), -1);
  RECT rc;
  GetClientRect(hwnd, &rc);
  int y = v.nAscent, nRow = 0;
  for (int t = Word(hwnd, WW_FIRSTTRACK); t < NUM_TRACKS && y < rc.bottom; ++t) {
    const auto nTrack = static_cast<std::int16_t>(t);
    if (!IsShown(stTracks[nTrack])) continue;
    // Called between tracks, so that filling the buffer need not wait for the whole paint.
    if (bPlaying) FillPlayBuffer();
    // Recorded before the update test, so the row tables are complete even after a partial
    // repaint.
    nRowTop[nRow] = static_cast<std::int16_t>(y - v.nAscent);
    nRowTrack[nRow++] = nTrack;
    const int nHeight = SystemHeight(v, nTrack);
    // Skips rows outside the update area, allowing one ascent above y. With ascent 40, y 140 and
    // height 100, the row counts as 100 to 240.
    if (y - v.nAscent < rcUpdate.bottom && y - v.nAscent + nHeight + v.nAscent > rcUpdate.top) {
      DrawSystemFrame(hdc, &v, y, nTrack, nLastMeasure, stSongHdr.bShowGrid);
      DrawTrackLine(hdc, &v, y, 0, nTrack, stTracks[nTrack].cClef);
      DrawBlockMark(hdc, v, nTrack, y);
    }
    y += nHeight;
  }
  // Takes the view's font out of the device context before it is released, so DeleteScoreFonts can
  // delete it later.
  SelectObject(hdc, hOld);
}

LRESULT SCOREWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: OnCreate(hwnd); return 0;
    case WM_DESTROY:
      CloseStaffTools();
      DeleteScoreFonts(&stScreenView);
      // From here on ApplyScoreSettings updates the settings but makes no fonts.
      if (hScoreWnd == hwnd) hScoreWnd = 0;
      return 0;
    case WM_SIZE:
      // A minimized window would count its icon's area. The break still passes the message on, as
      // an MDI child's default handling needs it.
      if (wParam != SIZE_MINIMIZED) CountTracksThatFit(hwnd);
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      ForgetPitchCursor();  // painted over
      PaintScore(hwnd, hdc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    // Closing only minimizes, so the window, its fonts and its scroll position live on.
    case WM_CLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); return 0;
    case WM_MDIACTIVATE:
      // Nonzero while active. The mouse activation helpers work on the same word, so that an
      // activating click can be eaten below.
      SetWord(hwnd, WW_ACTIVE, wParam ? hwnd : 0);
      if (!wParam) CloseStaffTools();
      break;
    case WM_MOUSEACTIVATE:
      if (ActivateOnly(hwnd, WW_ACTIVE, lParam)) return MA_ACTIVATEANDEAT;
      break;
    case WM_SETCURSOR: MarkMouseReady(hwnd, WW_ACTIVE); break;
    case WM_KEYDOWN:
      if (wParam == VK_F8) {
        ToggleStaffTools();
        return 0;
      }
      break;
    case WM_RBUTTONUP:
      // An open palette closes at any time, but none opens while a range is being selected.
      if (hStaffTools) CloseStaffTools();
      else if (!IsSelectingRange()) ToggleStaffTools();
      return 0;
    case WM_NCMOUSEMOVE:
    case WM_KILLFOCUS: ErasePitchCursor(hwnd); break;
    case WM_HSCROLL: OnHScroll(hwnd, wParam, LOWORD(lParam)); return 0;
    case WM_VSCROLL: OnVScroll(hwnd, wParam, LOWORD(lParam)); return 0;
    case UM_FOLLOWMEASURE: FollowPlayback(hwnd, static_cast<LONG>(lParam)); return 0;
    case UM_SONGCHANGED:
    case UM_TRACKSETTINGS: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case UM_COMMAND: OnCommand(hwnd, wParam); return 0;
    case UM_TOOLCOMMAND: OnToolCommand(hwnd, wParam); return 0;
    case UM_QUERYKIND: return 5;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_TIMER:
    case UM_AUTOSCROLL: return ScoreMouse(hwnd, message, wParam, lParam);
    default: break;
  }
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}

// Zero counts as unset for resolution and split note, and a clef past the last known one becomes
// the piano clef.
void MakeTrackNotationValid() {
  for (TRACK& t : stTracks) {
    if (!t.cResolution) t.cResolution = 16;
    if (!t.cSplitNote) t.cSplitNote = 60;
    if (t.cClef > CLEF_ALTO) t.cClef = CLEF_PIANO;
  }
}

// Replaces zero settings in the song header itself, so the defaults become part of the song, then
// copies all of them to the view. Width is in tenths of an inch, so 65 is 6.5 inches.
void ApplyScoreSettings(std::int16_t nRepaint) {
  SONGHDR& h = stSongHdr;
  if (!h.nNoteFontSize) h.nNoteFontSize = 18;
  if (!h.cLyricFontSize) h.cLyricFontSize = 12;
  if (!h.cMarkFontSize) h.cMarkFontSize = 8;
  if (!h.cScoreWidth) h.cScoreWidth = 65;
  if (!h.cMeasuresPerLine) h.cMeasuresPerLine = 3;
  if (!h.cGrouping) h.cGrouping = 32;
  SCOREVIEW& v = stScreenView;
  v.nNotePoints = h.nNoteFontSize;
  v.nLyricPoints = h.cLyricFontSize;
  v.nMarkPoints = h.cMarkFontSize;
  v.nWidthTenths = h.cScoreWidth;
  // Capped at 24 to leave a slot for the measure after the line, which DrawBlockMark reads.
  v.cMeasures = static_cast<BYTE>(std::min<int>(h.cMeasuresPerLine, SLOTS_PER_LINE - 1));
  v.cGrouping = h.cGrouping;
  v.bFillBeats = h.bFillBeats;
  v.bBeamNotes = h.bBeamNotes;
  MakeTrackNotationValid();
  // Without a window the values are still made valid; the call in OnCreate makes the fonts later.
  if (!hScoreWnd) return;
  HDC hdc = GetDC(hScoreWnd);
  HDC hdcScreen = GetDC(0);
  CreateScoreFonts(hdc, hdcScreen, &v);
  ReleaseDC(0, hdcScreen);
  ReleaseDC(hScoreWnd, hdc);
  if (nRepaint) InvalidateRect(hScoreWnd, nullptr, TRUE);
}
