// The settings dialogs of the transforms: each shows its settings and the scope fields, and
// stores them only when OK finds every value in range.
#include "transforms.h"

#include "dialogs.h"
#include "editing_ids.h"
#include "scope.h"
#include "transforms_ids.h"

#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>

#include <cstdio>
#include <cstring>

namespace {

// Opening: the scope button in force takes the focus, which would otherwise click the first.
BOOL OpenScope(HWND hDlg) {
  // FALSE tells the dialog manager that the focus has already been set; with TRUE it would move it
  // to the first control.
  ShowScopeFields(hDlg);
  SetFocus(GetDlgItem(hDlg, bAllEvents ? IDC_ALLEVENTS : IDC_BLOCKEVENTS));
  return FALSE;
}

// An arrow's step: past one end the value starts again at the other.
void StepWrapped(HWND hDlg, int nId, int nDelta, int nLowest, int nHighest) {
  // The validity flag is not looked at, because any result outside the range wraps. In a range of
  // 1 to 100, 100 up gives 1, 1 down gives 100, and a typed 500 goes to 1 when stepped up.
  BOOL bValid = FALSE;
  LONG lValue = ReadNumber(hDlg, nId, &bValid) + nDelta;
  if (lValue > nHighest) lValue = nLowest;
  if (lValue < nLowest) lValue = nHighest;
  SetDlgItemInt(hDlg, nId, static_cast<UINT>(lValue), TRUE);
}

// A field's number within its range, or the refusal shown.
bool ReadInRange(HWND hDlg, int nId, LONG lLowest, LONG lHighest, int nMessage, LONG* lpValue) {
  // The number is written through lpValue even when it is refused, so callers pass a local and
  // store it only after success.
  BOOL bValid = FALSE;
  *lpValue = ReadNumber(hDlg, nId, &bValid);
  if (bValid && *lpValue >= lLowest && *lpValue <= lHighest) return true;
  RefuseField(hDlg, nMessage, nId);
  return false;
}

void AddLine(HWND hDlg, int nId, LPCSTR szLine) {
  SendDlgItemMessage(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
}

// Gives -1 when no line is selected, which callers have to expect.
int SelectedLine(HWND hDlg, int nId) { return static_cast<int>(SendDlgItemMessage(hDlg, nId, CB_GETCURSEL, 0, 0)); }

BOOL EndWith(HWND hDlg, int nResult) {
  // The scope fields are stored for a nonzero result only, and before the dialog closes, while its
  // controls can still be read.
  if (nResult) StoreScopeFields(hDlg);
  EndDialog(hDlg, nResult);
  return TRUE;
}

// The buttons every settings dialog shares: Cancel and the scope fields.
BOOL SharedCommand(HWND hDlg, WPARAM wId) {
  if (wId == IDCANCEL) return EndWith(hDlg, 0);
  return ScopeCommand(hDlg, wId);
}

// ---- Transpose and Harmonize ----

BOOL AcceptTranspose(HWND hDlg) {
  LONG lAmount = 0;
  // TRUE here means that the command was dealt with; after a refusal the dialog stays open with
  // the settings unchanged.
  if (!ReadInRange(hDlg, IDC_AMOUNT, -127, 127, IDS_BADVALUE, &lAmount)) return TRUE;
  nEditValue = static_cast<std::int16_t>(lAmount);
  nEditOption = IsDlgButtonChecked(hDlg, IDC_BYKEY) ? 1 : 0;
  return EndWith(hDlg, 1);
}

// ---- Remap ----

void FillRemapKinds(HWND hDlg, int nId) {
  AddLine(hDlg, nId, "Channel Aftertouch");
  AddLine(hDlg, nId, "Pitch Bend");
  for (int n = 0; n <= 120; ++n) {
    char szName[64];
    // A controller without a name in the resources is listed by its number, as in "3.".
    if (LoadString(hInst, IDS_CONTROLLERNAMES + n, szName, sizeof szName) <= 0) std::snprintf(szName, sizeof szName, "%d.", n);
    AddLine(hDlg, nId, szName);
  }
}

// The filter passes only the kind that Remap reads.
void FilterRemapSource(HWND hDlg) {
  const int nLine = SelectedLine(hDlg, IDC_REMAPFROM);
  // All three are cleared first, so exactly one is on afterwards. With no line selected, the last
  // branch lets controllers pass.
  stEventFilter.wControl = stEventFilter.wAftertouch = stEventFilter.wBend = 0;
  if (nLine == 0)
    stEventFilter.wAftertouch = 1;
  else if (nLine == 1)
    stEventFilter.wBend = 1;
  else
    stEventFilter.wControl = 1;
}

void StoreSelection(HWND hDlg, int nId, std::int16_t* lpKind) {
  const int nLine = SelectedLine(hDlg, nId);
  // With no line selected the former kind stays.
  if (nLine >= 0) *lpKind = static_cast<std::int16_t>(nLine);
}

// ---- Quantize ----

constexpr DWORD QUARTER = 480;

void ShowResolution(HWND hDlg, DWORD dwTicks) {
  char szQuarters[16];
  // Splits ticks into quarters and a remainder: 720 shows as 1 and 240. ShownResolution puts the
  // two together again.
  std::snprintf(szQuarters, sizeof szQuarters, "%6lu", static_cast<unsigned long>(dwTicks / QUARTER));
  SetDlgItemText(hDlg, IDC_GRIDQUARTERS, szQuarters);
  SetDlgItemInt(hDlg, IDC_GRIDTICKS, dwTicks % QUARTER, FALSE);
}

DWORD ShownResolution(HWND hDlg) {
  // A field that cannot be read as a number counts as 0 here; AcceptQuantize does the strict
  // check.
  return GetDlgItemInt(hDlg, IDC_GRIDQUARTERS, nullptr, FALSE) * QUARTER + GetDlgItemInt(hDlg, IDC_GRIDTICKS, nullptr, FALSE);
}

// Relies on the button ids following one another from the whole note down, each half as long as
// the one before: the first gives 1920, the next 960, the third 480.
DWORD NoteTicks(WPARAM wId) { return 1920u >> (wId - IDC_WHOLE); }

// The tuplet: the shown resolution times the notes of field 151 in the time of field 150.
void ApplyTuplet(HWND hDlg) {
  const DWORD dwIn = GetDlgItemInt(hDlg, IDC_TUPLETIN, nullptr, FALSE);
  // Checked before it is used as the divisor below.
  if (dwIn == 0) {
    RefuseField(hDlg, IDS_BADVALUE, IDC_TUPLETIN);
    return;
  }
  // Multiplied before dividing, so the fraction is lost only once: 15 ticks with 3 and 2 give 22,
  // where dividing first would give 21.
  ShowResolution(hDlg, ShownResolution(hDlg) * GetDlgItemInt(hDlg, IDC_TUPLETOF, nullptr, FALSE) / dwIn);
}

BOOL AcceptQuantize(HWND hDlg) {
  LONG lStrength = 0, lQuarters = 0, lTicks = 0;
  // The three fields are read into locals first, so a refusal at any of them leaves the settings
  // as they were.
  if (!ReadInRange(hDlg, IDC_STRENGTH, 1, 100, IDS_BADVALUE, &lStrength)) return TRUE;
  if (!ReadInRange(hDlg, IDC_GRIDTICKS, 0, QUARTER - 1, IDS_BADTICKS, &lTicks)) return TRUE;
  // The upper limit leaves room for 479 ticks on top, so the grid stays below TIME_END.
  if (!ReadInRange(hDlg, IDC_GRIDQUARTERS, 0, TIME_END / QUARTER - 1, IDS_BADVALUE, &lQuarters)) return TRUE;
  // A grid of no ticks would have no lines to pull toward.
  if (lQuarters == 0 && lTicks == 0) return RefuseField(hDlg, IDS_BADTICKS, IDC_GRIDTICKS), TRUE;
  // 1 quarter and 240 ticks make a grid of 720.
  lQuantizeGrid = lQuarters * static_cast<LONG>(QUARTER) + lTicks;
  bQuantizeStarts = IsDlgButtonChecked(hDlg, IDC_QSTARTS) ? 1 : 0;
  bQuantizeDurations = IsDlgButtonChecked(hDlg, IDC_QDURATIONS) ? 1 : 0;
  nEditValue = static_cast<std::int16_t>(lStrength);
  return EndWith(hDlg, 1);
}

// ---- Humanize and Change Lengths: switch 130 + n with percent 100 + n ----

struct PERCENTSETTING {
  // Both pointers lead to the live settings, so reading or writing through the table needs no
  // copying back.
  BOOL16* lpSwitch;
  std::int16_t* lpPercent;
};
// The order is part of the dialogs' layout: entry n belongs to the switch IDC_STARTS + n and the
// field IDC_STARTSPERCENT + n. Change Lengths uses the first two entries, Humanize all four.
const PERCENTSETTING stPercents[] = {{&bEditStarts, &nStartsPercent},
                                     {&bEditDurations, &nDurationsPercent},
                                     {&bEditVelocities, &nVelocitiesPercent},
                                     {&bEditValues, &nValuesPercent}};

void ShowPercents(HWND hDlg, int nCount) {
  for (int n = 0; n < nCount; ++n) {
    CheckDlgButton(hDlg, IDC_STARTS + n, *stPercents[n].lpSwitch ? 1 : 0);
    SetDlgItemInt(hDlg, IDC_STARTSPERCENT + n, static_cast<UINT>(*stPercents[n].lpPercent), TRUE);
  }
}

// An arrow of the percent fields: TRUE when wId was one.
BOOL StepPercent(HWND hDlg, WPARAM wId, int nCount, int nLowest, int nHighest) {
  // The distance from the first arrow picks the field: IDC_PERCENTUP + 2 steps the third
  // percentage, that of the velocities. Ids past nCount are left for the shared buttons.
  const int nId = static_cast<int>(wId);
  if (nId >= IDC_PERCENTUP && nId < IDC_PERCENTUP + nCount)
    StepWrapped(hDlg, IDC_STARTSPERCENT + nId - IDC_PERCENTUP, 1, nLowest, nHighest);
  else if (nId >= IDC_PERCENTDOWN && nId < IDC_PERCENTDOWN + nCount)
    StepWrapped(hDlg, IDC_STARTSPERCENT + nId - IDC_PERCENTDOWN, -1, nLowest, nHighest);
  else
    return FALSE;
  return TRUE;
}

BOOL AcceptPercents(HWND hDlg, int nCount, int nLowest, int nHighest) {
  // Has room for the four entries of stPercents, so nCount must not exceed that.
  LONG lValues[4] = {};
  for (int n = 0; n < nCount; ++n)
    if (!ReadInRange(hDlg, IDC_STARTSPERCENT + n, nLowest, nHighest, IDS_BADVALUE, &lValues[n])) return TRUE;
  // Stores only after every field has passed, so one bad percentage changes none of them. A
  // percentage is checked even when its switch is off.
  for (int n = 0; n < nCount; ++n) {
    *stPercents[n].lpSwitch = IsDlgButtonChecked(hDlg, IDC_STARTS + n) ? 1 : 0;
    *stPercents[n].lpPercent = static_cast<std::int16_t>(lValues[n]);
  }
  return EndWith(hDlg, 1);
}

template <class OPEN, class COMMAND>
BOOL SettingsDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam, LPCSTR szKeyword, OPEN fnOpen, COMMAND fnCommand) {
  // Help gets the first look at each message, and what it handles goes no further.
  if (DialogHelp(hDlg, message, wParam, szKeyword)) return TRUE;
  switch (message) {
    // The dialog's own fields are filled before the scope fields are shown, so a filter set while
    // opening, as Remap does, is already in place.
    case WM_INITDIALOG: fnOpen(); return OpenScope(hDlg);
    // The dialog's own handler comes first and has to take IDOK itself; what it answers with FALSE
    // goes on to Cancel and the scope fields.
    case WM_COMMAND: return fnCommand(wParam, lParam) || SharedCommand(hDlg, wParam);
    default: return FALSE;
  }
}

// Humanize and Change Lengths: the first nCount switches with their percentages.
BOOL PercentDialog(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam, LPCSTR szKeyword, int nCount, int nLowest,
                   int nHighest) {
  // The lambdas hold copies of the arguments. OK and the arrows use the same limits, so an arrow
  // cannot lead to a number that OK refuses.
  return SettingsDialog(
      hDlg, message, wParam, lParam, szKeyword, [hDlg, nCount] { ShowPercents(hDlg, nCount); },
      [=](WPARAM wId, LPARAM) -> BOOL {
        if (wId == IDOK) return AcceptPercents(hDlg, nCount, nLowest, nHighest);
        return StepPercent(hDlg, wId, nCount, nLowest, nHighest);
      });
}

}  // namespace

BOOL TRANSPOSEDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // lParam carries the choice only with WM_INITDIALOG, so it is kept for the help keyword of later
  // messages. It is set before the call below, because the opening code reads it.
  static BOOL16 bHarmonize;
  if (message == WM_INITDIALOG) bHarmonize = lParam == 1 ? 1 : 0;
  return SettingsDialog(
      hDlg, message, wParam, lParam, bHarmonize ? "harmonize" : "edit menu transpose",
      [hDlg] {
        if (bHarmonize) SetWindowText(hDlg, "Harmonize");
        // The amount and the option start afresh each time; the last transposition is not shown
        // again.
        SetDlgItemInt(hDlg, IDC_AMOUNT, 0, TRUE);
        nEditOption = 0;
        CheckRadioButton(hDlg, IDC_FIXED, IDC_BYKEY, IDC_FIXED);
      },
      [hDlg](WPARAM wId, LPARAM) -> BOOL {
        switch (wId) {
          // The arrows turn over at 126, one short of what OK accepts: 126 up gives -126, and a
          // typed 127 up gives -126 as well.
          case IDC_AMOUNTUP: StepWrapped(hDlg, IDC_AMOUNT, 1, -126, 126); return TRUE;
          case IDC_AMOUNTDOWN: StepWrapped(hDlg, IDC_AMOUNT, -1, -126, 126); return TRUE;
          case IDOK: return AcceptTranspose(hDlg);
          default: return FALSE;
        }
      });
}

BOOL RECHANNELDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return SettingsDialog(
      hDlg, message, wParam, lParam, "rechannel",
      [hDlg] {
        for (int n = 1; n <= 16; ++n) {
          // Room for two digits and the terminator.
          char szLine[4];
          std::snprintf(szLine, sizeof szLine, "%d", n);
          AddLine(hDlg, IDC_NEWCHANNEL, szLine);
        }
        SendDlgItemMessage(hDlg, IDC_NEWCHANNEL, CB_SETCURSEL, 0, 0);
      },
      [hDlg](WPARAM wId, LPARAM) -> BOOL {
        if (wId != IDOK) return FALSE;
        const int nLine = SelectedLine(hDlg, IDC_NEWCHANNEL);
        // Stored counting from 0, so the line "10" gives 9. No selection falls back to the first
        // channel.
        nEditValue = static_cast<std::int16_t>(nLine >= 0 && nLine < 16 ? nLine : 0);
        return EndWith(hDlg, 1);
      });
}

BOOL REMAPDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return SettingsDialog(
      hDlg, message, wParam, lParam, "remap",
      [hDlg] {
        FillRemapKinds(hDlg, IDC_REMAPFROM);
        FillRemapKinds(hDlg, IDC_REMAPTO);
        SendDlgItemMessage(hDlg, IDC_REMAPFROM, CB_SETCURSEL, static_cast<WPARAM>(nRemapFrom), 0);
        SendDlgItemMessage(hDlg, IDC_REMAPTO, CB_SETCURSEL, static_cast<WPARAM>(nRemapTo), 0);
        // Must follow the selection above. CB_SETCURSEL sends no CBN_SELCHANGE, so the filter
        // would otherwise not match the line shown.
        FilterRemapSource(hDlg);
      },
      [hDlg](WPARAM wId, LPARAM lNotify) -> BOOL {
        // In the 16-bit form of WM_COMMAND the notification code is in the high word of lParam.
        // Only the source list affects the filter; a change of the target waits for OK.
        if (wId == IDC_REMAPFROM && HIWORD(lNotify) == CBN_SELCHANGE) {
          FilterRemapSource(hDlg);
          return TRUE;
        }
        if (wId != IDOK) return FALSE;
        StoreSelection(hDlg, IDC_REMAPFROM, &nRemapFrom);
        StoreSelection(hDlg, IDC_REMAPTO, &nRemapTo);
        return EndWith(hDlg, 1);
      });
}

BOOL MAPTRANSDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return SettingsDialog(
      hDlg, message, wParam, lParam, "keymap translate",
      [hDlg, lParam] {
        const auto* lpMaps = reinterpret_cast<const KEYMAP*>(lParam);
        for (int n = 0; n < NUM_KEYMAPS; ++n) {
          // One byte longer than the stored name and filled with zeros, so a name that uses its
          // whole field still ends. An empty name is listed as undefined but keeps its line, as
          // the line number is the map's index.
          char szName[sizeof lpMaps[n].szName + 1] = "";
          if (lpMaps) std::memcpy(szName, lpMaps[n].szName, sizeof lpMaps[n].szName);
          AddLine(hDlg, IDC_KEYMAPS, szName[0] ? szName : "Undefined Map");
        }
        SendDlgItemMessage(hDlg, IDC_KEYMAPS, CB_SETCURSEL, 0, 0);
      },
      [hDlg](WPARAM wId, LPARAM) -> BOOL {
        if (wId != IDOK) return FALSE;
        const int nLine = SelectedLine(hDlg, IDC_KEYMAPS);
        // TranslateKeyMap uses this as the index of the map.
        nEditValue = static_cast<std::int16_t>(nLine >= 0 && nLine < NUM_KEYMAPS ? nLine : 0);
        return EndWith(hDlg, 1);
      });
}

BOOL QUANTIZEDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return SettingsDialog(
      hDlg, message, wParam, lParam, "quantize",
      [hDlg] {
        // Only the grid is carried over from the last time; the tuplet, the strength and both
        // switches start at fixed values.
        ShowResolution(hDlg, static_cast<DWORD>(lQuantizeGrid));
        SetDlgItemInt(hDlg, IDC_TUPLETIN, 2, FALSE);
        SetDlgItemInt(hDlg, IDC_TUPLETOF, 3, FALSE);
        SetDlgItemInt(hDlg, IDC_STRENGTH, 100, FALSE);
        CheckDlgButton(hDlg, IDC_QSTARTS, 1);
        CheckDlgButton(hDlg, IDC_QDURATIONS, 1);
      },
      [hDlg](WPARAM wId, LPARAM) -> BOOL {
        if (wId >= IDC_WHOLE && wId <= IDC_THIRTYSECOND) {
          ShowResolution(hDlg, NoteTicks(wId));
          return TRUE;
        }
        switch (wId) {
          // Adds half of what is shown: 480 becomes 720, and a second click makes that 1080.
          case IDC_DOTTED: ShowResolution(hDlg, ShownResolution(hDlg) + ShownResolution(hDlg) / 2); return TRUE;
          case IDC_TUPLET: ApplyTuplet(hDlg); return TRUE;
          case IDC_STRENGTHUP: StepWrapped(hDlg, IDC_STRENGTH, 1, 1, 100); return TRUE;
          case IDC_STRENGTHDOWN: StepWrapped(hDlg, IDC_STRENGTH, -1, 1, 100); return TRUE;
          case IDOK: return AcceptQuantize(hDlg);
          default: return FALSE;
        }
      });
}

BOOL HUMANIZEDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Four settings, each from 0 to 100; 0 is accepted here, and HumanizeEvents then turns that
  // switch off.
  return PercentDialog(hDlg, message, wParam, lParam, "humanize", 4, 0, 100);
}

BOOL SWINGDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  return SettingsDialog(
      hDlg, message, wParam, lParam, "swing",
      [hDlg] {
        SetDlgItemInt(hDlg, IDC_STRENGTH, static_cast<UINT>(nSwingStrength), TRUE);
        // The beat is kept in ticks: 240 and 120 have their own buttons, and any other value shows
        // as a quarter.
        const int nBeat = nSwingBeat == 240 ? IDC_EIGHTH : nSwingBeat == 120 ? IDC_SIXTEENTH : IDC_QUARTER;
        CheckRadioButton(hDlg, IDC_QUARTER, IDC_SIXTEENTH, nBeat);
      },
      [hDlg](WPARAM wId, LPARAM) -> BOOL {
        switch (wId) {
          case IDC_STRENGTHUP: StepWrapped(hDlg, IDC_STRENGTH, 1, 1, 300); return TRUE;
          case IDC_STRENGTHDOWN: StepWrapped(hDlg, IDC_STRENGTH, -1, 1, 300); return TRUE;
          case IDOK: {
            LONG lStrength = 0;
            if (!ReadInRange(hDlg, IDC_STRENGTH, 1, 300, IDS_BADVALUE, &lStrength)) return TRUE;
            nSwingStrength = static_cast<std::int16_t>(lStrength);
            // The reverse of the choice made when opening; with neither shorter beat checked it is
            // 480.
            nSwingBeat = IsDlgButtonChecked(hDlg, IDC_EIGHTH) ? 240 : IsDlgButtonChecked(hDlg, IDC_SIXTEENTH) ? 120 : 480;
            return EndWith(hDlg, 1);
          }
          default: return FALSE;
        }
      });
}

BOOL LENGTHDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  // Uses the first two settings with 1 to 400 percent, so 0 is refused. They are the same
  // variables that Humanize uses, so what one dialog stores the other shows when it next opens.
  return PercentDialog(hDlg, message, wParam, lParam, "length", 2, 1, 400);
}
