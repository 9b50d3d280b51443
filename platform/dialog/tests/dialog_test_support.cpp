#include "dialog_test_support.h"

namespace dialog_test {

namespace {

using namespace platform::dialog;

constexpr int kCheckOffset = 0;

LRESULT ButtonProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD kind = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE)) & 0x0F;
  switch (message) {
    case WM_GETDLGCODE:
      if (kind == BS_DEFPUSHBUTTON) return kDefPushButton | kButton;
      if (kind == BS_PUSHBUTTON) return kUndefPushButton | kButton;
      if (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON) return kRadioButton | kButton;
      return kButton;
    case kButtonGetCheck: return GetWindowWord(wnd, kCheckOffset);
    case kButtonSetCheck: SetWindowWord(wnd, kCheckOffset, wParam); return 0;
    case kButtonSetStyle: {
      const DWORD style = static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE));
      SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>((style & ~0x0FU) | (wParam & 0x0F)));
      return 0;
    }
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

LRESULT EditProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return kWantChars | kHasSetSel | kWantArrows;
    case kEditSetSel: EditSelections().push_back(wnd); return 0;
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
  if (message == WM_GETDLGCODE) return kStatic;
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
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME;
  dialog.x = 10;
  dialog.y = 10;
  dialog.cx = cx;
  dialog.cy = cy;
  dialog.caption = caption;
  dialog.items = std::move(items);
  return dialog;
}

void Pump(HWND dialog) {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    if (dialog && IsDialogMessage(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

}  // namespace dialog_test
