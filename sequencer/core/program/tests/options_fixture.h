// The option, comment and bookmark dialogs run from their templates over the tool bar's test
// frame, with the manager open on the test port driver. A script plays the user: its steps run
// one per timer tick inside whatever modal loop is open; a step that answers false is tried
// again on the next tick.
#pragma once

#include "toolbar_fixture.h"

#include "optiondlgs.h"

#include <win16/controls.h>

#include <functional>
#include <string>
#include <vector>

namespace options_test {

using Step = std::function<bool()>;

// Runs the template with the procedure while the steps play; the dialog's answer.
int RunDialog(LPCSTR szTemplate, DLGPROC lpfnProc, std::vector<Step> steps);
HWND Dialog();                  // the dialog the last RunDialog opened
HWND DialogNamed(LPCSTR szCaption);  // any open dialog by its caption, 0 when none
std::string Text(HWND hDlg, int nId);
BOOL IsChecked(HWND hDlg, int nId);

Step Do(std::function<void()> action);
Step Type(int nId, const char* szText);  // into Dialog()
Step Press(int nId);                     // a button of Dialog(), posted
// Saves the window as $LINKORA_TEST_OUTPUT/options/<name>; true when it was written.
bool SavePicture(HWND hWnd, const std::string& sName);

class OptionsTest : public toolbar_test::ToolBarTest {
 protected:
  void TearDown() override;
};

}  // namespace options_test
