// Fixtures of the window-on-screen tests: a class with a procedure of the test's own, a message
// pump, a log of messages, and what the screen shows.
#pragma once

#include "user_test_support.h"

#include "user/screen.h"

#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/screen.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace window_test {

struct Logged {
  HWND wnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool operator==(const Logged&) const = default;
};

// Handlers by message; every message is logged when `log` asks for it.
struct Behaviour {
  std::map<UINT, std::function<LRESULT(HWND, WPARAM, LPARAM)>> handlers;
  std::function<bool(UINT)> log = [](UINT) { return false; };
  std::vector<Logged> logged;
};

Behaviour& TheBehaviour();
LRESULT CALLBACK_TESTWND(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

// A class on CALLBACK_TESTWND for the scope, with the given style and background brush.
class TestClass {
 public:
  TestClass(const char* name, UINT style, HBRUSH background);
  ~TestClass();
  TestClass(const TestClass&) = delete;
  TestClass& operator=(const TestClass&) = delete;

 private:
  std::string name_;
};

// Dispatches until nothing is waiting.
void Pump();

std::vector<Logged> TakeLog();
std::vector<UINT> MessagesOf(const std::vector<Logged>& log);

std::uint32_t ShownPixel(HWND wnd, int x, int y);

// The reference pictures: GDI's primitives drawing as a window's WM_PAINT, in a frameless
// 320 x 240 window or in one with the whole frame around a 320 x 240 client area.
void PaintEveryPrimitiveOnWmPaint();
HWND MakePrimitivesWindow();
HWND MakeFramedPrimitivesWindow();

// A picture compared pixel for pixel with a committed reference (LK_WINDOW_REGENERATE=1 makes
// the picture the reference instead); the picture is saved in $LINKORA_TEST_OUTPUT.
::testing::AssertionResult MatchesReference(const platform::display::Image& image, const std::string& path,
                                            const std::string& outputName);

// After pumping: what the screen shows of the window, against the reference.
::testing::AssertionResult ShowsAsReference(HWND wnd, const std::string& path, const std::string& outputName);

}  // namespace window_test
