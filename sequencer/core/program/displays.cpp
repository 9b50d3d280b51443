// The tool bar's displays: the digital position display and the meter, each class with one
// font shared by its windows, and the texts that the frame and playback put on the tool bar.
#include "mdichild.h"
#include "timeconv.h"
#include "tivrel.h"
#include "toolbar_ids.h"

#include <msgbox.h>

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/user.h>

#include <cstring>

namespace {

constexpr int IDS_CANTLOADFONT = 1016;    // "Can't Load Font"
constexpr int IDS_CANTCREATEFONT = 1017;  // "Can't Create Font"
constexpr UINT WM_FONTCHANGE = 0x001D;
constexpr int DISPLAY_TEXT_SIZE = 41;  // a display shows up to 40 characters
constexpr int METER_BITMAP = 0;        // the meter's extra bytes: the handle of its bitmap

// The font of a display class: made for the first window of the class, and deleted with the
// font file's registration only when the last window of the class goes, since every window of
// the class paints with it.
class ClassFont {
 public:
  ClassFont(LPCSTR szFile, LPCSTR szFace) : szFile_(szFile), szFace_(szFace) {}

  void Attach(int nHeight) {
    if (nWindows_++ > 0) return;
    if (!AddFontResource(szFile_)) {
      ErrorBox(IDS_CANTLOADFONT);
      return;
    }
    bAdded_ = true;
    AnnounceFontChange();
    LOGFONT lf{};
    lf.lfHeight = static_cast<std::int16_t>(nHeight);
    std::strncpy(lf.lfFaceName, szFace_, sizeof lf.lfFaceName - 1);
    hFont_ = CreateFontIndirect(&lf);
    if (!hFont_) ErrorBox(IDS_CANTCREATEFONT);
  }
  void Detach() {
    if (nWindows_ == 0 || --nWindows_ > 0) return;
    if (hFont_) DeleteObject(hFont_);
    hFont_ = 0;
    if (bAdded_) RemoveFontResource(szFile_);
    bAdded_ = false;
  }
  // The class font, or the tool bar's while there is none.
  HFONT For(HWND hwnd) const {
    return hFont_ ? hFont_ : static_cast<HFONT>(SendMessage(GetParent(hwnd), WM_GETFONT, 0, 0));
  }

 private:
  static void AnnounceFontChange() {
    for (HWND hTop = GetTopWindow(0); hTop; hTop = GetWindow(hTop, GW_HWNDNEXT))
      SendMessage(hTop, WM_FONTCHANGE, 0, 0);
  }

  LPCSTR szFile_;
  LPCSTR szFace_;
  int nWindows_ = 0;
  bool bAdded_ = false;
  HFONT hFont_ = 0;
};

ClassFont stDigitFont("OVDigit.FON", "RUVirodad");
ClassFont stMeterFont("OVMETER.FON", "OVMeter");

int ClientHeight(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return rc.bottom - rc.top;
}

bool LowResolutionScreen() {
  const HDC hdc = GetDC(0);
  const int nColours = GetDeviceCaps(hdc, NUMCOLORS);
  ReleaseDC(0, hdc);
  return GetSystemMetrics(SM_CYSCREEN) < 480 || nColours < 16;
}

// What both displays do alike with a new text and a change of the enabled state.
bool HandleDisplayText(HWND hwnd, UINT message) {
  if (message == WM_ENABLE) {
    InvalidateRect(hwnd, nullptr, FALSE);
    UpdateWindow(hwnd);
    return true;
  }
  if (message == WM_SETTEXT) InvalidateRect(hwnd, nullptr, TRUE);
  return false;
}

void NotifyClick(HWND hwnd) { SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), 0); }

// Green while playing, dimmer green at fast speed, red while recording, blue while recording
// outside the punch range.
COLORREF DigitColour(HWND hwnd) {
  if (!IsWindowEnabled(hwnd)) return GetSysColor(COLOR_GRAYTEXT);
  if (INFOMIDI(II_SPEED) > 1) return RGB(0, 160, 0);
  if (!bRecording) return RGB(0, 255, 0);
  if (stSongHdr.bPunch) {
    const LONG lPosition = INFOMIDI(II_TICKPOS);
    if (lPosition < stSongHdr.lPunchIn || lPosition > stSongHdr.lPunchOut) return RGB(0, 0, 255);
  }
  return RGB(255, 0, 0);
}

void PaintDigits(HWND hwnd, HDC hdc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  const HGDIOBJ hOldPen = SelectObject(hdc, GetStockObject(NULL_PEN));
  Rectangle(hdc, rc.left, rc.top, rc.right + 1, rc.bottom + 1);
  char szText[DISPLAY_TEXT_SIZE] = {};
  GetWindowText(hwnd, szText, sizeof szText);
  const HGDIOBJ hOldFont = SelectObject(hdc, stDigitFont.For(hwnd));
  SetBkMode(hdc, OPAQUE);
  SetBkColor(hdc, RGB(0, 0, 0));
  SetTextColor(hdc, DigitColour(hwnd));
  DrawText(hdc, szText, -1, &rc, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
  SelectObject(hdc, hOldFont);
  SelectObject(hdc, hOldPen);
  SelectObject(hdc, hOldBrush);
}

void PaintMeter(HWND hwnd, HDC hdc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  FillRect(hdc, &rc, hbrButtonFace);
  const HBITMAP hBitmap = GetWindowWord(hwnd, METER_BITMAP);
  BITMAP stInfo{};
  if (hBitmap && GetObject(hBitmap, sizeof stInfo, &stInfo)) {
    const HDC hMemory = CreateCompatibleDC(hdc);
    const HGDIOBJ hOld = SelectObject(hMemory, hBitmap);
    const HGDIOBJ hOldBrush = SelectObject(hdc, hbrButtonFace);
    BitBlt(hdc, (rc.right - stInfo.bmWidth) / 2, (rc.bottom - stInfo.bmHeight) / 2, stInfo.bmWidth,
           stInfo.bmHeight, hMemory, 0, 0, MERGECOPY);
    SelectObject(hdc, hOldBrush);
    SelectObject(hMemory, hOld);
    DeleteDC(hMemory);
  }
  char szText[DISPLAY_TEXT_SIZE] = {};
  GetWindowText(hwnd, szText, sizeof szText);
  const HGDIOBJ hOldFont = SelectObject(hdc, stMeterFont.For(hwnd));
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(IsWindowEnabled(hwnd) ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawText(hdc, szText, -1, &rc, DT_VCENTER | DT_CENTER);
  SelectObject(hdc, hOldFont);
}

template <void (*PAINT)(HWND, HDC)>
void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  PAINT(hwnd, hdc);
  EndPaint(hwnd, &ps);
}

void SetToolBarText(int nId, LPCSTR szText) {
  if (hToolBar) SetDlgItemText(hToolBar, nId, szText);
}

}  // namespace

extern "C" LRESULT TVRLDIGITALPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: stDigitFont.Attach(ClientHeight(hwnd) - 4); return 0;
    case WM_DESTROY: stDigitFont.Detach(); return 0;
    case WM_PAINT: Paint<PaintDigits>(hwnd); return 0;
    case WM_LBUTTONDOWN: NotifyClick(hwnd); return 0;
    default:
      if (HandleDisplayText(hwnd, message)) return 0;
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

extern "C" LRESULT TVRLMETERPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      stMeterFont.Attach(ClientHeight(hwnd) / 2);
      SetWindowWord(hwnd, METER_BITMAP, LoadBitmap(hInst, LowResolutionScreen() ? "METERBITEGA" : "METERBIT"));
      return 0;
    case WM_DESTROY: stMeterFont.Detach(); return 0;
    case WM_NCDESTROY: {
      const LRESULT lAnswer = DefWindowProc(hwnd, message, wParam, lParam);
      if (const HBITMAP hBitmap = GetWindowWord(hwnd, METER_BITMAP)) DeleteObject(hBitmap);
      return lAnswer;
    }
    case WM_PAINT: Paint<PaintMeter>(hwnd); return 0;
    case WM_LBUTTONDOWN: NotifyClick(hwnd); return 0;
    default:
      if (HandleDisplayText(hwnd, message)) return 0;
      break;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

void CheckTransportButton(int nId) {
  if (hToolBar) CheckRadioButton(hToolBar, IDC_RECORD, IDC_FASTFORWARD, nId);
}

void ShowTempo(LONG lTempo) {
  char szText[POSITION_TEXT_SIZE];
  wsprintf(szText, "Tempo\n%ld", static_cast<long>(lTempo));
  SetToolBarText(IDC_TEMPO, szText);
}

void ShowPosition(LONG lTick) {
  const MBT stPosition = SongPosition(lTick);
  char szText[POSITION_TEXT_SIZE];
  PositionText(stPosition, szText);
  SetToolBarText(bBigDisplay ? IDC_SMALLDISPLAY : IDC_BIGDISPLAY, szText);
  DWORD dwMs = static_cast<DWORD>(INFOMIDI(II_MSECPOS));
  if (bAbsoluteSmpte) dwMs += static_cast<DWORD>(INFOMIDI(II_MTCBASE));
  const auto nRate = static_cast<std::int16_t>(nSyncMode == 2 ? INFOMIDI(II_FRAMERATE) : 30);
  TimeCodeText(dwMs, nRate, szText);
  SetToolBarText(bBigDisplay ? IDC_BIGDISPLAY : IDC_SMALLDISPLAY, szText);
  if (stSongHdr.bFollow)
    SendToChildren(hTrackSheet, FollowMessage(stPosition.nMeasure), static_cast<WPARAM>(stPosition.nMeasure), lTick);
}

void ShowBeatCount() {
  char szText[POSITION_TEXT_SIZE];
  BeatCountText(INFOMIDI(II_TICKPOS), stSongHdr.nBeatUnit, szText);
  SetToolBarText(IDC_BIGDISPLAY, szText);
  if (hToolBar) UpdateWindow(GetDlgItem(hToolBar, IDC_BIGDISPLAY));
}

// A beat unit of 0 keeps the fill-ahead window playback already has.
void ShowMeter() {
  char szText[POSITION_TEXT_SIZE];
  MeterText(nMeterBeats, nMeterUnit, szText);
  SetToolBarText(IDC_METER, szText);
  if (IsUsableMeter(1, nMeterUnit, 1)) lFillWindow = FillAheadTicks(nFillSeconds, nMeterUnit, INFOMIDI(II_TEMPO));
}
