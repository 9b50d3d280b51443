// Controls of the transport tool bar (template "ToolBar").
#pragma once

#define IDC_RECORD 300
#define IDC_PLAY 301
#define IDC_STOP 302
#define IDC_REWIND 303
#define IDC_FASTFORWARD 304
#define IDC_STOPKEY 305
#define IDC_BIGDISPLAY 310
#define IDC_TEMPO 311
#define IDC_SYNCMODE 312
#define IDC_SMALLDISPLAY 313
#define IDC_METER 316

// The file progress dialog (template "MFLOADDIAL").
#define IDC_PROGRESSTEXT 100
#define IDC_PROGRESSMETER 110

// The separator's kind: an engraved vertical line (the group frame's vertical dip).
#define TB_VERTICALDIP 3
