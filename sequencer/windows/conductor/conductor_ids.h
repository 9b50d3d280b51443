// The ids of the conductor's dialogs and strings, shared by their scripts and their code.
#pragma once

#define IDC_CONDVALUE 102     // tempo or beats
#define IDC_TEMPOSCROLL 103   // initial tempo
#define IDC_DENOMINATOR 103   // meter dialogs
#define IDC_ADJUSTALL 104
#define IDC_VALUEUP 112
#define IDC_VALUEDOWN 122
#define IDC_MEASURE 130
#define IDC_KEY 140

#define IDC_HOURS 104         // fit: hours, minutes, seconds, frames; their spin buttons 114..117
#define IDC_FRAMES 107        // up and 124..127 down
#define IDC_HOURSUP 114
#define IDC_HOURSDOWN 124
#define IDC_FITFROM 221
#define IDC_FITTO 231

#define IDC_TAPTRACK 102
#define IDC_ONLYTEMPOS 104
#define IDC_WHOLE 840         // 840..845: whole to thirty-second note taps
#define IDC_THIRTYSECOND 845

#define IDC_SHIFTMEASURES 111
#define IDC_SHIFTSTART 221

#define IDS_VALUETOOHIGH 1046    // "Value is too High!", the program's
#define IDS_DURINGPLAYBACK 1125  // "Can't do this during playback."
#define IDS_TAPTRACKEMPTY 1126   // "Tap Track is empty or unaccessable."
