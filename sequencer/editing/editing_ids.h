// Control ids of the editing dialogs, shared by their code and their resource script (which
// counts the #define lines only).
#pragma once

// The scope fields of every range dialog.
#define IDC_ALLEVENTS 155
#define IDC_BLOCKEVENTS 156
#define IDC_FROMMEASURE 221
#define IDC_FROMBEAT 222
#define IDC_FROMTICK 223
#define IDC_TOMEASURE 231
#define IDC_TOBEAT 232
#define IDC_TOTICK 233
#define IDC_USEFILTER 105
#define IDC_SETFILTER 106

// Delete and Shift.
#define IDC_REMOVEHOLE 107
#define IDC_FORWARD 108
#define IDC_BACKWARD 109
#define IDC_SHIFTMEASURES 111
#define IDC_SHIFTBEATS 112
#define IDC_SHIFTTICKS 113

// Paste.
#define IDC_COMBINE 100
#define IDC_SHIFTEXISTING 101
#define IDC_OVERWRITE 102
#define IDC_MERGE 105
#define IDC_PASTECOUNT 106
#define IDC_COUNTUP 116
#define IDC_COUNTDOWN 126

// Block mark and track chooser.
#define IDC_MARKALL 155
#define IDC_TRACKLIST 102

// The event filter.
#define IDC_FNOTES 100
#define IDC_FKEYPRESS 101
#define IDC_FCONTROL 102
#define IDC_FPROGRAM 103
#define IDC_FAFTERTOUCH 104
#define IDC_FBEND 105
#define IDC_FSYSEX 106
#define IDC_FSYMBOL 107
#define IDC_FLYRIC 108
#define IDC_FMCI 109
#define IDC_FMARK 110
#define IDC_NOTEFROM 200
#define IDC_NOTETO 201
#define IDC_VELFROM 202
#define IDC_VELTO 203
#define IDC_DURFROMQ 204
#define IDC_DURFROMT 205
#define IDC_DURTOQ 206
#define IDC_DURTOT 207
#define IDC_SETUPS 209
#define IDC_KPKEYFROM 300
#define IDC_KPKEYTO 301
#define IDC_KPVALFROM 302
#define IDC_KPVALTO 303
#define IDC_CTRLNUM 305
#define IDC_CTRLFROM 306
#define IDC_CTRLTO 307
#define IDC_PROGFROM 400
#define IDC_PROGTO 401
#define IDC_ATFROM 404
#define IDC_ATTO 405
#define IDC_BENDFROM 406
#define IDC_BENDTO 407
#define IDC_CHANNEL 500
#define IDC_MATCHFROM 501
#define IDC_MATCHRANGE 502
#define IDC_FRESET 3
#define IDC_FNONE 4
#define IDC_FSAVE 871

// The event editors.
#define IDC_EVPITCH 100
#define IDC_EVCHANNEL 101
#define IDC_EVVALUE 102
#define IDC_EVLASTEVENT 102
#define IDC_EVOFFVEL 103
#define IDC_EVPROGRAM 103
#define IDC_EVCONTROLLER 103
#define IDC_EVTRUEOFF 104
#define IDC_EVPITCHUP 110
#define IDC_EVPITCHDOWN 120
#define IDC_EVVALUEUP 112
#define IDC_EVVALUEDOWN 122
#define IDC_EVOFFVELUP 113
#define IDC_EVOFFVELDOWN 123
#define IDC_EVMEASURE 130
#define IDC_EVBEAT 131
#define IDC_EVTICK 132
#define IDC_EVDURBEATS 140
#define IDC_EVDURTICKS 141
#define IDC_EVDOTTED 850
#define IDC_EVSTACCATO 853
#define IDC_INSNOTE 100
#define IDC_INSSYSEX 106
#define IDC_INSSYMBOL 107
#define IDC_INSLYRIC 108
#define IDC_INSMCI 109
#define IDC_MCITEXT 200
#define IDC_MCIPLAY 301

// Step recording; the position, the duration, dotted and staccato as in the event editors.
#define IDC_WHOLENOTE 840
#define IDC_THIRTYSECOND 845
#define IDC_STEPTUPLET 851
#define IDC_LEGATO 852
#define IDC_STEPTUPLETNOTES 150
#define IDC_STEPTUPLETIN 151
#define IDC_STEPBEATS 160
#define IDC_STEPTICKS 161
#define IDC_REST 350
