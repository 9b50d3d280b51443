// The start-up panel HELLODIAL: shown while the first-open set-up runs, with its progress in
// controls 200 and 100.
#include "manager.h"

#include <win16/dialog.h>
#include <win16/gdi.h>

namespace {

// Keeps a modeless dialog on screen while its caller works: one call opens it, another changes its
// two texts, a last one closes it. Between them the dialog procedure answers Windows and redraws
// both pictures on WM_PAINT. A null handle is accepted by the progress and close calls, so a
// failed creation needs no special path.
constexpr int ID_LOGO_FRAME = 300;
constexpr int ID_NAME_FRAME = 103;
constexpr UINT PANEL_TIMER = 1;

// The pictures are drawn with GDI: the logo as rings, the name as the word in the frame.
void PaintLogo(HDC hdc, const RECT& rcFrame) {
  const int nCx = (rcFrame.left + rcFrame.right) / 2, nCy = (rcFrame.top + rcFrame.bottom) / 2;
  const COLORREF acRings[] = {RGB(0, 0, 128), RGB(0, 128, 192), RGB(255, 255, 255), RGB(192, 0, 0)};
  // The radius shrinks by a third for each ring in whole numbers: a frame 60 wide gives 24, 16, 10
  // and 6. The largest is drawn first, as each disc covers the middle of the last.
  int nRadius = (rcFrame.right - rcFrame.left) / 2 - 6;
  for (COLORREF cRing : acRings) {
    const HBRUSH hBrush = CreateSolidBrush(cRing);
    const HGDIOBJ hOld = SelectObject(hdc, hBrush);
    Ellipse(hdc, nCx - nRadius, nCy - nRadius, nCx + nRadius, nCy + nRadius);
    // GDI must not delete a brush that is still selected, so the old one goes back first.
    SelectObject(hdc, hOld);
    DeleteObject(hBrush);
    nRadius = nRadius * 2 / 3;
  }
}

void PaintName(HDC hdc, const RECT& rcFrame) {
  RECT rcText = rcFrame;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, RGB(0, 0, 128));
  DrawText(hdc, "LINKORA", -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

// Each picture goes centred into the client area of its frame control.
void PaintInFrame(HWND hPanel, int nId, void (*lpfnPaint)(HDC, const RECT&)) {
  const HWND hFrame = GetDlgItem(hPanel, nId);
  if (!hFrame) return;
  RECT rcFrame;
  GetClientRect(hFrame, &rcFrame);
  const HDC hdc = GetDC(hFrame);
  lpfnPaint(hdc, rcFrame);
  ReleaseDC(hFrame, hdc);
}

void PaintPanel(HWND hPanel) {
  PAINTSTRUCT stPaint;
  // This pair only validates the panel; without it Windows would keep sending WM_PAINT.
  BeginPaint(hPanel, &stPaint);
  EndPaint(hPanel, &stPaint);
  PaintInFrame(hPanel, ID_LOGO_FRAME, PaintLogo);
  PaintInFrame(hPanel, ID_NAME_FRAME, PaintName);
}

}  // namespace

HINSTANCE hManagerInst;

extern "C" BOOL CRDLGFUNC(HWND hPanel, UINT wMsg, WPARAM wParam, LPARAM) {
  switch (wMsg) {
    case WM_INITDIALOG:
    case WM_DESTROY:
      return TRUE;
    case WM_PAINT:
      PaintPanel(hPanel);
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hPanel);
      return TRUE;
    case WM_TIMER:
      if (wParam != PANEL_TIMER) return FALSE;
      KillTimer(hPanel, PANEL_TIMER);
      SendMessage(hPanel, WM_CLOSE, 0, 0);
      return TRUE;
    default:
      return FALSE;
  }
}

HWND OpenStartupPanel(HWND hOwner) { return CreateDialog(hManagerInst, "HELLODIAL", hOwner, CRDLGFUNC); }

void ShowPanelProgress(HWND hPanel, const char* lpStep, const char* lpDetail) {
  if (!hPanel) return;
  if (lpStep) SetDlgItemText(hPanel, PANEL_STEP, lpStep);
  if (lpDetail) SetDlgItemText(hPanel, PANEL_DETAIL, lpDetail);
  UpdateWindow(hPanel);
}

void CloseStartupPanel(HWND hPanel, HWND hOwner) {
  // The owner is enabled before the panel goes, because Windows cannot activate a disabled window
  // and would pick another one.
  EnableWindow(hOwner, TRUE);
  if (hPanel) SendMessage(hPanel, WM_CLOSE, 0, 0);
  SetFocus(hOwner);
}
