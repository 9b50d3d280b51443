/*
 * Steers test windows through one shared Behaviour and compares what the screen shows with stored
 * pictures. CALLBACK_TESTWND consults that object for each message: it logs first, then runs the
 * test's handler or falls back to DefWindowProc. Handlers and the log filter stay in place until a
 * test changes them, while TakeLog empties the log. For a picture, a test installs the paint
 * handler, registers a class named "White", makes one of the two windows and calls
 * ShowsAsReference, which pumps before it looks.
 */
#include "window_test_support.h"

#include "display/headless.h"
#include "every_primitive.h"
#include "gdi/surface.h"

#include <cstdlib>
#include <filesystem>
#include <utility>

namespace window_test {

Behaviour& TheBehaviour() {
  static Behaviour behaviour;
  return behaviour;
}

LRESULT CALLBACK_TESTWND(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  Behaviour& behaviour = TheBehaviour();
  // Logged before the handler runs, so messages that the handler itself sends come later in the
  // log.
  if (behaviour.log(message)) behaviour.logged.push_back({wnd, message, wParam, lParam});
  // A handler takes the place of DefWindowProc entirely; one that wants the default work as well
  // must call it.
  if (auto handler = behaviour.handlers.find(message); handler != behaviour.handlers.end())
    return handler->second(wnd, wParam, lParam);
  return DefWindowProc(wnd, message, wParam, lParam);
}

TestClass::TestClass(const char* name, UINT style, HBRUSH background) : name_(name) {
  WNDCLASS wc{};
  wc.style = style;
  wc.lpfnWndProc = CALLBACK_TESTWND;
  wc.hbrBackground = background;
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

TestClass::~TestClass() { UnregisterClass(name_.c_str(), 0); }

void Pump() {
  MSG msg;
  // PeekMessage returns at once when the queue is empty, so the loop ends instead of waiting.
  // Characters that TranslateMessage posts are picked up by the same loop.
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

std::vector<Logged> TakeLog() { return std::exchange(TheBehaviour().logged, {}); }

std::vector<UINT> MessagesOf(const std::vector<Logged>& log) {
  std::vector<UINT> messages;
  for (const Logged& entry : log) messages.push_back(entry.message);
  return messages;
}

std::uint32_t ShownPixel(HWND wnd, int x, int y) {
  auto shown = platform::user::ShownPixels(wnd);
  // Opaque black stands for "nothing shown here", so a test should expect another colour. Only the
  // upper bounds are checked; x and y must not be negative.
  return shown && x < shown->width && y < shown->height ? shown->At(x, y) : 0xFF000000;
}

void PaintEveryPrimitiveOnWmPaint() {
  TheBehaviour().handlers[WM_PAINT] = [](HWND wnd, WPARAM, LPARAM) {
    PAINTSTRUCT ps;
    // BeginPaint also validates the update region. Without it WM_PAINT would keep coming and Pump
    // would not end.
    BeginPaint(wnd, &ps);
    gdi_test::DrawEveryPrimitive(ps.hdc);
    EndPaint(wnd, &ps);
    return LRESULT{0};
  };
}

HWND MakePrimitivesWindow() {
  return CreateWindow("White", "", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, 0, 0, 0, nullptr);
}

HWND MakeFramedPrimitivesWindow() {
  constexpr DWORD kStyle = WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL;
  RECT frame{0, 0, 320, 240};
  // Turns the wanted client size into the outer size. The left and top edges become negative,
  // which is why the width and height are taken as differences.
  AdjustWindowRect(&frame, kStyle, FALSE);
  return CreateWindow("White", "Primitives", kStyle | WS_VISIBLE, 40, 30, frame.right - frame.left,
                      frame.bottom - frame.top, 0, 0, 0, nullptr);
}

::testing::AssertionResult MatchesReference(const platform::display::Image& image, const std::string& path,
                                            const std::string& outputName) {
  const char* output = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path outDir = output ? output : ".";
  std::filesystem::create_directories(outDir);
  // Saved before any comparison, so the picture is there to look at when the test fails.
  platform::display::SaveImagePng(image, (outDir / (outputName + ".png")).string());
  const char* regenerate = std::getenv("LK_WINDOW_REGENERATE");
  if (regenerate && std::string(regenerate) == "1")
    return platform::display::SaveImagePng(image, path) ? ::testing::AssertionSuccess()
                                                        : ::testing::AssertionFailure() << "cannot write " << path;
  auto expected = platform::gdi::LoadPng(path);
  if (!expected) return ::testing::AssertionFailure() << "no reference picture " << path;
  // Equal sizes also keep the loop below within both pictures.
  if (expected->width != image.width || expected->height != image.height)
    return ::testing::AssertionFailure() << "size " << image.width << "x" << image.height << " differs from " << path;
  int differing = 0;
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      if ((expected->At(x, y) & 0xFFFFFF) != (image.At(x, y) & 0xFFFFFF)) ++differing;
  if (differing) return ::testing::AssertionFailure() << differing << " pixels differ from " << path;
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ShowsAsReference(HWND wnd, const std::string& path, const std::string& outputName) {
  // The window is painted by its WM_PAINT, which must be dispatched before the screen is read.
  Pump();
  auto shown = platform::user::ShownPixels(wnd);
  if (!shown) return ::testing::AssertionFailure() << "the screen shows nothing of the window";
  return MatchesReference(*shown, path, outputName);
}

}  // namespace window_test
