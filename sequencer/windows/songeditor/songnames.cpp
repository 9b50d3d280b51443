// The song editor's track names: the track selection by the track sheet's rules (click, Shift,
// Ctrl, drag with auto-scroll, the caret keys), the name editor and the track menu.
#include "songview.h"

#include "eventlist.h"
#include "patternops.h"
#include "playback.h"
#include "record.h"
#include "services.h"

#include <editors.h>
#include <program.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr WPARAM IDM_SHOWTOOLS = 553;
constexpr WPARAM IDM_GRAPHICEDITOR = 550, IDM_EVENTEDITOR = 551, IDM_PATTERNEDITOR = 552, IDM_LINKEDITOR = 554;
// Both lie outside the valid tracks, so one range test finds them. BELOW_PANE has to stay at or
// above NUM_TRACKS, since DragTo tells below from above by that comparison.
constexpr std::int16_t ABOVE_PANE = -1, BELOW_PANE = 65;

// Loaded when the menu is first shown and set to 0 again when the window is destroyed, so a later
// window loads its own.
HMENU hTrackMenu;
std::int16_t nPopupTrack;  // the track the menu was opened for
// The names drag, and its timer while the mouse is above or below the pane.
bool bNamesDragging, bNamesTimer, bScrollDown;

void Text(HDC hdc, int x, int y, const char* szText) { TextOut(hdc, x, y, szText, static_cast<int>(std::strlen(szText))); }

int AveCharWidth(HDC hdc) {
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  return tm.tmAveCharWidth;
}

void Line(HDC hdc, int x1, int y1, int x2, int y2) {
  MoveTo(hdc, x1, y1);
  LineTo(hdc, x2, y2);
}

void PaintTrackNames(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  SetBkMode(hdc, TRANSPARENT);
  const int nAve = AveCharWidth(hdc), xBorder = 4 * nAve - 2;
  const HGDIOBJ hOld = SelectObject(hdc, CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
  Line(hdc, xBorder, 0, xBorder, rc.bottom);
  // Selecting the old pen back returns the one created above, which may be deleted now that it is
  // no longer in use by the device context.
  DeleteObject(SelectObject(hdc, hOld));
  // The <= also paints the row that is cut off at the bottom, though TrackFromPoint does not count
  // it as a row to click.
  for (int r = 0; r <= VisibleRows() && FirstTrack() + r < NUM_TRACKS; ++r) {
    const int nTrack = FirstTrack() + r, yTop = r * stView.nRow;
    char szNumber[8];
    std::snprintf(szNumber, sizeof szNumber, "%3d", nTrack + 1);
    // The number of the track being recorded is dark red; the name goes back to the normal text
    // colour.
    SetTextColor(hdc, bRecording && nTrack == nRecTrack ? RGB(128, 0, 0) : GetSysColor(COLOR_WINDOWTEXT));
    Text(hdc, 1, yTop + 1, szNumber);
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    Text(hdc, 4 * nAve, yTop + 1, stTracks[nTrack].szName);
    Line(hdc, 0, yTop + stView.nRow - 1, rc.right, yTop + stView.nRow - 1);
    if (stSelected[nTrack]) {
      // Inverts the name drawn just before, so it has to come after the text. The number column
      // and the row's bottom line stay as they are.
      RECT rcRow{xBorder + 1, yTop, stView.nNames - 2, yTop + stView.nRow - 1};
      InvertRect(hdc, &rcRow);
    }
  }
  Line(hdc, rc.right - 1, 0, rc.right - 1, rc.bottom);
  EndPaint(hwnd, &ps);
}

// -1 above the pane, the track of a whole row shown, else 65.
std::int16_t TrackFromPoint(int y) {
  if (y < 0) return ABOVE_PANE;
  const int nRow = y / stView.nRow;
  // Near the end of the tracks the sum can pass the last track, so callers check the result
  // against NUM_TRACKS as well.
  return nRow < VisibleRows() ? static_cast<std::int16_t>(FirstTrack() + nRow) : BELOW_PANE;
}

void RepaintSelection(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, TRUE);
  RepaintChildren(0);
}

// Shift selects from the anchor to the clicked row and leaves the anchor alone: with anchor 3, a
// click on 6 selects 3 to 6. Ctrl toggles one row. Neither starts a drag; a plain click does, and
// it is the one that moves the anchor.
void ButtonDown(HWND hwnd, WPARAM wKeys, int y) {
  const std::int16_t t = TrackFromPoint(y);
  if (t < 0 || t >= NUM_TRACKS) return;
  if (wKeys & MK_SHIFT) {
    SelectTrackRange(nAnchorTrack, t);
    nCaretTrack = t;
    RepaintSelection(hwnd);
    return;
  }
  if (wKeys & MK_CONTROL) {
    stSelected[t] = stSelected[t] ? 0 : 1;
    nCaretTrack = t;
    RepaintSelection(hwnd);
    return;
  }
  SelectTrackRange(t, t);
  nCaretTrack = nAnchorTrack = t;
  // The record track follows the click except during a recording, which must keep its track.
  if (!bRecording) nRecTrack = t;
  bNamesDragging = true;
  // With the mouse captured, moves outside the pane still arrive here, and DragTo needs them to
  // scroll.
  SetCapture(hwnd);
  InvalidateRect(hwnd, nullptr, TRUE);
  // While dragging, just the names and the grid are repainted; ButtonUp tells the other children.
  InvalidateRect(stView.hGrid, nullptr, TRUE);
}

void StopTimer(HWND hwnd) {
  if (bNamesTimer) KillTimer(hwnd, AUTOSCROLL_TIMER);
  bNamesTimer = false;
}

// Above the pane the row just before the first shown (the first shown one when the anchor lies
// below it), below it the row just after the last shown; the timer starts.
std::int16_t EdgeTrack(HWND hwnd, bool bDown) {
  // The timer is started once, however many moves arrive outside the pane, while the direction is
  // taken anew from each.
  if (!bNamesTimer) bNamesTimer = SetTimer(hwnd, AUTOSCROLL_TIMER, NAMES_AUTOSCROLL_MS, nullptr) != 0;
  bScrollDown = bDown;
  // With first track 10 and 8 rows shown this is 18, held to the last track.
  if (bDown) return static_cast<std::int16_t>(std::min(FirstTrack() + VisibleRows(), NUM_TRACKS - 1));
  // With first track 10, an anchor at 4 gives 9, while an anchor at 12 gives 10.
  return static_cast<std::int16_t>(std::max(0, FirstTrack() >= nAnchorTrack ? FirstTrack() - 1 : static_cast<int>(FirstTrack())));
}

void DragTo(HWND hwnd, int y) {
  if (!bNamesDragging) return;
  std::int16_t t = TrackFromPoint(y);
  // A point past the last track counts as below the pane, even when the pane has room there.
  if (t < 0 || t >= NUM_TRACKS) t = EdgeTrack(hwnd, t >= NUM_TRACKS);
  else StopTimer(hwnd);
  // Moves within the same row stop here, which spares a repaint for each mouse message.
  if (t == nCaretTrack) return;
  SelectTrackRange(nAnchorTrack, t);
  nCaretTrack = t;
  InvalidateRect(hwnd, nullptr, TRUE);
  InvalidateRect(stView.hGrid, nullptr, TRUE);
}

// One row toward the mouse; the new current track's flag toggles, never the anchor's.
void AutoScroll(HWND hwnd) {
  // A timer message may still be waiting when the drag ends; it stops the timer and selects
  // nothing.
  if (!bNamesDragging) {
    StopTimer(hwnd);
    return;
  }
  // Going up, the new top row becomes the current track. Going down, the current track advances by
  // one and the view follows. At either end of the tracks the timer stops.
  if (!bScrollDown && FirstTrack() > 0) {
    SetFirstTrack(FirstTrack() - 1);
    nCaretTrack = FirstTrack();
  } else if (bScrollDown && nCaretTrack < NUM_TRACKS - 1) {
    ++nCaretTrack;
    SetFirstTrack(FirstTrack() + 1);
  } else {
    StopTimer(hwnd);
    return;
  }
  // With the anchor at 12 and the top row going from 10 to 9, row 9 is switched on if it was off.
  // Reaching a row already selected switches it off.
  if (nCaretTrack != nAnchorTrack) stSelected[nCaretTrack] = stSelected[nCaretTrack] ? 0 : 1;
  InvalidateRect(hwnd, nullptr, TRUE);
}

void ButtonUp(HWND hwnd) {
  StopTimer(hwnd);
  if (!bNamesDragging) return;
  // Cleared before the capture is released, so a mouse move that follows is ignored by DragTo.
  bNamesDragging = false;
  ReleaseCapture();
  // Ending on the anchor is a plain click, and the children are told which track it was. A
  // selection of several tracks repaints them instead.
  if (nCaretTrack == nAnchorTrack) SendToChildren(0, UM_TRACKEDITED, static_cast<WPARAM>(nCaretTrack), 0);
  else RepaintChildren(0);
}

// On a double click the first press has already gone through ButtonDown, so nCaretTrack is the row
// under the mouse. The track sheet shows the name too and is repainted if it is open.
void EditName(HWND hwnd) {
  EditTrackCell(0);
  if (hTrackSheet) InvalidateRect(hTrackSheet, nullptr, TRUE);
  InvalidateRect(hwnd, nullptr, TRUE);
}

// The caret keys move the current track and the view with it.
void Key(HWND hwnd, WPARAM wKey) {
  if (wKey == VK_RETURN) {
    EditName(hwnd);
    return;
  }
  // A local copy of the view is handed over; MoveTrackCaret changes its top track, which is then
  // written back through SetFirstTrack.
  SHEETVIEW stSheet{FirstTrack(), static_cast<std::int16_t>(VisibleRows())};
  const BOOL bExtend = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  // A negative result ends the key here, with no scrolling and no repaint.
  if (MoveTrackCaret(static_cast<UINT>(wKey), bExtend, stSheet) < 0) return;
  SetFirstTrack(stSheet.nTopTrack);
  if (hTrackSheet) InvalidateRect(hTrackSheet, nullptr, TRUE);
  InvalidateRect(stView.hGrid, nullptr, TRUE);
  // MIDI input goes with the current track, but a running recording keeps its routing.
  if (!bRecording) SetInputRouting();
}

// "Pattern Editor" only for a track in Pattern mode, "Link Editor" only in Link mode; from the
// right button neither while playing.
void ShowTrackMenu(HWND hwnd, int x, int y, bool bFromMouse) {
  if (!hTrackMenu) hTrackMenu = LoadMenu(hInst, "TRACKMENU");
  if (!hTrackMenu) return;
  const HMENU hPopup = GetSubMenu(hTrackMenu, 0);
  // The track is read from nPopupTrack here and again when the command arrives, so it must be set
  // before the menu opens.
  const std::int16_t nMode = stTracks[nPopupTrack].nMode;
  const bool bBusy = bFromMouse && bPlaying;
  EnableMenuItem(hPopup, IDM_PATTERNEDITOR, MF_BYCOMMAND | (bBusy || nMode != MODE_PATTERN ? MF_GRAYED : MF_ENABLED));
  EnableMenuItem(hPopup, IDM_LINKEDITOR, MF_BYCOMMAND | (bBusy || nMode != MODE_LINK ? MF_GRAYED : MF_ENABLED));
  TrackPopupMenu(hPopup, TPM_LEFTBUTTON, x, y, 0, hwnd, nullptr);
}

void RightButton(HWND hwnd, int y) {
  const std::int16_t t = TrackFromPoint(y);
  if (t < 0 || t >= NUM_TRACKS) return;
  // The right button picks the menu's track without touching the selection, the anchor or the
  // current track.
  nPopupTrack = t;
  POINT pt{};
  // TrackPopupMenu wants screen coordinates, while the message carries client ones.
  GetCursorPos(&pt);
  ShowTrackMenu(hwnd, pt.x, pt.y, true);
}

// Opens the menu at the middle of the pane. Passing false keeps the pattern and link editors
// available during playback, subject to the track's mode.
void ShowTools(HWND hwnd) {
  RECT rc;
  GetWindowRect(hwnd, &rc);
  ShowTrackMenu(hwnd, (rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2, false);
}

// Returns false for an unknown command, which the window procedure then passes on to
// DefWindowProc.
bool MenuCommand(HWND hwnd, WPARAM wId) {
  switch (wId) {
    case IDM_GRAPHICEDITOR: OpenGraphicEditor(nPopupTrack, 1); return true;
    case IDM_EVENTEDITOR: OpenEventEditor(nPopupTrack, 1); return true;
    case IDM_PATTERNEDITOR: DialogBoxParam(hInst, "TrackPatDial", hwnd, TRACKPATPROC, nPopupTrack); return true;
    case IDM_LINKEDITOR: DialogBoxParam(hInst, "TrackLinkDial", hwnd, TRACKLINKPROC, nPopupTrack); return true;
    default: return false;
  }
}

}  // namespace

LRESULT TRACKNAMEWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The signed cast matters during a captured drag: above the pane y is negative, and read
  // unsigned -1 would be 65535 and scroll down.
  const int y = static_cast<std::int16_t>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT: PaintTrackNames(hwnd); return 0;
    case WM_LBUTTONDOWN: ButtonDown(hwnd, wParam, y); return 0;
    case WM_MOUSEMOVE: DragTo(hwnd, y); return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd); return 0;
    case WM_LBUTTONDBLCLK: EditName(hwnd); return 0;
    case WM_RBUTTONDOWN: RightButton(hwnd, y); return 0;
    case WM_KEYDOWN: Key(hwnd, wParam); return 0;
    // The timer goes through the same message that others can send, so both take one path into
    // AutoScroll.
    case WM_TIMER: SendMessage(hwnd, UM_AUTOSCROLL, 0, 0); return 0;
    case UM_AUTOSCROLL: AutoScroll(hwnd); return 0;
    case UM_COMMAND:
      if (wParam == IDM_SHOWTOOLS) ShowTools(hwnd);
      return 0;
    case WM_COMMAND:
      if (MenuCommand(hwnd, wParam)) return 0;
      break;
    case WM_DESTROY:
      if (hTrackMenu) DestroyMenu(hTrackMenu);
      hTrackMenu = 0;
      break;
    default: break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}
