// Small drawing helpers shared by the painters.
#pragma once

#include <win16/gdi.h>
#include <win16/user.h>

namespace ovctrl {

inline void Line(HDC hdc, int x1, int y1, int x2, int y2) {
  MoveTo(hdc, x1, y1);
  LineTo(hdc, x2, y2);
}

// BeginPaint and EndPaint for one WM_PAINT; the DC's objects are restored at the end.
class PaintScope {
 public:
  explicit PaintScope(HWND wnd) : hWnd(wnd), hDC(BeginPaint(wnd, &stPaint)), nSaved(SaveDC(hDC)) {}
  ~PaintScope() {
    RestoreDC(hDC, nSaved);
    EndPaint(hWnd, &stPaint);
  }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC Dc() const { return hDC; }

 private:
  HWND hWnd;
  PAINTSTRUCT stPaint{};
  HDC hDC;
  int nSaved;
};

// A brush or pen made for one paint, deleted when the paint ends.
class OwnedObject {
 public:
  explicit OwnedObject(HGDIOBJ object) : hObject(object) {}
  ~OwnedObject() {
    if (hObject != 0) DeleteObject(hObject);
  }
  OwnedObject(const OwnedObject&) = delete;
  OwnedObject& operator=(const OwnedObject&) = delete;
  HGDIOBJ Get() const { return hObject; }

 private:
  HGDIOBJ hObject;
};

inline RECT ClientRect(HWND wnd) {
  RECT rc{};
  GetClientRect(wnd, &rc);
  return rc;
}

inline bool IsDisabled(HWND wnd) { return (GetWindowLong(wnd, GWL_STYLE) & WS_DISABLED) != 0; }
inline WORD StyleBits(HWND wnd) { return LOWORD(GetWindowLong(wnd, GWL_STYLE)); }

}  // namespace ovctrl
