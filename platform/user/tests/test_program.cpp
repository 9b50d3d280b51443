// A tiny program for the WinExec test; what it does is the first word of its command line:
//   spawn    starts "UTESTPRG.EXE report" minimized and ends at once with 1
//   report   ends with 10 when it had a previous instance, else 20, plus its show value
//   windows  registers its class (when first), makes a window and runs its message loop;
//            ends with 3 when the class could not be registered, else 0
#include <win16/user.h>

#include <cstring>

namespace {

LRESULT CLOSINGPROC(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) PostMessage(wnd, WM_CLOSE, 0, 0);
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProc(wnd, message, wParam, lParam);
}

bool Starts(LPCSTR text, LPCSTR word) { return std::strncmp(text, word, std::strlen(word)) == 0; }

int RunWindows(HINSTANCE instance, HINSTANCE previous) {
  WNDCLASS wc{};
  wc.lpfnWndProc = CLOSINGPROC;
  wc.hInstance = instance;
  wc.lpszClassName = "UTestPrgWnd";
  if (!previous && !RegisterClass(&wc)) return 3;
  CreateWindow("UTestPrgWnd", "", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10, 0, 0, instance, nullptr);
  MSG msg;
  while (GetMessage(&msg, 0, 0, 0)) DispatchMessage(&msg);
  return msg.wParam;
}

}  // namespace

extern "C" int WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  if (Starts(commandLine, "spawn")) return WinExec("UTESTPRG.EXE   report", SW_SHOWMINIMIZED) >= 32 ? 1 : 2;
  if (Starts(commandLine, "report")) return (previous == instance ? 10 : 20) + show;
  if (Starts(commandLine, "windows")) return RunWindows(instance, previous);
  return -1;
}
