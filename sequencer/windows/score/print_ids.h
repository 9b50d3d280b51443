// The Print Notation dialog's controls and the messages of score printing.
#pragma once

#define IDC_SP_ALLPAGES 100
#define IDC_SP_RANGE 101
#define IDC_SP_TRACKS 102
#define IDC_SP_FROM 105
#define IDC_SP_TO 106
#define IDC_SP_SCORE 107
#define IDC_SP_PARTS 108
#define IDC_SP_TITLE 110
#define IDC_SP_AUTHOR 111
#define IDC_SP_FOOTER 112
#define IDC_SP_MARKSIZE 200
#define IDC_SP_LYRICSIZE 201
#define IDC_SP_COPIES 205
#define IDC_SP_COPIESUP 215
#define IDC_SP_COPIESDOWN 225
#define IDC_SP_GROUPING 303
#define IDC_SP_GROUPUP 313
#define IDC_SP_GROUPDOWN 323
#define IDC_SP_NOTESIZE 304
#define IDC_SP_FILLBEATS 305
#define IDC_SP_MEASURES 306
#define IDC_SP_MEASUREUP 316
#define IDC_SP_MEASUREDOWN 326
#define IDC_SP_WIDTH 307
#define IDC_SP_WIDTHUP 317
#define IDC_SP_WIDTHDOWN 327
#define IDC_SP_BEAM 308
#define IDC_SP_TRANSPOSE 310

#define IDS_PRINTNOPRINTER 1012 /* "Can't Access the Printer.\nMake sure it is on and has paper." */
#define IDS_PRINTNOSTART 1014   /* "Can't Start Printing ...\nCheck your printer." */
#define IDS_PRINTFIT 1015       /* "The score won't fit on the page. ..." */
#define IDS_PRINTRANGE 1123     /* "This Value is out of Range.\nThe Valid range is 1 to 64." */
#define IDS_PRINTPROBLEM 1124   /* "Problem Printing ...\nCheck your printer." */
#define IDS_PRINTFONTSIZE 1132  /* the font sizes' range, as the score settings show it */
