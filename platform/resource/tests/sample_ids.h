// Ids shared by the resource test and its script; the C++ here is for the code only.
#pragma once

#include <win16/types.h>

#define IDD_OPTIONS 100
#define IDC_NAME 801
#define IDC_FILES (IDC_NAME + 3)
#define IDC_HELP 998
#define IDM_FILE_BASE 100
#define IDM_NEW (IDM_FILE_BASE + 0)
#define IDM_OPEN (IDM_FILE_BASE + 1)
#define IDM_OVERDUB 202
#define IDS_CANT_RUN 1000
#define IDS_LONG 1001
#define IDS_QUOTES 2017
#define KNOB_BITMAP 1001
#define SQUARE(x) ((x) * (x))
#define APP_TITLE "Tivrel"

namespace sample {
constexpr WORD kNotForTheScript = 7;
inline int Twice(int value) { return value * 2; }  // "#define" inside a string is no directive
}  // namespace sample
