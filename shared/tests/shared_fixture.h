// A test task that plays the program: a frame window, the control library loaded, and steps
// that run one per timer tick inside whatever modal loop is open.
#pragma once

#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace shared_test {

constexpr int IDS_TESTQUESTION = 1200;
constexpr int IDS_LONGTEXT = 1201;  // 250 characters

// A step that answers false is tried again on the next tick.
using Step = std::function<bool()>;
void StartScript(std::vector<Step> steps);
bool ScriptDone();

HWND NewestBox();       // the newest open message box, 0 when none
std::string TextOf(HWND wnd);
POINT CentreOf(HWND wnd);
bool ClickItem(HWND dialog, int id);  // a click in the middle of the item
void Pump();
// Saves the window's picture as $LINKORA_TEST_OUTPUT/shared/name; true when it was written.
bool SavePicture(HWND wnd, const std::string& name);

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  platform::ScopedTask task_;
  HINSTANCE hControls_ = 0;
};

}  // namespace shared_test
