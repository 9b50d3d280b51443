// The editing tests' program: a frame window with the control library loaded, an empty song,
// events built from a few numbers, and scripted steps that run one per timer tick inside the
// modal loop of whatever dialog a command opens.
#pragma once

#include "editing.h"
#include "test_services.h"

#include <program.h>
#include <win16/dialog.h>
#include <win16/session.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace editing_test {

EVENT Note(LONG lTime, BYTE cKey, BYTE cVelocity, LONG lLength, BYTE cChannel = 0);
EVENT Channel(BYTE cStatus, LONG lTime, BYTE cData1, BYTE cData2 = 0);
// An event of a kind with attached data, owning a new block of those bytes.
EVENT WithData(BYTE cStatus, LONG lTime, const std::string& bytes);
std::string DataOf(const EVENT& stEvent);

void AddEvents(std::int16_t nTrack, const std::vector<EVENT>& stEvents);
// The track's events without its end event; its end event's time.
std::vector<EVENT> Events(std::int16_t nTrack);
LONG EndTime(std::int16_t nTrack);
std::vector<LONG> Times(std::int16_t nTrack);
// The list of a track, locked for the test's calls; Unlock gives it back.
EVENTLIST* Lock(std::int16_t nTrack);
void Unlock(std::int16_t nTrack);
void SelectOnly(std::initializer_list<std::int16_t> stTracks);

// A step that answers false is tried again on the next tick.
using Step = std::function<bool()>;
HWND ActiveDialog();  // the dialog the running command opened, 0 while none
Step Check(std::function<void()> fnCheck);
Step Click(int nId);
Step SetText(int nId, const char* szText);
Step Press(UINT wKey);
// Plays the steps while fnCommand runs (it opens one or more dialogs); fails the test when some
// step was left over.
void RunWith(std::vector<Step> stSteps, const std::function<void()>& fnCommand);
std::string ItemText(int nId);  // of ActiveDialog()
// Saves the active dialog's picture a tick after the step is reached, so that what the steps
// before it changed has been painted.
Step Picture(const char* szName);
// Saves a window's picture as $LINKORA_TEST_OUTPUT/editing/name.
bool SavePicture(HWND hWnd, const std::string& name);

// The system-exclusive dialog's hexadecimal editor class, as the program registers it.
void RegisterHexEditor();
void UnregisterHexEditor();

class EditingTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  platform::ScopedTask task_;
  HINSTANCE hControls_ = 0;
};

}  // namespace editing_test
