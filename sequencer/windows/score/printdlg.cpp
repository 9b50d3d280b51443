// The Print Notation dialog: what to print (tracks, mode, pages, copies) and how (titles, font
// sizes, width, measures per line, grouping, notation choices).
#include "print_ids.h"
#include "printscore.h"
#include "scorefields.h"

#include <dialogs.h>
#include <services.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>

namespace {

using namespace score_fields;

constexpr int WIDTH_HIGH = 360;  // tenths: the up arrow stops at 36.0 inches
constexpr int POINTS_MIN = 4, POINTS_MAX = 100;
// Values put back into a field when its entry is refused.
constexpr int MEASURES_RESET = 3, GROUPING_RESET = 16, COPIES_RESET = 1;

bool IsPrintable(const TRACK& t) {
  // A pattern track passes whatever its own event count is, since its notes come from the patterns
  // it lists.
  return t.bPlay && t.nMode != MODE_SETUP && t.nMode != MODE_LINK && (t.lEvents > 1 || t.nMode == MODE_PATTERN);
}

void FillTracks(HWND hDlg) {
  int nRow = 0;
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t) {
    if (!IsPrintable(stTracks[t])) continue;
    char szLine[40];
    std::snprintf(szLine, sizeof szLine, "%3d. %.20s", t + 1, stTracks[t].szName);
    SendDlgItemMessage(hDlg, IDC_SP_TRACKS, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
    if (stSelected[t]) SendDlgItemMessage(hDlg, IDC_SP_TRACKS, LB_SETSEL, TRUE, nRow);
    // Row numbers tie the list box to stPrintRows: TakeRows reads each selection back by the same
    // index. The list box must therefore keep the order in which the lines are added.
    stPrintRows[nRow++] = {t, 0};
  }
  // A track of -1 ends the rows. When all NUM_TRACKS rows are used there is no room for it, so
  // readers must also stop at NUM_TRACKS.
  if (nRow < NUM_TRACKS) stPrintRows[nRow] = {-1, 0};
}

void EnableRange(HWND hDlg, bool bRange) {
  EnableWindow(GetDlgItem(hDlg, IDC_SP_FROM), bRange);
  EnableWindow(GetDlgItem(hDlg, IDC_SP_TO), bRange);
}

void Init(HWND hDlg) {
  // Must come first, as everything below fills the controls from stPrintSettings.
  TakePrintSettings();
  const PRINTSETTINGS& s = stPrintSettings;
  FillTracks(hDlg);
  SetDlgItemText(hDlg, IDC_SP_TITLE, s.szTitle);
  SetDlgItemText(hDlg, IDC_SP_AUTHOR, s.szAuthor);
  SetDlgItemText(hDlg, IDC_SP_FOOTER, s.szFooter);
  // One character less than the buffer leaves room for the closing zero when TakeText reads the
  // field back.
  for (const int nId : {IDC_SP_TITLE, IDC_SP_AUTHOR, IDC_SP_FOOTER})
    SendDlgItemMessage(hDlg, nId, EM_LIMITTEXT, PRINT_TEXT_SIZE - 1, 0);
  SetInt(hDlg, IDC_SP_COPIES, s.nCopies);
  FillSizes(hDlg, IDC_SP_NOTESIZE, s.nNotePoints);
  FillSizes(hDlg, IDC_SP_MARKSIZE, s.nMarkPoints);
  FillSizes(hDlg, IDC_SP_LYRICSIZE, s.nLyricPoints);
  ShowWidth(hDlg, s.nWidthTenths);
  SetInt(hDlg, IDC_SP_MEASURES, s.nMeasures);
  SetInt(hDlg, IDC_SP_GROUPING, s.nGrouping);
  CheckDlgButton(hDlg, IDC_SP_FILLBEATS, s.bFillBeats);
  CheckDlgButton(hDlg, IDC_SP_BEAM, s.bBeamNotes);
  CheckDlgButton(hDlg, IDC_SP_TRANSPOSE, s.bUseTranspose);
  CheckRadioButton(hDlg, IDC_SP_SCORE, IDC_SP_PARTS, s.nMode == PRINT_PARTS ? IDC_SP_PARTS : IDC_SP_SCORE);
  const bool bRange = s.nRange == PRINT_PAGERANGE;
  CheckRadioButton(hDlg, IDC_SP_ALLPAGES, IDC_SP_RANGE, bRange ? IDC_SP_RANGE : IDC_SP_ALLPAGES);
  // Pages are stored from 0 and shown from 1; TakeChoices subtracts the 1 again.
  SetInt(hDlg, IDC_SP_FROM, s.nFirstPage + 1);
  SetInt(hDlg, IDC_SP_TO, s.nLastPage + 1);
  EnableRange(hDlg, bRange);
}

// A field out of its range: its message, the field reset and focused; false.
bool Refuse(HWND hDlg, int nMessage, int nId, int nReset) {
  ErrorBox(static_cast<std::int16_t>(nMessage));
  SetInt(hDlg, nId, nReset);
  SetFocus(GetDlgItem(hDlg, nId));
  return false;
}

// Taking the array by reference ties the size to the buffer, so a shorter one would not compile.
void TakeText(HWND hDlg, int nId, char (&szText)[PRINT_TEXT_SIZE]) {
  GetDlgItemText(hDlg, nId, szText, PRINT_TEXT_SIZE);
  szText[PRINT_TEXT_SIZE - 1] = '\0';
}

void TakeChoices(HWND hDlg) {
  PRINTSETTINGS& s = stPrintSettings;
  s.bFillBeats = IsDlgButtonChecked(hDlg, IDC_SP_FILLBEATS) ? 1 : 0;
  s.bBeamNotes = IsDlgButtonChecked(hDlg, IDC_SP_BEAM) ? 1 : 0;
  s.bUseTranspose = IsDlgButtonChecked(hDlg, IDC_SP_TRANSPOSE) ? 1 : 0;
  s.nMode = IsDlgButtonChecked(hDlg, IDC_SP_PARTS) ? PRINT_PARTS : PRINT_SCORE;
  s.nRange = IsDlgButtonChecked(hDlg, IDC_SP_RANGE) ? PRINT_PAGERANGE : PRINT_ALLPAGES;
  s.nFirstPage = static_cast<std::int16_t>(std::clamp(IntOf(hDlg, IDC_SP_FROM) - 1, 0, PAGE_MAX));
  // Uses the first page just stored as its lower bound, so the order of these two lines matters.
  // From 5 to 3 is stored as 4 and 4, which prints page 5 alone.
  s.nLastPage = static_cast<std::int16_t>(std::clamp<int>(IntOf(hDlg, IDC_SP_TO) - 1, s.nFirstPage, PAGE_MAX));
  // A width out of range is pulled to the nearest limit without a message, unlike the counts and
  // font sizes, which are refused.
  s.nWidthTenths = static_cast<std::int16_t>(std::clamp(WidthTenths(hDlg), 0, WIDTH_HIGH));
  TakeText(hDlg, IDC_SP_TITLE, s.szTitle);
  TakeText(hDlg, IDC_SP_FOOTER, s.szFooter);
  TakeText(hDlg, IDC_SP_AUTHOR, s.szAuthor);
}

bool TakeCounts(HWND hDlg) {
  PRINTSETTINGS& s = stPrintSettings;
  const int nMeasures = IntOf(hDlg, IDC_SP_MEASURES), nGrouping = IntOf(hDlg, IDC_SP_GROUPING);
  const int nCopies = IntOf(hDlg, IDC_SP_COPIES);
  // All three counts are checked before any is stored, so a refusal leaves the previous counts
  // untouched.
  if (nMeasures < 1 || nMeasures > MEASURES_MAX) return Refuse(hDlg, IDS_PRINTRANGE, IDC_SP_MEASURES, MEASURES_RESET);
  if (nGrouping < 1 || nGrouping > GROUPING_MAX) return Refuse(hDlg, IDS_PRINTRANGE, IDC_SP_GROUPING, GROUPING_RESET);
  if (nCopies < 1 || nCopies > COPIES_MAX) return Refuse(hDlg, IDS_PRINTRANGE, IDC_SP_COPIES, COPIES_RESET);
  s.nMeasures = static_cast<std::int16_t>(nMeasures);
  s.nGrouping = static_cast<std::int16_t>(nGrouping);
  s.nCopies = static_cast<std::int16_t>(nCopies);
  return true;
}

bool TakeSizes(HWND hDlg) {
  PRINTSETTINGS& s = stPrintSettings;
  std::int16_t* const lpSizes[] = {&s.nNotePoints, &s.nMarkPoints, &s.nLyricPoints};
  const int nIds[] = {IDC_SP_NOTESIZE, IDC_SP_MARKSIZE, IDC_SP_LYRICSIZE};
  for (int i = 0; i < 3; ++i) {
    const int nPoints = IntOf(hDlg, nIds[i]);
    // The field goes back to the size still held in the settings. Storing waits for a second loop
    // so that one bad size keeps all three unchanged.
    if (nPoints < POINTS_MIN || nPoints > POINTS_MAX) return Refuse(hDlg, IDS_PRINTFONTSIZE, nIds[i], *lpSizes[i]);
  }
  for (int i = 0; i < 3; ++i) *lpSizes[i] = static_cast<std::int16_t>(IntOf(hDlg, nIds[i]));
  return true;
}

void TakeRows(HWND hDlg) {
  // Stops at the -1 that FillTracks wrote or at the end of the array. LB_GETSEL returns a negative
  // value on an error, so only a result above 0 counts as chosen.
  for (int nRow = 0; nRow < NUM_TRACKS && stPrintRows[nRow].nTrack >= 0; ++nRow)
    stPrintRows[nRow].bChosen = SendDlgItemMessage(hDlg, IDC_SP_TRACKS, LB_GETSEL, nRow, 0) > 0 ? 1 : 0;
}

// OK and Escape both take what the dialog shows; only OK prints.
void Finish(HWND hDlg, int nResult) {
  TakeChoices(hDlg);
  // A refused field leaves the dialog open, after Escape as well. The choices above are already in
  // stPrintSettings by then, but KeepPrintSettings runs only once every check has passed.
  if (!TakeCounts(hDlg) || !TakeSizes(hDlg)) return;
  TakeRows(hDlg);
  KeepPrintSettings();
  // The result tells the caller whether to print: 1 from OK, 0 from Escape.
  EndDialog(hDlg, nResult);
}

void Command(HWND hDlg, int nId) {
  switch (nId) {
    case IDC_SP_ALLPAGES:
    case IDC_SP_RANGE:
      // CheckRadioButton clears every control between the two ids, so the ids of a radio group
      // must stay consecutive.
      CheckRadioButton(hDlg, IDC_SP_ALLPAGES, IDC_SP_RANGE, nId);
      EnableRange(hDlg, nId == IDC_SP_RANGE);
      break;
    case IDC_SP_SCORE:
    case IDC_SP_PARTS: CheckRadioButton(hDlg, IDC_SP_SCORE, IDC_SP_PARTS, nId); break;
    case IDC_SP_COPIESUP: Spin(hDlg, IDC_SP_COPIES, 1, COPIES_MAX); break;
    case IDC_SP_COPIESDOWN: Spin(hDlg, IDC_SP_COPIES, -1, COPIES_MAX); break;
    case IDC_SP_MEASUREUP: Spin(hDlg, IDC_SP_MEASURES, 1, MEASURES_MAX); break;
    case IDC_SP_MEASUREDOWN: Spin(hDlg, IDC_SP_MEASURES, -1, MEASURES_MAX); break;
    case IDC_SP_GROUPUP: Spin(hDlg, IDC_SP_GROUPING, 1, GROUPING_MAX); break;
    case IDC_SP_GROUPDOWN: Spin(hDlg, IDC_SP_GROUPING, -1, GROUPING_MAX); break;
    case IDC_SP_WIDTHUP: SpinWidth(hDlg, 1, WIDTH_HIGH); break;
    case IDC_SP_WIDTHDOWN: SpinWidth(hDlg, -1, WIDTH_HIGH); break;
    case IDOK: Finish(hDlg, 1); break;
    case IDCANCEL: Finish(hDlg, 0); break;
    default: break;
  }
}

}  // namespace

BOOL SCOREPRINTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  // Help gets each message first; one it handles goes no further.
  if (DialogHelp(hDlg, message, wParam, "file menu print")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: Init(hDlg); return TRUE;
    case WM_COMMAND: Command(hDlg, static_cast<int>(wParam)); return TRUE;
    // FALSE leaves the message to the dialog manager's default handling.
    default: return FALSE;
  }
}
