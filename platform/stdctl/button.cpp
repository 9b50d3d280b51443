// The BUTTON class: push buttons, check boxes, radio buttons, group boxes and owner-drawn ones.
#include "control.h"

#include <win16/keys.h>
#include <win16/resource.h>

#include <algorithm>

namespace platform::stdctl {

namespace {

// Draws and runs the button controls from a state record kept for each window. ButtonProc gives
// RunControl the table and Message, and Message changes the state, mostly through SetPushed,
// SetCheck and Click. Changes are shown through Redraw and Paint, which picks a painter by the
// type in the low four bits of the window style. Mouse and space bar follow the same path: a press
// sets pushed, and a release clears it and then clicks.
struct ButtonState {
  WPARAM check = BST_UNCHECKED;
  bool pushed = false;
  bool focus = false;
  bool spaceDown = false;
  HFONT font = 0;
};

StateTable<ButtonState>& Buttons() {
  // The table is never deleted, so it stays usable while static objects are destroyed at exit.
  static auto* table = new StateTable<ButtonState>;
  return *table;
}

enum class Kind { Push, Check, Radio, Group, Owner };

Kind KindOf(DWORD type) {
  // The mask drops flags such as BS_LEFTTEXT that share the style word. BS_PUSHBUTTON,
  // BS_DEFPUSHBUTTON and unlisted types end up as Push.
  switch (type & 0x0F) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE: return Kind::Check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return Kind::Radio;
    case BS_GROUPBOX: return Kind::Group;
    case BS_OWNERDRAW: return Kind::Owner;
    default: return Kind::Push;
  }
}

DWORD TypeOf(HWND wnd) { return ControlStyle(wnd) & 0x0F; }

constexpr int kBoxSize = 13;

void DrawEdge3d(HDC dc, const RECT& r, bool pushed) {
  // A raised button is light at the top left and dark at the bottom right. A pushed one has the
  // shadow at the top left, and its other two edges take the face colour and vanish.
  const HBRUSH light = GetSysColorBrush(pushed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
  const HBRUSH dark = GetSysColorBrush(pushed ? COLOR_BTNFACE : COLOR_BTNSHADOW);
  // The light edges stop one pixel short, leaving the top right and bottom left corners to the
  // dark ones. With r from 0 to 10, the top edge covers x 0 to 8 and the right edge x 9.
  RECT top{r.left, r.top, r.right - 1, r.top + 1}, left{r.left, r.top, r.left + 1, r.bottom - 1};
  FillRect(dc, &top, light);
  FillRect(dc, &left, light);
  RECT bottom{r.left, r.bottom - 1, r.right, r.bottom}, right{r.right - 1, r.top, r.right, r.bottom};
  FillRect(dc, &bottom, dark);
  FillRect(dc, &right, dark);
}

void DrawCaption(HDC dc, HWND wnd, RECT rect, UINT format) {
  SetBkMode(dc, TRANSPARENT);
  // An enabled button keeps the text colour already set in the device context, so callers must
  // choose it before this call.
  if (!IsWindowEnabled(wnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const std::string text = TextOf(wnd);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &rect, format);
}

// The caption's own rectangle inside `room`, for the focus frame.
RECT CaptionRect(HDC dc, HWND wnd, const RECT& room, UINT format) {
  RECT measured = room;
  const std::string text = TextOf(wnd);
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &measured, format | DT_CALCRECT);
  const int width = measured.right - measured.left, height = measured.bottom - measured.top;
  // Only the size comes from the measuring; the position is worked out here. In a room from 0 to
  // 100, a centred caption 40 wide starts at (0 + 100 - 40) / 2 = 30, and its frame runs from 29
  // to 71.
  int left = room.left;
  if (format & DT_CENTER) left = (room.left + room.right - width) / 2;
  const int top = (room.top + room.bottom - height) / 2;
  return RECT{left - 1, top, left + width + 1, top + height};
}

void PaintPush(HWND wnd, HDC dc, const ButtonState& state, const RECT& client) {
  const bool isDefault = TypeOf(wnd) == BS_DEFPUSHBUTTON;
  HBRUSH frame = GetSysColorBrush(COLOR_WINDOWFRAME);
  RECT r = client;
  FillRect(dc, &r, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &r, frame);
  r = Inflated(r, -1, -1);
  // A default button gets a second frame inside the first, so its border is two pixels thick and
  // its face one pixel smaller on each side.
  if (isDefault) {
    FrameRect(dc, &r, frame);
    r = Inflated(r, -1, -1);
  }
  DrawEdge3d(dc, r, state.pushed);
  RECT text = r;
  // The caption shifts with the pushed face, and the focus frame follows because it is measured
  // from the same rectangle.
  if (state.pushed) text = Offset(text, 1, 1);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  const UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
  DrawCaption(dc, wnd, text, format);
  if (state.focus) {
    RECT focus = CaptionRect(dc, wnd, text, format);
    DrawFocusFrame(dc, focus);
  }
}

void DrawCheckMark(HDC dc, const RECT& box, WPARAM check, bool radio) {
  // The previous pen and brush are kept and selected again at the end, as the device context
  // belongs to the caller.
  const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  const HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(WHITE_BRUSH));
  if (radio) {
    Ellipse(dc, box.left, box.top, box.right - 1, box.bottom - 1);
    if (check != BST_UNCHECKED) {
      SelectObject(dc, GetStockObject(BLACK_BRUSH));
      Ellipse(dc, box.left + 3, box.top + 3, box.right - 4, box.bottom - 4);
    }
  } else {
    if (check == BST_INDETERMINATE) SelectObject(dc, GetStockObject(GRAY_BRUSH));
    Rectangle(dc, box.left, box.top, box.right, box.bottom);
    if (check == BST_CHECKED) {
      // LineTo leaves out its end point. In a 13-pixel box at 0 the strokes cover (1, 1) to (11,
      // 11) and (11, 1) to (1, 11), just inside the border.
      MoveTo(dc, box.left + 1, box.top + 1);
      LineTo(dc, box.right - 1, box.bottom - 1);
      MoveTo(dc, box.right - 2, box.top + 1);
      LineTo(dc, box.left, box.bottom - 1);
    }
  }
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
}

void PaintCheck(HWND wnd, HDC dc, const ButtonState& state, const RECT& client, HBRUSH background) {
  FillRect(dc, &client, background);
  const bool leftText = (ControlStyle(wnd) & BS_LEFTTEXT) != 0;
  // The box is centred in height: in a client area 20 high it starts at (0 + 20 - 13) / 2 = 3.
  const int boxTop = (client.top + client.bottom - kBoxSize) / 2;
  const int boxLeft = leftText ? client.right - kBoxSize : client.left;
  const RECT box{boxLeft, boxTop, boxLeft + kBoxSize, boxTop + kBoxSize};
  DrawCheckMark(dc, box, state.check, KindOf(TypeOf(wnd)) == Kind::Radio);
  RECT text = client;
  if (leftText) text.right = box.left - 4;
  else text.left = box.right + 4;
  const UINT format = DT_LEFT | DT_VCENTER | DT_SINGLELINE;
  DrawCaption(dc, wnd, text, format);
  if (state.focus) DrawFocusFrame(dc, CaptionRect(dc, wnd, text, format));
}

void PaintGroup(HWND wnd, HDC dc, const RECT& client, HBRUSH background) {
  // Starting half a text line down makes the top of the frame run through the middle of the
  // caption.
  const int half = LineHeight(dc) / 2;
  RECT frame{client.left, client.top + half, client.right, client.bottom};
  FrameRect(dc, &frame, GetSysColorBrush(COLOR_WINDOWFRAME));
  const std::string text = TextOf(wnd);
  if (text.empty()) return;
  RECT caption{client.left + 8, client.top, client.right - 8, client.top + 2 * half};
  DrawText(dc, text.c_str(), static_cast<int>(text.size()), &caption, DT_SINGLELINE | DT_CALCRECT);
  // The measured caption, widened by 2 pixels on each side, is cleared after the frame is drawn
  // and before the text; otherwise the line would cross the letters.
  const RECT gap = Inflated(caption, 2, 0);
  FillRect(dc, &gap, background);
  DrawCaption(dc, wnd, caption, DT_SINGLELINE);
}

UINT OwnerState(HWND wnd, const ButtonState& state) {
  UINT bits = 0;
  if (state.pushed) bits |= ODS_SELECTED;
  if (state.focus) bits |= ODS_FOCUS;
  if (!IsWindowEnabled(wnd)) bits |= ODS_DISABLED;
  return bits;
}

void PaintOwner(HWND wnd, HDC dc, const ButtonState& state, const RECT& client, UINT action) {
  DRAWITEMSTRUCT item{ODT_BUTTON, static_cast<UINT>(GetDlgCtrlID(wnd)), 0, action, OwnerState(wnd, state),
                      wnd, dc, client, 0};
  // SendMessage returns only after the parent has handled the message, so a pointer to this local
  // structure is enough.
  SendMessage(GetParent(wnd), WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void Paint(HWND wnd, HDC dc, UINT action = ODA_DRAWENTIRE) {
  ButtonState* state = Buttons().Find(wnd);
  if (!state) return;
  RECT client;
  GetClientRect(wnd, &client);
  // The font has to be in place before the painters run, as they measure text as well as draw it.
  FontInDc font(dc, state->font);
  const Kind kind = KindOf(TypeOf(wnd));
  // The parent draws an owner-drawn button completely, so this leaves before colours are asked for
  // or anything is filled.
  if (kind == Kind::Owner) return PaintOwner(wnd, dc, *state, client, action);
  const HBRUSH background = AskColours(wnd, dc, CTLCOLOR_BTN);
  switch (kind) {
    case Kind::Push: PaintPush(wnd, dc, *state, client); break;
    case Kind::Check:
    case Kind::Radio: PaintCheck(wnd, dc, *state, client, background); break;
    case Kind::Group: PaintGroup(wnd, dc, client, background); break;
    case Kind::Owner: break;
  }
}

void Redraw(HWND wnd, UINT action = ODA_DRAWENTIRE) {
  PaintNow(wnd, [action](HWND w, HDC dc) { Paint(w, dc, action); });
}

void SetPushed(HWND wnd, ButtonState& state, bool pushed) {
  // Dragging calls this for each mouse move, and only a real change should repaint.
  if (state.pushed == pushed) return;
  state.pushed = pushed;
  Redraw(wnd, ODA_SELECT);
}

void SetCheck(HWND wnd, ButtonState& state, WPARAM check) {
  const DWORD type = TypeOf(wnd);
  const Kind kind = KindOf(type);
  if (kind != Kind::Check && kind != Kind::Radio) return;
  // The value may come straight from a BM_SETCHECK sender, so it is cut to the highest state the
  // type has: 2 sent to a plain check box becomes 1.
  const WPARAM most = (type == BS_3STATE || type == BS_AUTO3STATE) ? BST_INDETERMINATE : BST_CHECKED;
  check = std::min(check, most);
  if (state.check == check) return;
  state.check = check;
  // A radio button that gets checked enters the tab order of its group.
  if (kind == Kind::Radio) {
    const DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
    SetWindowLong(wnd, GWL_STYLE, check ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
  }
  Redraw(wnd);
}

// The siblings of a radio button's group: back to the one with WS_GROUP, on to the next one.
void UncheckGroupOthers(HWND wnd) {
  HWND first = wnd;
  // Without WS_GROUP on this window or one before it, the walk ends at the first sibling.
  while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
    const HWND previous = GetWindow(first, GW_HWNDPREV);
    if (!previous) break;
    first = previous;
  }
  for (HWND sibling = first; sibling; sibling = GetWindow(sibling, GW_HWNDNEXT)) {
    // The first window normally carries WS_GROUP itself, so only a later one marks the start of
    // the next group.
    if (sibling != first && (GetWindowLong(sibling, GWL_STYLE) & WS_GROUP)) break;
    // Asking by message lets a radio button of another window class take part too, while labels
    // and check boxes in the group are left alone.
    if (sibling != wnd && (SendMessage(sibling, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
      SendMessage(sibling, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Click(HWND wnd, ButtonState& state) {
  switch (TypeOf(wnd)) {
    case BS_AUTOCHECKBOX: SetCheck(wnd, state, state.check ? BST_UNCHECKED : BST_CHECKED); break;
    // Steps through 0 unchecked, 1 checked, 2 indeterminate and back to 0.
    case BS_AUTO3STATE: SetCheck(wnd, state, (state.check + 1) % 3); break;
    case BS_AUTORADIOBUTTON:
      UncheckGroupOthers(wnd);
      SetCheck(wnd, state, BST_CHECKED);
      break;
    default: break;
  }
  // This comes last so that a parent asking for the check state in its handler gets the new one.
  // That handler may do anything, even destroy the button, and the callers in Message do not use
  // the state after Click.
  Notify(wnd, BN_CLICKED);
}

LRESULT DialogCode(HWND wnd) {
  switch (TypeOf(wnd)) {
    // The dialog manager reads these codes to find the default button and the push buttons that
    // can become it. UncheckGroupOthers depends on the radio code below.
    case BS_DEFPUSHBUTTON: return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_PUSHBUTTON: return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX: return DLGC_STATIC;
    default: return DLGC_BUTTON;
  }
}

bool Inside(HWND wnd, LPARAM lParam) {
  RECT client;
  GetClientRect(wnd, &client);
  return Contains(client, MAKEPOINT(lParam));
}

LRESULT Message(HWND wnd, ButtonState& state, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages answered here never reach the switch; an empty answer lets them go on.
  if (auto answer = CaptionMessage(wnd, state.font, message, wParam, lParam, [wnd] { Redraw(wnd); })) return *answer;
  const bool group = KindOf(TypeOf(wnd)) == Kind::Group;
  switch (message) {
    case WM_PAINT: PaintMessage(wnd, [](HWND w, HDC dc) { Paint(w, dc); }); return 0;
    case WM_ERASEBKGND: return TRUE;  // WM_PAINT fills the whole button
    case WM_NCHITTEST:
      // A group box surrounds other controls, so the mouse has to pass through it to whatever lies
      // beneath.
      if (group) return HTTRANSPARENT;
      break;
    case WM_GETDLGCODE: return DialogCode(wnd);
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; treated as a plain press, it
    // still leads to a click.
    case WM_LBUTTONDBLCLK:
      SetFocus(wnd);
      // Capture keeps moves and the release coming here when the mouse leaves the button, which
      // then pops up outside and goes down again inside.
      SetCapture(wnd);
      SetPushed(wnd, state, true);
      return 0;
    case WM_MOUSEMOVE:
      if (GetCapture() == wnd) SetPushed(wnd, state, Inside(wnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (GetCapture() != wnd) return 0;
      ReleaseCapture();
      // If the mouse was let go outside, the last move has already cleared pushed and there is no
      // click.
      if (state.pushed) {
        SetPushed(wnd, state, false);
        Click(wnd, state);
      }
      return 0;
    case WM_KEYDOWN:
      // A held key repeats WM_KEYDOWN; spaceDown lets only the first one count.
      if (wParam == VK_SPACE && !state.spaceDown) {
        state.spaceDown = true;
        SetPushed(wnd, state, true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && state.spaceDown) {
        state.spaceDown = false;
        SetPushed(wnd, state, false);
        Click(wnd, state);
      }
      return 0;
    case WM_SETFOCUS:
      state.focus = true;
      Redraw(wnd, ODA_FOCUS);
      return 0;
    case WM_KILLFOCUS:
      state.focus = false;
      // Losing the focus cancels a press: with spaceDown cleared and the capture gone, a later key
      // or mouse release does not click.
      state.spaceDown = false;
      if (GetCapture() == wnd) ReleaseCapture();
      // Set directly instead of through SetPushed, so that the one Redraw below shows both
      // changes.
      state.pushed = false;
      Redraw(wnd, ODA_FOCUS);
      return 0;
    case BM_GETCHECK: return static_cast<LRESULT>(state.check);
    case BM_SETCHECK: SetCheck(wnd, state, wParam); return 0;
    case BM_GETSTATE:
      // The check state fills the low two bits and the flags lie above it: checked with the focus
      // is 1 | 8 = 9.
      return static_cast<LRESULT>(state.check) | (state.pushed ? BST_PUSHED : 0) | (state.focus ? BST_FOCUS : 0);
    case BM_SETSTATE: SetPushed(wnd, state, wParam != 0); return 0;
    case BM_SETSTYLE: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
      // Only the low word holds button styles. The high word keeps bits such as WS_CHILD and
      // WS_VISIBLE, which must survive the change.
      SetWindowLong(wnd, GWL_STYLE, (style & ~DWORD{0xFFFF}) | wParam);
      if (lParam) Redraw(wnd);
      return 0;
    }
    default: break;
  }
  return DefWindowProc(wnd, message, wParam, lParam);
}

}  // namespace

LRESULT ButtonProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(Buttons(), wnd, message, wParam, lParam, Message);
}

}  // namespace platform::stdctl
