// The small dialog classes of the dialog editor's style dialogs, global classes every module's
// templates may name: "BorDlg" (a dialog class in the button face, ending in DefDlgProc),
// "BorRadio", "BorCheck" and "BorBtn" (buttons that behave as the system's radio buttons, check
// boxes and push buttons by their BS_ style), and "BorShade" (a frame or a line, by its BSS_
// style, drawn in the shadow and highlight colours; clicks go through it).
#pragma once

#include <win16/types.h>

inline const LPCSTR BORDLGCLASS = "BorDlg";
inline const LPCSTR RADIO_CLASS = "BorRadio";
inline const LPCSTR CHECK_CLASS = "BorCheck";
inline const LPCSTR BUTTON_CLASS = "BorBtn";
inline const LPCSTR SHADE_CLASS = "BorShade";

// BorShade styles.
constexpr DWORD BSS_GROUP = 1;  // a sunken frame around a group
constexpr DWORD BSS_HDIP = 2;   // a sunken horizontal line
