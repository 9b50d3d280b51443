// The message boxes by string-table id (texts of at most 199 characters), owned by the frame.
#pragma once

#include <win16/types.h>

constexpr int IDS_NOTIMPLEMENTED = 1040;  // "This Command is Not Implemented!"

// Caption the program's title, exclamation icon, OK.
void WarningBox(int nId);
// Caption "ERROR in " and the title, stop icon, OK; the box's answer.
int ErrorBox(int nId);
// Caption the title, question icon, Yes and No; TRUE for Yes.
BOOL QuestionBox(int nId);
void NotImplemented();
