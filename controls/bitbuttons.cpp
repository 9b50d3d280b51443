// The bitmap button and the drawn check/radio button.
#include "draw.h"
#include "editor.h"
#include "library.h"
#include "procs.h"
#include "values.h"

#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/resource.h>

#include <cstring>

using namespace ovctrl;

namespace {

// Offsets into the window's extra bytes. Each holds one word, so they lie two bytes apart: the
// state word, then the handles of the three pictures, where 0 means that there is no such picture.
constexpr int STATE = 2;
constexpr int PIC_PRESSED = 4;
constexpr int PIC_UP = 6;
constexpr int PIC_FOCUS = 8;

// ST_PRESSED is set by the space key or, on a push button, by BM_SETCHECK and BM_SETSTATE;
// ST_TRACKING is set by the mouse. ST_OUTSIDE counts only while one of them holds, and the button
// is then drawn as if released.
constexpr WORD ST_FOCUS = 0x0002;
constexpr WORD ST_PRESSED = 0x0004;
constexpr WORD ST_TRACKING = 0x0008;
constexpr WORD ST_OUTSIDE = 0x0010;
constexpr WORD ST_RADIO = 0x0020;
constexpr WORD ST_CHECKED = 0x0040;
constexpr WORD ST_AUTO = 0x0080;
constexpr WORD ST_PUSH = 0x0100;
constexpr WORD ST_DEFPUSH = 0x0200;
constexpr WORD ST_SPLASH = 0x0400;
// Set when the button's own picture was not found and a fallback stands in for it; the caption is
// then drawn over the picture.
constexpr WORD ST_NOUP = 0x0800;
// The bits that follow from the window style. BM_SETSTYLE exchanges only these, so focus, check
// and ST_NOUP outlive a change of type.
constexpr WORD ST_TYPEBITS = ST_RADIO | ST_AUTO | ST_PUSH | ST_DEFPUSH | ST_SPLASH;

constexpr UINT BM_GETCHECK = 0x400;
constexpr UINT BM_SETCHECK = 0x401;
constexpr UINT BM_GETSTATE = 0x402;
constexpr UINT BM_SETSTATE = 0x403;
constexpr UINT BM_SETSTYLE = 0x404;

constexpr DWORD ROP_STIPPLE = 0x00A803A9;  // destination AND (pattern OR source)

WORD State(HWND wnd) { return GetWindowWord(wnd, STATE); }

// Compares the whole low word of the style, not single bits: 9 gives ST_AUTO and ST_RADIO, 3 gives
// ST_AUTO alone, and a value not listed, such as 2, gives no type bit.
WORD BitmapTypeBits(WORD type) {
  WORD bits = 0;
  if (type == 3 || type == 9) bits |= ST_AUTO;
  if (type == 4 || type == 9) bits |= ST_RADIO;
  if (type == 0x8000) bits |= ST_SPLASH;
  if (type == 0) bits |= ST_PUSH;
  if (type == 1) bits |= ST_DEFPUSH;
  return bits;
}

// Tests bits, unlike the bitmap button: 4 and 9 are radio buttons, while 3 and a lone 8 are check
// boxes.
bool CheckTypeIsRadio(WORD type) { return (type & 4) || ((type & 1) && (type & 8)); }
WORD CheckTypeBits(WORD type) {
  WORD bits = 0;
  if ((type & 1) || (type & 8)) bits |= ST_AUTO;
  if (CheckTypeIsRadio(type)) bits |= ST_RADIO;
  return bits;
}

// Both classes share the painting and message code, so the class name decides which of the two a
// window is. The comparison ignores case.
bool IsBitmapClass(HWND wnd) {
  char name[24] = {};
  GetClassName(wnd, name, sizeof name);
  return lstrcmpi(name, "OVBitRadioButton") == 0;
}

// ---- Painting --------------------------------------------------------------------------------
HBRUSH ParentBrush(HWND wnd, HDC hdc, WPARAM type) {
  // The parent picks the background through WM_CTLCOLOR and may also set colours in the DC while
  // it answers. The brush is not the button's to delete.
  const auto brush = static_cast<HBRUSH>(SendMessage(GetParent(wnd), WM_CTLCOLOR, hdc, MAKELONG(wnd, type)));
  return brush != 0 ? brush : GetSysColorBrush(COLOR_BTNFACE);
}

HBRUSH StippleBrush() { return Shared().hbrStipple; }

// The strips lie inside the rectangle, since right and bottom are exclusive: with right 62 and
// width 1 the last strip covers column 62 - 1 = 61.
void FrameEdges(HDC hdc, const RECT& rc, HBRUSH brush, int width) {
  const RECT edges[4] = {{rc.left, rc.top, rc.right, rc.top + width},
                         {rc.left, rc.bottom - width, rc.right, rc.bottom},
                         {rc.left, rc.top, rc.left + width, rc.bottom},
                         {rc.right - width, rc.top, rc.right, rc.bottom}};
  for (const RECT& edge : edges) FillRect(hdc, &edge, brush);
}

// The picture starts at 1,1 so that a frame of one pixel stays free around it; LoadPictures makes
// the window two pixels larger than the picture to match.
void DrawPicture(HWND wnd, HDC hdc, HBITMAP picture) {
  BITMAP info{};
  if (picture == 0 || GetObject(picture, sizeof info, &info) == 0) return;
  const HDC memory = CreateCompatibleDC(hdc);
  const HGDIOBJ old = SelectObject(memory, picture);
  if (IsDisabled(wnd)) {
    const RECT area{1, 1, 1 + info.bmWidth, 1 + info.bmHeight};
    const OwnedObject grey(CreateSolidBrush(0xC0C0C0));
    // The stipple operation ANDs into what is already there, so the grey must come first. It stays
    // where the stipple or the picture has its bits set, and dark parts of the picture show only
    // through the gaps of the stipple.
    FillRect(hdc, &area, static_cast<HBRUSH>(grey.Get()));
    const HGDIOBJ oldBrush = SelectObject(hdc, StippleBrush());
    BitBlt(hdc, 1, 1, info.bmWidth, info.bmHeight, memory, 0, 0, ROP_STIPPLE);
    SelectObject(hdc, oldBrush);
  } else {
    BitBlt(hdc, 1, 1, info.bmWidth, info.bmHeight, memory, 0, 0, SRCCOPY);
  }
  // The picture is taken out of the memory DC before that is deleted. It still belongs to the
  // window, which deletes it in DeletePictures.
  SelectObject(memory, old);
  DeleteDC(memory);
}

// First chooses one of the three pictures from the state, then draws it, inverts it if need be,
// adds the caption and last the frame, so that the frame is never covered.
void PaintBitmapButton(HWND wnd, HDC hdc) {
  const WORD st = State(wnd);
  const bool push = st & (ST_PUSH | ST_DEFPUSH);
  const bool inside = !(st & ST_OUTSIDE);
  const HBITMAP up = GetWindowWord(wnd, PIC_UP);
  const HBITMAP pressed = GetWindowWord(wnd, PIC_PRESSED);
  const HBITMAP focus = GetWindowWord(wnd, PIC_FOCUS);
  bool wantPressed = false;
  HBITMAP picture = up;
  if (st & ST_SPLASH) {
    picture = up;
  } else if (push) {
    // A push button looks pressed only while it is held or checked and the mouse has not left it.
    // The focus picture comes second, so a held button with the focus still shows the press.
    if ((st & (ST_PRESSED | ST_TRACKING | ST_CHECKED)) && inside) wantPressed = true;
    else if ((st & ST_FOCUS) && focus != 0) picture = focus;
  } else {
    wantPressed = st & ST_CHECKED;
  }
  // Without a pressed picture the up picture is drawn and the whole client area inverted instead.
  const bool invert = wantPressed && pressed == 0;
  if (wantPressed && pressed != 0) picture = pressed;
  DrawPicture(wnd, hdc, picture);
  const RECT rc = ClientRect(wnd);
  if (invert) InvertRect(hdc, &rc);
  const HBRUSH btnBrush = ParentBrush(wnd, hdc, CTLCOLOR_BTN);
  if (st & ST_NOUP) {
    char caption[127] = {};
    GetWindowText(wnd, caption, sizeof caption);
    const HGDIOBJ oldBrush = SelectObject(hdc, btnBrush);
    SetBkMode(hdc, TRANSPARENT);
    RECT text = rc;
    DrawText(hdc, caption, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_CENTER);
    SelectObject(hdc, oldBrush);
  }
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  // The first case that fits wins. A push button with a focus picture shows the focus there and
  // keeps the frame for the default mark; others get a black frame when held and a stippled one
  // with the focus. The last case paints the outer pixel in the parent's colour to remove an older
  // frame; the inner pixel of a stippled one is covered by the picture.
  if (push && focus != 0) FrameEdges(hdc, rc, (st & ST_DEFPUSH) ? black : btnBrush, 1);
  else if ((st & (ST_PRESSED | ST_TRACKING)) && inside) FrameEdges(hdc, rc, black, 1);
  else if (st & ST_FOCUS) FrameEdges(hdc, rc, StippleBrush(), 2);
  else FrameEdges(hdc, rc, btnBrush, 1);
}

// Swapping the two pens when checked turns a raised shape into a sunken one. The last pen stays
// selected, which the caller undoes with RestoreDC.
void Bevel(HDC hdc, bool checked, std::initializer_list<POINT> lightPart, std::initializer_list<POINT> darkPart) {
  const HPEN light = Shared().hpenHighlight, dark = Shared().hpenShadow;
  SelectObject(hdc, checked ? dark : light);
  Polyline(hdc, lightPart.begin(), static_cast<int>(lightPart.size()));
  SelectObject(hdc, checked ? light : dark);
  Polyline(hdc, darkPart.begin(), static_cast<int>(darkPart.size()));
}

void PaintCheckButton(HWND wnd, HDC hdc) {
  const WORD st = State(wnd);
  const RECT rc = ClientRect(wnd);
  const auto font = static_cast<HFONT>(SendMessage(GetParent(wnd), WM_GETFONT, 0, 0));
  // Font, pens, brushes and colours selected from here on are undone together by RestoreDC at the
  // end, so the single steps need not put back the old objects.
  const int saved = SaveDC(hdc);
  if (font != 0) SelectObject(hdc, font);
  const HBRUSH background = ParentBrush(wnd, hdc, CTLCOLOR_STATIC);
  const RECT all{0, 0, rc.right, rc.bottom};
  FillRect(hdc, &all, background);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  // The box takes its size from the parent's font, so it grows with the text, and it is centred in
  // height: with a client height of 20 and an ascent of 12, y0 is 4 and the box ends at 16.
  const int W = tm.tmMaxCharWidth, H = tm.tmAscent;
  const int x = rc.left, y0 = (rc.bottom - H) / 2 + rc.top;
  const bool radio = CheckTypeIsRadio(StyleBits(wnd));
  const bool checked = st & ST_CHECKED;
  const bool down = (st & (ST_PRESSED | ST_TRACKING)) && !(st & ST_OUTSIDE);
  SelectObject(hdc, GetStockObject(NULL_BRUSH));
  if (!down) {
    if (radio)
      Bevel(hdc, checked, {{x + W / 2, y0 - 1}, {x, y0 + H / 2}, {x + W / 2, y0 + H}},
            {{x + W / 2, y0 - 1}, {x + W, y0 + H / 2}, {x + W / 2, y0 + H}});
    else
      Bevel(hdc, checked, {{x + W, y0}, {x, y0}, {x, y0 + H}}, {{x + W, y0 + 1}, {x + W, y0 + H}, {x, y0 + H}});
  } else if (radio) {
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    // Two diamonds, one a pixel inside the other, make the thick outline of a held radio button.
    // The first point is repeated because Polyline does not close the shape.
    const POINT outer[5] = {{x + W / 2, y0 - 1}, {x, y0 + H / 2}, {x + W / 2, y0 + H}, {x + W, y0 + H / 2}, {x + W / 2, y0 - 1}};
    const POINT inner[5] = {{x + W / 2, y0}, {x + 1, y0 + H / 2}, {x + W / 2, y0 + H - 1}, {x + W - 1, y0 + H / 2}, {x + W / 2, y0}};
    Polyline(hdc, outer, 5);
    Polyline(hdc, inner, 5);
  } else {
    const OwnedObject pen(CreatePen(PS_SOLID, 2, GetSysColor(COLOR_BTNTEXT)));
    SelectObject(hdc, pen.Get());
    Rectangle(hdc, x + 1, y0 + 1, x + W - 1, y0 + H - 1);
    // The wide pen is deleted at the end of this block, so another pen must be selected before
    // that.
    SelectObject(hdc, GetStockObject(BLACK_PEN));
  }
  if (checked && radio) {
    SelectObject(hdc, GetStockObject(BLACK_BRUSH));
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    // Right and bottom are exclusive, so from -2 to +3 the dot is five pixels wide and high around
    // the middle of the diamond.
    Ellipse(hdc, x + W / 2 - 2, y0 + H / 2 - 2, x + W / 2 + 3, y0 + H / 2 + 3);
  } else if (checked) {
    SelectObject(hdc, GetStockObject(BLACK_PEN));
    // Two tick marks a pixel apart give the stroke its thickness.
    const POINT mark1[3] = {{x + 2, y0 + H / 2}, {x + 2, y0 + H - 1}, {x + W - 1, y0 + 1}};
    const POINT mark2[3] = {{x + 3, y0 + H / 2}, {x + 3, y0 + H - 3}, {x + W - 2, y0 + 1}};
    Polyline(hdc, mark1, 3);
    Polyline(hdc, mark2, 3);
  }
  if (IsDisabled(wnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  char caption[127] = {};
  GetWindowText(wnd, caption, sizeof caption);
  RECT text = rc;
  // The text starts after the box, which is one maximum character width wide, and a gap of one
  // average character.
  text.left += tm.tmAveCharWidth + tm.tmMaxCharWidth;
  SetBkMode(hdc, TRANSPARENT);
  DrawText(hdc, caption, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_LEFT);
  if (st & ST_FOCUS) {
    const DWORD extent = GetTextExtent(hdc, caption, lstrlen(caption));
    const int xt = text.left, e = LOWORD(extent);
    // Keeps the lower line of the focus frame inside the window. With height 20, ascent 12 and a
    // text 18 high, the limit is 20 - 4 - 1 = 15, so hb is 14 and the line falls on row 4 + 14 =
    // 18.
    const int hb = std::min<int>(HIWORD(extent), rc.bottom - (rc.bottom - H) / 2 - 1) - 1;
    const HBRUSH stipple = StippleBrush();
    const RECT edges[4] = {{xt - 1, y0 - 1, xt + e, y0}, {xt - 1, y0 + hb, xt + e, y0 + hb + 1},
                           {xt - 1, y0 - 1, xt, y0 - 1 + hb}, {xt + e + 1, y0 - 1, xt + e + 2, y0 - 1 + hb}};
    for (const RECT& edge : edges) FillRect(hdc, &edge, stipple);
  }
  RestoreDC(hdc, saved);
}

void PaintButton(HWND wnd, HDC hdc) {
  if (IsBitmapClass(wnd)) PaintBitmapButton(wnd, hdc);
  else PaintCheckButton(wnd, hdc);
}

// Every change of the state word shows at once.
void SetState(HWND wnd, WORD state) {
  // An unchanged state paints nothing, so repeated mouse moves do not make the button flicker.
  if (state == State(wnd)) return;
  // The painters read the state from the window, so the word must be stored before PaintButton
  // runs.
  SetWindowWord(wnd, STATE, state);
  const HDC hdc = GetDC(wnd);
  PaintButton(wnd, hdc);
  ReleaseDC(wnd, hdc);
}
// Clearing comes after setting, so a bit named in both arguments ends up clear.
void ChangeState(HWND wnd, WORD set, WORD clear) { SetState(wnd, static_cast<WORD>((State(wnd) | set) & ~clear)); }

// ---- Pictures --------------------------------------------------------------------------------
HWND TopLevel(HWND wnd) {
  for (HWND parent = GetParent(wnd); parent != 0; parent = GetParent(wnd)) wnd = parent;
  return wnd;
}

bool InsideEditor(HWND wnd) {
  char name[16] = {};
  GetClassName(TopLevel(wnd), name, sizeof name);
  return lstrcmpi(name, "rwswnd") == 0;
}

// The editor's loader hands over a global block with the DIB. The bitmap is built from it and the
// block is freed here; without a loader or a block the answer is 0.
HBITMAP EditorBitmap(WORD number) {
  const RESOURCELOADPROC load = EditorResourceLoader();
  if (load == nullptr) return 0;
  const HGLOBAL block = load(RT_BITMAP, MAKEINTRESOURCE(number));
  if (block == 0) return 0;
  const HBITMAP bitmap = BitmapFromDib(GlobalLock(block), GlobalSize(block));
  GlobalUnlock(block);
  GlobalFree(block);
  return bitmap;
}

// The library's own pictures come first. In the editor its resources are asked next and the module
// is not tried, so a number found in neither gives 0.
HBITMAP FindPicture(HWND wnd, WORD number) {
  if (const HBITMAP own = LoadLibraryBitmap(number)) return own;
  if (InsideEditor(wnd)) return EditorBitmap(number);
  return LoadModuleBitmap(GetWindowWord(wnd, GWW_HINSTANCE), number);
}

bool LowResolutionScreen() {
  const HDC screen = GetDC(0);
  const int colours = GetDeviceCaps(screen, NUMCOLORS);
  ReleaseDC(0, screen);
  return IsLowResolution(GetSystemMetrics(SM_CYSCREEN), colours);
}

// The control's id and the screen give the number of the up picture; the pressed and focus
// pictures lie at fixed offsets from it. Either of these may be missing, and its word is then 0,
// which the painting allows for.
void LoadPictures(HWND wnd) {
  const WORD base = BitmapBase(static_cast<WORD>(GetDlgCtrlID(wnd)), LowResolutionScreen());
  HBITMAP up = FindPicture(wnd, base);
  WORD state = BitmapTypeBits(StyleBits(wnd));
  if (up == 0) {
    up = LoadLibraryBitmap(FallbackPicture(base));
    state |= ST_NOUP;
  }
  SetWindowWord(wnd, PIC_UP, up);
  SetWindowWord(wnd, PIC_PRESSED, FindPicture(wnd, static_cast<WORD>(base + PRESSED_OFFSET)));
  SetWindowWord(wnd, PIC_FOCUS, FindPicture(wnd, static_cast<WORD>(base + FOCUS_OFFSET)));
  // Stored directly and not through SetState, which would paint at once while the window is still
  // being created.
  SetWindowWord(wnd, STATE, state);
  BITMAP info{};
  // One pixel is added on each side for the frame: a picture of 60 x 24 gives a window of 62 x 26.
  if (up != 0 && GetObject(up, sizeof info, &info) != 0)
    SetWindowPos(wnd, 0, 0, 0, info.bmWidth + 2, info.bmHeight + 2, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW);
}

void DeletePictures(HWND wnd) {
  for (int offset : {PIC_PRESSED, PIC_UP, PIC_FOCUS}) {
    if (const HBITMAP picture = GetWindowWord(wnd, offset)) DeleteObject(picture);
  }
}

// ---- Behaviour -------------------------------------------------------------------------------
bool HasGroupStyle(HWND wnd) { return (GetWindowLong(wnd, GWL_STYLE) & WS_GROUP) != 0; }

// The siblings of the button's group: from the last window with the group style at or before
// it up to the next one with the group style.
void UncheckGroup(HWND wnd) {
  HWND first = wnd;
  // When no window before the button has the group style, the search ends at the first sibling,
  // and the group starts there.
  while (!HasGroupStyle(first)) {
    const HWND previous = GetWindow(first, GW_HWNDPREV);
    if (previous == 0) break;
    first = previous;
  }
  for (HWND sibling = first; sibling != 0; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    if (sibling != first && HasGroupStyle(sibling)) break;
    // Sent as a message, so that each sibling clears its own state word and repaints itself. The
    // button itself is left out, because its callers check it next.
    if (sibling != wnd) SendMessage(sibling, BM_SETCHECK, 0, 0);
  }
}

// An automatic radio button clears its group and checks itself, an automatic check box toggles,
// and the other types lose the check bit.
void CheckAsClicked(HWND wnd) {
  const WORD st = State(wnd);
  if ((st & ST_AUTO) && (st & ST_RADIO)) {
    UncheckGroup(wnd);
    ChangeState(wnd, ST_CHECKED, 0);
  } else if (st & ST_AUTO) {
    ChangeState(wnd, (st & ST_CHECKED) ? 0 : ST_CHECKED, (st & ST_CHECKED) ? ST_CHECKED : 0);
  } else {
    ChangeState(wnd, 0, ST_CHECKED);
  }
}

// The held bits go first and the check follows, so the parent already finds the new state if it
// asks during the notification.
void Click(HWND wnd) {
  ChangeState(wnd, 0, ST_PRESSED | ST_TRACKING | ST_OUTSIDE);
  CheckAsClicked(wnd);
  Notify(wnd, static_cast<WORD>(wnd), 0);
}

// The outermost pixel on each side does not count: in a window of 62 x 26, x may run from 1 to 60
// and y from 1 to 24.
bool InsideShrunk(HWND wnd, LPARAM lParam) {
  const RECT rc = ClientRect(wnd);
  const POINT pt = MAKEPOINT(lParam);
  return pt.x >= rc.left + 1 && pt.x < rc.right - 1 && pt.y >= rc.top + 1 && pt.y < rc.bottom - 1;
}

// The order matters where bits combine: a splash picture is static before all else, and an
// automatic radio button answers as a radio button.
LRESULT DialogCode(HWND wnd) {
  const WORD st = State(wnd);
  if (st & ST_SPLASH) return DLGC_STATIC;
  if (st & ST_RADIO) return DLGC_RADIOBUTTON;
  if (st & ST_DEFPUSH) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (st & ST_PUSH) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  return DLGC_BUTTON;
}

// For these buttons the check and state messages read and set ST_PRESSED; for the others they work
// on ST_CHECKED.
bool IsPushBitmap(HWND wnd) { return IsBitmapClass(wnd) && (State(wnd) & (ST_PUSH | ST_DEFPUSH)); }

bool IsInputMessage(UINT message) {
  return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SETFOCUS || message == WM_KILLFOCUS ||
         (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST);
}

// What both button classes share; the bitmap button differs in pictures, erasing and keys.
LRESULT ButtonProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam, bool bitmap) {
  // A splash picture answers input here, so the keyboard, mouse and focus messages leave its state
  // alone and cause no click.
  if (bitmap && (State(wnd) & ST_SPLASH) && IsInputMessage(message)) return DLGC_STATIC;
  // The state on entry. Calls such as SetFocus send messages that change the word meanwhile;
  // ChangeState reads it again, so those changes are kept.
  const WORD st = State(wnd);
  switch (message) {
    case WM_CREATE:
      if (bitmap) LoadPictures(wnd);
      else SetWindowWord(wnd, STATE, CheckTypeBits(StyleBits(wnd)));
      return 0;
    case WM_NCDESTROY: {
      const LRESULT answer = DefWindowProc(wnd, message, wParam, lParam);
      if (bitmap) DeletePictures(wnd);
      return answer;
    }
    case WM_SETFOCUS:
      ChangeState(wnd, ST_FOCUS, 0);
      // An automatic radio button is checked as soon as it gets the focus, so moving the focus
      // within a group moves the choice. No notification is sent for this.
      if ((st & ST_AUTO) && (st & ST_RADIO)) {
        UncheckGroup(wnd);
        ChangeState(wnd, ST_CHECKED, 0);
      }
      return 0;
    case WM_KILLFOCUS: ChangeState(wnd, 0, ST_FOCUS); return 0;
    case WM_ENABLE: InvalidateRect(wnd, nullptr, FALSE); UpdateWindow(wnd); return 0;
    case WM_PAINT: {
      const PaintScope paint(wnd);
      PaintButton(wnd, paint.Dc());
      return 0;
    }
    case WM_ERASEBKGND:
      if (bitmap) return 0;
      {
        const RECT rc = ClientRect(wnd);
        FillRect(static_cast<HDC>(wParam), &rc, ParentBrush(wnd, static_cast<HDC>(wParam), CTLCOLOR_STATIC));
      }
      return 1;
    case WM_KEYDOWN:
      // While the space key is held its repeats find ST_PRESSED set and do nothing more here; the
      // click comes with the release.
      if (wParam == VK_SPACE && !(st & (ST_PRESSED | ST_TRACKING))) {
        ChangeState(wnd, ST_PRESSED, 0);
        return 0;
      }
      break;
    case WM_KEYUP:
      if (wParam == VK_SPACE && (st & ST_PRESSED)) {
        Click(wnd);
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (InsideShrunk(wnd, lParam) && !(st & ST_PRESSED)) {
        // The focus comes before the tracking bit, and the capture makes sure that the release
        // arrives even when the mouse has left the window.
        if (!(st & ST_FOCUS)) SetFocus(wnd);
        ChangeState(wnd, ST_TRACKING, 0);
        SetCapture(wnd);
      }
      return 0;
    case WM_MOUSEMOVE:
      if (st & ST_TRACKING) {
        if (InsideShrunk(wnd, lParam)) ChangeState(wnd, 0, ST_OUTSIDE);
        else ChangeState(wnd, ST_OUTSIDE, 0);
      }
      return 0;
    case WM_LBUTTONUP:
      if (!(st & ST_TRACKING)) return 0;
      ReleaseCapture();
      // Letting go outside the button cancels the press without a click or a notification.
      if (State(wnd) & ST_OUTSIDE) ChangeState(wnd, 0, ST_TRACKING | ST_OUTSIDE);
      else Click(wnd);
      return 0;
    case WM_GETDLGCODE: return DialogCode(wnd);
    case BM_GETCHECK:
    case BM_GETSTATE:
      if (IsPushBitmap(wnd)) return (st & ST_PRESSED) ? 1 : 0;
      return (st & ST_CHECKED) ? 1 : 0;
    case BM_SETCHECK:
    case BM_SETSTATE: {
      const WORD bit = IsPushBitmap(wnd) ? ST_PRESSED : ST_CHECKED;
      ChangeState(wnd, wParam ? bit : 0, wParam ? 0 : bit);
      return 0;
    }
    case BM_SETSTYLE: {
      const WORD type = bitmap ? BitmapTypeBits(wParam) : CheckTypeBits(wParam);
      // Replaces the low word of the style and keeps the window bits above it. This must precede
      // ChangeState, because PaintCheckButton takes the radio shape from the style and not from
      // the state.
      SetWindowLong(wnd, GWL_STYLE, (GetWindowLong(wnd, GWL_STYLE) & ~0xFFFFL) | wParam);
      // From push to default push, type is 0x0200 and the bits to clear are 0x07A0 without it,
      // 0x05A0, so ST_PUSH goes and ST_DEFPUSH comes.
      ChangeState(wnd, type, static_cast<WORD>(ST_TYPEBITS & ~type));
      return 0;
    }
    default: break;
  }
  return DefWindowProc(wnd, message, wParam, lParam);
}

}  // namespace

extern "C" {

// The last argument chooses the message handling, but PaintButton goes by the class name, so the
// class registered with this procedure must be OVBitRadioButton.
LRESULT OVBITRADIOWINFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ButtonProc(wnd, message, wParam, lParam, true);
}

LRESULT OVCHKRADIOWINFN(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return ButtonProc(wnd, message, wParam, lParam, false);
}

}  // extern "C"
