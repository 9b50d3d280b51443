// The controls of the instrument dialog and of Modify All, shared by the script and the code.
#pragma once

#define IDC_IDBNAME 201
#define IDC_IDBUSEPORT 212
#define IDC_IDBPORT 202
#define IDC_IDBPROGRAM 205
#define IDC_IDBPROGUP 215
#define IDC_IDBPROGDOWN 225
#define IDC_IDBUSEBANK 233
#define IDC_IDBBANK 203
#define IDC_IDBBANKUP 213
#define IDC_IDBBANKDOWN 223
#define IDC_IDBROLAND 115
#define IDC_IDBUSECHAN 214
#define IDC_IDBCHANNEL 204
#define IDC_IDBFILE 209
#define IDC_IDBLIST 200
#define IDC_IDBADD 110
#define IDC_IDBREMOVE 111
#define IDC_IDBCLEAR 113
#define IDC_IDBEDIT 114
#define IDC_IDBMODIFYALL 116
#define IDC_IDBSAVE 871
#define IDS_IDBRANGE 1079
#define IDS_IDBWRITE 1071
