// The Delete Events and Shift Events commands and their dialogs.
#include "editing.h"

#include "dialogs.h"
#include "editing_ids.h"
#include "lists.h"
#include "scope.h"
#include "timeconv.h"

#include <program.h>
#include <win16/dialog.h>

namespace {

// The Delete dialog shows its own last "Remove Hole", never an option another command left.
BOOL16 bLastRemoveHole;
// The meter the Shift dialog shows and reads its amount with.
std::int16_t nShiftBeats = 4;
std::int16_t nShiftBeatLen = 480;

// A block whose start equals its end counts as no block, and the range is the whole song. This
// runs before the dialog opens, because ShowScopeFields fills From and To out of these two
// variables.
void ResolveRange() {
  if (lBlockStart != lBlockEnd) {
    lEditFrom = lBlockStart;
    lEditTo = lBlockEnd;
  } else {
    lEditFrom = 0;
    lEditTo = stSongHdr.lSongLength;
  }
}

// StoreScopeFields takes From and To from the fields even when all events are chosen, so the whole
// song has to be put back after the dialog closes.
void ScopeAfterOk() {
  if (!bAllEvents) return;
  lEditFrom = 0;
  lEditTo = stSongHdr.lSongLength;
}

// A list handed in is worked on as it is, without being locked here, so the caller must hold it
// locked. Null means the selected tracks, each passed on with its own number and marked as a
// track.
template <class WORK>
void OnListOrSelection(EVENTLIST* lpList, std::int16_t nOwner, std::int16_t bIsTrack, WORK fnWork) {
  if (lpList)
    fnWork(lpList, nOwner, bIsTrack);
  else
    ForEachSelectedTrack([&](std::int16_t nTrack, EVENTLIST* lpTrack) { fnWork(lpTrack, nTrack, 1); });
}

// The meter taken at lEditFrom is kept, because ReadShiftAmount must join the fields with the same
// meter that split them.
void ShowShiftAmount(HWND hDlg) {
  MBT stPosition{};
  nShiftBeats = TicksToMBT(lEditFrom, &stPosition);
  nShiftBeatLen = nCurBeatLen;
  const SHIFTPARTS stParts = SplitShiftAmount(static_cast<DWORD>(lShiftAmount), nShiftBeats, nShiftBeatLen);
  SetDlgItemInt(hDlg, IDC_SHIFTMEASURES, stParts.dwMeasures, FALSE);
  SetDlgItemInt(hDlg, IDC_SHIFTBEATS, stParts.dwBeats, FALSE);
  SetDlgItemInt(hDlg, IDC_SHIFTTICKS, stParts.dwTicks, FALSE);
}

// Uses the meter kept when the dialog opened, so typing another From position does not change what
// a measure or beat of the amount is worth.
DWORD ReadShiftAmount(HWND hDlg) {
  SHIFTPARTS stParts{};
  stParts.dwMeasures = GetDlgItemInt(hDlg, IDC_SHIFTMEASURES, nullptr, FALSE);
  stParts.dwBeats = GetDlgItemInt(hDlg, IDC_SHIFTBEATS, nullptr, FALSE);
  stParts.dwTicks = GetDlgItemInt(hDlg, IDC_SHIFTTICKS, nullptr, FALSE);
  return JoinShiftAmount(stParts, nShiftBeats, nShiftBeatLen);
}

// Keeps zero out of the divisions in SplitShiftAmount.
bool UsableMeter(std::int16_t nBeats, std::int16_t nBeatLen) { return nBeats > 0 && nBeatLen > 0; }

}  // namespace

// Whole beats are counted first and then grouped into measures: with 4 beats of 480, 5000 ticks
// are 10 beats and 200 ticks, thus 2 measures, 2 beats and 200 ticks.
SHIFTPARTS SplitShiftAmount(DWORD dwAmount, std::int16_t nBeats, std::int16_t nBeatLen) {
  if (!UsableMeter(nBeats, nBeatLen)) nBeats = 4, nBeatLen = 480;
  const auto dwBeatLen = static_cast<DWORD>(nBeatLen), dwBeats = static_cast<DWORD>(nBeats);
  return SHIFTPARTS{(dwAmount / dwBeatLen) / dwBeats, (dwAmount / dwBeatLen) % dwBeats, dwAmount % dwBeatLen};
}

// The inverse of SplitShiftAmount, with the same fallback meter so that both agree: 2 * 1920 + 2 *
// 480 + 200 gives 5000 again. Beats above the meter simply add up; 5 beats of 480 are 2400 ticks.
DWORD JoinShiftAmount(const SHIFTPARTS& stParts, std::int16_t nBeats, std::int16_t nBeatLen) {
  if (!UsableMeter(nBeats, nBeatLen)) nBeats = 4, nBeatLen = 480;
  const auto dwBeatLen = static_cast<DWORD>(nBeatLen), dwBeats = static_cast<DWORD>(nBeats);
  return stParts.dwMeasures * (dwBeats * dwBeatLen) + stParts.dwBeats * dwBeatLen + stParts.dwTicks;
}

// The filter and range are set before the dialog shows them, and the scope is settled after it.
// Any dialog result but 1 returns FALSE before an event is touched.
BOOL DeleteEvents(std::int16_t nTypeMask, BYTE cChannel, EVENTLIST* lpList, std::int16_t nOwner, std::int16_t bIsTrack) {
  SetFilterTypes(nTypeMask, cChannel);
  ResolveRange();
  if (DialogBox(hInst, "DeleteEvents", hFrameWnd, DELETEEVENTSPROC) != 1) return FALSE;
  ScopeAfterOk();
  // Closing the hole moves what follows back by the length of the range: after deleting 960 to
  // 1920, later events move by -960. With all events chosen it is left out.
  const BOOL16 bRemoveHole = !bAllEvents && nEditOption ? 1 : 0;
  OnListOrSelection(lpList, nOwner, bIsTrack, [bRemoveHole](EVENTLIST* lpTarget, std::int16_t nTarget, std::int16_t bTrack) {
    DeleteEventRange(lEditFrom, lEditTo, bUseFilter, lpTarget, nTarget, bTrack, bRemoveHole);
  });
  return TRUE;
}

BOOL ShiftEvents(std::int16_t nTypeMask, EVENTLIST* lpList) {
  SetFilterTypes(nTypeMask, 128);
  ResolveRange();
  // ShowShiftAmount shows this value, so the fields open at zero.
  lShiftAmount = 0;
  if (DialogBox(hInst, "ShiftEvents", hFrameWnd, SHIFTEVENTSPROC) != 1) return FALSE;
  ScopeAfterOk();
  // The fields give only a size; the direction button supplies the sign.
  const LONG lAmount = bShiftBackward ? -lShiftAmount : lShiftAmount;
  // Owner 0 and the track mark are mere fillers: a shift leaves the number of events alone, so the
  // work ignores them.
  OnListOrSelection(lpList, 0, 1, [lAmount](EVENTLIST* lpTarget, std::int16_t, std::int16_t) {
    ShiftEventRange(lAmount, lEditFrom, lEditTo, bUseFilter, lpTarget);
  });
  return TRUE;
}

BOOL DELETEEVENTSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "delete")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      ShowScopeFields(hDlg);
      CheckDlgButton(hDlg, IDC_REMOVEHOLE, bLastRemoveHole);
      EnableItem(hDlg, IDC_REMOVEHOLE, !bAllEvents && !bUseFilter);
      SetFocus(GetDlgItem(hDlg, bAllEvents ? IDC_ALLEVENTS : IDC_BLOCKEVENTS));
      return FALSE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_USEFILTER:
          ScopeCommand(hDlg, wParam);
          EnableItem(hDlg, IDC_REMOVEHOLE, !IsDlgButtonChecked(hDlg, IDC_USEFILTER));
          return TRUE;
        case IDC_ALLEVENTS:
        case IDC_BLOCKEVENTS: EnableItem(hDlg, IDC_REMOVEHOLE, IsDlgButtonChecked(hDlg, IDC_BLOCKEVENTS)); return TRUE;
        case IDOK:
          StoreScopeFields(hDlg);
          bLastRemoveHole = IsDlgButtonChecked(hDlg, IDC_REMOVEHOLE) ? 1 : 0;
          // The tick is remembered for the next opening even while its box is disabled, but it
          // takes effect only if the box is enabled at OK.
          nEditOption = bLastRemoveHole && IsWindowEnabled(GetDlgItem(hDlg, IDC_REMOVEHOLE)) ? 1 : 0;
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return ScopeCommand(hDlg, wParam);
      }
    default: return FALSE;
  }
}

BOOL SHIFTEVENTSPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "shift events")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      ShowScopeFields(hDlg);
      // Direction is not carried over from the last shift: the dialog opens on Forward.
      bShiftBackward = 0;
      CheckRadioButton(hDlg, IDC_FORWARD, IDC_BACKWARD, IDC_FORWARD);
      ShowShiftAmount(hDlg);
      // The focus would click the first scope button: it goes to the one in force.
      SetFocus(GetDlgItem(hDlg, bAllEvents ? IDC_ALLEVENTS : IDC_BLOCKEVENTS));
      return FALSE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          StoreScopeFields(hDlg);
          lShiftAmount = static_cast<LONG>(ReadShiftAmount(hDlg));
          bShiftBackward = IsDlgButtonChecked(hDlg, IDC_BACKWARD) ? 1 : 0;
          EndDialog(hDlg, 1);
          return TRUE;
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return ScopeCommand(hDlg, wParam);
      }
    default: return FALSE;
  }
}
