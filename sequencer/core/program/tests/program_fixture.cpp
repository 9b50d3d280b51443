/*
 * Starts the program and a driver side by side as tasks, and gives the driver its means to wait,
 * look and answer. Nearly everything rests on WaitFor, whose message loop lets the program run
 * while a condition is polled. The helpers post their commands and then wait for the visible
 * effect, such as a box or window that is gone. They therefore belong inside the driver that
 * RunTivrel runs, while the port settings have to be written before it starts the program.
 */
#include "program_fixture.h"

#include <win16/keys.h>
#include <win16/menu.h>
#include <win16/screen.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace program_test {

// A null key removes the whole section, so no entry of an earlier test survives.
void UseNoPortDriver() { WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI"); }

void UseTestPortDriver() {
  UseNoPortDriver();
  WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 1", "LINKORA.INI");
}

int RunTivrel(const std::string& sArguments, const std::function<void()>& drive) {
  const std::string sCommand = "TIVREL.EXE " + sArguments;
  // The driver is captured by reference, which holds because this function does not return before
  // the session has ended.
  platform::StartTask([sCommand, &drive] {
    // WinExec reports errors as values below 32.
    EXPECT_GE(WinExec(sCommand.c_str(), SW_SHOWNORMAL), 32u);
    drive();
    return 0;
  });
  return platform::WaitForSessionEnd();
}

bool WaitFor(const std::function<bool()>& condition, int nSeconds) {
  // The tick counter may wrap, so the loop tests the signed difference and not the order. From
  // 0xFFFFFF00, one second ends at 0x2E8, and the difference is still 1000.
  const DWORD dwEnd = GetTickCount() + static_cast<DWORD>(nSeconds) * 1000;
  // GetMessage blocks while the queue is empty. The timer wakes it every few milliseconds, so that
  // the condition and the deadline are checked even when nothing else arrives.
  const UINT wTimer = SetTimer(0, 0, 2, nullptr);
  bool bMet = condition();
  while (!bMet && static_cast<LONG>(dwEnd - GetTickCount()) > 0) {
    MSG stMsg;
    if (GetMessage(&stMsg, 0, 0, 0)) DispatchMessage(&stMsg);
    bMet = condition();
  }
  KillTimer(0, wTimer);
  return bMet;
}

HWND NewestBox() {
  const std::vector<HWND> ahBoxes = platform::dialog::OpenMessageBoxes();
  return ahBoxes.empty() ? 0 : ahBoxes.back();
}

std::string TextOf(HWND hWnd) {
  char szText[512] = "";
  GetWindowText(hWnd, szText, sizeof szText);
  return szText;
}

bool IsBoxOpen(HWND hBox) {
  const std::vector<HWND> ahBoxes = platform::dialog::OpenMessageBoxes();
  return std::find(ahBoxes.begin(), ahBoxes.end(), hBox) != ahBoxes.end();
}

std::string BoxText(HWND hBox) { return TextOf(GetDlgItem(hBox, 0xFFFF)); }

std::string AnswerBox(int nButton) {
  if (!WaitFor([] { return NewestBox() != 0; })) return "";
  const HWND hBox = NewestBox();
  // Read before the button is pressed, as the text goes with the box.
  const std::string sText = BoxText(hBox);
  const HWND hButton = GetDlgItem(hBox, nButton);
  EXPECT_NE(hButton, 0) << sText;
  RECT rc{};
  GetClientRect(hButton, &rc);
  // A real X display takes no clicks from the test: the button's command stands in for one.
  if (!platform::screen::Click(hButton, POINT{rc.right / 2, rc.bottom / 2}, VK_LBUTTON))
    PostMessage(hBox, WM_COMMAND, static_cast<WPARAM>(nButton), 0);
  // A closed box's handle may come back at once for another window.
  EXPECT_TRUE(WaitFor([hBox] { return !IsBoxOpen(hBox); })) << sText;
  return sText;
}

// Only the first box gets the full time. After each answer one more second is allowed, so a call
// that meets any box ends about a second after the last one.
std::vector<std::string> AnswerBoxes(int nButton, int nSeconds) {
  std::vector<std::string> asTexts;
  while (WaitFor([] { return NewestBox() != 0; }, asTexts.empty() ? nSeconds : 1)) asTexts.push_back(AnswerBox(nButton));
  return asTexts;
}

std::string CancelDialog(const char* szCaption) {
  HWND hDialog = 0;
  if (!WaitFor([&] { return (hDialog = FindWindow(nullptr, szCaption)) != 0; })) return "";
  PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(WaitFor([hDialog] { return !IsWindow(hDialog); }));
  return szCaption;
}

// False means that the dialog never came or that it stayed open after OK, for example because it
// did not accept the name.
bool ChooseInDialog(const char* szCaption, const std::string& sName) {
  HWND hDialog = 0;
  if (!WaitFor([&] { return (hDialog = FindWindow(nullptr, szCaption)) != 0; })) return false;
  SetDlgItemText(hDialog, 801, sName.c_str());
  PostMessage(hDialog, WM_COMMAND, IDOK, 0);
  return WaitFor([hDialog] { return !IsWindow(hDialog); });
}

HWND WaitForFrame() {
  HWND hFrame = 0;
  WaitFor([&hFrame] {
    const HWND hBox = NewestBox();
    // Only this one question is answered here; any other box stays open for the test to examine.
    if (hBox && BoxText(hBox) == NO_INTERFACE_TEXT) AnswerBox(IDOK);
    hFrame = FindWindow("TivrelWClass", nullptr);
    // The frame is tested first, so the global is looked up only once the program has a window.
    return hFrame && Global<INT16>("nSecondConn") != 0;
  });
  return hFrame;
}

void CloseFrame(HWND hFrame) {
  PostMessage(hFrame, WM_CLOSE, 0, 0);
  EXPECT_TRUE(WaitFor([hFrame] { return !IsWindow(hFrame); }));
}

std::string MenuText(HWND hFrame, UINT wId) {
  char szText[256] = "";
  // An unknown id and an item without text both give "".
  if (GetMenuString(GetMenu(hFrame), wId, szText, sizeof szText, MF_BYCOMMAND) <= 0) return "";
  return szText;
}

std::string TestDir() {
  const char* lpHome = std::getenv("LINKORA_HOME");
  const std::string sDir = lpHome ? lpHome : std::filesystem::temp_directory_path().string();
  // Creates missing directories, so callers can write files there at once; an existing one is no
  // error.
  std::filesystem::create_directories(sDir);
  return sDir;
}

}  // namespace program_test
