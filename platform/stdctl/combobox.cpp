// The COMBOBOX class: an edit (or, for a drop-down list, the combo's own face) over a list box,
// both its children. A drop-down combo grows to show its list and shrinks back when it closes.
#include "control.h"
#include "listbox.h"

#include <win16/keys.h>
#include <win16/resource.h>

#include <algorithm>
#include <optional>
#include <string>

namespace platform::stdctl {

namespace {

constexpr WORD kEditId = 1001;
constexpr WORD kListId = 1000;
// Width in pixels of the drop-down button at the right edge; the edit or the face gets what is
// left of the combo's width.
constexpr int kButton = 17;

struct ComboState {
  HWND edit = 0;
  HWND list = 0;
  // The height asked for at creation, with room for the list; Drop gives it back to the window
  // when the list opens.
  int fullHeight = 0;
  // The height of the closed combo, which is also where the list begins.
  int faceHeight = 0;
  bool dropped = false;
  bool keysToList = false;  // the combo is moving the list's selection by a key
  // True while the focus is in the combo as a whole: its edit and its list count as part of it.
  bool focus = false;
  HFONT font = 0;
};

StateTable<ComboState>& Combos() {
  static auto* table = new StateTable<ComboState>;
  return *table;
}

// The type is a number in the low two bits, not a set of flags, so it is compared for equality.
// CBS_DROPDOWNLIST is 3 and shares bits with both CBS_SIMPLE (1) and CBS_DROPDOWN (2).
DWORD TypeOf(HWND wnd) { return ControlStyle(wnd) & 0x03; }
bool IsSimple(HWND wnd) { return TypeOf(wnd) == CBS_SIMPLE; }
bool IsDropList(HWND wnd) { return TypeOf(wnd) == CBS_DROPDOWNLIST; }

int Width(HWND wnd) {
  RECT r;
  GetWindowRect(wnd, &r);
  return r.right - r.left;
}

LRESULT ToList(const ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  return SendMessage(s.list, message, wParam, lParam);
}

// Asks the list for the length first, then for the text. The buffer has one byte more for the
// terminator LB_GETTEXT writes, which the last resize cuts off. A negative length, the list's
// error answer, gives an empty string, so callers may pass the index of "no selection".
std::string ItemText(const ComboState& s, int index) {
  const auto length = ToList(s, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length < 0) return {};
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  ToList(s, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

RECT FaceRect(HWND wnd, const ComboState& s) {
  return RECT{0, 0, Width(wnd) - (IsSimple(wnd) ? 0 : kButton), s.faceHeight};
}

void PaintFace(HWND wnd, HDC dc) {
  ComboState* s = Combos().Find(wnd);
  if (!s || IsSimple(wnd)) return;
  FontInDc font(dc, s->font);
  const RECT button{Width(wnd) - kButton, 0, Width(wnd), s->faceHeight};
  FillRect(dc, &button, GetSysColorBrush(COLOR_BTNFACE));
  FrameRect(dc, &button, GetSysColorBrush(COLOR_WINDOWFRAME));
  const int cx = (button.left + button.right) / 2, cy = (button.top + button.bottom) / 2;
  for (int i = 0; i < 4; ++i) {
    // Four rows, each one pixel high and two narrower than the one above (7, 5, 3, 1), make a
    // triangle pointing down.
    const RECT row{cx - 3 + i, cy - 2 + i, cx + 4 - i, cy - 1 + i};
    FillRect(dc, &row, GetSysColorBrush(COLOR_BTNTEXT));
  }
  // With an edit, the child window covers the rest of the face and paints itself.
  if (!IsDropList(wnd)) return;
  const RECT face = FaceRect(wnd, *s);
  const HBRUSH background = AskColours(wnd, dc, CTLCOLOR_EDIT);
  FillRect(dc, &face, s->focus ? GetSysColorBrush(COLOR_HIGHLIGHT) : background);
  FrameRect(dc, &face, GetSysColorBrush(COLOR_WINDOWFRAME));
  // Must follow AskColours, which sets the text colour for the unfocused state.
  if (s->focus) SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  SetBkMode(dc, TRANSPARENT);
  const std::string text = ItemText(*s, static_cast<int>(ToList(*s, LB_GETCURSEL, 0, 0)));
  TextOut(dc, 3, (s->faceHeight - LineHeight(dc)) / 2, text.c_str(), static_cast<int>(text.size()));
}

void RedrawFace(HWND wnd) { PaintNow(wnd, [](HWND w, HDC dc) { PaintFace(w, dc); }); }

// The selected item's text goes into the edit (or onto the face).
void ShowSelection(HWND wnd, ComboState& s) {
  const auto index = ToList(s, LB_GETCURSEL, 0, 0);
  // With nothing selected the edit keeps what the user typed; a caller that wants it empty clears
  // it itself.
  if (s.edit && index >= 0) {
    SetWindowText(s.edit, ItemText(s, static_cast<int>(index)).c_str());
    // Start 0 and end 0xFFFF, read by the edit as -1, select the whole text.
    SendMessage(s.edit, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  }
  RedrawFace(wnd);
}

// Opens or closes the list by resizing the combo's own window, since the list is its child and is
// clipped to it. A call for the state it is already in does nothing, so callers need not check and
// the parent hears of each change once.
void Drop(HWND wnd, ComboState& s, bool down) {
  if (IsSimple(wnd) || s.dropped == down) return;
  // Sent before the list shows, so the parent can still fill it.
  if (down) Notify(wnd, CBN_DROPDOWN);
  s.dropped = down;
  // Raised to the top of its siblings, so that controls placed below the face do not cover the
  // open list.
  SetWindowPos(wnd, HWND_TOP, 0, 0, Width(wnd), down ? s.fullHeight : s.faceHeight, SWP_NOMOVE | SWP_NOACTIVATE);
  ShowWindow(s.list, down ? SW_SHOW : SW_HIDE);
  if (!down) Notify(wnd, CBN_CLOSEUP);
}

// The user chose in the dropped list: it closes on the choice.
void Chosen(HWND wnd, ComboState& s) {
  Notify(wnd, CBN_SELENDOK);
  Drop(wnd, s, false);
  SetFocus(s.edit ? s.edit : wnd);
}

void FromList(HWND wnd, ComboState& s, WORD code) {
  switch (code) {
    case LBN_SELCHANGE:
      // The edit is brought up to date before the parent is told, so a parent that reads the
      // combo's text on CBN_SELCHANGE finds the new one.
      ShowSelection(wnd, s);
      Notify(wnd, CBN_SELCHANGE);
      // A change made by a key leaves the list open, so the user can go on moving through it; any
      // other change counts as the choice.
      if (s.dropped && !s.keysToList) Chosen(wnd, s);
      break;
    case LBN_DBLCLK:
      if (IsSimple(wnd)) Notify(wnd, CBN_DBLCLK);
      break;
    default: break;
  }
}

void FromEdit(HWND wnd, ComboState& s, WORD code) {
  switch (code) {
    case EN_CHANGE: Notify(wnd, CBN_EDITCHANGE); break;
    case EN_UPDATE: Notify(wnd, CBN_EDITUPDATE); break;
    case EN_SETFOCUS:
      // Back from its own list, the combo never lost the focus.
      if (s.focus) break;
      s.focus = true;
      Notify(wnd, CBN_SETFOCUS);
      break;
    case EN_KILLFOCUS:
      // The focus going to the combo's own list is no loss. The notification does not name the new
      // window, so GetFocus is asked.
      if (GetFocus() != s.list) {
        s.focus = false;
        Drop(wnd, s, false);
        Notify(wnd, CBN_KILLFOCUS);
      }
      break;
    default: break;
  }
}

// Keys of the edit or the drop-down list's face: arrows move the selection, F4 and Alt+Down
// open or close the list, Enter and Escape close it.
bool Key(HWND wnd, ComboState& s, WPARAM vk, bool alt) {
  // Alt with an arrow opens or closes the list and must be tested before the plain arrows below,
  // which would move the selection. A simple combo has nothing to open, so its keys go on to those
  // tests.
  if ((vk == VK_F4 || (alt && (vk == VK_DOWN || vk == VK_UP))) && !IsSimple(wnd)) {
    if (s.dropped) Chosen(wnd, s);
    else Drop(wnd, s, true);
    return true;
  }
  if ((vk == VK_RETURN || vk == VK_ESCAPE) && s.dropped) {
    Chosen(wnd, s);
    return true;
  }
  // Home and End go to the list only when there is no edit; otherwise the edit needs them for its
  // caret. False leaves the key to the caller.
  if (vk != VK_UP && vk != VK_DOWN && vk != VK_PRIOR && vk != VK_NEXT && !(IsDropList(wnd) && (vk == VK_HOME || vk == VK_END)))
    return false;
  // SendMessage returns after the list has handled the key, so the LBN_SELCHANGE it causes reaches
  // FromList while the flag is still set.
  s.keysToList = true;
  ToList(s, WM_KEYDOWN, vk, 0);
  s.keysToList = false;
  return true;
}

// The edit passes its movement keys up to the combo.
LRESULT EditSubclass(HWND edit, UINT message, WPARAM wParam, LPARAM lParam) {
  // Runs in place of the edit's class procedure, so the combo is found through the parent. A key
  // that Key takes stops here; the rest goes on to EditProc. Alt is known from the message: with
  // it held, keys come as WM_SYSKEYDOWN.
  const HWND combo = GetParent(edit);
  ComboState* s = Combos().Find(combo);
  if (s && (message == WM_KEYDOWN || message == WM_SYSKEYDOWN) &&
      Key(combo, *s, wParam, message == WM_SYSKEYDOWN))
    return 0;
  return EditProc(edit, message, wParam, lParam);
}

// Makes the children and shrinks a drop-down combo to its face. With a line height of 16 and a
// requested height of 120, the face is 22 high and the list takes the other 98. If the request
// leaves less than a face for the list, the list is made one face high.
void Create(HWND wnd, ComboState& s, const CREATESTRUCT& cs) {
  s.fullHeight = cs.cy;
  const HDC dc = GetDC(wnd);
  s.faceHeight = LineHeight(dc) + 6;
  ReleaseDC(wnd, dc);
  const DWORD style = static_cast<DWORD>(cs.style);
  const int width = cs.cx - (IsSimple(wnd) ? 0 : kButton);
  if (!IsDropList(wnd)) {
    s.edit = CreateWindow("EDIT", cs.lpszName, WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 0, 0, width,
                          s.faceHeight, wnd, kEditId, cs.hInstance, nullptr);
    SetWindowLong(s.edit, GWL_WNDPROC, reinterpret_cast<LPARAM>(EditSubclass));
  }
  // LBS_NOTIFY is what makes the list report selection changes, on which FromList depends.
  // Sorting, owner drawing and string storage are the list's work, so those combo styles are
  // translated to its own.
  const DWORD listStyle = WS_CHILD | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | (IsSimple(wnd) ? WS_VISIBLE : 0) |
                          ((style & CBS_SORT) ? LBS_SORT : 0) | ((style & CBS_OWNERDRAWFIXED) ? LBS_OWNERDRAWFIXED : 0) |
                          ((style & CBS_HASSTRINGS) ? LBS_HASSTRINGS : 0);
  s.list = CreateWindow("LISTBOX", "", listStyle, 0, s.faceHeight, cs.cx, std::max(s.faceHeight, cs.cy - s.faceHeight),
                        wnd, kListId, cs.hInstance, nullptr);
  // Only the window shrinks: the list keeps its size and place under the face until Drop uncovers
  // it.
  if (!IsSimple(wnd)) SetWindowPos(wnd, 0, 0, 0, cs.cx, s.faceHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// CB_* messages that are the list's own.
std::optional<UINT> ListMessageOf(UINT message) {
  switch (message) {
    case CB_ADDSTRING: return LB_ADDSTRING;
    case CB_INSERTSTRING: return LB_INSERTSTRING;
    case CB_DELETESTRING: return LB_DELETESTRING;
    case CB_GETCOUNT: return LB_GETCOUNT;
    case CB_GETCURSEL: return LB_GETCURSEL;
    case CB_GETLBTEXT: return LB_GETTEXT;
    case CB_GETLBTEXTLEN: return LB_GETTEXTLEN;
    case CB_FINDSTRING: return LB_FINDSTRING;
    case CB_FINDSTRINGEXACT: return LB_FINDSTRINGEXACT;
    case CB_GETITEMDATA: return LB_GETITEMDATA;
    case CB_SETITEMDATA: return LB_SETITEMDATA;
    default: return std::nullopt;
  }
}

LRESULT ComboMessage(HWND wnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that concern the items alone go straight through with the list's answer. Those that
  // also change the edit or the face are handled below.
  if (auto listMessage = ListMessageOf(message)) return ToList(s, *listMessage, wParam, lParam);
  switch (message) {
    case CB_RESETCONTENT:
      ToList(s, LB_RESETCONTENT, 0, 0);
      if (s.edit) SetWindowText(s.edit, "");
      RedrawFace(wnd);
      return CB_OKAY;
    case CB_SETCURSEL: {
      const LRESULT result = ToList(s, LB_SETCURSEL, wParam, 0);
      // ShowSelection leaves the edit alone when nothing is selected, so removing the selection
      // has to clear the text here.
      if (s.edit && result < 0) SetWindowText(s.edit, "");
      ShowSelection(wnd, s);
      return result;
    }
    case CB_SELECTSTRING: {
      const LRESULT result = ToList(s, LB_SELECTSTRING, wParam, lParam);
      // A search that finds nothing leaves the shown text as it is.
      if (result >= 0) ShowSelection(wnd, s);
      return result;
    }
    case CB_DIR: return ListDirectory(s.list, wParam, reinterpret_cast<LPCSTR>(lParam));
    case CB_SHOWDROPDOWN: Drop(wnd, s, wParam != 0); return TRUE;
    case CB_GETDROPPEDSTATE: return s.dropped;
    case CB_LIMITTEXT: return s.edit ? SendMessage(s.edit, EM_LIMITTEXT, wParam, 0) : CB_ERR;
    case CB_GETEDITSEL: return s.edit ? SendMessage(s.edit, EM_GETSEL, 0, 0) : CB_ERR;
    case CB_SETEDITSEL: return s.edit ? SendMessage(s.edit, EM_SETSEL, 0, lParam) : CB_ERR;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

LRESULT Message(HWND wnd, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE:
      // A template's WS_VSCROLL is meant for the list, which has its own: on the face a scroll
      // bar would cover the button.
      SetWindowLong(wnd, GWL_STYLE, GetWindowLong(wnd, GWL_STYLE) & ~(WS_VSCROLL | WS_HSCROLL));
      return DefWindowProc(wnd, message, wParam, lParam);
    case WM_CREATE: Create(wnd, s, *reinterpret_cast<const CREATESTRUCT*>(lParam)); return 0;
    case WM_PAINT: PaintMessage(wnd, [](HWND w, HDC dc) { PaintFace(w, dc); }); return 0;
    case WM_ERASEBKGND: return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_COMMAND:
      // The low word is the child and the high word its code, as Notify packs them.
      if (static_cast<HWND>(LOWORD(lParam)) == s.list) FromList(wnd, s, HIWORD(lParam));
      else if (static_cast<HWND>(LOWORD(lParam)) == s.edit) FromEdit(wnd, s, HIWORD(lParam));
      return 0;
    case WM_SETFOCUS:
      // The edit's EN_SETFOCUS then marks the focus and tells the parent, so doing it here too
      // would report it twice.
      if (s.edit) {
        SetFocus(s.edit);
        return 0;
      }
      s.focus = true;
      RedrawFace(wnd);
      Notify(wnd, CBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // A combo with an edit only hands the focus on; its real loss arrives as EN_KILLFOCUS.
      if (s.edit) return 0;
      s.focus = false;
      RedrawFace(wnd);
      // wParam is the window that gets the focus; the combo's own list does not count as leaving.
      if (static_cast<HWND>(wParam) != s.list) {
        Drop(wnd, s, false);
        Notify(wnd, CBN_KILLFOCUS);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (!IsSimple(wnd)) {
        // The focus is taken first, so the parent hears CBN_SETFOCUS before CBN_DROPDOWN.
        SetFocus(s.edit ? s.edit : wnd);
        Drop(wnd, s, !s.dropped);
      }
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (IsDropList(wnd) && Key(wnd, s, wParam, message == WM_SYSKEYDOWN)) return 0;
      return DefWindowProc(wnd, message, wParam, lParam);
    case WM_CHAR:
      if (IsDropList(wnd)) {
        // Typed characters go to the list; the flag keeps an open list from closing on the
        // selection they make.
        s.keysToList = true;
        ToList(s, WM_CHAR, wParam, lParam);
        s.keysToList = false;
      }
      return 0;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      if (s.edit) return SendMessage(s.edit, message, wParam, lParam);
      // A drop-down list shows only its selected item, so its text cannot be set.
      if (message == WM_SETTEXT) return CB_ERR;
      {
        const std::string text = ItemText(s, static_cast<int>(ToList(s, LB_GETCURSEL, 0, 0)));
        if (message == WM_GETTEXTLENGTH) return static_cast<LRESULT>(text.size());
        auto* buffer = reinterpret_cast<char*>(lParam);
        if (!buffer || wParam == 0) return 0;
        // wParam counts the terminator: with room for 5, "Monday" is copied as "Mond" and the
        // answer is 4.
        const std::size_t n = std::min<std::size_t>(wParam - 1, text.size());
        std::copy_n(text.begin(), n, buffer);
        buffer[n] = '\0';
        return static_cast<LRESULT>(n);
      }
    case WM_SETFONT:
      s.font = static_cast<HFONT>(wParam);
      if (s.edit) SendMessage(s.edit, WM_SETFONT, wParam, lParam);
      ToList(s, WM_SETFONT, wParam, lParam);
      return 0;
    case WM_GETFONT: return s.font;
    default: return ComboMessage(wnd, s, message, wParam, lParam);
  }
}

}  // namespace

LRESULT ComboBoxProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(Combos(), wnd, message, wParam, lParam, Message);
}

}  // namespace platform::stdctl
