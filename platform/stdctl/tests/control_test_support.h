// A parent window for the control tests: it logs what its controls tell it, and the tests act
// as the user through the headless display.
#pragma once

#include <win16/controls.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/resource.h>
#include <win16/screen.h>
#include <win16/session.h>

#include <gtest/gtest.h>

#include <cstring>

#include <functional>
#include <string>
#include <vector>

namespace control_test {

struct Told {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Told&) const = default;
};

// A WM_COMMAND as a control sends it.
inline Told Command(int id, HWND control, WORD code) {
  return Told{WM_COMMAND, static_cast<WPARAM>(id), MAKELONG(control, code)};
}

class ControlTest : public ::testing::Test {
 protected:
  ControlTest();
  ~ControlTest() override;

  HWND Make(const char* cls, const char* text, DWORD style, int id, RECT r);
  // Dispatches until nothing is waiting.
  static void Pump();
  // What the parent was told since last asked: WM_COMMAND, WM_HSCROLL, WM_VSCROLL.
  std::vector<Told> TakeTold();
  // The window's picture in $LINKORA_TEST_OUTPUT.
  void Snapshot(HWND wnd, const std::string& name);

  platform::ScopedTask task_;
  HWND parent_ = 0;
};

// What the parent does with WM_DRAWITEM / WM_MEASUREITEM, when a test sets it.
std::function<void(const DRAWITEMSTRUCT&)>& OnDrawItem();
std::function<void(MEASUREITEMSTRUCT&)>& OnMeasureItem();
// Called after the parent logs what it was told.
std::function<void(const Told&)>& OnTold();

std::string TextOf(HWND wnd);

}  // namespace control_test
