// Message boxes: a dialog laid out to fit its text, with the icon drawn by the box itself and
// a row of buttons; it answers the id of the button pressed.
#include "dialog_state.h"

#include <win16/gdi.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace platform::dialog {

namespace {

// Builds a message box as an ordinary dialog and runs it modally. MessageBox turns the type bits
// into a list of buttons, measures text and buttons in pixels of the system font, converts the
// layout to dialog units for a template, and hands the template to the dialog manager with BoxProc
// as procedure. The order of the button list carries through layout, template and default index.
// BoxProc keeps a copy of the settings by window from WM_INITDIALOG to WM_DESTROY, for painting
// the icon and for checking which ids may end the box.
struct ButtonSpec {
  int id;
  const char* text;
};

constexpr ButtonSpec kOk{IDOK, "OK"}, kCancel{IDCANCEL, "Cancel"}, kAbort{IDABORT, "&Abort"},
    kRetry{IDRETRY, "&Retry"}, kIgnore{IDIGNORE, "&Ignore"}, kYes{IDYES, "&Yes"}, kNo{IDNO, "&No"};

// The order is the one on screen, left to right, and the one the default button is counted in. An
// unlisted type gets a lone OK.
std::vector<ButtonSpec> ButtonsOf(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {kOk, kCancel};
    case MB_ABORTRETRYIGNORE: return {kAbort, kRetry, kIgnore};
    case MB_YESNOCANCEL: return {kYes, kNo, kCancel};
    case MB_YESNO: return {kYes, kNo};
    case MB_RETRYCANCEL: return {kRetry, kCancel};
    default: return {kOk};
  }
}

struct Box {
  UINT type = 0;
  std::vector<ButtonSpec> buttons;
  RECT icon{};  // client pixels; empty without an icon
};

std::map<HWND, Box>& OpenBoxes() {
  static std::map<HWND, Box> boxes;
  return boxes;
}

// Open boxes, oldest first; the map is sorted by handle and cannot tell this.
std::vector<HWND>& BoxOrder() {
  static std::vector<HWND> order;
  return order;
}

int beepCount = 0;

constexpr int kIconSize = 32;
// Without prefix handling an ampersand in the text takes up room, which matches the label's
// SS_NOPREFIX.
constexpr UINT kTextFormat = DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS;

struct Layout {
  RECT icon{};
  RECT text{};
  std::vector<RECT> buttons;
  int width = 0;
  int height = 0;
};

struct Metrics {
  int unitX;
  int unitY;
};

Metrics SystemMetrics() {
  const LPARAM units = GetDialogBaseUnits();
  return Metrics{LOWORD(units), HIWORD(units)};
}

// DT_CALCRECT draws nothing and only fits the rectangle to the text. As left and top are 0, right
// and bottom are the width and height that callers read.
RECT MeasureText(LPCSTR text, int maxWidth) {
  RECT rect{0, 0, maxWidth, 0};
  const HDC hdc = GetDC(0);
  const HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
  DrawText(hdc, text, -1, &rect, kTextFormat | DT_CALCRECT);
  SelectObject(hdc, old);
  ReleaseDC(0, hdc);
  return rect;
}

// One width for the whole row: the widest label plus a unit on either side, but at least ten
// units. With unitX 8, a label of 50 pixels gives max(80, 66) = 80 and one of 70 gives 86.
int ButtonWidth(const std::vector<ButtonSpec>& buttons, const Metrics& m) {
  int widest = 0;
  for (const ButtonSpec& button : buttons) widest = std::max<int>(widest, MeasureText(button.text, 1000).right);
  return std::max(m.unitX * 10, widest + 2 * m.unitX);
}

// Room for the caption beside the system-menu box and the frame.
int CaptionWidth(LPCSTR caption) {
  return MeasureText(caption, 10000).right + 2 * GetSystemMetrics(SM_CXSIZE);
}

// Icon and text share a band, the shorter centred against the icon, with the button row below.
// With units of 8 by 16, an icon, a text of 200 by 16 and one button 80 wide, the margin is 16,
// the text starts at 64, 24, the row at 64, and the box is 280 by 108 with the button at x 100,
// unless the caption needs more width.
Layout LayOut(LPCSTR text, LPCSTR caption, bool withIcon, const std::vector<ButtonSpec>& buttons) {
  const Metrics m = SystemMetrics();
  const int margin = m.unitX * 2;
  Layout layout;
  // Text wraps at five eighths of the screen width: 400 pixels on a screen of 640.
  const RECT measured = MeasureText(text, GetSystemMetrics(SM_CXSCREEN) * 5 / 8);
  const int textLeft = margin + (withIcon ? kIconSize + margin : 0);
  const int contentHeight = std::max<int>(measured.bottom, withIcon ? kIconSize : 0);
  const int textTop = margin + (contentHeight - measured.bottom) / 2;
  if (withIcon) layout.icon = RECT{margin, margin, margin + kIconSize, margin + kIconSize};
  layout.text = RECT{textLeft, textTop, textLeft + measured.right, textTop + measured.bottom};
  const int buttonWidth = ButtonWidth(buttons, m);
  const int buttonHeight = m.unitY * 14 / 8;
  const int gap = m.unitX * 2;
  const int count = static_cast<int>(buttons.size());
  const int rowWidth = count * buttonWidth + (count - 1) * gap;
  layout.width = std::max({static_cast<int>(layout.text.right + margin), rowWidth + 2 * margin, CaptionWidth(caption)});
  const int rowTop = margin + contentHeight + margin;
  layout.height = rowTop + buttonHeight + margin;
  for (int i = 0, x = (layout.width - rowWidth) / 2; i < count; ++i, x += buttonWidth + gap)
    layout.buttons.push_back(RECT{x, rowTop, x + buttonWidth, rowTop + buttonHeight});
  return layout;
}

// Pixels of the system font to dialog units, rounded up so that nothing is cut.
short ToUnitsX(int pixels, const Metrics& m) { return static_cast<short>((pixels * 4 + m.unitX - 1) / m.unitX); }
// With unitY 13, 100 pixels become (800 + 12) / 13 = 62 units, which scale back to 62 * 13 / 8 =
// 100; rounding down would give 61 units and 99 pixels.
short ToUnitsY(int pixels, const Metrics& m) { return static_cast<short>((pixels * 8 + m.unitY - 1) / m.unitY); }

resource::DialogItem ItemAt(const RECT& rect, const Metrics& m) {
  resource::DialogItem item;
  item.x = ToUnitsX(rect.left, m);
  item.y = ToUnitsY(rect.top, m);
  item.cx = ToUnitsX(rect.right - rect.left, m);
  item.cy = ToUnitsY(rect.bottom - rect.top, m);
  return item;
}

std::size_t DefaultIndex(UINT type, std::size_t count) {
  // The default button's number sits in bits 8 and up: 0x100 gives index 1. An index past the last
  // button, such as 2 in a box of two, falls back to the first.
  const std::size_t index = (type & MB_DEFMASK) >> 8;
  return index < count ? index : 0;
}

resource::DialogTemplate BoxTemplate(LPCSTR text, LPCSTR caption, UINT type, const Layout& layout,
                        const std::vector<ButtonSpec>& buttons) {
  const Metrics m = SystemMetrics();
  resource::DialogTemplate box;
  // WS_VISIBLE is needed because the box is made through CreateDialogFromTemplate, which shows a
  // dialog only if its style asks for it. DS_ABSALIGN keeps the owner's origin from being added to
  // the screen position worked out below.
  box.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_ABSALIGN;
  if (type & MB_SYSTEMMODAL) box.style |= DS_SYSMODAL;
  box.cx = ToUnitsX(layout.width, m);
  box.cy = ToUnitsY(layout.height, m);
  // Centred on the screen; a box larger than the screen starts at its edge instead of at a
  // negative position.
  box.x = ToUnitsX(std::max(0, (GetSystemMetrics(SM_CXSCREEN) - layout.width) / 2), m);
  box.y = ToUnitsY(std::max(0, (GetSystemMetrics(SM_CYSCREEN) - layout.height) / 2), m);
  box.caption = caption;
  resource::DialogItem label = ItemAt(layout.text, m);
  label.className = "STATIC";
  label.style = WS_CHILD | WS_VISIBLE | WS_GROUP | SS_LEFT | SS_NOPREFIX;
  label.id = 0xFFFF;
  label.text.text = text ? text : "";
  box.items.push_back(label);
  const std::size_t defaultIndex = DefaultIndex(type, buttons.size());
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    resource::DialogItem button = ItemAt(layout.buttons[i], m);
    button.className = "BUTTON";
    // The first button alone opens a group, so the arrow keys stay within the row.
    button.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
                   (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    button.id = static_cast<WORD>(buttons[i].id);
    button.text.text = buttons[i].text;
    box.items.push_back(button);
  }
  return box;
}

// The standard icon of a box's MB_ICON* type.
HICON StandardIconOf(UINT icon) {
  switch (icon) {
    case MB_ICONHAND: return LoadIcon(0, IDI_HAND);
    case MB_ICONQUESTION: return LoadIcon(0, IDI_QUESTION);
    case MB_ICONEXCLAMATION: return LoadIcon(0, IDI_EXCLAMATION);
    default: return LoadIcon(0, IDI_ASTERISK);
  }
}

void PaintBox(HWND wnd, const Box& box) {
  PAINTSTRUCT paint;
  const HDC hdc = BeginPaint(wnd, &paint);
  // The icon is no control: it is drawn at the layout's pixel position, and an empty rectangle
  // means there is none. BeginPaint and EndPaint run either way, as they validate the window.
  if (box.icon.right > box.icon.left) DrawIcon(hdc, box.icon.left, box.icon.top, StandardIconOf(box.type & MB_ICONMASK));
  EndPaint(wnd, &paint);
}

bool HasButton(const Box& box, int id) {
  return std::any_of(box.buttons.begin(), box.buttons.end(), [&](const ButtonSpec& b) { return b.id == id; });
}

// Escape answers Cancel, or OK in a box that has nothing else.
void Answer(HWND wnd, const Box& box, int id) {
  // A lone OK box turns IDCANCEL into IDOK. A Yes/No box has no button for it, so the id fails the
  // next test and the box stays open.
  if (id == IDCANCEL && !HasButton(box, IDCANCEL) && box.buttons.size() == 1) id = IDOK;
  if (HasButton(box, id)) EndDialog(wnd, id);
}

// The box's settings ride in on WM_INITDIALOG; from then on they are kept by window.
BOOL BoxProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      const Box& box = *reinterpret_cast<const Box*>(lParam);
      // The pointer leads to a local of MessageBox, so a copy is kept for the messages that
      // follow.
      OpenBoxes()[wnd] = box;
      BoxOrder().push_back(wnd);
      const std::size_t index = DefaultIndex(box.type, box.buttons.size());
      SetDialogFocus(wnd, GetDlgItem(wnd, box.buttons[index].id));
      // FALSE tells MakeDialog to leave the focus on the default button chosen here instead of
      // moving it to the first tab stop.
      return FALSE;
    }
    case WM_PAINT: {
      auto it = OpenBoxes().find(wnd);
      if (it == OpenBoxes().end()) return FALSE;
      PaintBox(wnd, it->second);
      return TRUE;
    }
    case WM_COMMAND: {
      auto it = OpenBoxes().find(wnd);
      if (it != OpenBoxes().end()) Answer(wnd, it->second, wParam);
      return TRUE;
    }
    case WM_DESTROY:
      OpenBoxes().erase(wnd);
      std::erase(BoxOrder(), wnd);
      return FALSE;
    default: return FALSE;
  }
}

// System modality wins over the others. Task modality counts only without an owner; with one, just
// the owner is disabled.
Modality ModalityOf(UINT type, HWND owner) {
  if (type & MB_SYSTEMMODAL) return Modality::System;
  if ((type & MB_TASKMODAL) && !owner) return Modality::Task;
  return Modality::Owner;
}

}  // namespace

}  // namespace platform::dialog

using namespace platform::dialog;

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  Box box;
  box.type = type;
  box.buttons = ButtonsOf(type);
  const bool withIcon = (type & MB_ICONMASK) != 0;
  caption = caption ? caption : "Error";
  const Layout layout = LayOut(text ? text : "", caption, withIcon, box.buttons);
  box.icon = layout.icon;
  const platform::resource::DialogTemplate dialog = BoxTemplate(text, caption, type, layout, box.buttons);
  owner = TopLevelOf(owner);
  MessageBeep(type & MB_ICONMASK);
  // Makes the box and runs the loop in two steps, because DialogBoxFromTemplate does not offer
  // task modality.
  const HWND wnd = CreateDialogFromTemplate(0, dialog, owner, BoxProc, reinterpret_cast<LPARAM>(&box));
  if (!wnd) return 0;
  const int result = RunModal(wnd, owner, ModalityOf(type, owner));
  // A negative result, from a loop that ended without an answer, becomes 0, the same as for a box
  // that could not be made.
  return result < 0 ? 0 : result;
}

// There is no sound device behind the layer; the beep is counted, so that tests see it.
void MessageBeep(UINT) { ++beepCount; }

namespace platform::dialog {

std::vector<HWND> OpenMessageBoxes() { return BoxOrder(); }
int BeepCount() { return beepCount; }

// Returns 0 for a window that is no open box, which is also the type of a plain OK box.
UINT MessageBoxType(HWND box) {
  const auto found = OpenBoxes().find(box);
  return found == OpenBoxes().end() ? 0 : found->second.type;
}

}  // namespace platform::dialog
