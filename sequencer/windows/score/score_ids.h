// The score's dialog controls and messages.
#pragma once

#define IDC_SS_TRACKS 102
#define IDC_SS_SPLIT 100
#define IDC_SS_SPLITUP 110
#define IDC_SS_SPLITDOWN 120
#define IDC_SS_CLEF 300
#define IDC_SS_WHOLE 840
#define IDC_SS_THIRTYSECOND 845
#define IDC_SS_NOTESIZE 304
#define IDC_SS_MARKSIZE 200
#define IDC_SS_LYRICSIZE 201
#define IDC_SS_GROUPING 303
#define IDC_SS_GROUPUP 313
#define IDC_SS_GROUPDOWN 323
#define IDC_SS_FILLBEATS 305
#define IDC_SS_MEASURES 306
#define IDC_SS_MEASUREUP 316
#define IDC_SS_MEASUREDOWN 326
#define IDC_SS_WIDTH 307
#define IDC_SS_WIDTHUP 317
#define IDC_SS_WIDTHDOWN 327
#define IDC_SS_BEAM 308
#define IDC_SS_TRANSPOSE 310

#define IDS_SS_RANGE 1123     /* "This Value is out of Range.\nThe Valid range is 1 to 64." */
#define IDS_SS_WIDTH 1131     /* the score width's range */
#define IDS_SS_FONTSIZE 1132  /* the font sizes' range */
