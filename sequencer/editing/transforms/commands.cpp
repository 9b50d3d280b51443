// The transform commands: each resolves its range, resets the filter, runs its settings dialog
// and applies its worker to the caller's list or to each selected track.
#include "transforms.h"

#include "lists.h"
#include "services.h"

#include <program.h>
#include <win16/dialog.h>

namespace {

// Filter kinds a command leaves on before its dialog.
constexpr std::int16_t KINDS_NOTES = 1 << 0;
// These are single bits to be joined with |. A command that passes 0 keeps the kinds of the
// default filter.
constexpr std::int16_t KINDS_KEYPRESS = 1 << 1;
constexpr std::int16_t KINDS_CONTROL = 1 << 2;
constexpr std::int16_t KINDS_AFTERTOUCH = 1 << 4;
constexpr std::int16_t KINDS_BEND = 1 << 5;

void ResolveRange(LONG lFrom, LONG lTo) {
  // Equal bounds mean the whole song: 960 to 960 becomes 0 to the song's length, which is the
  // range in force when the dialog opens.
  bAllEvents = lFrom == lTo ? 1 : 0;
  lEditFrom = bAllEvents ? 0 : lFrom;
  lEditTo = bAllEvents ? stSongHdr.lSongLength : lTo;
}

void KeepKinds(std::int16_t nKinds) { SetFilterTypes(nKinds, stEventFilter.cChannel); }

// Steps 1 to 4 of every command: FALSE when the dialog was cancelled.
BOOL RunSettings(LONG lFrom, LONG lTo, std::int16_t nKinds, LPCSTR szTemplate, DLGPROC fnProc, LPARAM lParam = 0) {
  // The range and the filter must be set before the dialog opens, because it works on them.
  // Resetting the filter afterwards would undo what was chosen there.
  ResolveRange(lFrom, lTo);
  stEventFilter = stDefaultFilter;
  if (nKinds) KeepKinds(nKinds);
  // Only 1 counts as OK; Cancel gives 0, and a dialog that could not be created gives -1.
  if (DialogBoxParam(hInst, szTemplate, hFrameWnd, fnProc, lParam) != 1) return FALSE;
  // Tested after the dialog, so the choice of scope in force then decides. The end moves from the
  // song's length to TIME_END, so events at or past that length are included.
  if (bAllEvents) lEditFrom = 0, lEditTo = TIME_END;
  return TRUE;
}

// A given list is the only target; a null list means the selected tracks. fnWork is called once
// for each list.
template <class WORK>
void OnListOrSelection(EVENTLIST* lpList, WORK fnWork) {
  if (lpList)
    fnWork(lpList);
  else
    ForEachSelectedTrack([&](std::int16_t, EVENTLIST* lpTrack) { fnWork(lpTrack); });
}

using WORKER = void (*)(LONG, LONG, EVENTLIST*);
void Apply(EVENTLIST* lpList, WORKER fnWorker) {
  OnListOrSelection(lpList, [fnWorker](EVENTLIST* lpTarget) { fnWorker(lEditFrom, lEditTo, lpTarget); });
}

// A command whose worker runs as it is once the dialog has said OK.
BOOL Command(LONG lFrom, LONG lTo, EVENTLIST* lpList, std::int16_t nKinds, LPCSTR szTemplate, DLGPROC fnProc, WORKER fnWorker) {
  if (!RunSettings(lFrom, lTo, nKinds, szTemplate, fnProc)) return FALSE;
  // The answer says that the dialog was accepted, not that any event changed.
  Apply(lpList, fnWorker);
  return TRUE;
}

void ClearIfNone(BOOL16& bSwitch, std::int16_t nPercent) {
  // Switches off the setting itself, so the worker sees it off and the dialog shows it unchecked
  // next time.
  if (nPercent == 0) bSwitch = 0;
}

// The time workers run on the selected tracks at once.
void ApplyTimeWorker(EVENTLIST* lpList, WORKER fnWorker) {
  if (lpList)
    fnWorker(lEditFrom, lEditTo, lpList);
  else
    TimeTransformSelection(lEditFrom, lEditTo, fnWorker);
}

}  // namespace

BOOL TransposeEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  return Command(lFrom, lTo, lpList, KINDS_NOTES | KINDS_KEYPRESS, "TransposeDial", TRANSPOSEDIALPROC, TransposeBlock);
}

BOOL HarmonizeEvents(LONG lFrom, LONG lTo, std::int16_t nOwner, EVENTLIST*& lpList) {
  // The 1 at the end tells the shared transpose dialog to appear as Harmonize.
  if (!RunSettings(lFrom, lTo, KINDS_NOTES | KINDS_KEYPRESS, "TransposeDial", TRANSPOSEDIALPROC, 1)) return FALSE;
  // HarmonizeBlock returns the list to go on with, and lpList is a reference so that the caller
  // gets it too. nOwner matters only on this path.
  if (lpList)
    lpList = HarmonizeBlock(lEditFrom, lEditTo, nOwner, lpList);
  else
    HarmonizeSelection(lEditFrom, lEditTo);
  return TRUE;
}

BOOL RechannelEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  return Command(lFrom, lTo, lpList, 0, "RechannelDial", RECHANNELDIALPROC, RechannelBlock);
}

BOOL RemapEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  // Three kinds pass at first; the dialog then narrows the filter to the one chosen as the source.
  return Command(lFrom, lTo, lpList, KINDS_CONTROL | KINDS_AFTERTOUCH | KINDS_BEND, "RemapDial", REMAPDIALPROC, RemapBlock);
}

BOOL TranslateKeyMap(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  // Held in a local, so the lock and the unlock use the same handle even if hKeyMaps changes
  // during the dialog.
  const HGLOBAL hMaps = hKeyMaps;
  // The block must hold all NUM_KEYMAPS maps, as the dialog lists every one and any of them can be
  // picked.
  const auto* lpMaps = hMaps && GlobalSize(hMaps) >= NUM_KEYMAPS * sizeof(KEYMAP) ? static_cast<const KEYMAP*>(GlobalLock(hMaps)) : nullptr;
  if (!lpMaps) {
    ErrorBox(IDS_NOKEYMAPS);
    return FALSE;
  }
  // The dialog gets the bare pointer as its parameter, so the block stays locked until the worker
  // has finished; a cancel reaches the unlock as well.
  const BOOL bDone = RunSettings(lFrom, lTo, KINDS_NOTES | KINDS_KEYPRESS | KINDS_BEND, "MapTransDial", MAPTRANSDIALPROC,
                                 reinterpret_cast<LPARAM>(lpMaps));
  if (bDone) {
    const KEYMAP& stMap = lpMaps[nEditValue >= 0 && nEditValue < NUM_KEYMAPS ? nEditValue : 0];
    OnListOrSelection(lpList, [&stMap](EVENTLIST* lpTarget) { KeyMapBlock(lEditFrom, lEditTo, lpTarget, stMap); });
  }
  GlobalUnlock(hMaps);
  return bDone;
}

BOOL QuantizeEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  if (!RunSettings(lFrom, lTo, 0, "QuantizeDial", QUANTIZEDIALPROC)) return FALSE;
  // With both switches off no event is touched, yet the command still answers TRUE.
  if (bQuantizeStarts || bQuantizeDurations) ApplyTimeWorker(lpList, QuantizeBlock);
  return TRUE;
}

BOOL HumanizeEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  if (!RunSettings(lFrom, lTo, 0, "HumanizeDial", HUMANIZEDIALPROC)) return FALSE;
  // Has to come before the worker runs, so that 0 percent counts as switched off.
  ClearIfNone(bEditStarts, nStartsPercent);
  ClearIfNone(bEditDurations, nDurationsPercent);
  ClearIfNone(bEditVelocities, nVelocitiesPercent);
  ClearIfNone(bEditValues, nValuesPercent);
  if (lpList)
    HumanizeBlock(lEditFrom, lEditTo, lpList);
  else
    HumanizeSelection(lEditFrom, lEditTo);
  return TRUE;
}

BOOL SwingEvents(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  if (!RunSettings(lFrom, lTo, 0, "SwingDial", SWINGDIALPROC)) return FALSE;
  // Swing goes through the selection as a whole, not track by track.
  ApplyTimeWorker(lpList, SwingBlock);
  return TRUE;
}

BOOL ChangeLengths(LONG lFrom, LONG lTo, EVENTLIST* lpList) {
  if (!RunSettings(lFrom, lTo, 0, "LengthDial", LENGTHDIALPROC)) return FALSE;
  ClearIfNone(bEditStarts, nStartsPercent);
  ClearIfNone(bEditDurations, nDurationsPercent);
  ApplyTimeWorker(lpList, LengthBlock);
  return TRUE;
}
