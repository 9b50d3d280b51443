// The track mixer's window: up to 16 strips of the control library's controls over the 64
// tracks, set from the tracks' settings, sending and recording what the user moves, and scrolled
// across the tracks.
#include "mixer.h"

#include <editors.h>
#include <mouseactivation.h>
#include <playback.h>
#include <program.h>
#include <record.h>
#include <services.h>
#include <song.h>

#include <ovctrl.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Runs one MDI child window whose strips are a fixed set of controls laid over a moving range of
// tracks. The first track and the strip count sit in window words, the pixel layout in one shared
// static, and a control is found from its track by subtracting the first track. Values go out to
// the controls through RefreshMixerStrips and UpdateMixerStrip; a moved control comes back as
// WM_COMMAND, is written into its track and sent. Scrolling only changes which tracks the same
// controls stand for. The layout has to be scaled and hTrackMixer set before controls are created
// or looked up.
constexpr UINT UM_FOLLOWMEASURE = 0x465;
constexpr WPARAM IDM_SHOWTOOLS = 553, IDM_WINDOWHELP = 901;
constexpr int MIXER_KIND = 6;
constexpr int WW_LASTMOUSE = 2;  // window word: the window that last took the mouse
constexpr int WW_FIRST = 4;  // window word: the first track shown
// Words at offsets 2, 4 and 6 are used, so the window class must reserve at least 8 extra bytes.
constexpr int WW_SHOWN = 6;  // window word: the strips shown
// One above the highest MIDI data value, 127. In a track's volume it means unset, in its channel
// that the track has none.
constexpr BYTE NONE = 128;
// These lie above the strip controls' ids, the highest of which is 1024 + 8 * 100 + 15 = 1839, so
// a label is never taken for a control.
constexpr int ID_FX1_LABEL = 1924, ID_FX2_LABEL = 1925;
constexpr int IDS_CONTROLLER_NAMES = 2000;

struct STRIPROW {
  LPCSTR szClass;
  DWORD dwStyle;
  LPCSTR szText;
  int x, y, w, h;  // vertical dialog units
  LPCSTR szLabel;
};

// The index is the MIXROW value and also the hundreds digit of the control ids, so the order here
// must match that enum. The place on the screen comes from y alone: the fader is first in the
// table but near the bottom of the strip.
constexpr STRIPROW aRows[MIX_ROWS] = {
    {"OVFaderScroll", 0x41 | WS_TABSTOP, "255", 22, 84, 13, 47, "Volume"},
    {"OVSwitch", 0xC0 | WS_GROUP | WS_TABSTOP, "16777215", 22, 65, 13, 6, "Solo"},
    {"OVSwitch", 0xC0 | WS_GROUP | WS_TABSTOP, "255", 22, 74, 13, 6, "Mute"},
    {"OVRotaryPot", WS_TABSTOP, "65535", 22, 50, 13, 13, "Pan"},
    {"OVRotaryPot", WS_TABSTOP, "65280", 22, 35, 13, 13, "Fx2"},
    {"OVRotaryPot", WS_TABSTOP, "16711680", 22, 20, 13, 13, "Fx1"},
    {"OVMeter", 0x10, "65280 255 5 4", 22, 12, 13, 5, nullptr},
    {"STATIC", SS_CENTER, "", 22, 3, 13, 8, "Trk"},
    {"STATIC", SS_LEFT, "", 22, 132, 13, 8, nullptr},
};

// The layout in pixels, made when the window is created.
struct LAYOUT {
  RECT rc[MIX_ROWS];  // left, top, width, height
  int nPitch = 0;     // a strip's width and the gap to the next
  int nCreated = 0;   // strips that fit on the screen
};
// Shared by the whole window code, so it describes a single mixer. The pitch stays 0 until
// ScaleLayout has run; SizeMixer and BackgroundMenu test for that before dividing by it.
LAYOUT stLayout;

int FirstX() { return stLayout.rc[ROW_FADER].left; }

std::int16_t First(HWND hwnd) { return static_cast<std::int16_t>(GetWindowWord(hwnd, WW_FIRST)); }
std::int16_t Shown(HWND hwnd) { return static_cast<std::int16_t>(GetWindowWord(hwnd, WW_SHOWN)); }

// The pan of the fourth strip is 1024 + 100 * 3 + 3 = 1327. ControlNotified takes the id apart
// again with / 100 and % 100, which needs fewer than 100 strips.
int ControlId(int nStrip, MIXROW eRow) { return MIXER_FIRST_ID + 100 * eRow + nStrip; }

void ScaleLayout() {
  const int nUnit = HIWORD(GetDialogBaseUnits());
  for (int r = 0; r < MIX_ROWS; ++r) {
    const STRIPROW& row = aRows[r];
    // Both directions are scaled by the character height, so a 13 by 13 pot stays square in any
    // system font. With a height of 16 the fader starts at 22 * 16 / 8 = 44 and is 26 wide, which
    // makes the pitch 30.
    stLayout.rc[r] = RECT{row.x * nUnit / 8, row.y * nUnit / 8, row.w * nUnit / 8, row.h * nUnit / 8};
  }
  stLayout.nPitch = stLayout.rc[ROW_FADER].right + 4;
}

// The labels and the track names are written in the track sheet's font, 8-point Arial.
HFONT LabelFont(HWND hwnd) {
  // Created once and kept, because a control given a font by WM_SETFONT goes on using it without
  // owning it.
  static HFONT hFont;
  if (hFont) return hFont;
  const HDC hdc = GetDC(hwnd);
  // The negative height asks for the size of the characters without internal leading. At 96 pixels
  // to the inch it is -8 * 96 / 72 = -10.
  hFont = CreateFont(-8 * GetDeviceCaps(hdc, LOGPIXELSY) / 72, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
  ReleaseDC(hwnd, hdc);
  return hFont;
}

int LabelHeight(HWND hwnd) {
  const HDC hdc = GetDC(hwnd);
  const HGDIOBJ hOld = SelectObject(hdc, LabelFont(hwnd));
  TEXTMETRIC tm;
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, hOld);
  ReleaseDC(hwnd, hdc);
  return tm.tmHeight - 1;
}

void CreateLabels(HWND hwnd) {
  const int nHeight = LabelHeight(hwnd);
  for (int r = 0; r < MIX_ROWS; ++r) {
    if (!aRows[r].szLabel) continue;
    // Only the two effect labels get an id, as UpdateMixerEffects has to find them again to rename
    // them.
    const int nId = r == ROW_FX1 ? ID_FX1_LABEL : r == ROW_FX2 ? ID_FX2_LABEL : -1;
    const HWND hLabel = CreateWindow("STATIC", aRows[r].szLabel, WS_CHILD | WS_VISIBLE | SS_LEFT, 2, stLayout.rc[r].top,
                                     FirstX() - 5, nHeight, hwnd, static_cast<HMENU>(nId), hInst, nullptr);
    SendMessage(hLabel, WM_SETFONT, LabelFont(hwnd), FALSE);
  }
}

void CreateMixerStrips(HWND hwnd) {
  CreateLabels(hwnd);
  const int nScreen = GetSystemMetrics(SM_CXSCREEN);
  stLayout.nCreated = 0;
  for (int i = 0; i < MIXER_STRIPS; ++i) {
    const int nX = FirstX() + i * stLayout.nPitch;
    // Strips that would run past the right edge of the screen are not created. On a 640-pixel
    // screen with a first x of 44 and a pitch of 30, the sixteenth starts at 494, below the limit
    // of 610, so all are made.
    if (nX >= nScreen - stLayout.nPitch) break;
    for (int r = 0; r < MIX_ROWS; ++r) {
      const RECT& rc = stLayout.rc[r];
      const HWND hControl = CreateWindow(aRows[r].szClass, aRows[r].szText, WS_CHILD | WS_VISIBLE | aRows[r].dwStyle, nX, rc.top,
                                         rc.right, rc.bottom, hwnd, static_cast<HMENU>(ControlId(i, static_cast<MIXROW>(r))), hInst,
                                         nullptr);
      if (r == ROW_NAME) SendMessage(hControl, WM_SETFONT, LabelFont(hwnd), FALSE);
      if (r == ROW_SOLO || r == ROW_MUTE) OVCSETRANGE(hControl, 0, 1, FALSE);
      // The fader, the pots and the meter take the range of a MIDI data byte. The rows after the
      // meter are plain texts and have no range.
      if (r <= ROW_METER && r != ROW_SOLO && r != ROW_MUTE) OVCSETRANGE(hControl, 0, 127, FALSE);
    }
    ++stLayout.nCreated;
  }
}

int MaxWidth() { return FirstX() + MIXER_STRIPS * stLayout.nPitch; }

// Moves the window to the top left of the MDI client area, no wider than its strips need, and
// makes it tall enough for the name row. The frame's width and height are measured as window size
// less client size, since MoveWindow takes the outer size.
void PlaceAtClientLeft(HWND hwnd) {
  RECT rcWindow, rcClient;
  GetWindowRect(hwnd, &rcWindow);
  GetClientRect(hwnd, &rcClient);
  const int nFrame = (rcWindow.right - rcWindow.left) - rcClient.right;
  const int nHeight = rcWindow.bottom - rcWindow.top;
  const int nTall = stLayout.rc[ROW_NAME].top + stLayout.rc[ROW_NAME].bottom + 4 + (nHeight - rcClient.bottom);
  MoveWindow(hwnd, 0, 0, std::min<int>(MaxWidth(), rcClient.right) + nFrame, std::max(nHeight, nTall), TRUE);
}

// The guard for every control lookup: false without a mixer window, for a track number out of
// range and for a track scrolled out of view. The created count is tested too, since the shown
// count is briefly set to the full number during creation.
bool IsShown(std::int16_t nTrack) {
  if (!hTrackMixer || nTrack < 0 || nTrack >= NUM_TRACKS) return false;
  const int nStrip = nTrack - First(hTrackMixer);
  return nStrip >= 0 && nStrip < Shown(hTrackMixer) && nStrip < stLayout.nCreated;
}

void SetName(std::int16_t nTrack) {
  char szName[6] = "";
  // Copies at most five characters into a zeroed buffer of six, so the text is always terminated:
  // "Strings high" shows as "Strin".
  std::strncpy(szName, stTracks[nTrack].szName, 5);
  SetWindowText(MixerControl(nTrack, ROW_NAME), szName);
}

void SetNumber(std::int16_t nTrack) {
  char szNumber[8];
  std::snprintf(szNumber, sizeof szNumber, "%d", nTrack + 1);
  SetWindowText(MixerControl(nTrack, ROW_NUMBER), szNumber);
}

BYTE ShownVolume(BYTE cVolume) { return cVolume == NONE ? BYTE{0} : cVolume; }

void SetValue(std::int16_t nTrack, MIXROW eRow, int nValue, BOOL bRedraw) {
  OVCSETPOS(MixerControl(nTrack, eRow), static_cast<std::int16_t>(nValue), bRedraw);
}

// ---- Moves ---------------------------------------------------------------------------------

void MixerControlChanged(std::int16_t nTrack, int nRow, WORD wValue) {
  TRACK& t = stTracks[nTrack];
  // The limit keeps the value a valid MIDI data byte. The two switches test the unlimited value
  // for zero instead.
  const BYTE cValue = static_cast<BYTE>(std::min<WORD>(wValue, 127));
  switch (nRow) {
    case ROW_FADER:
      t.cVolume = cValue;
      SendTrackVolume(nTrack, cValue);
      SetValue(nTrack, ROW_METER, cValue, TRUE);
      break;
    case ROW_SOLO: t.bSolo = wValue ? 1 : 0; break;
    // The switch shows mute while the track holds play, so the sense is reversed here and again
    // wherever the switch is set.
    case ROW_MUTE: t.bPlay = wValue ? 0 : 1; break;
    case ROW_PAN:
      t.cPan = cValue;
      SendTrackPan(nTrack, cValue);
      break;
    case ROW_FX2:
      t.cFx2 = cValue;
      SendTrackEffect(nTrack, cValue, 2);
      break;
    case ROW_FX1:
      t.cFx1 = cValue;
      SendTrackEffect(nTrack, cValue, 1);
      break;
    default: return;
  }
  // The track sheet shows the same settings, so it is told which track changed. An unknown row has
  // returned before this.
  if (hTrackSheet) SendMessage(hTrackSheet, UM_TRACKSETTINGS, 1, nTrack);
}

void ControlNotified(HWND hwnd, WORD wId, LPARAM lParam) {
  const int nOffset = wId - MIXER_FIRST_ID;
  // The id gives the strip, and the first shown track turns it into a track. With track 10 first,
  // id 1327 has offset 303: row 3, strip 3, track 13.
  const auto nTrack = static_cast<std::int16_t>(First(hwnd) + nOffset % 100);
  if (nTrack >= NUM_TRACKS) return;
  // The high word carries the mouse message. The right button opens the menu and must return here,
  // or its low word would be taken as a new value.
  if (HIWORD(lParam) == WM_RBUTTONDOWN) {
    POINT pt;
    GetCursorPos(&pt);
    ShowMixerTrackMenu(hwnd, nTrack, pt);
    return;
  }
  MixerControlChanged(nTrack, nOffset / 100, LOWORD(lParam));
}

// The right button on the background: the strip under the mouse, or the nearest one.
void BackgroundMenu(HWND hwnd, LPARAM lParam) {
  POINT pt{static_cast<INT16>(LOWORD(lParam)), static_cast<INT16>(HIWORD(lParam))};
  // With a first x of 44 and a pitch of 30, a click at 196 gives 152 / 30 = strip 5. Clicks left
  // of the strips are raised to 0, and the next line holds those far right to the last track.
  const int nStrip = stLayout.nPitch ? std::max(pt.x - FirstX(), 0) / stLayout.nPitch : 0;
  const auto nTrack = static_cast<std::int16_t>(std::min(First(hwnd) + nStrip, NUM_TRACKS - 1));
  ClientToScreen(hwnd, &pt);
  ShowMixerTrackMenu(hwnd, nTrack, pt);
}

// Show Tools: the menu at the window's centre for the first selected track (the first shown
// when none is).
void CentreMenu(HWND hwnd) {
  std::int16_t nTrack = First(hwnd);
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t)
    if (stSelected[t]) {
      nTrack = t;
      break;
    }
  RECT rc;
  // Window rectangles are in screen coordinates, as the pop-up menu needs, so no conversion
  // follows.
  GetWindowRect(hwnd, &rc);
  ShowMixerTrackMenu(hwnd, nTrack, POINT{(rc.left + rc.right) / 2, (rc.top + rc.bottom) / 2});
}

// ---- Size, paint, scroll -------------------------------------------------------------------

void SetScrollToFirst(HWND hwnd) {
  // The highest position is the one that puts the last track in the last strip: 64 tracks with 16
  // strips shown scroll from 0 to 48.
  const int nMax = NUM_TRACKS - Shown(hwnd);
  SetScrollRange(hwnd, SB_HORZ, 0, std::max(nMax, 0), FALSE);
  SetScrollPos(hwnd, SB_HORZ, First(hwnd), TRUE);
}

// Works out how many whole strips fit, then trims the window to exactly that width. A client width
// of 360 with a first x of 44 and a pitch of 30 holds 316 / 30 = 10 strips and is cut to 344.
// Minimized and maximized windows keep their strip count.
void SizeMixer(HWND hwnd, WPARAM wType, int nWidth) {
  if (wType == SIZE_MINIMIZED || wType == SIZE_MAXIMIZED || nWidth <= FirstX() || !stLayout.nPitch) return;
  const int nStrips = std::min((nWidth - FirstX()) / stLayout.nPitch, std::min(MIXER_STRIPS, stLayout.nCreated));
  SetWindowWord(hwnd, WW_SHOWN, static_cast<WORD>(std::max(nStrips, 1)));
  // The shown count must already be stored, since it sets the limit: with 10 strips the first
  // track can be 54 at most.
  SetWindowWord(hwnd, WW_FIRST, static_cast<WORD>(std::min<int>(First(hwnd), NUM_TRACKS - Shown(hwnd))));
  SetScrollToFirst(hwnd);
  const int nWhole = FirstX() + Shown(hwnd) * stLayout.nPitch;
  if (nWidth != nWhole) {
    RECT rcWindow;
    GetWindowRect(hwnd, &rcWindow);
    RECT rcClient;
    GetClientRect(hwnd, &rcClient);
    // This brings another WM_SIZE, which calls SizeMixer again. That call finds the width already
    // whole and stops there.
    SetWindowPos(hwnd, 0, 0, 0, (rcWindow.right - rcWindow.left) - rcClient.right + nWhole, rcWindow.bottom - rcWindow.top,
                 SWP_NOMOVE | SWP_NOZORDER);
  }
}

void PaintMixer(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  RECT rcClient;
  GetClientRect(hwnd, &rcClient);
  const HPEN hShadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  const HPEN hLight = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  const HGDIOBJ hOld = SelectObject(hdc, hShadow);
  // One line more than there are strips, to close the last one on its right. Each is a shadow line
  // with a highlight beside it, drawn in the 4-pixel gap between strips.
  for (int k = 0; k <= MIXER_STRIPS; ++k) {
    const int nX = FirstX() - 3 + k * stLayout.nPitch;
    if (nX >= rcClient.right) break;
    SelectObject(hdc, hShadow);
    MoveTo(hdc, nX, 0);
    LineTo(hdc, nX, rcClient.bottom);
    SelectObject(hdc, hLight);
    MoveTo(hdc, nX + 1, 0);
    LineTo(hdc, nX + 1, rcClient.bottom);
  }
  // The old pen goes back first, because a pen still selected into a device context must not be
  // deleted.
  SelectObject(hdc, hOld);
  DeleteObject(hShadow);
  DeleteObject(hLight);
  EndPaint(hwnd, &ps);
}

// The strips' pixels move by one pitch and the strip that comes into view is painted; the
// repaint sets every control to its new track without drawing it again.
void ScrollMixerOneStrip(HWND hwnd, int nDelta) {
  RECT rcClient;
  GetClientRect(hwnd, &rcClient);
  const RECT rcStrips{FirstX() - 3, 0, FirstX() - 3 + Shown(hwnd) * stLayout.nPitch, rcClient.bottom};
  // Given a rectangle, ScrollWindow moves pixels but not child windows, so the controls stay in
  // place and only their pictures shift. The uncovered strip becomes invalid, and the WM_PAINT
  // that follows gives the controls their new tracks.
  ScrollWindow(hwnd, -nDelta * stLayout.nPitch, 0, &rcStrips, &rcStrips);
}

void ScrollMixer(HWND hwnd, WORD wCode, int nThumb) {
  const int nMax = NUM_TRACKS - Shown(hwnd);
  int nFirst = First(hwnd);
  switch (wCode) {
    case SB_LINELEFT: --nFirst; break;
    case SB_LINERIGHT: ++nFirst; break;
    case SB_PAGELEFT: nFirst -= Shown(hwnd); break;
    case SB_PAGERIGHT: nFirst += Shown(hwnd); break;
    case SB_THUMBPOSITION: nFirst = nThumb; break;
    // Other codes, such as those sent while the thumb is dragged, are ignored, so the strips jump
    // only when it is released.
    default: return;
  }
  nFirst = std::clamp(nFirst, 0, std::max(nMax, 0));
  if (nFirst == First(hwnd)) return;
  const int nDelta = nFirst - First(hwnd);
  // Stored before any refresh, because MixerControl uses it to find a track's strip. The delta is
  // taken first, while the old value can still be read.
  SetWindowWord(hwnd, WW_FIRST, static_cast<WORD>(nFirst));
  SetScrollPos(hwnd, SB_HORZ, nFirst, TRUE);
  if (wCode == SB_LINELEFT || wCode == SB_LINERIGHT) return ScrollMixerOneStrip(hwnd, nDelta);
  RefreshMixerStrips(First(hwnd), static_cast<std::int16_t>(First(hwnd) + Shown(hwnd)), TRUE);
  if (!bRecording) SetInputRouting();
}

// The order matters. The handle and the layout come first, as the later steps use them; the shown
// count is corrected once the strips exist; the values are set last, when there are controls to
// take them.
void CreateMixer(HWND hwnd) {
  hTrackMixer = hwnd;
  ScaleLayout();
  SetWindowWord(hwnd, WW_FIRST, 0);
  SetWindowWord(hwnd, WW_SHOWN, MIXER_STRIPS);
  CreateMixerStrips(hwnd);
  SetWindowWord(hwnd, WW_SHOWN, static_cast<WORD>(stLayout.nCreated));
  SetScrollToFirst(hwnd);
  PlaceAtClientLeft(hwnd);
  LoadMixerTrackMenu();
  UpdateMixerEffects();
  RefreshMixerStrips(0, MIXER_STRIPS, FALSE);
}

}  // namespace

// Returns 0 for a track that is not in view, so a caller must not assume that a valid track number
// has a control.
HWND MixerControl(std::int16_t nTrack, MIXROW eRow) {
  if (!IsShown(nTrack)) return 0;
  return GetDlgItem(hTrackMixer, ControlId(nTrack - First(hTrackMixer), eRow));
}

// Sets the strips of the tracks from nFrom up to but not including nTo, skipping those out of
// view. With bRedraw off the new positions are set without asking the controls to draw, as
// WM_PAINT needs.
void RefreshMixerStrips(std::int16_t nFrom, std::int16_t nTo, BOOL bRedraw) {
  // With both flags on, volume, pan and effects come from the chased moves instead of the track's
  // own settings. Solo and mute are read from the track in either case.
  const bool bChased = stSongHdr.bMixRecord && stSongHdr.bMixPlayMoves;
  for (std::int16_t t = nFrom; t < std::min<std::int16_t>(nTo, NUM_TRACKS); ++t) {
    if (!IsShown(t)) continue;
    UpdateMixerStrip(t, 7);
    SetNumber(t);
    SetName(t);
    const TRACK& k = stTracks[t];
    const MIXERMOVES& m = stMixerMoves[t];
    const BYTE cVolume = bChased ? m.cVolume : ShownVolume(k.cVolume);
    SetValue(t, ROW_SOLO, k.bSolo ? 1 : 0, bRedraw);
    SetValue(t, ROW_MUTE, k.bPlay ? 0 : 1, bRedraw);
    SetValue(t, ROW_FADER, cVolume, bRedraw);
    SetValue(t, ROW_METER, cVolume, bRedraw);
    SetValue(t, ROW_PAN, bChased ? m.cPan : k.cPan, bRedraw);
    SetValue(t, ROW_FX1, bChased ? m.cFx1 : k.cFx1, bRedraw);
    SetValue(t, ROW_FX2, bChased ? m.cFx2 : k.cFx2, bRedraw);
  }
}

// Brings one setting of a track to its strip, chosen by nCode, and ignores codes that have no
// control here. The values are the track's own, not the chased ones.
void UpdateMixerStrip(std::int16_t nTrack, std::int16_t nCode) {
  if (!IsShown(nTrack)) return;
  const TRACK& t = stTracks[nTrack];
  switch (nCode) {
    case 0: SetName(nTrack); break;
    case 2: SetValue(nTrack, ROW_SOLO, t.bSolo ? 1 : 0, TRUE); break;
    case 3: SetValue(nTrack, ROW_MUTE, t.bPlay ? 0 : 1, TRUE); break;
    case 7:
      // A track without a channel has nowhere to send these, so they are disabled. Solo and mute
      // stay usable.
      for (MIXROW eRow : {ROW_FADER, ROW_METER, ROW_PAN, ROW_FX1, ROW_FX2}) {
        const HWND hControl = MixerControl(nTrack, eRow);
        const BOOL bEnable = t.cChan != NONE;
        // Each WM_PAINT comes through here by way of RefreshMixerStrips, so a control is touched
        // only when its state really changes.
        if ((IsWindowEnabled(hControl) != 0) != (bEnable != 0)) EnableWindow(hControl, bEnable);
      }
      break;
    case 11:
      SetValue(nTrack, ROW_FADER, ShownVolume(t.cVolume), TRUE);
      SetValue(nTrack, ROW_METER, ShownVolume(t.cVolume), TRUE);
      break;
    case 12: SetValue(nTrack, ROW_PAN, t.cPan, TRUE); break;
    case 98: SetValue(nTrack, ROW_FX1, t.cFx1, TRUE); break;
    case 99: SetValue(nTrack, ROW_FX2, t.cFx2, TRUE); break;
    default: break;
  }
}

void UpdateMixerEffects() {
  if (!hTrackMixer) return;
  for (auto [nLabel, cController] : {std::pair{ID_FX1_LABEL, stSongHdr.cFx1Ctrl}, std::pair{ID_FX2_LABEL, stSongHdr.cFx2Ctrl}}) {
    // Room for 14 characters. "91. Reverb Depth" loads as "91. Reverb Dep", and the text after the
    // first blank, "Reverb Dep", becomes the label. A name without a blank is shown whole.
    char szText[15] = "";
    LoadString(hInst, IDS_CONTROLLER_NAMES + cController, szText, sizeof szText);
    const char* lpBlank = std::strchr(szText, ' ');
    SetDlgItemText(hTrackMixer, nLabel, lpBlank ? lpBlank + 1 : szText);
  }
  const std::int16_t nFirst = First(hTrackMixer);
  for (std::int16_t t = nFirst; t < nFirst + MIXER_STRIPS && t < NUM_TRACKS; ++t) {
    if (!IsShown(t)) continue;
    SetValue(t, ROW_FX1, stTracks[t].cFx1, TRUE);
    SetValue(t, ROW_FX2, stTracks[t].cFx2, TRUE);
    UpdateMixerStrip(t, 7);
  }
}

LRESULT MIXERWNDPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: CreateMixer(hwnd); return 0;
    case WM_DESTROY:
      // Cleared so that IsShown and UpdateMixerEffects stop using a window that is gone.
      if (hTrackMixer == hwnd) hTrackMixer = 0;
      return 0;
    case WM_SIZE: SizeMixer(hwnd, wParam, LOWORD(lParam)); break;
    case WM_PAINT:
      // The controls are set before painting because a line scroll leaves them on their old tracks
      // and relies on this step to move them on.
      RefreshMixerStrips(First(hwnd), static_cast<std::int16_t>(First(hwnd) + Shown(hwnd)), FALSE);
      PaintMixer(hwnd);
      return 0;
    case WM_HSCROLL: ScrollMixer(hwnd, static_cast<WORD>(wParam), LOWORD(lParam)); return 0;
    case WM_COMMAND:
      // Covers the rows before the meter, ids 1024 to 1623, which are the ones the user can move.
      // Any other command is offered to the track menu.
      if (wParam >= MIXER_FIRST_ID && wParam < MIXER_FIRST_ID + 100 * ROW_METER) ControlNotified(hwnd, static_cast<WORD>(wParam), lParam);
      else MixerTrackCommand(hwnd, wParam);
      return 0;
    case WM_RBUTTONDOWN: BackgroundMenu(hwnd, lParam); return 0;
    // Closing only minimizes the mixer, so its window and controls live on.
    case WM_CLOSE: SendMessage(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0); return 0;
    case WM_MDIACTIVATE:
      FollowMdiActivation(hwnd, WW_LASTMOUSE, wParam, lParam);
      // In the 16-bit form of this message wParam is nonzero when the window is being activated.
      if (wParam) {
        bPatternWindowActive = 0;
        if (!bPatternMode) SetInputRouting();
      }
      break;
    case WM_MOUSEACTIVATE:
      // The click that only brings the mixer forward is eaten, so it cannot move a fader under the
      // mouse.
      if (ActivateOnly(hwnd, WW_LASTMOUSE, lParam)) return MA_ACTIVATEANDEAT;
      break;
    case WM_SETCURSOR: MarkMouseReady(hwnd, WW_LASTMOUSE); break;
    case WM_CTLCOLOR: return OVCLDEFDLGPROC(hwnd, message, wParam, lParam);  // texts on the button face
    case UM_QUERYKIND: return MIXER_KIND;
    case UM_FOLLOWMEASURE: return 0;
    case UM_SONGCHANGED:
    case UM_TRACKSETTINGS: RefreshMixerStrips(First(hwnd), static_cast<std::int16_t>(First(hwnd) + Shown(hwnd)), TRUE); return 0;
    // A range of one track. If that track is scrolled out of view nothing happens, and its strip
    // is set when it is next shown.
    case UM_TRACKEDITED: RefreshMixerStrips(static_cast<std::int16_t>(wParam), static_cast<std::int16_t>(wParam + 1), TRUE); return 0;
    case UM_COMMAND:
      if (wParam == IDM_WINDOWHELP) WinHelp(hFrameWnd, stProgramInfo.szHelpFile, HELP_KEY, reinterpret_cast<LPARAM>("mixer window"));
      if (wParam == IDM_SHOWTOOLS) CentreMenu(hwnd);
      return 0;
    default: break;
  }
  return OVCLDEFMDICHILDPROC(hwnd, message, wParam, lParam);
}
