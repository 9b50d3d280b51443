// Ids of LKPREFS's dialogs.
#pragma once

#define IDC_TICKS 105
#define IDC_TICKSUP 115
#define IDC_TICKSDOWN 125
#define IDC_FAST 106
#define IDC_FASTUP 116
#define IDC_FASTDOWN 126
#define IDC_MMTIMER 107
#define IDC_STORE 10
#define IDC_MMESETUP 11
#define IDC_DONE 12

// Device n has box 200 + n or 300 + n, so ten devices fill 200 to 209 and 300 to 309.
#define IDC_INPUT_FIRST 200
#define IDC_OUTPUT_FIRST 300
#define IDC_MAPPER 100
#define IDC_LIST_STORE 10
#define IDC_LIST_CANCEL 2
