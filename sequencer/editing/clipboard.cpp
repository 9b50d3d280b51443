// Cut, Copy and Paste of events through the clipboard, between lists, tracks and running copies
// of the sequencer.
#include "editing.h"
#include "patterns.h"

#include "blockreader.h"
#include "clipblock.h"
#include "lists.h"
#include "services.h"

#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>

#include <cstring>
#include <vector>

namespace {

// The lists a copy reads: the given list, or every selected track's (null for one without).
template <class WORK>
void ForEachCopiedList(EVENTLIST* lpList, WORK fnWork) {
  if (lpList) {
    fnWork(lpList);
    return;
  }
  for (std::int16_t nTrack = 0; nTrack < NUM_TRACKS; ++nTrack) {
    if (!stSelected[nTrack]) continue;
    const HGLOBAL hList = stTracks[nTrack].hEvents;
    auto* lpTrack = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
    // A selected track without a list still reaches the callback as null, so it gets an empty
    // section and later sections keep their place among the selected tracks.
    fnWork(lpTrack);
    if (lpTrack) GlobalUnlock(hList);
  }
}

// Shows the wait cursor for the life of the object; the destructor puts the previous one back on
// every way out of the scope.
struct CURSORSCOPE {
  HCURSOR hPrevious = SetCursor(LoadCursor(0, IDC_WAIT));
  ~CURSORSCOPE() { SetCursor(hPrevious); }
};

// Builds the block of the copy; 0 after its message when memory fails.
HGLOBAL BuildClipBlock(EVENTLIST* lpList, const CLIPRANGE& stRange) {
  // The lists are walked twice, first to add up the size and then to write. Both walks must see
  // the same lists and range, since the second relies on the space the first one counted.
  DWORD dwSize = CLIP_HEADER_SIZE;
  std::int16_t nSections = 0;
  ForEachCopiedList(lpList, [&](EVENTLIST* lpSource) {
    dwSize += ClipSectionSize(lpSource, stRange);
    ++nSections;
  });
  const HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwSize);
  if (!hBlock) {
    ErrorBox(IDS_NOCLIPMEMORY);
    return 0;
  }
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hBlock));
  if (!lpBlock) {
    GlobalFree(hBlock);
    ErrorBox(IDS_NOCLIPLOCK);
    return 0;
  }
  // The range includes both ends, hence the 1: from 0 to 1919 gives a span of 1920, so a repeated
  // paste starts right after the previous one. The unsigned arithmetic wraps instead of
  // overflowing.
  const LONG lSpan = static_cast<LONG>(static_cast<DWORD>(lEditTo) - static_cast<DWORD>(lEditFrom) + 1);
  std::memcpy(lpBlock, &lSpan, sizeof lSpan);
  std::memcpy(lpBlock + sizeof lSpan, &nSections, sizeof nSections);
  BYTE* lpNext = lpBlock + CLIP_HEADER_SIZE;
  ForEachCopiedList(lpList, [&](EVENTLIST* lpSource) { lpNext += WriteClipSection(lpNext, lpSource, stRange); });
  GlobalUnlock(hBlock);
  return hBlock;
}

// Hands the block to the clipboard; FALSE (and the block freed) when the clipboard would not open.
BOOL PutOnClipboard(HGLOBAL hBlock) {
  // Until SetClipboardData takes the block it belongs to this function, which therefore frees it
  // when the clipboard cannot be opened.
  if (!OpenClipboard(hFrameWnd)) {
    GlobalFree(hBlock);
    ErrorBox(IDS_NOCLIPBOARD);
    return FALSE;
  }
  EmptyClipboard();
  // From here the system owns the block, so neither this function nor its caller may free it.
  SetClipboardData(TivrelClipFormat(), hBlock);
  CloseClipboard();
  return TRUE;
}

// A data block of its own for a pasted special event: capacity and length L, the bytes, a NUL.
HGLOBAL NewDataBlock(const BYTE* lpBytes, LONG lLength) {
  // The 9 extra bytes are two 4-byte length fields and the closing NUL: 5 data bytes need a block
  // of 14. GMEM_ZEROINIT supplies the NUL, so only the data is copied.
  const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(lLength) + 9);
  auto* lpData = hData ? static_cast<BYTE*>(GlobalLock(hData)) : nullptr;
  if (!lpData) {
    if (hData) GlobalFree(hData);
    return 0;
  }
  std::memcpy(lpData, &lLength, 4);
  std::memcpy(lpData + 4, &lLength, 4);
  std::memcpy(lpData + 8, lpBytes, static_cast<DWORD>(lLength));
  GlobalUnlock(hData);
  return hData;
}

// What one paste needs: where the first repeat starts, the distance between repeats, their number,
// and the track or pattern that receives them. bIsTrack decides which of the two nOwner means.
struct PASTE {
  LONG lPosition;
  LONG lSpan;
  std::int16_t nTimes;
  std::int16_t nOwner;
  std::int16_t bIsTrack;
};

// Inserts one section nTimes at the span's distance; null when an insertion failed (its
// primitive has shown why), else the list, which may have moved.
EVENTLIST* PasteSection(const CLIPSECTION& stSection, const PASTE& stPaste, EVENTLIST* lpList) {
  for (std::int16_t k = 0; k < stPaste.nTimes; ++k) {
    // Each repeat starts one span after the last: position 1920 and span 960 put the third one (k
    // = 2) at 3840.
    const LONG lOffset = static_cast<LONG>(static_cast<DWORD>(stPaste.lPosition) + static_cast<DWORD>(k) * static_cast<DWORD>(stPaste.lSpan));
    // The reader is made anew for each repeat, so every pass begins at the section's first data
    // bytes.
    BlockReader stData(stSection.lpData, stSection.dwDataBytes);
    for (LONG i = 0; i < stSection.lCount; ++i) {
      EVENT e;
      std::memcpy(&e, stSection.lpEvents + static_cast<DWORD>(i) * sizeof(EVENT), sizeof e);
      e.lTime = static_cast<LONG>(static_cast<DWORD>(e.lTime) + static_cast<DWORD>(lOffset));
      e.lOffTime = static_cast<LONG>(static_cast<DWORD>(e.lOffTime) + static_cast<DWORD>(lOffset));
      if (HasEventData(e.cStatus)) {
        LONG lLength = 0;
        // Lengths and bytes are taken in event order, the order WriteClipSection stored them in.
        // Skipping an event's data here would give the next special event the wrong bytes.
        stData.ReadValue(lLength);
        // Each repeat gets its own data block, so no two pasted events share a handle. A length of
        // 0 leaves the event without one.
        SetEventData(e, lLength > 0 ? NewDataBlock(stData.Here(), lLength) : 0);
        stData.Skip(static_cast<DWORD>(lLength));
      }
      EVENTLIST* lpNew = stPaste.bIsTrack ? InsertTrackEvent(e, stPaste.nOwner, lpList) : InsertPatternEvent(e, stPaste.nOwner, lpList);
      if (!lpNew) {
        // An event that was not inserted still has its data block here, and no list will release
        // it.
        if (HasEventData(e.cStatus) && EventData(e)) GlobalFree(EventData(e));
        return nullptr;
      }
      // Later insertions must use the returned pointer, because inserting may move the list.
      lpList = lpNew;
    }
  }
  return lpList;
}

// Mode 1 shifts everything from the paste position onward by the total length, and mode 2 deletes
// what lies there. With any other mode the pasted events join the existing ones.
void MakeRoom(EVENTLIST* lpList, std::int16_t nMode, const PASTE& stPaste, LONG lTotal) {
  if (nMode == 1) ShiftEventRange(lTotal, stPaste.lPosition, TIME_END, 0, lpList);
  if (nMode == 2) DeleteEventRange(stPaste.lPosition, stPaste.lPosition + lTotal, 0, lpList, stPaste.nOwner, stPaste.bIsTrack, 0);
}

// Room is made once, before any section goes in, so that merged sections do not push away or
// delete each other. With bMerge every section goes into this one list, otherwise only the first.
EVENTLIST* PasteIntoList(const std::vector<CLIPSECTION>& stSections, PASTE stPaste, std::int16_t nMode, BOOL16 bMerge,
                         LONG lTotal, EVENTLIST* lpList) {
  MakeRoom(lpList, nMode, stPaste, lTotal);
  const std::size_t nUsed = bMerge ? stSections.size() : std::min<std::size_t>(1, stSections.size());
  for (std::size_t n = 0; n < nUsed; ++n) {
    EVENTLIST* lpNew = PasteSection(stSections[n], stPaste, lpList);
    if (!lpNew) break;
    lpList = lpNew;
  }
  return lpList;
}

// Pairs sections with selected tracks in ascending track order and stops when either runs out:
// three sections and two selected tracks use the first two sections. stPaste is a copy, so setting
// the owner for each track does not reach the caller.
void PasteIntoSelection(const std::vector<CLIPSECTION>& stSections, PASTE stPaste, std::int16_t nMode, LONG lTotal) {
  std::size_t nNext = 0;
  for (std::int16_t nTrack = 0; nTrack < NUM_TRACKS && nNext < stSections.size(); ++nTrack) {
    if (!stSelected[nTrack]) continue;
    EVENTLIST* lpList = GetTrackEvents(nTrack);
    if (!lpList) return;
    stPaste.nOwner = nTrack;
    stPaste.bIsTrack = 1;
    MakeRoom(lpList, nMode, stPaste, lTotal);
    const bool bPasted = PasteSection(stSections[nNext++], stPaste, lpList) != nullptr;
    TRACK& t = stTracks[nTrack];
    GlobalUnlock(t.hEvents);
    // The stored pointer is cleared together with the unlock, since the address may not hold once
    // the block can move.
    t.lpEvents = 0;
    if (!bPasted) return;
  }
}

}  // namespace

// Windows gives the same number for the same name in every program, which lets running copies
// exchange blocks. The static keeps it after the first call.
UINT TivrelClipFormat() {
  static const UINT wFormat = RegisterClipboardFormat("Tivrel2Data");
  return wFormat;
}

// A null lpList means the selected tracks. The dialog works on the shared edit variables, so they
// are set before it opens and read only after it returns 1.
void CutCopyEvents(LONG lFrom, LONG lTo, std::int16_t nOwner, std::int16_t bIsTrack, std::int16_t bIsCut, EVENTLIST* lpList) {
  lEditFrom = lFrom;
  lEditTo = lTo;
  stEventFilter = stDefaultFilter;
  if (DialogBoxParam(hInst, "CutDial", hFrameWnd, CUTCOPYDIALPROC, bIsCut) != 1) return;
  const CURSORSCOPE stCursor;
  const CLIPRANGE stRange = bAllEvents ? CLIPRANGE{0, stSongHdr.lSongLength, bUseFilter} : CLIPRANGE{lEditFrom, lEditTo, bUseFilter};
  const HGLOBAL hBlock = BuildClipBlock(lpList, stRange);
  // Events are deleted only once the clipboard has taken the copy; any failure before that leaves
  // the song as it was.
  if (!hBlock || !PutOnClipboard(hBlock) || !bIsCut) return;
  // A cut leaves the gap open: its dialog offers no "Remove Hole".
  if (lpList) {
    // The undo state must be saved before the deletion, while the events are still there.
    SaveUndo(nOwner, bIsTrack);
    DeleteEventRange(stRange.lFrom, stRange.lTo, bUseFilter, lpList, nOwner, bIsTrack, 0);
    return;
  }
  SaveUndo(-1, 1);
  ForEachSelectedTrack([&](std::int16_t nTrack, EVENTLIST* lpTrack) {
    DeleteEventRange(stRange.lFrom, stRange.lTo, bUseFilter, lpTrack, nTrack, 1, 0);
  });
}

// Returns the list at its present address, which the caller must use from then on, as pasting may
// move it. A null lpList pastes into the selected tracks.
EVENTLIST* PasteEvents(LONG lPosition, std::int16_t nOwner, std::int16_t bIsTrack, EVENTLIST* lpList) {
  if (!OpenClipboard(hFrameWnd)) {
    ErrorBox(IDS_NOCLIPBOARD);
    return lpList;
  }
  const HGLOBAL hData = GetClipboardData(TivrelClipFormat());
  auto* lpBlock = hData ? static_cast<const BYTE*>(GlobalLock(hData)) : nullptr;
  LONG lSpan = 0;
  std::vector<CLIPSECTION> stSections;
  // Another program may have put anything under the format: it is checked whole, against the
  // block's real size, before anything is taken from it.
  const bool bUsable = lpBlock && ParseClipBlock(lpBlock, GlobalSize(hData), &lSpan, stSections);
  if (!bUsable) {
    if (lpBlock) GlobalUnlock(hData);
    CloseClipboard();
    // A handle that would not lock gets the lock message; no data in this format, or a block that
    // failed the check, counts as empty.
    ErrorBox(hData && !lpBlock ? IDS_NOCLIPLOCK : IDS_CLIPEMPTY);
    return lpList;
  }
  // Starting values for the dialog: the given position and one repeat.
  lEditFrom = lPosition;
  nEditValue = 1;
  if (DialogBoxParam(hInst, "PasteDial", hFrameWnd, PASTEPROC, nOwner == -1 ? 1 : 0) != 1) {
    GlobalUnlock(hData);
    CloseClipboard();
    return lpList;
  }
  const PASTE stPaste{lEditFrom, lSpan, nEditValue, nOwner, bIsTrack};
  // The length of all repeats together, which is the room to make: 3 times a span of 960 is 2880.
  const LONG lTotal = static_cast<LONG>(static_cast<DWORD>(nEditValue) * static_cast<DWORD>(lSpan));
  // The dialog's answers are taken into locals before the shared variables are cleared. bUseFilter
  // carries the merge choice here, while in a cut or copy it switches the event filter, so it must
  // not stay set.
  const std::int16_t nMode = nEditOption;
  const BOOL16 bMerge = bUseFilter;
  nEditOption = 0;
  bUseFilter = 0;
  {
    const CURSORSCOPE stCursor;
    SaveUndo(nOwner, bIsTrack);
    if (lpList) {
      lpList = PasteIntoList(stSections, stPaste, nMode, bMerge, lTotal, lpList);
      if (!bIsTrack && lpList) RoundPatternLength(nOwner, lpList);  // the pattern takes what was pasted
    } else
      PasteIntoSelection(stSections, stPaste, nMode, lTotal);
    bSongChanged = 1;
  }
  // The sections point into this block, so it stays locked and the clipboard open until the last
  // event is pasted.
  GlobalUnlock(hData);
  CloseClipboard();
  return lpList;
}
