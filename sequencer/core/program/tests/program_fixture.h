// Runs TIVREL as a task of a fresh session, driven by a second task that plays the user: it
// waits for windows and boxes, answers them, sends the frame messages and reads the program's
// state through its exported globals.
#pragma once

#include <linkora.h>

#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace program_test {

// The manager's question when no interface is set up.
inline constexpr const char* NO_INTERFACE_TEXT =
    "You need to run HookUp\nto setup your MIDI Interface.\nIf you continue MIDI I/O won't work.";

void UseNoPortDriver();
void UseTestPortDriver();

// Starts the program with the command line and runs the driver in a task of its own; returns
// the exit code of the session's last task (the program's, when the driver ends first).
int RunTivrel(const std::string& sArguments, const std::function<void()>& drive);

// ---- For the driver ----------------------------------------------------------------------------
// Gives the program turns until the condition holds; false after the time is up.
bool WaitFor(const std::function<bool()>& condition, int nSeconds = 30);
HWND NewestBox();
std::string TextOf(HWND hWnd);
std::string BoxText(HWND hBox);
// Waits for a box, notes its text and presses the button; the text ("" when none came).
std::string AnswerBox(int nButton);
// Answers every box that comes (a first one within the time) with the button, until a moment
// passes without one; their texts.
std::vector<std::string> AnswerBoxes(int nButton, int nSeconds = 30);
// Waits for the dialog of that caption and cancels it; the caption ("" when none came).
std::string CancelDialog(const char* szCaption);
// Types the name into the open-file dialog of that caption and presses OK.
bool ChooseInDialog(const char* szCaption, const std::string& sName);
// The frame once the program is up (the manager's question answered OK when it comes).
HWND WaitForFrame();
// Closes the frame and waits until it is gone.
void CloseFrame(HWND hFrame);
// A global of the program, by its name.
template <class T>
T& Global(const char* szName) {
  FARPROC lpfn = GetProcAddress(GetModuleHandle("TIVREL"), szName);
  EXPECT_NE(lpfn, nullptr) << szName;
  return *reinterpret_cast<T*>(lpfn);
}
// The text of a menu item of the frame, by command id.
std::string MenuText(HWND hFrame, UINT wId);
// The directory of this test's files (the settings directory).
std::string TestDir();

}  // namespace program_test
