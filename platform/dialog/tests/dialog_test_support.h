// Fixtures of the dialog tests: stand-in controls that answer WM_GETDLGCODE as the standard
// ones do, templates built in memory, a pump and a log of commands.
#pragma once

#include <win16/controls.h>
#include "dialog/dialog_state.h"

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/screen.h>
#include <win16/session.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dialog_test {

// "TButton" (push, check and radio buttons by BS_ style, keeping a check state), "TEdit" (takes
// characters, logs the selections it is given) and "TStatic", for the scope.
class StandInControls {
 public:
  StandInControls();
  ~StandInControls();
  StandInControls(const StandInControls&) = delete;
  StandInControls& operator=(const StandInControls&) = delete;
};

struct Command {
  WORD id;
  HWND control;
  WORD code;
  bool operator==(const Command&) const = default;
};
// WM_COMMANDs that RecordingDialogProc saw, oldest first.
std::vector<Command>& Commands();
std::vector<HWND>& EditSelections();  // the edits that were sent EM_SETSEL
BOOL RecordingDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

platform::resource::DialogItem Item(const char* className, const char* text, WORD id, DWORD style, short x, short y,
                                    short cx, short cy);
platform::resource::DialogTemplate Template(const char* caption, short cx, short cy,
                                            std::vector<platform::resource::DialogItem> items);

// Where a test's pictures go: $LINKORA_TEST_OUTPUT/name (made when missing).
std::string OutputPath(const std::string& name);

// Takes and handles what is waiting, through IsDialogMessage of `dialog` when given.
void Pump(HWND dialog = 0);

}  // namespace dialog_test
