// TrackCommand: the Edit and Track menu commands over the selected tracks and the block mark,
// with Track Copy, Merge, Erase, Reset and Channel Split.
#include "tracksheet.h"

#include "editing.h"
#include "mdichild.h"
#include "patternops.h"
#include "playback.h"
#include "services.h"
#include "transformcmds.h"
#include "tivrel_ids.h"

#include <msgbox.h>
#include <program.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <cstring>

std::int16_t SplitTable[16];

namespace {

constexpr std::int16_t IDK_INSERT = 45;  // the Insert and Delete keys of the track sheet
constexpr std::int16_t IDK_DELETE = 46;
constexpr std::int16_t TYPES_ALL = 255;
constexpr BYTE CHANNEL_ANY = 128;

BOOL BlockMarked() { return lBlockStart != lBlockEnd; }

// The hourglass for the time of a long walk over events.
struct HOURGLASS {
  HCURSOR hOld = SetCursor(LoadCursor(0, IDC_WAIT));
  ~HOURGLASS() { SetCursor(hOld); }
};

// The commands that change events take the snapshot of the selected tracks first.
void EditSelectedTracks(std::int16_t nCommand) {
  SaveUndo(-1, 1);
  if (nCommand == IDK_INSERT) {
    InsertBlockTime();
  } else if (nCommand == IDM_SHIFTEVENTS) {
    ShiftEvents(TYPES_ALL, nullptr);
  } else {
    DeleteEvents(TYPES_ALL, CHANNEL_ANY, nullptr, 0, 1);
    TrimTrackEvents(-1);
  }
  RepaintChildren(0);
}

// Releases a track's events with the data blocks they own.
void ReleaseEvents(TRACK& t) {
  if (t.hEvents) {
    FreeEventData(t.hEvents);
    GlobalFree(t.hEvents);
  }
  t.lEvents = 0;
  t.hEvents = 0;
  t.lpEvents = 0;
}

void CopyTrack() {
  const std::int16_t nDestination = ChooseTrack(CHOOSE_DESTINATION);
  if (nDestination < 0) return;
  TRACK& t = stTracks[nDestination];
  if (t.hEvents && !QuestionBox(IDS_TRACKCOPYDATA)) return;
  // Onto an empty track too: Undo must take back this copy, not the edit before it.
  SaveUndo(nDestination, 1);
  if (t.hEvents) ReleaseEvents(t);
  MergeTracksInto(nDestination);
  RepaintChildren(0);
}

// The merge can be undone like every other change of events.
void MergeTracks() {
  const std::int16_t nDestination = ChooseTrack(CHOOSE_DESTINATION);
  if (nDestination < 0) return;
  SaveUndo(nDestination, 1);
  MergeTracksInto(nDestination);
  RepaintChildren(0);
}

void ResetTracks() {
  if (!QuestionBox(IDS_RESETTRACK)) return;
  SaveUndo(-1, 1);
  EraseTracks(-1, TRUE);
  RepaintChildren(0);
}

void OpenTrackDialog(LPCSTR szTemplate, DLGPROC lpfnProc) {
  const std::int16_t nFirst = FirstSelectedTrack();
  DialogBoxParam(hInst, szTemplate, hFrameWnd, lpfnProc, nFirst < 0 ? 0 : nFirst);
}

// Inserts a copy of an event, with a data block of its own; false when the list is gone.
bool InsertCopy(EVENT stEvent, std::int16_t nDestination, EVENTLIST*& lpList) {
  if (HasEventData(stEvent.cStatus) && EventData(stEvent) && !CopyEventData(stEvent)) return true;
  lpList = InsertTrackEvent(stEvent, nDestination, lpList);
  return lpList != nullptr;
}

void CountEvents(std::int16_t nTrack, EVENTLIST* lpList) {
  stTracks[nTrack].lEvents = lpList ? lpList->lCount : 0;
  if (stTracks[nTrack].hEvents) GlobalUnlock(stTracks[nTrack].hEvents);
  stTracks[nTrack].lpEvents = 0;
}

// A source's events, copied once so that the walk never reads a list it also writes.
struct SOURCE {
  HGLOBAL hCopy = 0;
  const EVENT* lpEvents = nullptr;
  LONG lCount = 0;
  explicit SOURCE(std::int16_t nTrack) {
    const HGLOBAL hList = stTracks[nTrack].hEvents;
    auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
    if (!lpList) return;
    lCount = lpList->lCount > 0 ? lpList->lCount - 1 : 0;  // not the end event
    hCopy = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(lCount + 1) * sizeof(EVENT));
    auto* lpCopy = hCopy ? static_cast<EVENT*>(GlobalLock(hCopy)) : nullptr;
    if (lpCopy) std::memcpy(lpCopy, ListEvents(lpList), static_cast<std::size_t>(lCount) * sizeof(EVENT));
    GlobalUnlock(hList);
    lpEvents = lpCopy;
    if (!lpCopy) lCount = 0;
  }
  ~SOURCE() {
    if (!hCopy) return;
    GlobalUnlock(hCopy);
    GlobalFree(hCopy);
  }
};

}  // namespace

void MergeTracksInto(std::int16_t nDestination) {
  HOURGLASS stWait;
  EVENTLIST* lpList = GetTrackEvents(nDestination);
  if (!lpList) return;
  for (std::int16_t s = 0; s < NUM_TRACKS && lpList; ++s) {
    if (!stSelected[s] || s == nDestination || !stTracks[s].hEvents) continue;
    const SOURCE stSource(s);
    for (LONG i = 0; i < stSource.lCount && lpList; ++i) InsertCopy(stSource.lpEvents[i], nDestination, lpList);
  }
  CountEvents(nDestination, lpList);
}

void EraseTracks(std::int16_t nTrack, BOOL bReset) {
  for (std::int16_t n = 0; n < NUM_TRACKS; ++n) {
    if (nTrack >= 0 ? n != nTrack : !stSelected[n]) continue;
    TRACK& t = stTracks[n];
    ReleaseEvents(t);
    if (t.hPatList) GlobalFree(t.hPatList);
    t.hPatList = 0;
    t.lpPatList = 0;
    t.nPatCount = t.nPatAlloc = 0;
    std::memset(t.cLinks, 0, sizeof t.cLinks);
    if (bReset) InitTrack(n);
  }
}

void CopyChannelsOfTrack(std::int16_t nSource) {
  if (!stTracks[nSource].hEvents) return;
  HOURGLASS stWait;
  const SOURCE stSource(nSource);
  const auto dwFrom = static_cast<DWORD>(lEditFrom), dwTo = static_cast<DWORD>(lEditTo);
  for (int c = 0; c < 16; ++c) {
    const std::int16_t d = SplitTable[c];
    if (d < 0 || d >= NUM_TRACKS || d == nSource) continue;
    EVENTLIST* lpList = GetTrackEvents(d);
    for (LONG i = 0; i < stSource.lCount && lpList; ++i) {
      const EVENT& e = stSource.lpEvents[i];
      const auto dwTime = static_cast<DWORD>(e.lTime);
      if (dwTime < dwFrom || dwTime > dwTo || e.cStatus >= 0xF0 || (e.cStatus & 0x0F) != c) continue;
      if (bUseFilter && !MatchEventFilter(e)) continue;
      lpList = InsertTrackEvent(e, d, lpList);
    }
    CountEvents(d, lpList);
  }
}

void SplitTrackByChannel() {
  const std::int16_t nSource = FirstSelectedTrack();
  int nSelected = 0;
  for (std::int16_t n : stSelected) nSelected += n ? 1 : 0;
  if (nSelected != 1) {
    ErrorBox(IDS_ONETRACKONLY);
    return;
  }
  for (std::int16_t& d : SplitTable) d = -1;
  if (BlockMarked()) {
    lEditFrom = lBlockStart;
    lEditTo = lBlockEnd;
    bAllEvents = 0;
  } else {
    lEditFrom = 0;
    lEditTo = stSongHdr.lSongLength;
    bAllEvents = 1;
  }
  stEventFilter = stDefaultFilter;
  if (DialogBoxParam(hInst, "TrackSplitDial", hFrameWnd, TRACKSPLITDIALPROC, nSource) != 1) return;
  if (bAllEvents) {
    lEditFrom = 0;
    lEditTo = TIME_END;
  }
  // The destinations change, so they go into the snapshot with the source.
  std::int16_t stKept[NUM_TRACKS];
  std::memcpy(stKept, stSelected, sizeof stKept);
  for (std::int16_t d : SplitTable)
    if (d >= 0 && d < NUM_TRACKS) stSelected[d] = 1;
  SaveUndo(-1, 1);
  std::memcpy(stSelected, stKept, sizeof stKept);
  CopyChannelsOfTrack(nSource);
}

void TrackCommand(std::int16_t nCommand) {
  switch (nCommand) {
    case IDK_INSERT:
    case IDK_DELETE:
    case IDM_DELETE:
      if (BlockMarked()) EditSelectedTracks(nCommand);
      break;
    case IDM_SHIFTEVENTS: EditSelectedTracks(nCommand); break;
    case IDM_CUT:
      CutCopyEvents(lBlockStart, lBlockEnd, -1, 1, 1, nullptr);
      RepaintChildren(0);
      break;
    case IDM_COPY: CutCopyEvents(lBlockStart, lBlockEnd, -1, 1, 0, nullptr); break;
    case IDM_PASTE:
      PasteEvents(lBlockStart, -1, 1, nullptr);
      RepaintChildren(0);
      break;
    case IDM_TRACKCOPY: CopyTrack(); break;
    case IDM_MERGE: MergeTracks(); break;
    case IDM_ERASEDATA:
      SaveUndo(-1, 1);
      EraseTracks(-1, FALSE);
      RepaintChildren(0);
      break;
    case IDM_RESETTRACK: ResetTracks(); break;
    case IDM_CHANNELSPLIT:
      SplitTrackByChannel();
      RepaintChildren(0);
      break;
    case IDM_SETKEYMAP: ChooseTrackKeyMaps(); break;
    case IDM_LINKSEDITOR: OpenTrackDialog("TrackLinkDial", TRACKLINKPROC); break;
    case IDM_PATTERNSEDITOR: EditSelectedPatternList(); break;
    default: TransformCommand(nCommand); break;
  }
}
