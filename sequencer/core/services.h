// What the libraries below the program call in the program above them: the shared message boxes,
// the progress dialog, the recorders, the editor windows, the frame's windows, the tool bar and the
// settings-file reader. The program module provides each of them; the tests link the one stand-in in
// sequencer/testing instead. Nothing below the program includes a header of a library above it.
#pragma once

#include "song.h"

#include <win16/types.h>

#include <cstdint>

// ---- The shared message boxes ------------------------------------------------------------------
// The error box of the shared dialogs, by string-table id; returns the box's answer.
int ErrorBox(int nId);
// The warning box, by string-table id.
void WarningBox(int nId);
// A question with Yes and No, TRUE for Yes.
BOOL QuestionBox(int nId);

// ---- The recorders -----------------------------------------------------------------------------
// End a running take at a manager position when an insertion cannot go on.
BOOL EndTrackRecord(LONG lPosition);
BOOL EndPatternRecord(LONG lPosition);

// ---- The files ---------------------------------------------------------------------------------
// Reads a settings file into the song's settings fields; leaves the file open.
BOOL LoadSettings(HFILE hFile);

// The score window's print settings, stored whole by the song and settings files.
constexpr int SCOREPRINT_SIZE = 294;
extern BYTE stScorePrint[SCOREPRINT_SIZE];

// The program's instrument database file name (8.3 name and a NUL).
extern char szInstrumentDB[13];

// ---- The progress dialog -----------------------------------------------------------------------
// Every file load and save shows it (template MFLOADDIAL: meter 110, text 100, Cancel 2).
// Begin shows the hourglass, disables the frame window, clears the cancel flag and creates the
// dialog titled by kind and direction; End closes it if it still exists, enables the frame and
// restores the cursor.
enum class LOADKIND { SONG, MIDI, QUICKLOAD, PATTERN };

void BeginLoadProgress(LOADKIND eKind, BOOL bSaving, int nRange);
void SetLoadProgressRange(int nRange);  // the meter runs 0..nRange and starts at 0
void SetLoadProgressPos(int nPos);
// The text of a string-table entry, formatted with one number where it holds %d.
void SetLoadProgressText(int nTextId, int nNumber);
// Dispatches the waiting messages while the dialog exists; TRUE once Cancel was pressed.
BOOL PumpMessages();
void EndLoadProgress();

// ---- The track sheet --------------------------------------------------------------------------
// When the track plays and has a channel and a program: its bank select and program change, then
// its volume and pan when set, on the immediate connection.
void SendTrackSetup(std::int16_t nTrack);
// The track selection, which the song editor's names pane shares: the range's ends, and exactly
// the tracks from one to the other (either order) selected.
extern std::int16_t nCaretTrack;   // the moving end of a range selection
extern std::int16_t nAnchorTrack;  // its fixed end
void SelectTrackRange(std::int16_t nFrom, std::int16_t nTo);
// What the sheet shows: its first track and the whole data rows.
struct SHEETVIEW {
  std::int16_t nTopTrack;
  std::int16_t nVisibleRows;
};
// The caret keys (VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END) with Shift extending;
// moves the caret and the view, and answers the new caret, or -1 when the key did nothing.
std::int16_t MoveTrackCaret(UINT wKey, BOOL bExtend, SHEETVIEW& stView);
// The editor of a track sheet column for the selected tracks (column 0: the name).
void EditTrackCell(std::int16_t nColumn);
// The link editor of a Link-mode track (template "TrackLinkDial", parameter the track), which the
// track menus of the editors open too.
BOOL TRACKLINKPROC(HWND, UINT, WPARAM, LPARAM);

// ---- The frame and its editor windows ----------------------------------------------------------
// The frame closes every editor window before the song is replaced.
void CloseEditors();
// The track chooser "ChooseTrack": the chosen track, or -1 for Cancel. Its parameter is a track
// 0-63 (caption "Select Track", that track's line selected) or one of these.
constexpr std::int16_t CHOOSE_DESTINATION = 64;        // "Select Destination Track"
constexpr std::int16_t CHOOSE_FIRST_DESTINATION = 65;  // "Select First Destination Track"
std::int16_t ChooseTrack(std::int16_t nParam);
// The frame's routines over its MDI children, which an editor calls after an edit. SendToChildren
// sends to every counting MDI child (a direct child of the client without an owner) but hSkip.
void SendToChildren(HWND hSkip, UINT message, WPARAM wParam, LONG lParam);
void RepaintChildren(HWND hSkip);  // InvalidateRect of every counting child but hSkip and the mixer
void BroadcastTrackSettings(WPARAM wParam, std::int16_t nValue);
// The Edit and Track commands over the selected tracks and the block, which the track sheet
// hands on.
void TrackCommand(std::int16_t nCommand);
// An Edit menu transform (Transpose 351 .. Length 355, Rechannel 356, Remap 357, KeyMap
// Translate 362, Harmonize 363) with its dialog over [lFrom, lTo] of a list (null: the selected
// tracks) of the owner; the list may move. FALSE when the command is no transform.
BOOL RunListTransform(std::int16_t nCommand, LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST*& lpList);
constexpr bool IsListTransform(std::int16_t nCommand) {
  return (nCommand >= 351 && nCommand <= 357) || nCommand == 362 || nCommand == 363;
}
// The undo snapshot of one track (isTrack 1) or pattern (0), before a take replaces its list;
// the event editing provides it.
void SaveUndo(std::int16_t nOwner, std::int16_t bIsTrack);

// The score's editors of a music symbol ("SYMBOLDIAL") and of a lyric or performance mark
// ("LYRICSDIAL"), on the event editing's stEditEvent; the event editing opens them for those
// events.
extern "C" BOOL SYMBOLEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
extern "C" BOOL LYRICEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Checks one of the transport radio buttons 300..304 of the tool bar (nothing without it).
void CheckTransportButton(int nId);
// The song position at a tick in the tool bar's displays.
void ShowPosition(LONG lTick);
// The initial tempo in the tool bar's tempo display.
void ShowTempo(LONG lTempo);

// UM_TRACKSETTINGS to every MDI child: a track's (wParam 1) or a pattern's (0) events changed.
void BroadcastTrackSettings(WPARAM wParam, std::int16_t nValue);

// The private window messages of the frame and its children.
constexpr UINT UM_SONGCHANGED = 0x469;
constexpr UINT UM_TRACKEDITED = 0x46A;
constexpr UINT UM_PATTERNEDITED = 0x46B;
constexpr UINT UM_TRACKSETTINGS = 0x46C;
constexpr UINT UM_RECORDED = 0x476;
constexpr UINT UM_COMMAND = 0x478;
constexpr UINT UM_AUTOSCROLL = 0x464;   // a pane's auto-scroll timer tick, sent to itself
constexpr UINT UM_SHOWPOS = 0x466;
constexpr UINT UM_TOOLCOMMAND = 0x479;  // a tool palette's button, to the window that opened it
constexpr UINT UM_QUERYKIND = 0x47A;    // an MDI child answers its kind (1 track sheet ... 8 event list)

// The frame's windows, kept by the start-up and by the MDI children themselves.
extern HWND hMDIClient;
extern HWND hToolBar;  // 0 after it was closed
extern HWND hTrackSheet, hSongEditor, hConductorWnd, hPatternFrame, hTrackMixer, hScoreWnd;
extern HWND hPatternSheet;
extern HWND hStepDlg, hProgressDlg, hAbortDlg, hToolPalette;  // served by the message loop
extern BOOL16 bLockTools;  // "Lock Toolboxes": a palette stays open after its command

// What playback shares with the track mixer: the table of moves played so far, one entry per
// track, reset from the track settings at each start and written by the seek before it.
#pragma pack(push, 1)
struct MIXERMOVES {
  BYTE cVolume;
  BYTE cPan;
  BYTE cFx1;
  BYTE cFx2;
  LONG lIndex;  // the play index the values were read up to
};
static_assert(sizeof(MIXERMOVES) == 8);
#pragma pack(pop)

extern MIXERMOVES stMixerMoves[NUM_TRACKS];

// Resets the table from the track settings.
void InitMixerMoves();
// Moves the mixer's faders and pots to the values played up to the position.
void ChaseMixerMoves(LONG lPosition);

// ---- Exports of the interface manager that the song model uses ---------------------------------
constexpr std::int16_t INFO_POSITION = 6;  // INFOMIDI item: the current position in ticks
extern "C" LONG INFOMIDI(std::int16_t nItem);
extern "C" std::int16_t STOPMIDICLOCK();
