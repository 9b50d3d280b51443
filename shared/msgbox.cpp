/*
 * Shows messages from the string table over the frame window. The public functions choose caption,
 * icon and buttons, and ShowStringBox loads the text and returns the answer.
 */
#include "msgbox.h"

#include "program.h"

#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/resource.h>

namespace {

constexpr int MESSAGE_SIZE = 200;  // 199 characters and the NUL
constexpr int CAPTION_SIZE = 80;

int ShowStringBox(int nId, LPCSTR szCaption, UINT wType) {
  // Empty from the start, so an id without a string does not show stray bytes.
  char szText[MESSAGE_SIZE] = "";
  LoadString(hInst, nId, szText, sizeof szText);
  return MessageBox(hFrameWnd, szText, szCaption, wType);
}

}  // namespace

void WarningBox(int nId) { ShowStringBox(nId, stProgramInfo.szTitle, MB_OK | MB_ICONEXCLAMATION); }

int ErrorBox(int nId) {
  char szCaption[CAPTION_SIZE];
  wsprintf(szCaption, "ERROR in %s", stProgramInfo.szTitle);
  return ShowStringBox(nId, szCaption, MB_OK | MB_ICONSTOP);
}

BOOL QuestionBox(int nId) {
  return ShowStringBox(nId, stProgramInfo.szTitle, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void NotImplemented() { WarningBox(IDS_NOTIMPLEMENTED); }
