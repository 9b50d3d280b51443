// Control ids of the transform dialogs, shared by their code and their resource script (which
// counts the #define lines only). The scope fields are the editing's (editing_ids.h).
#pragma once

// Transpose and Harmonize.
#define IDC_AMOUNT 102
#define IDC_AMOUNTUP 112
#define IDC_AMOUNTDOWN 122
#define IDC_FIXED 110
#define IDC_BYKEY 111

// Rechannel, Remap and Key Map Translate.
#define IDC_NEWCHANNEL 101
#define IDC_REMAPFROM 103
#define IDC_REMAPTO 104
#define IDC_KEYMAPS 110

// Quantize.
#define IDC_GRIDQUARTERS 140
#define IDC_GRIDTICKS 141
#define IDC_WHOLE 840
#define IDC_HALF 841
#define IDC_QUARTER 842
#define IDC_EIGHTH 843
#define IDC_SIXTEENTH 844
#define IDC_THIRTYSECOND 845
#define IDC_DOTTED 850
#define IDC_TUPLET 851
#define IDC_TUPLETIN 150
#define IDC_TUPLETOF 151
#define IDC_STRENGTH 102
#define IDC_STRENGTHUP 112
#define IDC_STRENGTHDOWN 122
#define IDC_QSTARTS 107
#define IDC_QDURATIONS 108

// Humanize and Change Lengths: switch 130 + n, percent 100 + n, arrows 110 + n and 120 + n.
#define IDC_STARTS 130
#define IDC_DURATIONS 131
#define IDC_VELOCITIES 132
#define IDC_VALUES 133
#define IDC_STARTSPERCENT 100
#define IDC_DURATIONSPERCENT 101
#define IDC_VELOCITIESPERCENT 102
#define IDC_VALUESPERCENT 103
#define IDC_PERCENTUP 110
#define IDC_PERCENTDOWN 120
