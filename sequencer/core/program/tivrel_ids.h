// The frame's menu commands and string-table ids, shared by its code and its resource script
// (which counts the #define lines only), and the routines its source files share.
#pragma once

// ---- File ------------------------------------------------------------------------------------
#define IDM_NEW 100
#define IDM_OPEN 101
#define IDM_SAVE 102
#define IDM_SAVEAS 103
#define IDM_SAVESETTINGS 105
#define IDM_LOADSETTINGS 106
#define IDM_IMPORT 107
#define IDM_EXPORT 108
#define IDM_READQUICKLOAD 110
#define IDM_WRITEQUICKLOAD 111
#define IDM_PRINT 120
#define IDM_PRINTSETUP 121
#define IDM_EXIT 199

// ---- Options -----------------------------------------------------------------------------------
#define IDM_TRANSPORT 200
#define IDM_RECORDINPUT 201
#define IDM_OVERDUB 202
#define IDM_GOTOPOS 203
#define IDM_GOTOTIME 204
#define IDM_ECHO 205
#define IDM_METRONOME 206
#define IDM_DISABLEPLAYBACK 207
#define IDM_FOLLOW 208
#define IDM_LOCKEDITORS 209
#define IDM_CONTROLPANEL 210
#define IDM_MIXSETTINGS 211
#define IDM_BOOKMARKS 212
#define IDM_SCORESETTINGS 213
#define IDM_PANIC 214

// ---- Edit and Track ----------------------------------------------------------------------------
#define IDM_TRANSPOSE 351
#define IDM_QUANTIZE 352
#define IDM_HUMANIZE 353
#define IDM_SWING 354
#define IDM_LENGTH 355
#define IDM_RECHANNEL 356
#define IDM_REMAP 357
#define IDM_SHIFTEVENTS 358
#define IDM_SETBLOCK 359
#define IDM_CLEARBLOCK 360
#define IDM_COMMENTS 361
#define IDM_KEYMAPTRANSLATE 362
#define IDM_HARMONIZE 363
#define IDM_TRACKCOPY 400
#define IDM_ERASEDATA 401
#define IDM_RESETTRACK 403
#define IDM_MERGE 404
#define IDM_CHANNELSPLIT 405
#define IDM_KILLCONDUCTOR 410
#define IDM_SETKEYMAP 411
#define IDM_TAPTEMPO 412
#define IDM_SHIFTCONDUCTOR 413
#define IDM_INITIALTEMPO 415
#define IDM_INITIALMETER 416

// ---- Window ------------------------------------------------------------------------------------
#define IDM_TILEHORZ 530
#define IDM_CASCADE 531
#define IDM_ARRANGE 532
#define IDM_TILEVERT 534
#define IDM_GRAPHICEDITOR 550
#define IDM_EVENTEDITOR 551
#define IDM_PATTERNSEDITOR 552
#define IDM_SHOWTOOLS 553
#define IDM_LINKSEDITOR 554
#define IDM_FIRSTCHILD 560
#define IDM_LOCKTOOLS 580
#define IDM_AUTOBACKUP 581
#define IDM_UNDO 590
#define IDM_CUT 591
#define IDM_COPY 592
#define IDM_PASTE 593
#define IDM_DELETE 594
#define IDM_RECENTFILE 699
#define IDM_OPENSTARTFILE 710
#define IDM_ZOOMIN 810
#define IDM_ZOOMOUT 811
#define IDM_SHOWGRID 812
#define IDM_NOGRID 813
#define IDM_STEPUP 835
#define IDM_STEPDOWN 836

// ---- Help --------------------------------------------------------------------------------------
#define IDM_HELPINDEX 900
#define IDM_HELPWINDOW 901
#define IDM_HELPKEYBOARD 902
#define IDM_USINGHELP 905
#define IDM_ABOUT 990

// ---- The frame's messages ----------------------------------------------------------------------
#define IDS_NOCONTROLPANEL 1000
#define IDS_NOOVCTRL 1027
#define IDS_NOLINKORA 1028
#define IDS_NOLOCKINPUT 1029
#define IDS_NOLOCKOUTPUT 1030
#define IDS_NOPAGELOCKINPUT 1031
#define IDS_NOPAGELOCKOUTPUT 1032
#define IDS_NOCONNECTION 1033
#define IDS_NOLOCKTEMPOMAP 1034
#define IDS_NOPAGELOCKTEMPOMAP 1035
#define IDS_NOALLOCOUTPUT 1036
#define IDS_NOALLOCINPUT 1037
#define IDS_SUREEXIT 1043
#define IDS_SONGCHANGED 1090
#define IDS_KILLCONDUCTOR 1091

#define IDC_MDICLIENT 3244

#ifdef __cplusplus
#include <opendlg.h>
#include <win16/types.h>

#include <cstdint>

// ---- Start-up and shut-down (winmain.cpp) ------------------------------------------------------
BOOL RegisterClasses(HINSTANCE hInstance);
BOOL CreateMainWindow(HINSTANCE hInstance, int nCmdShow);
BOOL OpenMIDIConnections();
BOOL QueryClose();
void ShutDown();

// ---- The frame's commands (framecmds.cpp) ------------------------------------------------------
// A menu or accelerator command; FALSE when it is none of the frame's, for DefFrameProc.
BOOL FrameCommand(HWND hwnd, WPARAM wId, LPARAM lParam);
// The File menu: the first pop-up of the frame's menu.
HMENU FileMenu();
// The title for a song read from a file: "Tivrel - name", or "Tivrel - Untitled" after a failure.
void SetSongTitle(BOOL bLoaded);
// The box of a file that cannot be opened, naming its path whole: "Can't Open '%s'!".
void ShowCantOpen(LPCSTR szPath);
// The song's MCI commands open files only below the song directory (the current one while it
// is empty); told at start and whenever a load or a save moves the song.
void NameSongDirectory();


// The song file's name (empty for none) and directory; the settings file's name.
extern char szSongName[FILENAME_SIZE];
extern char szSongDir[FILEDIR_BUFFER];
extern char szSettingsName[FILENAME_SIZE];
#endif
