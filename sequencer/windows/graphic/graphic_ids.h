// Control ids of the graphic editor's palettes and dialogs, shared by their code and their
// resource script (which counts the #define lines only).
#pragma once

// Snap settings.
#define IDC_SNAPON 100
#define IDC_GRIDBEATS 140
#define IDC_GRIDTICKS 141
#define IDC_WHOLE 840
// View settings.
#define IDC_VIEWCHANNEL 500
#define IDC_VIEWKIND 99
#define IDC_PRESSUREKEY 300
#define IDC_PRESSUREUP 310
#define IDC_PRESSUREDOWN 320
#define IDC_VIEWCONTROLLER 305
// Note settings.
#define IDC_NOTENAME 100
#define IDC_NOTECHANNEL 101
#define IDC_ONVELOCITY 102
#define IDC_OFFVELOCITY 103
#define IDC_TRUENOTEOFF 104
#define IDC_NOTEUP 110
#define IDC_ONVELUP 112
#define IDC_OFFVELUP 113
#define IDC_NOTEDOWN 120
#define IDC_ONVELDOWN 122
#define IDC_OFFVELDOWN 123
#define IDC_DURBEATS 140
#define IDC_DURTICKS 141
#define IDC_TUPLETOF 150
#define IDC_TUPLETIN 151
#define IDC_DOTTED 850
#define IDC_TRIPLET 851
#define IDC_FULLLENGTH 852
#define IDC_HALFLENGTH 853
#define IDC_FFF 882
#define IDC_PPP 889
// The value operations.
#define IDC_VALUE1 300
#define IDC_VALUE2 301
#define IDC_LOWVALUE 302
#define IDC_HIGHVALUE 303
#define IDC_VALUEFILTER 105
#define IDC_VALUESETFILTER 106
