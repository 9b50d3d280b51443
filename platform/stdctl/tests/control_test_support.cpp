/*
 * Creates the parent window for the control tests and records what the controls send to it. The
 * window procedure appends command and scroll messages to a static log and then calls an optional
 * hook, while draw and measure requests go only to their hooks. The log and hooks outlive a single
 * test, so the constructor clears them each time. Input is dispatched by pumping, which has to
 * happen before the log is read; taking the log also empties it.
 */
#include "control_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace control_test {

namespace {

std::vector<Told>& Log() {
  static std::vector<Told> log;
  return log;
}

LRESULT ParentProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
    case WM_HSCROLL:
    case WM_VSCROLL:
      Log().push_back({message, wParam, lParam});
      // The hook gets a reference into the log, which is good only until the log next changes.
      if (OnTold()) OnTold()(Log().back());
      return 0;
    case WM_DRAWITEM:
      if (OnDrawItem()) OnDrawItem()(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return TRUE;
    case WM_MEASUREITEM:
      if (OnMeasureItem()) OnMeasureItem()(*reinterpret_cast<MEASUREITEMSTRUCT*>(lParam));
      return TRUE;
    default: return DefWindowProc(wnd, message, wParam, lParam);
  }
}

}  // namespace

std::function<void(const DRAWITEMSTRUCT&)>& OnDrawItem() {
  static std::function<void(const DRAWITEMSTRUCT&)> f;
  return f;
}

std::function<void(const Told&)>& OnTold() {
  static std::function<void(const Told&)> f;
  return f;
}

std::function<void(MEASUREITEMSTRUCT&)>& OnMeasureItem() {
  static std::function<void(MEASUREITEMSTRUCT&)> f;
  return f;
}

ControlTest::ControlTest() {
  WNDCLASS wc{};
  wc.lpfnWndProc = ParentProc;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = "ControlParent";
  RegisterClass(&wc);
  parent_ = CreateWindow("ControlParent", "Controls", WS_POPUP | WS_VISIBLE, 50, 50, 400, 300, 0, 0, 0, nullptr);
  Pump();
  Log().clear();
  OnDrawItem() = nullptr;
  OnMeasureItem() = nullptr;
  OnTold() = nullptr;
}

ControlTest::~ControlTest() {
  DestroyWindow(parent_);
  UnregisterClass("ControlParent", 0);
}

HWND ControlTest::Make(const char* cls, const char* text, DWORD style, int id, RECT r) {
  // The rectangle holds edges while CreateWindow wants a size: {10, 10, 160, 150} becomes 150 by
  // 140 at (10, 10).
  const HWND wnd = CreateWindow(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right - r.left,
                                r.bottom - r.top, parent_, static_cast<HMENU>(id), 0, nullptr);
  Pump();
  // Drops whatever creation caused, so a test sees only the results of its own actions.
  Log().clear();
  return wnd;
}

void ControlTest::Pump() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

std::vector<Told> ControlTest::TakeTold() {
  Pump();
  return std::exchange(Log(), {});
}

void ControlTest::Snapshot(HWND wnd, const std::string& name) {
  Pump();
  const char* dir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path out = dir ? dir : ".";
  std::filesystem::create_directories(out);
  EXPECT_TRUE(platform::screen::SaveWindowPng(wnd, (out / (name + ".png")).string()));
}

std::string TextOf(HWND wnd) {
  char buffer[512] = {};
  GetWindowText(wnd, buffer, sizeof buffer);
  return buffer;
}

}  // namespace control_test
