// The track pattern list dialog: the 255 patterns beside the track's list, whose entries are
// added, inserted, removed and cleared; OK lengthens the song to hold the list.
#include "patternops.h"
#include "patternsheet.h"

#include <dialogs.h>
#include <playback.h>
#include <program.h>
#include <services.h>
#include <song.h>

#include <linkora.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <cstdio>

namespace {

// Runs a modal dialog that edits one track's pattern list in place, so a change reaches the track
// as soon as its button is pressed. TRACKPATPROC routes the commands to small helpers, which work
// on the track that InitList stored in nListTrack. They change the track's list and the list box
// together, because a row number in the box serves directly as a position in the track's list.
// Playback is handed to the pattern sheet, which must exist for Play to act.
constexpr int IDC_ALLPATTERNS = 100, IDC_TRACKPATTERNS = 101;
constexpr int IDC_PATADD = 110, IDC_PATREMOVE = 111, IDC_PATINSERT = 112, IDC_PATCLEAR = 113;
// These values go straight to PatternTransport, so they must stay equal to its own Play and Stop
// numbers.
constexpr int IDC_PATPLAY = 301, IDC_PATSTOP = 302;
constexpr int IDS_NOPATTERNSELECTED = 1095;  // "No Pattern is Selected ..."

std::int16_t nListTrack;
bool bListStartedPlay;  // Stop here only ends what Play here started

LRESULT Item(HWND hDlg, int nId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(hDlg, nId, message, wParam, lParam);
}

void PatternLine(std::int16_t nPattern, char (&szLine)[40]) {
  // Numbers are shown from one, so pattern 0 appears as "1. " and its name; a longer line is cut
  // to 39 characters.
  std::snprintf(szLine, sizeof szLine, "%d. %s", nPattern + 1, stPatterns[nPattern].szName);
}

void EnableEntryButtons(HWND hDlg, BOOL bEnable) {
  EnableWindow(GetDlgItem(hDlg, IDC_PATINSERT), bEnable);
  EnableWindow(GetDlgItem(hDlg, IDC_PATREMOVE), bEnable);
}

void ShowEntries(HWND hDlg) {
  Item(hDlg, IDC_TRACKPATTERNS, LB_RESETCONTENT);
  for (std::int16_t i = 0; i < stTracks[nListTrack].nPatCount; ++i) {
    char szLine[40];
    PatternLine(TrackPatternAt(nListTrack, i), szLine);
    Item(hDlg, IDC_TRACKPATTERNS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
}

BOOL InitList(HWND hDlg, std::int16_t nTrack) {
  nListTrack = nTrack;
  for (std::int16_t p = 0; p < NUM_PATTERNS; ++p) {
    char szLine[40];
    PatternLine(p, szLine);
    Item(hDlg, IDC_ALLPATTERNS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  Item(hDlg, IDC_ALLPATTERNS, LB_SETCURSEL, 0);
  // A track without a list gets one here, and if that fails the dialog closes with 0. A fresh list
  // has nothing to insert before or remove, so both buttons start disabled.
  if (!stTracks[nTrack].hPatList) {
    if (!MakeTrackPatternList(nTrack)) return EndDialog(hDlg, 0), TRUE;
    EnableEntryButtons(hDlg, FALSE);
  }
  ShowEntries(hDlg);
  return TRUE;
}

int Selected(HWND hDlg, int nId) { return static_cast<int>(Item(hDlg, nId, LB_GETCURSEL)); }

void PutEntry(HWND hDlg, bool bInsert) {
  const int nPattern = Selected(hDlg, IDC_ALLPATTERNS);
  if (nPattern < 0) return;
  const std::int16_t nCount = stTracks[nListTrack].nPatCount;
  const int nChosen = Selected(hDlg, IDC_TRACKPATTERNS);
  // With three entries and row 1 chosen, Add puts the pattern at 3 and Insert at 1; Insert without
  // a chosen row goes to 0.
  const auto nAt = static_cast<std::int16_t>(!bInsert ? nCount : nChosen < 0 ? 0 : nChosen);
  if (!InsertTrackPattern(nListTrack, nAt, static_cast<std::int16_t>(nPattern))) return;
  char szLine[40];
  PatternLine(static_cast<std::int16_t>(nPattern), szLine);
  Item(hDlg, IDC_TRACKPATTERNS, LB_INSERTSTRING, static_cast<WPARAM>(nAt), reinterpret_cast<LPARAM>(szLine));
  if (nCount == 0) EnableEntryButtons(hDlg, TRUE);
}

void RemoveEntry(HWND hDlg) {
  const int nChosen = Selected(hDlg, IDC_TRACKPATTERNS);
  if (nChosen < 0) return void(ErrorBox(IDS_NOPATTERNSELECTED));
  RemoveTrackPattern(nListTrack, static_cast<std::int16_t>(nChosen));
  Item(hDlg, IDC_TRACKPATTERNS, LB_DELETESTRING, static_cast<WPARAM>(nChosen));
  // The same row number now selects the entry that moved up, so repeated removals work down the
  // list.
  Item(hDlg, IDC_TRACKPATTERNS, LB_SETCURSEL, static_cast<WPARAM>(nChosen));
}

void ClearEntries(HWND hDlg) {
  stTracks[nListTrack].nPatCount = 0;
  Item(hDlg, IDC_TRACKPATTERNS, LB_RESETCONTENT);
  EnableEntryButtons(hDlg, FALSE);
}

void AcceptList(HWND hDlg) {
  LONG lLength = 0;
  // A pattern listed twice counts twice. Lengths of 1920, 1920 and 3840 give 7680: a song of 5000
  // grows to that, one of 10000 keeps its length.
  for (std::int16_t i = 0; i < stTracks[nListTrack].nPatCount; ++i) lLength += stPatterns[TrackPatternAt(nListTrack, i)].lLength;
  if (lLength > stSongHdr.lSongLength) stSongHdr.lSongLength = lLength;
  FreeEmptyTrackPatternList(nListTrack);
  EndDialog(hDlg, 1);
}

// The pattern chosen here is selected in the pattern sheet, which plays it.
void PlayChosenPattern(HWND hDlg) {
  if (bPatternMode || bPlaying || !hPatternSheet) return;
  const int nPattern = Selected(hDlg, IDC_ALLPATTERNS);
  if (nPattern < 0) return;
  // LB_SETCURSEL sends no notification, so the selection change is sent by hand, with window and
  // code packed into lParam as 16-bit Windows does. Both must precede PatternTransport, which
  // plays the pattern the sheet has selected.
  SendDlgItemMessage(hPatternSheet, IDC_PATTERNLIST, LB_SETCURSEL, static_cast<WPARAM>(nPattern), 0);
  SendMessage(hPatternSheet, WM_COMMAND, IDC_PATTERNLIST, MAKELONG(GetDlgItem(hPatternSheet, IDC_PATTERNLIST), LBN_SELCHANGE));
  PatternTransport(IDC_PATPLAY);
  bListStartedPlay = bPatternMode != 0 || INFOMIDI(II_RUNNING) != 0;
}

void StopChosenPattern() {
  if (!bListStartedPlay) return;
  bListStartedPlay = false;
  PatternTransport(IDC_PATSTOP);
}

}  // namespace

void EditSelectedPatternList() {
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t) {
    if (!stSelected[t]) continue;
    // The first selected track alone decides: if it is not in pattern mode nothing opens, and
    // later selected tracks are not tried.
    if (stTracks[t].nMode == MODE_PATTERN) DialogBoxParam(hInst, "TRACKPATDIAL", hFrameWnd, TRACKPATPROC, t);
    return;
  }
}

BOOL TRACKPATPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "editing a track pattern list")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: return InitList(hDlg, static_cast<std::int16_t>(lParam));
    case WM_COMMAND:
      switch (wParam) {
        case IDC_PATADD: PutEntry(hDlg, false); return TRUE;
        case IDC_PATINSERT: PutEntry(hDlg, true); return TRUE;
        case IDC_PATREMOVE: RemoveEntry(hDlg); return TRUE;
        case IDC_PATCLEAR: ClearEntries(hDlg); return TRUE;
        case IDC_PATPLAY: PlayChosenPattern(hDlg); return TRUE;
        case IDC_PATSTOP: StopChosenPattern(); return TRUE;
        case IDOK: AcceptList(hDlg); return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;  // the edits stay
        default: return FALSE;
      }
    default: return FALSE;
  }
}
