// The About box, the auto-backup interval dialog and the help convention of every dialog.
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr int IDHELP = 998;
constexpr int IDS_BADBACKUP = 1128;  // "The Backup Interval must be between 0 and 60 minutes."

extern std::int16_t nBackupMinutes;  // 0: off

// Template "ABOUT": OK ends with 1, Cancel with 0, Help opens "about".
BOOL ABOUT(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Template "AutoBackupDial".
BOOL AUTOBACKUPPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// The help convention for a dialog procedure: the registered help message becomes command 998,
// and 998 opens the help file at the keyword for the frame. TRUE when the message was one of them.
BOOL DialogHelp(HWND hDlg, UINT message, WPARAM wParam, LPCSTR szKeyword);

// The help hook: registers the message (e.g. "TivrelHelpHookMsg") and installs
// HELPMESSAGEFILTERHOOK for the calling task; 0 when the message could not be registered.
UINT InstallHelpHook(LPCSTR szMessageName);
void RemoveHelpHook();
extern UINT wHelpMessage;  // the registered message, 0 before InstallHelpHook
extern "C" LRESULT HELPMESSAGEFILTERHOOK(int nCode, WPARAM wParam, LPARAM lParam);
