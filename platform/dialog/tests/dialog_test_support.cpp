/*
 * Provides what the dialog tests share: small control classes, builders for in-memory templates, a
 * recording dialog procedure and a message pump. The controls answer WM_GETDLGCODE by their kind,
 * which is what the dialog manager goes by when it routes keys and moves the default button. A
 * test registers them through StandInControls, opens a dialog built with Template and Item, and
 * drives it with Pump. What happened is then read from two static logs, which keep growing until a
 * test clears them.
 */
#include "dialog_test_support.h"

#include <cstdlib>
#include <filesystem>

namespace dialog_test {

namespace {


// The check state is one word at the start of the window's extra bytes; "TButton" is registered
// with 2 of them for it.
constexpr int kCheckOffset = 0;

// The kind is read from the style on each message, so after BM_SETSTYLE the next WM_GETDLGCODE
// already reports the new one. Clicks and automatic checking are not handled here; those messages
// go to DefWindowProc.
LRESULT ButtonProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD kind = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE)) & 0x0F;
  switch (message) {
    case WM_GETDLGCODE:
      if (kind == BS_DEFPUSHBUTTON) return DLGC_DEFPUSHBUTTON | DLGC_BUTTON;
      if (kind == BS_PUSHBUTTON) return DLGC_UNDEFPUSHBUTTON | DLGC_BUTTON;
      if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return DLGC_RADIOBUTTON | DLGC_BUTTON;
      return DLGC_BUTTON;
    case BM_GETCHECK: return GetWindowWord(wnd, kCheckOffset);
    case BM_SETCHECK: SetWindowWord(wnd, kCheckOffset, wParam); return 0;
    case BM_SETSTYLE: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
      // Replaces only the low word, where the BS_ bits are, and keeps the WS_ bits above. A style
      // of 0x50010000 with wParam 1 becomes 0x50010001, so the button stays a visible child and
      // tab stop.
      SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>((style & ~0xFFFFU) | wParam));
      return 0;
    }
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

LRESULT EditProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case EM_SETSEL: EditSelections().push_back(wnd); return 0;
    // Appends to the end whatever the character is; there is no caret and no selection. The buffer
    // holds 255 characters, so longer text is cut at the next key.
    case WM_CHAR: {
      char text[256];
      GetWindowText(wnd, text, sizeof text);
      std::string now = text;
      now += static_cast<char>(wParam);
      SetWindowText(wnd, now.c_str());
      return 0;
    }
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

LRESULT StaticProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_STATIC;
  return DefWindowProc(wnd, message, wParam, lParam);
}

void Register(const char* name, WNDPROC proc, int extra) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = extra;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

}  // namespace

StandInControls::StandInControls() {
  Register("TButton", ButtonProc, 2);
  Register("TEdit", EditProc, 0);
  Register("TStatic", StaticProc, 0);
}

// The windows of these classes must be destroyed by then, because UnregisterClass fails while one
// exists.
StandInControls::~StandInControls() {
  for (const char* name : {"TButton", "TEdit", "TStatic"}) UnregisterClass(name, 0);
}

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

std::vector<HWND>& EditSelections() {
  static std::vector<HWND> selections;
  return selections;
}

// TRUE for WM_INITDIALOG lets the dialog manager set the first focus. In WM_COMMAND wParam is the
// item's id, and lParam holds the control's handle in the low word and the notification code in
// the high one.
BOOL RecordingDialogProc(HWND, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message != WM_COMMAND) return FALSE;
  Commands().push_back(Command{wParam, static_cast<HWND>(LOWORD(lParam)), HIWORD(lParam)});
  return TRUE;
}

platform::resource::DialogItem Item(const char* className, const char* text, WORD id, DWORD style, short x, short y,
                                    short cx, short cy) {
  platform::resource::DialogItem item;
  item.className = className;
  item.text.text = text;
  item.id = id;
  // Callers pass only the styles that differ; a disabled item adds WS_DISABLED, but a hidden one
  // has to be hidden after creation.
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

platform::resource::DialogTemplate Template(const char* caption, short cx, short cy,
                                            std::vector<platform::resource::DialogItem> items) {
  platform::resource::DialogTemplate dialog;
  // DS_SETFONT is not included, so the dialog uses the system font unless a test adds the flag and
  // a font.
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
  dialog.x = 10;
  dialog.y = 10;
  dialog.cx = cx;
  dialog.cy = cy;
  dialog.caption = caption;
  dialog.items = std::move(items);
  return dialog;
}

std::string OutputPath(const std::string& name) {
  const char* dir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path path = dir ? dir : ".";
  std::filesystem::create_directories(path);
  return (path / name).string();
}

void Pump(HWND dialog) {
  MSG msg;
  // PeekMessage returns at once when the queue is empty, so this never waits. IsDialogMessage has
  // already dispatched what it accepts; without the `continue` such a message would be handled
  // twice.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (dialog && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace dialog_test
