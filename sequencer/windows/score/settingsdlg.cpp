// The score settings dialog.
#include "settingsdlg.h"

#include "musictables.h"
#include "score_ids.h"
#include "scorefields.h"
#include "scoreview.h"

#include <dialogs.h>
#include <services.h>
#include <song.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace score_fields;

// Lets the user edit how the song is notated, writing straight into the song's data. Clef,
// resolution and split note belong to the track in nSelTrack and are stored as soon as they
// change. The settings for the whole score stay in their fields until the dialog closes, when
// TakeSettings checks and stores them. Init fills the controls, and Command handles all later
// input. A refused value keeps the dialog open.
constexpr int WIDTH_MIN = 10, WIDTH_MAX = 255;  // tenths of an inch: the song keeps a byte
constexpr int POINTS_MIN = 4, POINTS_MAX = 100;
// 24 measures is one less than SLOTS_PER_LINE, the same cap ApplyScoreSettings uses.
constexpr int MEASURES_MAX = 24, GROUPING_MAX = 64;
// Put into the field after an entry out of range; the width and the font sizes go back to the
// song's value instead.
constexpr int MEASURES_RESET = 3, GROUPING_RESET = 16;

// The track the controls show and change, kept within 0 to NUM_TRACKS - 1. It outlives the dialog,
// so Init sets it back to 0 to match the list's first selection.
int nSelTrack = 0;

void ShowSplit(HWND hDlg, int nNote) {
  char szName[16];
  NoteToName(static_cast<std::int16_t>(nNote), szName);
  SetDlgItemText(hDlg, IDC_SS_SPLIT, szName);
}

void ShowTrack(HWND hDlg) {
  const TRACK& t = stTracks[nSelTrack];
  // Stays selected when the resolution is none of 1, 2, 4, 8, 16 or 32. A resolution of 8 is 1 <<
  // 3 and picks the fourth button.
  int nButton = IDC_SS_THIRTYSECOND;
  for (int n = 0; n <= 5; ++n)
    if ((1 << n) == t.cResolution) nButton = IDC_SS_WHOLE + n;
  CheckRadioButton(hDlg, IDC_SS_WHOLE, IDC_SS_THIRTYSECOND, nButton);
  SendDlgItemMessage(hDlg, IDC_SS_CLEF, CB_SETCURSEL, std::min<int>(t.cClef, NUM_CLEFS - 1), 0);
  ShowSplit(hDlg, t.cSplitNote);
}

void Init(HWND hDlg) {
  nSelTrack = 0;
  for (int t = 0; t < NUM_TRACKS; ++t) {
    char szLine[40];
    // At most 20 characters of the name are taken, so a line of three-digit number, dot, space and
    // name needs 25 and fits the buffer.
    std::snprintf(szLine, sizeof szLine, "%3d. %.20s", t + 1, stTracks[t].szName);
    SendDlgItemMessage(hDlg, IDC_SS_TRACKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  SendDlgItemMessage(hDlg, IDC_SS_TRACKS, LB_SETCURSEL, 0, 0);
  // The list index is stored as the clef value, so ClefNames must follow the order of the clef
  // constants and the box must not sort.
  for (const char* szClef : ClefNames) SendDlgItemMessage(hDlg, IDC_SS_CLEF, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szClef));
  FillSizes(hDlg, IDC_SS_NOTESIZE, stSongHdr.nNoteFontSize);
  FillSizes(hDlg, IDC_SS_MARKSIZE, stSongHdr.cMarkFontSize);
  FillSizes(hDlg, IDC_SS_LYRICSIZE, stSongHdr.cLyricFontSize);
  ShowTrack(hDlg);
  CheckDlgButton(hDlg, IDC_SS_FILLBEATS, stSongHdr.bFillBeats ? 1 : 0);
  CheckDlgButton(hDlg, IDC_SS_BEAM, stSongHdr.bBeamNotes ? 1 : 0);
  CheckDlgButton(hDlg, IDC_SS_TRANSPOSE, stScreenView.bUseTranspose ? 1 : 0);
  ShowWidth(hDlg, stSongHdr.cScoreWidth);
  SetInt(hDlg, IDC_SS_MEASURES, stSongHdr.cMeasuresPerLine);
  SetInt(hDlg, IDC_SS_GROUPING, stSongHdr.cGrouping);
}

void SpinSplit(HWND hDlg, int nBy) {
  TRACK& t = stTracks[nSelTrack];
  // Adding 128 keeps the sum from going negative, so the note wraps both ways: 0 down gives 127,
  // and 127 up gives 0.
  t.cSplitNote = static_cast<BYTE>((t.cSplitNote + nBy + 128) % 128);
  ShowSplit(hDlg, t.cSplitNote);
}

void TakeSplit(HWND hDlg) {
  char szText[16] = {};
  GetDlgItemText(hDlg, IDC_SS_SPLIT, szText, sizeof szText);
  stTracks[nSelTrack].cSplitNote = static_cast<BYTE>(std::clamp<int>(NameToNote(szText), 0, 127));
  // Held to 0 to 127 and then shown again, so the field displays the note that was really stored.
  ShowSplit(hDlg, stTracks[nSelTrack].cSplitNote);
}

// A field out of its range: its message, the field reset and focused; false.
bool Refuse(HWND hDlg, int nMessage, int nId, int nReset) {
  ErrorBox(nMessage);
  // The width is kept in tenths and has its own display; the other fields hold plain integers.
  if (nId == IDC_SS_WIDTH) ShowWidth(hDlg, nReset);
  else SetInt(hDlg, nId, nReset);
  SetFocus(GetDlgItem(hDlg, nId));
  return false;
}

// Check boxes and width are stored as they are read. Measures, grouping and font sizes are stored
// only once all their checks have passed, so these change together or not at all. The first bad
// field ends the call through Refuse.
bool TakeSettings(HWND hDlg) {
  stSongHdr.bFillBeats = IsDlgButtonChecked(hDlg, IDC_SS_FILLBEATS) ? 1 : 0;
  stSongHdr.bBeamNotes = IsDlgButtonChecked(hDlg, IDC_SS_BEAM) ? 1 : 0;
  stScreenView.bUseTranspose = IsDlgButtonChecked(hDlg, IDC_SS_TRANSPOSE) ? 1 : 0;
  const int nWidth = WidthTenths(hDlg);
  if (nWidth < WIDTH_MIN || nWidth > WIDTH_MAX) return Refuse(hDlg, IDS_SS_WIDTH, IDC_SS_WIDTH, stSongHdr.cScoreWidth);
  stSongHdr.cScoreWidth = static_cast<BYTE>(nWidth);
  const int nMeasures = IntOf(hDlg, IDC_SS_MEASURES), nGrouping = IntOf(hDlg, IDC_SS_GROUPING);
  if (nMeasures < 1 || nMeasures > MEASURES_MAX) return Refuse(hDlg, IDS_SS_RANGE, IDC_SS_MEASURES, MEASURES_RESET);
  if (nGrouping < 1 || nGrouping > GROUPING_MAX) return Refuse(hDlg, IDS_SS_RANGE, IDC_SS_GROUPING, GROUPING_RESET);
  const int nNote = IntOf(hDlg, IDC_SS_NOTESIZE), nMark = IntOf(hDlg, IDC_SS_MARKSIZE), nLyric = IntOf(hDlg, IDC_SS_LYRICSIZE);
  // One check for the three sizes, each paired with its control so that the message and the focus
  // go to the field at fault.
  for (const auto& [nPoints, nId] : {std::pair{nNote, IDC_SS_NOTESIZE}, {nMark, IDC_SS_MARKSIZE}, {nLyric, IDC_SS_LYRICSIZE}})
    if (nPoints < POINTS_MIN || nPoints > POINTS_MAX) {
      const int nNow = nId == IDC_SS_NOTESIZE ? stSongHdr.nNoteFontSize
                       : nId == IDC_SS_MARKSIZE ? stSongHdr.cMarkFontSize : stSongHdr.cLyricFontSize;
      return Refuse(hDlg, IDS_SS_FONTSIZE, nId, nNow);
    }
  stSongHdr.cMeasuresPerLine = static_cast<BYTE>(nMeasures);
  stSongHdr.cGrouping = static_cast<BYTE>(nGrouping);
  stSongHdr.nNoteFontSize = static_cast<std::int16_t>(nNote);
  stSongHdr.cMarkFontSize = static_cast<BYTE>(nMark);
  stSongHdr.cLyricFontSize = static_cast<BYTE>(nLyric);
  return true;
}

void Command(HWND hDlg, int nId, int nNotify) {
  switch (nId) {
    case IDC_SS_TRACKS:
      if (nNotify == LBN_SELCHANGE) {
        // With nothing selected the list returns -1, which the clamp turns into the first track.
        nSelTrack = std::clamp<int>(static_cast<int>(SendDlgItemMessage(hDlg, IDC_SS_TRACKS, LB_GETCURSEL, 0, 0)), 0,
                                    NUM_TRACKS - 1);
        ShowTrack(hDlg);
      }
      break;
    case IDC_SS_CLEF:
      if (nNotify == CBN_SELCHANGE) {
        const auto n = SendDlgItemMessage(hDlg, IDC_SS_CLEF, CB_GETCURSEL, 0, 0);
        // A return of -1 for no selection leaves the clef alone.
        if (n >= 0 && n < NUM_CLEFS) stTracks[nSelTrack].cClef = static_cast<BYTE>(n);
      }
      break;
    case IDC_SS_SPLIT:
      // Read only when the field loses the focus, so a half-typed note name is not taken.
      if (nNotify == EN_KILLFOCUS) TakeSplit(hDlg);
      break;
    case IDC_SS_SPLITUP: SpinSplit(hDlg, 1); break;
    case IDC_SS_SPLITDOWN: SpinSplit(hDlg, -1); break;
    case IDC_SS_MEASUREUP: Spin(hDlg, IDC_SS_MEASURES, 1, MEASURES_MAX); break;
    case IDC_SS_MEASUREDOWN: Spin(hDlg, IDC_SS_MEASURES, -1, MEASURES_MAX); break;
    case IDC_SS_GROUPUP: Spin(hDlg, IDC_SS_GROUPING, 1, GROUPING_MAX); break;
    case IDC_SS_GROUPDOWN: Spin(hDlg, IDC_SS_GROUPING, -1, GROUPING_MAX); break;
    case IDC_SS_WIDTHUP: SpinWidth(hDlg, 1, WIDTH_MAX); break;
    case IDC_SS_WIDTHDOWN: SpinWidth(hDlg, -1, WIDTH_MAX); break;
    case IDOK:
    case IDCANCEL:
      // Both ways of closing go through the same checks, and the dialog ends only when every value
      // was accepted.
      if (TakeSettings(hDlg)) EndDialog(hDlg, 1);
      break;
    default:
      // The buttons' ids run without gaps from the whole note on, so the distance is the power of
      // two: the fifth button gives 1 << 4 = 16.
      if (nId >= IDC_SS_WHOLE && nId <= IDC_SS_THIRTYSECOND)
        stTracks[nSelTrack].cResolution = static_cast<BYTE>(1 << (nId - IDC_SS_WHOLE));
      break;
  }
}

}  // namespace

BOOL SCORESETTINGSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "score settings")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: Init(hDlg); return TRUE;
    // The control's id is in wParam and its notification code in the high word of lParam, the
    // 16-bit Windows packing.
    case WM_COMMAND: Command(hDlg, static_cast<int>(wParam), HIWORD(lParam)); return TRUE;
    default: return FALSE;
  }
}
