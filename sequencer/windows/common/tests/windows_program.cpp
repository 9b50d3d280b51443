/*
 * Builds a small MDI program around the real editor window procedures, so that tests can open
 * editors and send them messages. StartFrame registers the classes, resets the shared state and
 * makes the frame, whose WM_CREATE makes the client; EndFrame takes it down again. The helpers
 * after them work on hMDIClient or stWindows.hFrame and so need a started frame.
 */
#include "windows_program.h"

#include <editors.h>
#include <program.h>
#include <services.h>

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/menu.h>
#include <win16/session.h>
#include <win16/user.h>

#include <memory>

WINDOWSPROGRAM stWindows;

namespace {

struct EDITORCLASS {
  LPCSTR szName;
  WNDPROC lpfnProc;
  // Extra bytes per window, where the procedure keeps its own data; they must cover every offset
  // it uses.
  int nExtra;
  int nBackground;  // system colour index + 1
};


// The graphic editor's creation parameter is noted on its way to the editor.
LRESULT NOTINGGRAPHEDITPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    // For an MDI child lpCreateParams points to the MDICREATESTRUCT, whose lParam
    // OpenGraphicEditor packs from index and track flag: track 3 gives MAKELONG(3, 1), or
    // 0x00010003.
    const auto* lpCreate = reinterpret_cast<const CREATESTRUCT*>(lParam);
    stWindows.lGraphParam = static_cast<const MDICREATESTRUCT*>(lpCreate->lpCreateParams)->lParam;
  }
  return GRAPHEDITWNDPROC(hwnd, message, wParam, lParam);
}

LRESULT TestFrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CREATE) {
    CLIENTCREATESTRUCT ccs{0, 560};
    // Made while the frame is being created, so hMDIClient is valid once CreateWindow returns. Its
    // size is zero until StartFrame fits it to the frame.
    hMDIClient = CreateWindow("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 0, 0, hwnd, 3244, 0, &ccs);
    // Answering -1 makes the frame's own creation fail.
    return hMDIClient ? 0 : -1;
  }
  return DefFrameProc(hwnd, hMDIClient, message, wParam, lParam);
}

// The MDI children's classes as the start-up registers them.
constexpr EDITORCLASS stClasses[] = {
    {"TVSongWClass", SONGFRAMEWNDPROC, 10, COLOR_WINDOW + 1},
    {"TVMixerWClass", MIXERWNDPROC, 8, COLOR_BTNFACE + 1},
    {"TVScoreWClass", SCOREWNDPROC, 12, COLOR_WINDOW + 1},
    {"TVGraphEditWClass", NOTINGGRAPHEDITPROC, 22, COLOR_BTNFACE + 1},
    {"TVEventWClass", EVENTLISTPROC, 6, COLOR_WINDOW + 1},
    {"TVTempoWClass", TEMPOEDITWNDPROC, 22, COLOR_WINDOW + 1},
    {"TVPatFrameWClass", PATTERNFRAMEPROC, 6, COLOR_WINDOW + 1},
    {"TVPatSheetWClass", TVPATTERNWNDPROC, DLGWINDOWEXTRA, COLOR_BTNFACE + 1},
    // The tool bar's displays, which the pattern sheet shows too, hold their text only here.
    {"TvrlDigitalText", DefWindowProc, 2, COLOR_BTNFACE + 1},
    {"TvrlMeterText", DefWindowProc, 4, COLOR_BTNFACE + 1},
    {"TestPlainChild", DefMDIChildProc, 0, COLOR_WINDOW + 1},
};

// The test's thread runs as a task while a frame exists.
std::unique_ptr<platform::ScopedTask> lpTask;

}  // namespace

void RegisterEditorClasses() {
  for (const EDITORCLASS& c : stClasses) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = c.lpfnProc;
    wc.cbWndExtra = c.nExtra;
    wc.hbrBackground = static_cast<HBRUSH>(c.nBackground);
    wc.lpszClassName = c.szName;
    // The result is ignored: from the second StartFrame on the names may be registered already,
    // and the existing classes serve.
    RegisterClass(&wc);
  }
  WNDCLASS wc{};
  wc.lpfnWndProc = TestFrameProc;
  wc.hbrBackground = static_cast<HBRUSH>(COLOR_APPWORKSPACE + 1);
  wc.lpszClassName = "TestFrame";
  RegisterClass(&wc);
}

void StartFrame() {
  lpTask = std::make_unique<platform::ScopedTask>();
  RegisterEditorClasses();
  // Cleared before the frame is made; doing it later would lose hFrame.
  stWindows = WINDOWSPROGRAM{};
  stServices.Reset();
  stWindows.hFrame = CreateWindow("TestFrame", "Tivrel2 - Untitled", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE,
                                  0, 0, 640, 480, 0, 0, 0, nullptr);
  hFrameWnd = stWindows.hFrame;
  RECT rcInside;
  GetClientRect(stWindows.hFrame, &rcInside);
  MoveWindow(hMDIClient, 0, 0, rcInside.right, rcInside.bottom, TRUE);
}

void EndFrame() {
  // The handles are cleared only after this, because TestFrameProc still passes hMDIClient on
  // while the frame is being destroyed. The task ends after the last window for the same reason of
  // order.
  DestroyWindow(stWindows.hFrame);
  lpTask.reset();
  hFrameWnd = hMDIClient = hConductorWnd = hPatternFrame = hTrackMixer = hScoreWnd = 0;
}

HWND OpenPlainChild() {
  MDICREATESTRUCT mcs{"TestPlainChild", "Other", hInst, 0, 0, 200, 100, 0, 0};
  return static_cast<HWND>(SendMessage(hMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
}

HWND ActiveChild() { return static_cast<HWND>(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0)); }

LRESULT ClickActivation(HWND hwnd) {
  // WM_MOUSEACTIVATE carries the top-level window in wParam, and the hit-test code and mouse
  // message in the two halves of lParam.
  return SendMessage(hwnd, WM_MOUSEACTIVATE, stWindows.hFrame, MAKELONG(HTCLIENT, WM_LBUTTONDOWN));
}

void SetCursorOver(HWND hwnd) { SendMessage(hwnd, WM_SETCURSOR, hwnd, MAKELONG(HTCLIENT, WM_MOUSEMOVE)); }

void DispatchWaiting() {
  MSG msg;
  // Messages posted by the handlers are taken in the same call. The loop ends at an empty queue
  // and doesn't wait for timers still to come due.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}
