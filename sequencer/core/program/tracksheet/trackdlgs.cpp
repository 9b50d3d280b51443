// The dialogs of the track commands: Channel Split's table and range, and a Link track's list.
#include "tracksheet.h"

#include "editing.h"
#include "timeconv.h"

#include <dialogs.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// ---- Channel Split -----------------------------------------------------------------------------
constexpr int IDC_SPLITCHANNELS = 101, IDC_SPLITTRACKS = 102, IDC_REMAINING = 104, IDC_USEFILTER = 105, IDC_SETFILTER = 106;
// Each of the two position ids is the first of three in a row, for measure, beat and tick: 221 to
// 223 and 231 to 233. ShowPosition and ReadPosition count on that order.
constexpr int IDC_ALLEVENTS = 155, IDC_BLOCKEVENTS = 156, IDC_FROMMEASURE = 221, IDC_TOMEASURE = 231;

// Measures and beats are stored from 0 and shown from 1, ticks are shown as stored: the song's
// start reads 1, 1, 0.
void ShowPosition(HWND hDlg, int nFirstId, LONG lTick) {
  MBT m{};
  TicksToMBT(lTick, &m);
  SetDlgItemInt(hDlg, nFirstId, m.nMeasure + 1, TRUE);
  SetDlgItemInt(hDlg, nFirstId + 1, m.nBeat + 1, TRUE);
  SetDlgItemInt(hDlg, nFirstId + 2, m.nTick, TRUE);
}

// The inverse of ShowPosition: takes 1 off measure and beat before converting to ticks.
LONG ReadPosition(HWND hDlg, int nFirstId) {
  BOOL bOk = FALSE;
  const auto nMeasure = static_cast<std::int16_t>(GetDlgItemInt(hDlg, nFirstId, &bOk, TRUE));
  const auto nBeat = static_cast<std::int16_t>(GetDlgItemInt(hDlg, nFirstId + 1, &bOk, TRUE));
  const auto nTick = static_cast<std::int16_t>(GetDlgItemInt(hDlg, nFirstId + 2, &bOk, TRUE));
  return MBTToTicks(MBT{static_cast<std::int16_t>(nMeasure - 1), static_cast<std::int16_t>(nBeat - 1), nTick});
}

// Adds the tracks in order, so a line's index gives the track index, plus the number of lines
// added before. szFormat must take an int and then a string; a line too long for the buffer is
// cut.
void AddTrackLines(HWND hDlg, int nList, const char* szFormat) {
  for (int t = 0; t < NUM_TRACKS; ++t) {
    char szLine[40];
    std::snprintf(szLine, sizeof szLine, szFormat, t + 1, stTracks[t].szName);
    SendDlgItemMessage(hDlg, nList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
}

// LB_GETCURSEL gives -1 when no line is selected, so callers check for a negative result.
int SelectedLine(HWND hDlg, int nList) { return static_cast<int>(SendDlgItemMessage(hDlg, nList, LB_GETCURSEL, 0, 0)); }

// The range, bAllEvents and the table are set by SplitTrackByChannel before the dialog opens. It
// fills the table with -1, which is why "Don't Split" is the right line for the first channel.
void InitSplit(HWND hDlg) {
  for (int c = 1; c <= 16; ++c) {
    char szLine[8];
    std::snprintf(szLine, sizeof szLine, "%2d", c);
    SendDlgItemMessage(hDlg, IDC_SPLITCHANNELS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  SendDlgItemMessage(hDlg, IDC_SPLITCHANNELS, LB_SETCURSEL, 0, 0);
  SendDlgItemMessage(hDlg, IDC_SPLITTRACKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Don't Split"));
  AddTrackLines(hDlg, IDC_SPLITTRACKS, "%3d. %s");
  SendDlgItemMessage(hDlg, IDC_SPLITTRACKS, LB_SETCURSEL, 0, 0);
  CheckDlgButton(hDlg, IDC_REMAINING, 1);
  CheckRadioButton(hDlg, IDC_ALLEVENTS, IDC_BLOCKEVENTS, bAllEvents ? IDC_ALLEVENTS : IDC_BLOCKEVENTS);
  CheckDlgButton(hDlg, IDC_USEFILTER, bUseFilter ? 1 : 0);
  EnableWindow(GetDlgItem(hDlg, IDC_SETFILTER), bUseFilter);
  ShowPosition(hDlg, IDC_FROMMEASURE, lEditFrom);
  ShowPosition(hDlg, IDC_TOMEASURE, lEditTo);
}

// Line n names destination n - 1; with "Assign Remaining" the later channels follow on.
void ChooseDestination(HWND hDlg) {
  const int c = SelectedLine(hDlg, IDC_SPLITCHANNELS);
  const int n = SelectedLine(hDlg, IDC_SPLITTRACKS);
  if (c < 0 || c > 15 || n < 0) return;
  if (!IsDlgButtonChecked(hDlg, IDC_REMAINING)) {
    SplitTable[c] = static_cast<std::int16_t>(n - 1);
    return;
  }
  for (int k = c; k < 16; ++k) {
    const int d = n - 1 < 0 ? -1 : n - 1 + (k - c);
    // Past the last track the loop ends, and the channels still to come keep the destinations they
    // had.
    if (d >= NUM_TRACKS) break;
    SplitTable[k] = static_cast<std::int16_t>(d);
  }
}

// SplitTable was already filled while the user chose, so the range and the two switches are what
// is left to store. The result 1 tells SplitTrackByChannel to go on; with bAllEvents set it
// replaces this range by the whole song.
void AcceptSplit(HWND hDlg) {
  bAllEvents = IsDlgButtonChecked(hDlg, IDC_ALLEVENTS) ? 1 : 0;
  bUseFilter = IsDlgButtonChecked(hDlg, IDC_USEFILTER) ? 1 : 0;
  lEditFrom = ReadPosition(hDlg, IDC_FROMMEASURE);
  lEditTo = ReadPosition(hDlg, IDC_TOMEASURE);
  EndDialog(hDlg, 1);
}

// ---- Links -------------------------------------------------------------------------------------
constexpr int IDC_LINKS = 101, IDC_LINKTRACKS = 102, IDC_ADDLINK = 110, IDC_REMOVELINK = 111, IDC_INSERTLINK = 112,
              IDC_CLEARLINKS = 113;
// One less than the array's NUM_TRACKS entries, so that a stored list still ends in a zero, which
// InitLinks reads as its end.
constexpr int MAX_LINKS = 63;

struct LINKEDIT {
  std::int16_t nTrack;
  std::int16_t anLinks[NUM_TRACKS];  // the working copy, track numbers from 1, 0 behind the end
};
// Kept outside the dialog procedure because it must last from one message to the next. The track's
// own links change only when OK is pressed.
LINKEDIT stLinkEdit;

// The list box holds the number of links; the working copy has no count of its own. Each edit must
// therefore change both in the same way.
int LinkCount(HWND hDlg) { return static_cast<int>(SendDlgItemMessage(hDlg, IDC_LINKS, LB_GETCOUNT, 0, 0)); }

// Add is not among them, as it is the way to start an empty list.
void EnableLinkEdits(HWND hDlg, bool bEnable) {
  for (int nId : {IDC_INSERTLINK, IDC_REMOVELINK, IDC_CLEARLINKS}) EnableWindow(GetDlgItem(hDlg, nId), bEnable);
}

void LinkLine(std::int16_t nLinked, char* szLine, int nSize) {
  // A number outside 1 to NUM_TRACKS gets an empty name instead of an index outside stTracks.
  std::snprintf(szLine, static_cast<std::size_t>(nSize), "%d. %s", nLinked, nLinked >= 1 && nLinked <= NUM_TRACKS ? stTracks[nLinked - 1].szName : "");
}

void InitLinks(HWND hDlg, std::int16_t nTrack) {
  stLinkEdit = LINKEDIT{nTrack, {}};
  AddTrackLines(hDlg, IDC_LINKTRACKS, "%3d. %s");
  SendDlgItemMessage(hDlg, IDC_LINKTRACKS, LB_SETCURSEL, 0, 0);
  const BYTE* lpLinks = stTracks[nTrack].cLinks;
  // The stored list ends at its first zero; the rest of the working copy stays zero from the
  // initialisation above.
  for (int i = 0; i < NUM_TRACKS && lpLinks[i]; ++i) {
    stLinkEdit.anLinks[i] = lpLinks[i];
    char szLine[40];
    LinkLine(lpLinks[i], szLine, sizeof szLine);
    SendDlgItemMessage(hDlg, IDC_LINKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  EnableLinkEdits(hDlg, lpLinks[0] != 0);
}

void PutLink(HWND hDlg, bool bInsert) {
  const int nCount = LinkCount(hDlg);
  if (nCount >= MAX_LINKS) {
    ErrorBox(IDS_TOOMANYLINKS);
    return;
  }
  const int nChosen = SelectedLine(hDlg, IDC_LINKTRACKS);
  if (nChosen < 0) return;
  const auto nLinked = static_cast<std::int16_t>(nChosen + 1);
  int nAt = nCount;
  // Insert without a selected line gives -1, which becomes 0: the link goes to the top.
  if (bInsert) nAt = std::max(0, SelectedLine(hDlg, IDC_LINKS));
  // Makes room by moving the tail up one place; memmove because the ranges overlap. At nAt = 2
  // entries 2 to 62 move to 3 to 63. The entry pushed out at the end is an unused zero, since the
  // count is below MAX_LINKS here.
  std::memmove(&stLinkEdit.anLinks[nAt + 1], &stLinkEdit.anLinks[nAt], static_cast<std::size_t>(NUM_TRACKS - 1 - nAt) * sizeof(std::int16_t));
  stLinkEdit.anLinks[nAt] = nLinked;
  char szLine[40];
  LinkLine(nLinked, szLine, sizeof szLine);
  if (bInsert)
    SendDlgItemMessage(hDlg, IDC_LINKS, LB_INSERTSTRING, static_cast<WPARAM>(nAt), reinterpret_cast<LPARAM>(szLine));
  else
    SendDlgItemMessage(hDlg, IDC_LINKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
}

void RemoveLink(HWND hDlg) {
  const int nAt = SelectedLine(hDlg, IDC_LINKS);
  if (nAt < 0) {
    ErrorBox(IDS_SELECTLINK);
    return;
  }
  // Closes the gap in the working copy. The last entry has no successor to take over, so it is
  // cleared separately.
  std::memmove(&stLinkEdit.anLinks[nAt], &stLinkEdit.anLinks[nAt + 1], static_cast<std::size_t>(NUM_TRACKS - 1 - nAt) * sizeof(std::int16_t));
  stLinkEdit.anLinks[NUM_TRACKS - 1] = 0;
  SendDlgItemMessage(hDlg, IDC_LINKS, LB_DELETESTRING, static_cast<WPARAM>(nAt), 0);
  const int nCount = LinkCount(hDlg);
  if (nCount > 0) SendDlgItemMessage(hDlg, IDC_LINKS, LB_SETCURSEL, static_cast<WPARAM>(nAt < nCount ? nAt : nCount - 1), 0);
}

void ClearLinks(HWND hDlg) {
  std::memset(stLinkEdit.anLinks, 0, sizeof stLinkEdit.anLinks);
  SendDlgItemMessage(hDlg, IDC_LINKS, LB_RESETCONTENT, 0, 0);
  EnableLinkEdits(hDlg, false);
}

void AcceptLinks(HWND hDlg) {
  BYTE* lpLinks = stTracks[stLinkEdit.nTrack].cLinks;
  const int nCount = LinkCount(hDlg);
  // Clears the whole array first, so that a shorter list leaves no old links behind its end.
  std::memset(lpLinks, 0, NUM_TRACKS);
  for (int i = 0; i < nCount && i < MAX_LINKS; ++i) lpLinks[i] = static_cast<BYTE>(stLinkEdit.anLinks[i]);
  EndDialog(hDlg, 1);
}

BOOL LinkCommand(HWND hDlg, WPARAM wId) {
  // Runs before the command, while the list is still empty, so that the first link added also
  // turns on the buttons that edit it.
  if ((wId == IDC_ADDLINK || wId == IDC_INSERTLINK || wId == IDC_REMOVELINK) && LinkCount(hDlg) == 0) EnableLinkEdits(hDlg, true);
  switch (wId) {
    case IDC_ADDLINK: PutLink(hDlg, false); return TRUE;
    case IDC_INSERTLINK: PutLink(hDlg, true); return TRUE;
    case IDC_REMOVELINK: RemoveLink(hDlg); return TRUE;
    case IDC_CLEARLINKS: ClearLinks(hDlg); return TRUE;
    case IDOK: AcceptLinks(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

BOOL TRACKSPLITDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "track split")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: InitSplit(hDlg); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_SPLITCHANNELS: {
          // In Win16 the notification code is in the high word of lParam and wParam holds the bare
          // id.
          if (HIWORD(lParam) != LBN_SELCHANGE) return FALSE;
          const int c = SelectedLine(hDlg, IDC_SPLITCHANNELS);
          if (c >= 0 && c < 16) SendDlgItemMessage(hDlg, IDC_SPLITTRACKS, LB_SETCURSEL, static_cast<WPARAM>(SplitTable[c] + 1), 0);
          return TRUE;
        }
        case IDC_SPLITTRACKS:
          if (HIWORD(lParam) != LBN_SELCHANGE) return FALSE;
          ChooseDestination(hDlg);
          return TRUE;
        case IDC_USEFILTER: EnableWindow(GetDlgItem(hDlg, IDC_SETFILTER), IsDlgButtonChecked(hDlg, IDC_USEFILTER)); return TRUE;
        case IDC_SETFILTER: DialogBox(hInst, "FilterDial", hDlg, EVENTFILTERPROC); return TRUE;
        case IDOK: AcceptSplit(hDlg); return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

BOOL TRACKLINKPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "link editor")) return TRUE;
  switch (message) {
    // lParam is the track number that OpenTrackDialog passed to DialogBoxParam.
    case WM_INITDIALOG: InitLinks(hDlg, static_cast<std::int16_t>(lParam)); return TRUE;
    case WM_COMMAND: return LinkCommand(hDlg, wParam);
    default: return FALSE;
  }
}
