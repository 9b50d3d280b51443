// The conductor's dialogs and the commands that open them: the initial tempo, the initial meter
// and key, a meter and key change at a measure, fit to time, tap tempo and the conductor shift.
#include "conductordlg.h"

#include "condblock.h"

#include "conductor_ids.h"
#include "editing.h"
#include "playback.h"
#include "scope.h"
#include "services.h"
#include "timeconv.h"

#include <dialogs.h>
#include <linkora.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>

#include <algorithm>
#include <cstdio>
#include <iterator>

// The index is the key number stored in the song: 0 to 7 count sharps, 8 to 14 are one to seven
// flats, 15 is C written with flats. The key box is filled in this order and its selection is
// stored as the key, so the order must not change.
const char* const KeyLongNames[KEY_COUNT] = {
    "C Major/A Minor sharps", "G Major/E Minor",   "D Major/B Minor",   "A Major/F# Minor",
    "E Major/C# Minor",       "B Major/G# Minor",  "F# Major/D# Minor", "C# Major/A# Minor",
    "F Major/D Minor",        "Bb Major/G Minor",  "Eb Major/C Minor",  "Ab Major/F Minor",
    "Db Major/Bb Minor",      "Gb Major/Eb Minor", "Cb Major/Ab Minor", "C Maj/A Min flats"};

// MeterDialog takes no values of its own, so its caller fills this first; the measure counts from
// 0 here and from 1 in the dialog.
METERPRESET stMeterPreset = {0, 4, 4, 0};

namespace {

constexpr int TOOLBAR_METER = 316;  // the transport tool bar's meter display
constexpr int MAX_BEATS = 99;
// Measures as typed, from 1; less one, the highest is 30000 and fits the 16-bit measure number.
constexpr int MAX_MEASURE = 30001;
// Entry i must stay 1 << i, because ReadMeter computes the denominator from the list index instead
// of looking it up here.
constexpr std::int16_t DENOMINATORS[] = {1, 2, 4, 8, 16, 32};

// The fit and its dialog's state, kept between uses.
LONG lFitFrom, lFitTo;
// Holds the range's present length when the dialog opens and the wanted length after OK.
DWORD dwFitMs;
// The tap settings: source track, note size, only the tempos.
std::int16_t nTapTrack;
// Ticks between two taps; 480 is a quarter note.
std::int16_t nTapSize = 480;
BOOL16 bTapOnlyTempos;
// The shift settings.
std::int16_t nShiftMeasures, nShiftStart;

void SetField(HWND hDlg, int nId, LONG lValue) { SetDlgItemInt(hDlg, nId, static_cast<UINT>(lValue), TRUE); }

// A field stepped by one, wrapping at its ends.
void StepField(HWND hDlg, int nId, int nStep, LONG lMin, LONG lMax) {
  BOOL bValid;
  // With tempo limits 1 and 300, a step up from 300 gives 301 and wraps to 1, and a step down from
  // 1 gives 0 and wraps to 300. A typed number outside the limits also lands on the opposite end.
  LONG lValue = ReadNumber(hDlg, nId, &bValid) + nStep;
  if (lValue > lMax) lValue = lMin;
  if (lValue < lMin) lValue = lMax;
  SetField(hDlg, nId, lValue);
}

BOOL Refused(HWND hDlg, int nId) { return RefuseField(hDlg, IDS_BADVALUE, nId); }

// ---- Initial tempo ------------------------------------------------------------------------
void ShowTempoValue(HWND hDlg, int nTempo) {
  SetField(hDlg, IDC_CONDVALUE, nTempo);
  SetScrollPos(GetDlgItem(hDlg, IDC_TEMPOSCROLL), SB_CTL, nTempo, TRUE);
  // The tempo goes to the MIDI manager at once, before OK, which is why Cancel in INITIALTEMPOPROC
  // has to send the song's tempo again.
  SETFLAGSMIDI(II_TEMPO, static_cast<INT16>(nTempo));
}

// Starts from the number in the field rather than the bar's position, so a typed value counts. A
// page right from 295 gives 305, which is clamped to 300.
void ScrollTempo(HWND hDlg, WPARAM wCode, int nThumb) {
  BOOL bValid;
  int nTempo = static_cast<int>(ReadNumber(hDlg, IDC_CONDVALUE, &bValid));
  switch (wCode) {
    case SB_LINELEFT: --nTempo; break;
    case SB_LINERIGHT: ++nTempo; break;
    case SB_PAGELEFT: nTempo -= 10; break;
    case SB_PAGERIGHT: nTempo += 10; break;
    case SB_LEFT: nTempo = MIN_TEMPO; break;
    case SB_RIGHT: nTempo = MAX_TEMPO; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: nTempo = nThumb; break;
    default: return;
  }
  ShowTempoValue(hDlg, ClampTempo(nTempo));
}

void ChangeInitialTempo(std::int16_t nNew, bool bAdjustAll) {
  // Read before any insertion, since InsertTempo at tick 0 overwrites the header's tempo. Without
  // a usable old tempo the new one stands in, which makes the percentage 100 and avoids a division
  // by zero.
  const std::int16_t nOld = stSongHdr.nTempo > 0 ? stSongHdr.nTempo : nNew;
  DeleteTempoRange(0, 0);
  if (bAdjustAll) {
    // The old tempo stands at tick 0 during the scaling, which also creates the block when the
    // song has none.
    InsertTempo(nOld, 0);
    // From 120 to 90 the factor is 75 percent, so a later change of 160 becomes 120. From 120 to
    // 100 it is 83, which would leave the start just under 100. The largest factor, 300 * 100 / 1
    // = 30000, still fits 16 bits.
    ScaleTempos(static_cast<std::int16_t>(nNew * 100 / nOld), 0, WHOLE_SONG, MIN_TEMPO, MAX_TEMPO);
    // The percentage is whole; the change at tick 0 is put back at the new tempo exactly.
    DeleteTempoRange(0, 0);
  }
  InsertTempo(nNew, 0);
  // Set here too, so the header has the new tempo even if InsertTempo could not put the change in.
  stSongHdr.nTempo = nNew;
  if (hConductorWnd) InvalidateRect(hConductorWnd, nullptr, TRUE);
}

BOOL AcceptInitialTempo(HWND hDlg) {
  BOOL bValid;
  const LONG lTempo = ReadNumber(hDlg, IDC_CONDVALUE, &bValid);
  if (!bValid || lTempo < MIN_TEMPO || lTempo > MAX_TEMPO) return Refused(hDlg, IDC_CONDVALUE);
  // An unchanged tempo leaves the conductor block alone, whatever the adjust box says.
  if (lTempo != stSongHdr.nTempo) ChangeInitialTempo(static_cast<std::int16_t>(lTempo), IsDlgButtonChecked(hDlg, IDC_ADJUSTALL));
  // Comes after the change, so the manager gets the accepted tempo from the header before its map
  // is read again.
  SETFLAGSMIDI(II_TEMPO, stSongHdr.nTempo);
  RefeedTempoMap();
  EndDialog(hDlg, 1);
  return TRUE;
}

// ---- Meter and key ------------------------------------------------------------------------
void FillMeterFields(HWND hDlg, std::int16_t nBeats, std::int16_t nBeatUnit, std::int16_t nKey) {
  SetField(hDlg, IDC_CONDVALUE, nBeats);
  int nChosen = 2;  // "4" when the denominator is none of the list
  for (int i = 0; i < static_cast<int>(std::size(DENOMINATORS)); ++i) {
    char szText[8];
    std::snprintf(szText, sizeof szText, "%d", DENOMINATORS[i]);
    // Added in table order: ReadMeter takes the line's index as the power of two, so the box must
    // not sort its lines.
    SendDlgItemMessage(hDlg, IDC_DENOMINATOR, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szText));
    if (DENOMINATORS[i] == nBeatUnit) nChosen = i;
  }
  SendDlgItemMessage(hDlg, IDC_DENOMINATOR, CB_SETCURSEL, static_cast<WPARAM>(nChosen), 0);
  for (const char* szName : KeyLongNames)
    SendDlgItemMessage(hDlg, IDC_KEY, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szName));
  SendDlgItemMessage(hDlg, IDC_KEY, CB_SETCURSEL, static_cast<WPARAM>(nKey >= 0 && nKey < KEY_COUNT ? nKey : 0), 0);
}

// A box without a selection answers with a negative index, which counts as the first line:
// denominator 1 or key 0.
int Chosen(HWND hDlg, int nId) {
  const LRESULT lIndex = SendDlgItemMessage(hDlg, nId, CB_GETCURSEL, 0, 0);
  return lIndex < 0 ? 0 : static_cast<int>(lIndex);
}

void ShowMeterOnToolBar(std::int16_t nBeats, std::int16_t nBeatUnit) {
  char szText[16];
  MeterText(nBeats, nBeatUnit, szText);
  if (hToolBar) SetDlgItemText(hToolBar, TOOLBAR_METER, szText);
}

// The header keeps its own copy of the first measure's meter and key. It does not touch the
// conductor block, so callers pair it with SetMeterAndKey for measure 0.
void SetHeaderMeter(std::int16_t nBeats, std::int16_t nBeatUnit, std::int16_t nKey) {
  stSongHdr.nBeats = nBeats;
  stSongHdr.nBeatUnit = nBeatUnit;
  stSongHdr.nInitialKey = nKey;
  ShowMeterOnToolBar(nBeats, nBeatUnit);
}

// The beats, denominator and key of a meter dialog; FALSE (the dialog stays) when refused.
BOOL ReadMeter(HWND hDlg, METERPRESET& stMeter) {
  BOOL bValid;
  const LONG lBeats = ReadNumber(hDlg, IDC_CONDVALUE, &bValid);
  if (!bValid || lBeats < 1 || lBeats > MAX_BEATS) return Refused(hDlg, IDC_CONDVALUE);
  stMeter.nBeats = static_cast<std::int16_t>(lBeats);
  stMeter.nBeatUnit = static_cast<std::int16_t>(1 << Chosen(hDlg, IDC_DENOMINATOR));
  stMeter.nKey = static_cast<std::int16_t>(Chosen(hDlg, IDC_KEY));
  return TRUE;
}

BOOL AcceptInitialMeter(HWND hDlg) {
  METERPRESET stMeter{};
  if (!ReadMeter(hDlg, stMeter)) return FALSE;
  SetHeaderMeter(stMeter.nBeats, stMeter.nBeatUnit, stMeter.nKey);
  SetMeterAndKey(stMeter.nBeats, stMeter.nBeatUnit, stMeter.nKey, 0);
  // While stopped, the manager gets the new beat length and count directly. The position is read
  // once and handed to both following calls, so they work from the same tick.
  if (!bPlaying) {
    SETFLAGSMIDI(II_BEATLEN, BeatLengthOf(stMeter.nBeatUnit));
    SETFLAGSMIDI(II_BEATS, stMeter.nBeats);
    const LONG lPosition = INFOMIDI(INFO_POSITION);
    StartPlayback(lPosition);
    ShowPosition(lPosition);
  }
  if (hScoreWnd) InvalidateRect(hScoreWnd, nullptr, TRUE);
  EndDialog(hDlg, 1);
  return TRUE;
}

// Both the measure and the meter are checked before anything is changed, so a refused field leaves
// the song as it was.
BOOL AcceptMeterChange(HWND hDlg) {
  BOOL bValid;
  const LONG lMeasure = ReadNumber(hDlg, IDC_MEASURE, &bValid);
  if (!bValid || lMeasure < 1 || lMeasure > MAX_MEASURE) return Refused(hDlg, IDC_MEASURE);
  METERPRESET stMeter{};
  if (!ReadMeter(hDlg, stMeter)) return FALSE;
  stMeter.nMeasure = static_cast<std::int16_t>(lMeasure - 1);
  SetMeterAndKey(stMeter.nBeats, stMeter.nBeatUnit, stMeter.nKey, stMeter.nMeasure);
  // A change at the first measure is the initial meter too, so the header and the tool bar follow.
  if (stMeter.nMeasure == 0) SetHeaderMeter(stMeter.nBeats, stMeter.nBeatUnit, stMeter.nKey);
  EndDialog(hDlg, 1);
  return TRUE;
}

// ---- Fit to time --------------------------------------------------------------------------
struct TIMEFIELD {
  int nId;
  LONG lMax;  // 0: the frame rate
};
// Hours, minutes, seconds and frames, in the order of the spin buttons: FitCommand adds the index
// to the first button's id. The frame limit is asked for at run time because it depends on the
// manager's frame rate.
constexpr TIMEFIELD TIMEFIELDS[] = {{104, 23}, {105, 59}, {106, 59}, {107, 0}};

LONG FrameRate() { return INFOMIDI(II_FRAMERATE); }
LONG FieldMax(const TIMEFIELD& f) { return f.lMax ? f.lMax : FrameRate(); }

// Splits the milliseconds by division and remainder: 3725500 at 30 frames a second shows 1 hour, 2
// minutes, 5 seconds and 500 * 30 / 1000 = 15 frames.
void ShowFitFields(HWND hDlg) {
  const LONG lRate = FrameRate();
  SetField(hDlg, 104, static_cast<LONG>(dwFitMs / 3600000));
  SetField(hDlg, 105, static_cast<LONG>(dwFitMs / 60000 % 60));
  SetField(hDlg, 106, static_cast<LONG>(dwFitMs / 1000 % 60));
  SetField(hDlg, 107, static_cast<LONG>(dwFitMs % 1000 * lRate / 1000));
  ShowPositionFields(hDlg, IDC_FITFROM, lFitFrom);
  ShowPositionFields(hDlg, IDC_FITTO, lFitTo);
}

BOOL FitCommand(HWND hDlg, WPARAM wId, LPARAM lParam) {
  for (int i = 0; i < 4; ++i) {
    const TIMEFIELD& f = TIMEFIELDS[i];
    if (wId == static_cast<WPARAM>(IDC_HOURSUP + i)) StepField(hDlg, f.nId, 1, 0, FieldMax(f));
    if (wId == static_cast<WPARAM>(IDC_HOURSDOWN + i)) StepField(hDlg, f.nId, -1, 0, FieldMax(f));
    if (wId == static_cast<WPARAM>(IDC_HOURSUP + i) || wId == static_cast<WPARAM>(IDC_HOURSDOWN + i)) return TRUE;
    BOOL bValid;
    // Checked as the focus leaves the field; the message appears but the number stays as typed. In
    // this message layout the notification code is in the high word of lParam.
    if (wId == static_cast<WPARAM>(f.nId) && HIWORD(lParam) == EN_KILLFOCUS &&
        ReadNumber(hDlg, f.nId, &bValid) > FieldMax(f)) {
      ErrorBox(IDS_VALUETOOHIGH);
      return TRUE;
    }
  }
  return FALSE;
}

BOOL AcceptFit(HWND hDlg) {
  LONG lValues[4];
  // Frames may exceed the frame rate here and simply add time: 45 frames at 30 a second are 1500
  // ms.
  constexpr LONG lLimits[4] = {23, 59, 59, 999};
  for (int i = 0; i < 4; ++i) {
    BOOL bValid;
    lValues[i] = ReadNumber(hDlg, TIMEFIELDS[i].nId, &bValid);
    if (!bValid || lValues[i] < 0 || lValues[i] > lLimits[i]) return TRUE;  // stays open, no message
  }
  const LONG lRate = FrameRate();
  // The largest sum is below 24 hours plus the frames, well inside 32 bits. A frame rate of 0
  // drops the frames instead of dividing by zero. The target is in whole frames, so 533 ms shown
  // as 15 frames at 30 a second comes back as 500.
  dwFitMs = static_cast<DWORD>(lValues[0] * 3600000 + lValues[1] * 60000 + lValues[2] * 1000 +
                               (lRate > 0 ? lValues[3] * 1000 / lRate : 0));
  lFitFrom = ReadPositionFields(hDlg, IDC_FITFROM);
  lFitTo = ReadPositionFields(hDlg, IDC_FITTO);
  EndDialog(hDlg, 1);
  return TRUE;
}

// ---- Tap tempo and shift ------------------------------------------------------------------
void InitTap(HWND hDlg) {
  std::int16_t nFirst = 0;
  // Runs downward so that the lowest selected track is the last one written; without a selection
  // the first track is proposed.
  for (std::int16_t n = NUM_TRACKS - 1; n >= 0; --n)
    if (stSelected[n]) nFirst = n;
  for (int n = 0; n < NUM_TRACKS; ++n) {
    char szLine[40];
    // Lines are added in track order, since AcceptTap takes the line's index as the track number;
    // the text counts from 1.
    std::snprintf(szLine, sizeof szLine, "%3d. %s", n + 1, stTracks[n].szName);
    SendDlgItemMessage(hDlg, IDC_TAPTRACK, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  SendDlgItemMessage(hDlg, IDC_TAPTRACK, LB_SETCURSEL, static_cast<WPARAM>(nFirst), 0);
  CheckRadioButton(hDlg, IDC_WHOLE, IDC_THIRTYSECOND, IDC_WHOLE + 2);
  // Must agree with the button checked above, because AcceptTap does not read the buttons. The
  // note size thus starts at a quarter each time, while the tempos-only choice is remembered.
  nTapSize = 480;
  CheckDlgButton(hDlg, IDC_ONLYTEMPOS, bTapOnlyTempos);
}

void AcceptTap(HWND hDlg) {
  const LRESULT lLine = SendDlgItemMessage(hDlg, IDC_TAPTRACK, LB_GETCURSEL, 0, 0);
  nTapTrack = static_cast<std::int16_t>(lLine >= 0 && lLine < NUM_TRACKS ? lLine : 0);
  bTapOnlyTempos = IsDlgButtonChecked(hDlg, IDC_ONLYTEMPOS) ? 1 : 0;
  EndDialog(hDlg, 1);
}

// Out-of-range numbers are pulled into range instead of being refused. The start is typed from 1
// and kept from 0: 5 becomes 4, and 1 or less becomes 0.
void AcceptShift(HWND hDlg) {
  BOOL bValid;
  const LONG lMeasures = ReadNumber(hDlg, IDC_SHIFTMEASURES, &bValid);
  const LONG lStart = ReadNumber(hDlg, IDC_SHIFTSTART, &bValid) - 1;
  nShiftMeasures = static_cast<std::int16_t>(lMeasures < 0 ? 0 : std::min<LONG>(lMeasures, MAX_MEASURE));
  nShiftStart = static_cast<std::int16_t>(lStart < 1 ? 0 : std::min<LONG>(lStart, MAX_MEASURE));
  EndDialog(hDlg, 1);
}

int MeasureOf(LONG lTick) {
  // Not used by name: it works through its construction and lifetime, so it has to stay in scope
  // across the conversion.
  const SONGMETER stSongMeter;
  MBT stAt;
  TicksToMBT(lTick, &stAt);
  return stAt.nMeasure;
}

bool RefusedDuringPlayback() {
  if (!bPlaying) return false;
  ErrorBox(IDS_DURINGPLAYBACK);
  return true;
}

// ---- One tempo change ------------------------------------------------------------------
// The record the dialog edits and its index; -1 for a new change.
int nTempoEditIndex = -1;
CONDEVENT stTempoEdit;

// Fills a copy of the record, so the block object is gone before the user starts editing. A new
// change starts as 120 at tick 0; an index past the end or a missing block gives false and the
// dialog closes.
bool LoadTempoEdit(int nIndex) {
  nTempoEditIndex = nIndex;
  if (nIndex < 0) {
    stTempoEdit = CONDEVENT{CT_TEMPO, 0, 120};
    return true;
  }
  ConductorBlock stBlock(false);
  if (!stBlock.Exists() || nIndex >= stBlock.Count()) return false;
  stTempoEdit = stBlock[nIndex];
  return true;
}

// The same tick keeps the record where it is; a change at tick 0 is the initial tempo too.
void RewriteTempoInPlace(std::int16_t nTempo) {
  {
    // The inner scope ends the block object before the header and display are updated. Writing
    // just the value leaves the record's index and the block's order untouched.
    ConductorBlock stBlock(false);
    if (!stBlock.Exists() || nTempoEditIndex >= stBlock.Count()) return;
    stBlock[nTempoEditIndex].nValue = nTempo;
  }
  if (stTempoEdit.lTime != 0) return;
  stSongHdr.nTempo = nTempo;
  // Elsewhere in the song a later change may be in force, so the display follows only at position
  // 0.
  if (INFOMIDI(INFO_POSITION) == 0) ShowTempo(nTempo);
}

BOOL AcceptTempoEdit(HWND hDlg) {
  BOOL bValid;
  const LONG lTempo = ReadNumber(hDlg, IDC_CONDVALUE, &bValid);
  if (!bValid || lTempo < MIN_TEMPO || lTempo > MAX_TEMPO) return Refused(hDlg, IDC_CONDVALUE);
  for (int nId : {IDC_MEASURE, IDC_MEASURE + 1}) {  // measure and beat count from 1
    if (ReadNumber(hDlg, nId, &bValid) < 1 || !bValid) return Refused(hDlg, nId);
  }
  // Ticks within the beat start at 0, unlike the measure and the beat.
  if (ReadNumber(hDlg, IDC_MEASURE + 2, &bValid) < 0 || !bValid) return Refused(hDlg, IDC_MEASURE + 2);
  LONG lTime;
  {
    const SONGMETER stSongMeter;
    lTime = ReadPositionFields(hDlg, IDC_MEASURE);
  }
  const auto nTempo = static_cast<std::int16_t>(lTempo);
  // Compared by tick, not by the typed fields, so a change whose tempo alone was edited takes the
  // in-place path.
  if (nTempoEditIndex >= 0 && lTime == stTempoEdit.lTime) {
    RewriteTempoInPlace(nTempo);
  } else {
    // The deletion comes first: inserting at an earlier tick would push the old record from index
    // 5 to 6, say, and the index would then name another record.
    if (nTempoEditIndex >= 0) DeleteConductorRecord(nTempoEditIndex);
    InsertTempo(nTempo, lTime);
  }
  EndDialog(hDlg, 1);
  return TRUE;
}

}  // namespace

BOOL TEMPOEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "tempo map")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      // Ending with 0 makes TempoEditDialog report FALSE, the same as Cancel.
      if (!LoadTempoEdit(static_cast<int>(lParam))) {
        EndDialog(hDlg, 0);
        return TRUE;
      }
      {
        const SONGMETER stSongMeter;
        ShowPositionFields(hDlg, IDC_MEASURE, stTempoEdit.lTime);
      }
      SetField(hDlg, IDC_CONDVALUE, stTempoEdit.nValue);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_VALUEUP: StepField(hDlg, IDC_CONDVALUE, 1, MIN_TEMPO, MAX_TEMPO); return TRUE;
        case IDC_VALUEDOWN: StepField(hDlg, IDC_CONDVALUE, -1, MIN_TEMPO, MAX_TEMPO); return TRUE;
        case IDOK: return AcceptTempoEdit(hDlg);
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

BOOL INITIALTEMPOPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "initial tempo")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      SetScrollRange(GetDlgItem(hDlg, IDC_TEMPOSCROLL), SB_CTL, MIN_TEMPO, MAX_TEMPO, FALSE);
      SetField(hDlg, IDC_CONDVALUE, stSongHdr.nTempo);
      SetScrollPos(GetDlgItem(hDlg, IDC_TEMPOSCROLL), SB_CTL, stSongHdr.nTempo, TRUE);
      CheckDlgButton(hDlg, IDC_ADJUSTALL, 1);
      return TRUE;
    case WM_HSCROLL: ScrollTempo(hDlg, wParam, LOWORD(lParam)); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) return AcceptInitialTempo(hDlg);
      if (wParam != IDCANCEL) return FALSE;
      // Undoes the tempos that scrolling already sent to the manager; the header has not been
      // changed at this point.
      SETFLAGSMIDI(II_TEMPO, stSongHdr.nTempo);
      EndDialog(hDlg, 0);
      return TRUE;
    default: return FALSE;
  }
}

BOOL INITIALMETERPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "track initial meter")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: FillMeterFields(hDlg, stSongHdr.nBeats, stSongHdr.nBeatUnit, stSongHdr.nInitialKey); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_VALUEUP: StepField(hDlg, IDC_CONDVALUE, 1, 1, MAX_BEATS); return TRUE;
        case IDC_VALUEDOWN: StepField(hDlg, IDC_CONDVALUE, -1, 1, MAX_BEATS); return TRUE;
        case IDOK: return AcceptInitialMeter(hDlg);
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

BOOL METERDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "meter map")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      SetField(hDlg, IDC_MEASURE, stMeterPreset.nMeasure + 1);
      FillMeterFields(hDlg, stMeterPreset.nBeats, stMeterPreset.nBeatUnit, stMeterPreset.nKey);
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_VALUEUP: StepField(hDlg, IDC_CONDVALUE, 1, 0, MAX_BEATS); return TRUE;
        case IDC_VALUEDOWN: StepField(hDlg, IDC_CONDVALUE, -1, 0, MAX_BEATS); return TRUE;
        case IDOK: return AcceptMeterChange(hDlg);
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}

BOOL FITDIALPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "fit time")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: ShowFitFields(hDlg); return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) return AcceptFit(hDlg);
      if (wParam == IDCANCEL) {
        EndDialog(hDlg, 0);
        return TRUE;
      }
      return FitCommand(hDlg, wParam, lParam);
    default: return FALSE;
  }
}

BOOL TAPTEMPOPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "tap tempo map")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: InitTap(hDlg); return TRUE;
    case WM_COMMAND:
      if (wParam >= IDC_WHOLE && wParam <= IDC_THIRTYSECOND) {
        // Each button halves the size of the one before: 1920 for a whole note, 480 for a quarter
        // (id offset 2), 60 for a thirty-second (offset 5).
        nTapSize = static_cast<std::int16_t>(1920 >> (wParam - IDC_WHOLE));
        CheckRadioButton(hDlg, IDC_WHOLE, IDC_THIRTYSECOND, static_cast<int>(wParam));
        return TRUE;
      }
      if (wParam == IDOK) AcceptTap(hDlg);
      if (wParam == IDCANCEL) EndDialog(hDlg, 0);
      return wParam == IDOK || wParam == IDCANCEL;
    default: return FALSE;
  }
}

BOOL SHIFTTEMPOPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "shift conductor")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      SetField(hDlg, IDC_SHIFTMEASURES, 0);
      // Proposes the start of the marked block, or the current position when the block is empty,
      // counted from 1 as AcceptShift expects.
      SetField(hDlg, IDC_SHIFTSTART, MeasureOf(lBlockStart != lBlockEnd ? lBlockStart : INFOMIDI(INFO_POSITION)) + 1);
      return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK) AcceptShift(hDlg);
      if (wParam == IDCANCEL) EndDialog(hDlg, 0);
      return wParam == IDOK || wParam == IDCANCEL;
    default: return FALSE;
  }
}

void InitialTempoDialog() { DialogBox(hInst, "INITIALTEMPO", hFrameWnd, INITIALTEMPOPROC); }

void InitialMeterDialog() { DialogBox(hInst, "INITIALMETER", hFrameWnd, INITIALMETERPROC); }

BOOL TempoEditDialog(HWND hOwner, int nIndex) {
  // Compared with 1 because DialogBoxParam gives -1 when the dialog cannot be created, which must
  // not pass for OK.
  return DialogBoxParam(hInst, "TempoEdit", hOwner, TEMPOEDITPROC, static_cast<LPARAM>(nIndex)) == 1;
}

BOOL MeterDialog(HWND hOwner) { return DialogBox(hInst, "MeterDial", hOwner, METERDIALPROC) == 1; }

void FitBlockToTime(LONG lFrom, LONG lTo) {
  lFitFrom = lFrom;
  lFitTo = lTo == WHOLE_SONG ? stSongHdr.lSongLength : lTo;
  // Both times run from tick 0, so tempo changes before the range are included: an end at 25000 ms
  // and a start at 10000 ms give 15000.
  dwFitMs = TicksToMs(lFitTo) - TicksToMs(lFitFrom);
  // A target of 0 ms is dropped, since no tempo could reach it. After OK the range may differ from
  // the one passed in, as the dialog's position fields replace both ends.
  if (DialogBox(hInst, "FitDial", hFrameWnd, FITDIALPROC) != 1 || dwFitMs == 0) return;
  FitRangeToTime(lFitFrom, lFitTo, dwFitMs);
}

void TapTempo() {
  // Asked before the dialog opens, so the user does not fill it in for nothing.
  if (RefusedDuringPlayback()) return;
  if (DialogBox(hInst, "TapTempoDial", hFrameWnd, TAPTEMPOPROC) != 1) return;
  TapTempoMap(nTapTrack, nTapSize, bTapOnlyTempos);
}

void ShiftConductor() {
  if (RefusedDuringPlayback()) return;
  if (DialogBox(hInst, "ShiftConductor", hFrameWnd, SHIFTTEMPOPROC) != 1) return;
  // AcceptShift has already brought both values into 0 to 30001, so they fit the 16-bit
  // parameters.
  ShiftConductorBy(nShiftMeasures, nShiftStart);
}
