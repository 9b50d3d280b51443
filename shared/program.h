// What every program that compiles in the shared dialogs supplies: its identity and the two
// handles the boxes and dialogs hang from.
#pragma once

#include <win16/types.h>

struct PROGRAMINFO {
  LPCSTR szTitle;        // "Tivrel": the message boxes' caption, the settings key of the backup
  LPCSTR szHelpFile;     // "Tivrel.HLP"
  LPCSTR szFileListSection;  // "Tivrel.FileList": the recent files in LINKORA.INI
  BYTE cMajor;           // version 2.10 and a blank: 2, 10, ' '
  BYTE cMinor;
  char cLetter;
};

extern const PROGRAMINFO stProgramInfo;  // defined by the program
extern HINSTANCE hInst;                  // the program's instance: its templates and strings
extern HWND hFrameWnd;                   // owner of the boxes; 0 before the frame exists
