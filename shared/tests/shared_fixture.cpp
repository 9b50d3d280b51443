/*
 * Plays the program for the tests: defines the globals its code uses, builds the frame window, and
 * drives dialogs from a timer. StartScript stores the steps and sets the timer; whatever message
 * loop is running then dispatches RunStep, so a script moves on even while a modal dialog holds
 * the test's own code. One script lives at a time, in the static behind TheScript, and TearDown
 * stops it before the frame window goes.
 */
#include "shared_fixture.h"

#include "program.h"

#include <win16/keys.h>
#include <win16/screen.h>

#include <cstdlib>
#include <filesystem>

const PROGRAMINFO stProgramInfo = {"Tivrel", "Tivrel.HLP", "Tivrel.FileList", 2, 10, ' '};
HINSTANCE hInst = 0;  // a test executable's resources are the null instance's
HWND hFrameWnd = 0;

namespace shared_test {

namespace {

struct Script {
  std::vector<Step> steps;
  std::size_t next = 0;
  UINT timer = 0;
};

Script& TheScript() {
  static Script script;
  return script;
}

void StopScript() {
  Script& script = TheScript();
  if (script.timer) KillTimer(0, script.timer);
  script.timer = 0;
}

// The end test follows the step, so the timer dies in the tick that finishes the last step, and an
// empty script stops at its first tick.
void RunStep(HWND, UINT, UINT, DWORD) {
  Script& script = TheScript();
  if (script.next < script.steps.size() && script.steps[script.next]()) ++script.next;
  if (script.next == script.steps.size()) StopScript();
}

}  // namespace

void StartScript(std::vector<Step> steps) {
  // The timer's id lives in the script about to be overwritten; unless killed first, the old timer
  // would go on ticking into the new steps.
  StopScript();
  TheScript() = Script{std::move(steps), 0, 0};
  TheScript().timer = SetTimer(0, 0, 5, RunStep);
}

bool ScriptDone() { return TheScript().next == TheScript().steps.size(); }

HWND NewestBox() {
  const std::vector<HWND> boxes = platform::dialog::OpenMessageBoxes();
  return boxes.empty() ? 0 : boxes.back();
}

std::string TextOf(HWND wnd) {
  char text[256] = "";
  GetWindowText(wnd, text, sizeof text);
  return text;
}

POINT CentreOf(HWND wnd) {
  RECT client;
  GetClientRect(wnd, &client);
  return POINT{client.right / 2, client.bottom / 2};
}

bool ClickItem(HWND dialog, int id) {
  const HWND item = GetDlgItem(dialog, id);
  return item != 0 && platform::screen::Click(item, CentreOf(item), VK_LBUTTON);
}

void Pump() {
  MSG msg;
  while (PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

bool SavePicture(HWND wnd, const std::string& name) {
  const char* root = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path dir = std::filesystem::path(root ? root : ".") / "shared";
  std::error_code error;
  std::filesystem::create_directories(dir, error);
  return platform::screen::SaveWindowPng(wnd, (dir / name).string());
}

void ProgramTest::SetUp() {
  hControls_ = LoadLibrary("OVCTRL.dll");
  ASSERT_GE(hControls_, 32);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "TestFrame";
  RegisterClass(&wc);
  hFrameWnd = CreateWindow("TestFrame", "Tivrel", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 450, 0, 0, 0, nullptr);
  ASSERT_NE(hFrameWnd, 0);
  Pump();
}

void ProgramTest::TearDown() {
  StopScript();
  DestroyWindow(hFrameWnd);
  hFrameWnd = 0;
  UnregisterClass("TestFrame", 0);
  // TearDown runs even when an assertion ended SetUp early, and values below 32 are load errors,
  // not handles to free.
  if (hControls_ >= 32) FreeLibrary(hControls_);
}

}  // namespace shared_test
