// Scripted steps that run one per timer tick inside the modal loop of the dialog a test opens:
// a step that answers false is tried again on the next tick.
#pragma once

#include <win16/session.h>
#include <win16/types.h>

#include <functional>
#include <vector>

using Step = std::function<bool()>;

HWND ScriptDialog();  // the active window when it is not the frame, else 0
// A step on the active dialog; waits for one.
Step Do(std::function<void(HWND)> fnStep);
// A command posted to the dialog, so that a dialog the button opens runs its loop after the step.
Step Press(int nId);
// WM_COMMAND from a control with a notification, sent at once.
void Command(HWND hDlg, int nId, WORD wNotify = 0);
// Runs the steps while fnOpen runs (it opens the dialog); fails the test when some step was left
// over. The result of fnOpen.
int RunScript(std::vector<Step> stSteps, const std::function<int()>& fnOpen);

// The test's frame window (hFrameWnd), made with the control library loaded, for the dialogs to
// own; a member of the fixture, so that the test's thread runs as a task meanwhile.
class DialogFrame {
 public:
  bool Open();  // false when the control library or the frame could not be had
  void Close();

 private:
  platform::ScopedTask task_;
  HINSTANCE hControls_ = 0;
};
