// The pattern settings dialog: name, meter, length, tempo, output, channel and key map of one
// pattern; a shorter length deletes the events past it once the user agrees.
#include "patternops.h"

#include <dialogs.h>
#include <keymapfile.h>
#include <program.h>
#include <services.h>
#include <song.h>

#include <linkora.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <cstdio>

namespace {

// Shows one pattern's settings in a modal dialog and writes them back to the song's record on OK.
// The pattern number arrives with WM_INITDIALOG and is kept in a file-level variable, which the OK
// path reads to find the same record. Numeric fields pass a range check that keeps the dialog open
// on a bad value, while the combo boxes are read by line number. The length is entered as measures
// and beats, turned into ticks with the new meter, and applied through ResizePattern so that the
// event list follows it.
constexpr int IDC_PORTS = 100, IDC_CHANNELS = 101, IDC_BEATS = 102, IDC_UNIT = 103, IDC_MEASURES = 104;
constexpr int IDC_EXTRABEATS = 105, IDC_KEYMAPS = 106, IDC_TEMPO = 107, IDC_NAME = 108;
constexpr int IDC_BEATSUP = 112, IDC_BEATSDOWN = 122, IDC_TEMPOUP = 117, IDC_TEMPODOWN = 127;
constexpr int IDS_OUTOFRANGE = 1079;  // "The Value entered is out of range."
constexpr int IDS_RESIZEPATTERN = 1100;
// Stored for "All" channels and for "No Mapping"; it lies above the real channels 0-15, so a test
// for more than 15 recognises it.
constexpr BYTE NONE = 128;

// Set when the dialog starts and read on OK, so it serves one open settings dialog at a time.
std::int16_t nEditPattern;

LRESULT Item(HWND hDlg, int nId, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return SendDlgItemMessage(hDlg, nId, message, wParam, lParam);
}

void AddLine(HWND hDlg, int nId, const char* szLine) { Item(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine)); }

// The unit's line: 1, 2, 4 ... 32 are lines 0-5.
int UnitLine(BYTE cUnit) {
  for (int n = 0; n < 6; ++n)
    if ((1 << n) == cUnit) return n;
  return 2;
}

// The order of the lines is what OK decodes: unit line n means 1 << n, a port line is the port
// number, and channels and key maps sit one line below a leading "none" entry.
void FillCombos(HWND hDlg, const PATTERN& p) {
  for (int n = 0; n < 6; ++n) {
    char szUnit[4];
    std::snprintf(szUnit, sizeof szUnit, "%d", 1 << n);
    AddLine(hDlg, IDC_UNIT, szUnit);
  }
  Item(hDlg, IDC_UNIT, CB_SETCURSEL, static_cast<WPARAM>(UnitLine(p.cBeatUnit)));
  const LONG lPorts = INFOMIDI(II_OUTPUTS);
  for (LONG l = 0; l < lPorts; ++l) {
    char szName[16] = "", szLine[40];
    const INT16 nNumber = GETMIDIPORTNAME(szName, static_cast<INT16>(l), 0);
    std::snprintf(szLine, sizeof szLine, "%s Out %d", szName, nNumber + 1);
    AddLine(hDlg, IDC_PORTS, szLine);
  }
  Item(hDlg, IDC_PORTS, CB_SETCURSEL, p.cPort);
  AddLine(hDlg, IDC_CHANNELS, "All");
  for (int c = 1; c <= 16; ++c) {
    char szLine[4];
    std::snprintf(szLine, sizeof szLine, "%d", c);
    AddLine(hDlg, IDC_CHANNELS, szLine);
  }
  Item(hDlg, IDC_CHANNELS, CB_SETCURSEL, p.cChan > 15 ? 0u : p.cChan + 1u);
  AddLine(hDlg, IDC_KEYMAPS, "No Mapping");
  auto* lpMaps = hKeyMaps ? static_cast<const KEYMAP*>(GlobalLock(hKeyMaps)) : nullptr;
  // Unnamed maps still get a line, because skipping one would shift the numbers of all the maps
  // after it.
  for (int m = 0; lpMaps && m < NUM_KEYMAPS; ++m) AddLine(hDlg, IDC_KEYMAPS, lpMaps[m].szName[0] ? lpMaps[m].szName : "Undefined Map");
  if (lpMaps) GlobalUnlock(hKeyMaps);
  EnableWindow(GetDlgItem(hDlg, IDC_KEYMAPS), lpMaps ? TRUE : FALSE);
  Item(hDlg, IDC_KEYMAPS, CB_SETCURSEL, p.cKeyMap < NUM_KEYMAPS ? p.cKeyMap + 1u : 0u);
}

void InitEdit(HWND hDlg, std::int16_t nPattern) {
  nEditPattern = nPattern;
  const PATTERN& p = stPatterns[nPattern];
  char szCaption[32];
  std::snprintf(szCaption, sizeof szCaption, "Pattern %d Settings", nPattern + 1);
  SetWindowText(hDlg, szCaption);
  // 14 characters and the terminator make up the 15 bytes that OK reads back into the name.
  Item(hDlg, IDC_NAME, EM_LIMITTEXT, 14);
  SetDlgItemText(hDlg, IDC_NAME, p.szName);
  SetDlgItemInt(hDlg, IDC_BEATS, p.cBeats, FALSE);
  const PATTERNLENGTH stLength = PatternLength(nPattern);
  SetDlgItemInt(hDlg, IDC_MEASURES, static_cast<UINT>(stLength.lMeasures), FALSE);
  SetDlgItemInt(hDlg, IDC_EXTRABEATS, static_cast<UINT>(stLength.lBeats), FALSE);
  SetDlgItemInt(hDlg, IDC_TEMPO, static_cast<UINT>(p.nTempo), FALSE);
  FillCombos(hDlg, p);
}

void Spin(HWND hDlg, int nId, int nLow, int nHigh, int nStep) {
  BOOL bValid = FALSE;
  int nValue = static_cast<int>(GetDlgItemInt(hDlg, nId, &bValid, FALSE)) + nStep;
  // Stepping past either end wraps round: tempo 300 plus 1 becomes 1, and 1 minus 1 gives 0, which
  // becomes 300.
  if (nValue > nHigh) nValue = nLow;
  if (nValue < nLow) nValue = nHigh;
  SetDlgItemInt(hDlg, nId, static_cast<UINT>(nValue), FALSE);
}

// A field's value in its range, or -1 after the range message with the focus on it.
int Checked(HWND hDlg, int nId, int nLow, int nHigh) {
  BOOL bValid = FALSE;
  const int nValue = static_cast<int>(GetDlgItemInt(hDlg, nId, &bValid, FALSE));
  // -1 can signal failure because the ranges passed in start at 0 or 1.
  if (bValid && nValue >= nLow && nValue <= nHigh) return nValue;
  ErrorBox(IDS_OUTOFRANGE);
  SetFocus(GetDlgItem(hDlg, nId));
  return -1;
}

void SetLength(PATTERN& p, LONG lLength) {
  // The question comes only when events could be lost: the length shrinks and the list holds more
  // than a single event. A refusal keeps the old length in ticks, and the other settings are still
  // taken.
  if (lLength < p.lLength && p.hEvents && p.lEvents > 1 && !QuestionBox(IDS_RESIZEPATTERN)) return;
  ResizePattern(nEditPattern, lLength);
}

BOOL AcceptEdit(HWND hDlg) {
  PATTERN& p = stPatterns[nEditPattern];
  const int nTempo = Checked(hDlg, IDC_TEMPO, 1, 300);
  if (nTempo < 0) return TRUE;
  p.nTempo = static_cast<std::int16_t>(nTempo);
  const int nBeats = Checked(hDlg, IDC_BEATS, 1, 255);
  if (nBeats < 0) return TRUE;
  p.cBeats = static_cast<BYTE>(nBeats);
  // The leftover beats must stay below a full measure: with 4 beats the range is 0-3.
  const int nExtra = Checked(hDlg, IDC_EXTRABEATS, 0, nBeats - 1);
  if (nExtra < 0) return TRUE;
  BOOL bValid = FALSE;
  const LONG lMeasures = static_cast<LONG>(GetDlgItemInt(hDlg, IDC_MEASURES, &bValid, FALSE));
  p.cBeatUnit = static_cast<BYTE>(1 << Item(hDlg, IDC_UNIT, CB_GETCURSEL));
  // The ticks come from the meter just stored, so this has to follow the beats and the unit.
  // Measures that cannot be read count as 0.
  SetLength(p, PatternTicks(p.cBeats, p.cBeatUnit, bValid ? lMeasures : 0, nExtra));
  const LRESULT lPort = Item(hDlg, IDC_PORTS, CB_GETCURSEL);
  if (lPort >= 0) p.cPort = static_cast<BYTE>(lPort);
  const LRESULT lChannel = Item(hDlg, IDC_CHANNELS, CB_GETCURSEL);
  p.cChan = lChannel <= 0 ? NONE : static_cast<BYTE>(lChannel - 1);
  GetDlgItemText(hDlg, IDC_NAME, p.szName, 15);
  const LRESULT lMap = Item(hDlg, IDC_KEYMAPS, CB_GETCURSEL);
  p.cKeyMap = lMap <= 0 ? NONE : static_cast<BYTE>(lMap - 1);
  // The caller refreshes its views only for a result of 1; Cancel ends with 0.
  EndDialog(hDlg, 1);
  return TRUE;
}

}  // namespace

BOOL PATTERNEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "pattern settings dialog")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: InitEdit(hDlg, static_cast<std::int16_t>(lParam)); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_BEATSUP: Spin(hDlg, IDC_BEATS, 0, 99, 1); return TRUE;
        case IDC_BEATSDOWN: Spin(hDlg, IDC_BEATS, 0, 99, -1); return TRUE;
        case IDC_TEMPOUP: Spin(hDlg, IDC_TEMPO, 1, 300, 1); return TRUE;
        case IDC_TEMPODOWN: Spin(hDlg, IDC_TEMPO, 1, 300, -1); return TRUE;
        case IDOK: return AcceptEdit(hDlg);
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}
