// EditEvent and InsertEvent: the editor that fits an event, and the edited event put back into
// its list in time order.
#include "editing.h"
#include "eventedit.h"

#include "editing_ids.h"
#include "sysex.h"

#include <msgbox.h>
#include <services.h>

#include <win16/dialog.h>

#include <cstdio>
#include <cstring>

// Runs one modal dialog on the shared stEditEvent and puts the result into the event list of a
// track or a pattern. EditEvent and InsertEvent choose the dialog from the status byte through
// RunEditor and change the list only after a nonzero result. An edit that keeps its time
// overwrites its slot, while one that changes it is inserted anew and its old slot removed.
// EditEvent leaves the final index in lEditedIndex, which the next edit resets to -1; InsertEvent
// does not set it.
LONG lEditedIndex = -1;

namespace {

// Runs the editor of stEditEvent's status; lLowerBound is the track end editor's.
std::int16_t RunEditor(HWND hOwner, std::int16_t bIsTrack, LONG lLowerBound) {
  const BYTE cStatus = stEditEvent.cStatus;
  LPCSTR szTemplate = nullptr;
  DLGPROC lpProc = nullptr;
  // A value below 0x80 is no status byte, so it ends like a cancelled dialog.
  if (cStatus < 0x80) return 0;
  if (cStatus < 0xA0) {
    if (cStatus < 0x90) {  // a note-off becomes a note of its own
      // Only the copy in stEditEvent gets these values, so a cancelled dialog leaves the list's
      // event as it was. An event at tick 960 gets lOffTime 1440.
      stEditEvent.lOffTime = stEditEvent.lTime + 480;
      stEditEvent.cOffVel = OFFVEL_NONE;
      stEditEvent.cData1 = 64;
      stEditEvent.cData2 = 100;
    }
    szTemplate = "NOTEEDIT", lpProc = NOTEEDITPROC;
  } else if (cStatus < 0xB0) {
    szTemplate = "KEYPRESSEDIT", lpProc = KEYPRESSEDITPROC;
  } else if (cStatus < 0xC0) {
    szTemplate = "CTRLEDIT", lpProc = CTRLEDITPROC;
  } else if (cStatus < 0xD0) {
    szTemplate = "PROGRAMEDIT", lpProc = PROGRAMEDITPROC;
  } else if (cStatus < 0xE0) {
    szTemplate = "AFTERTOUCHEDIT", lpProc = AFTERTOUCHEDITPROC;
  } else if (cStatus < 0xF0) {
    szTemplate = "BENDEREDIT", lpProc = BENDEREDITPROC;
  } else if (cStatus == EV_SYSEX) {
    szTemplate = "SYSEXDIAL", lpProc = SYSEXEDITPROC;
  } else if (cStatus == EV_SYMBOL) {
    szTemplate = "SYMBOLDIAL", lpProc = SYMBOLEDITPROC;
  } else if (cStatus == EV_LYRIC || cStatus == EV_MARK) {
    szTemplate = "LYRICSDIAL", lpProc = LYRICEDITPROC;
  } else if (cStatus == EV_MCI) {
    szTemplate = "MCIDIAL", lpProc = MCIEDITPROC;
  } else if (cStatus == EV_END) {
    // A pattern's end has no editor, only a track's.
    if (!bIsTrack) return 0;
    szTemplate = "TRACKENDEDIT", lpProc = TRACKENDEDITPROC;
  }
  if (!lpProc) {  // a kind no editor knows
    WarningBox(IDS_NOTIMPLEMENTED);
    return 0;
  }
  // The bound reaches the dialog procedure as the lParam of WM_INITDIALOG.
  return static_cast<std::int16_t>(DialogBoxParam(hInst, szTemplate, hOwner, lpProc, lLowerBound));
}

// Compares whole structures byte by byte, so it finds the event only if the insertion stored it
// unchanged. Of several identical events the first index is returned.
LONG FindEdited(const EVENTLIST* lpList) {
  const EVENT* lpEvents = ListEvents(const_cast<EVENTLIST*>(lpList));
  for (LONG i = 0; i < lpList->lCount; ++i)
    if (std::memcmp(&lpEvents[i], &stEditEvent, sizeof(EVENT)) == 0) return i;
  return -1;
}

// The edited event goes in first and the old slot out after, so that a list that cannot grow
// keeps the event as it was.
BOOL MoveEdited(std::int16_t nIndex, std::int16_t bIsTrack, EVENTLIST* lpList, LONG lEventIndex) {
  EVENT* lpEvents = ListEvents(lpList);
  const EVENT stOld = lpEvents[lEventIndex];
  // The slot is marked, not removed, because the insertion may shift it: with the event of slot 5
  // moved to an earlier time, the marked slot ends up at 6.
  lpEvents[lEventIndex].cStatus = EV_DELETED;  // its data block, if any, is the edited copy's now
  SetEventData(lpEvents[lEventIndex], 0);
  EVENTLIST* lpNew = bIsTrack ? InsertTrackEvent(stEditEvent, nIndex, lpList) : InsertPatternEvent(stEditEvent, nIndex, lpList);
  if (!lpNew) {
    ListEvents(lpList)[lEventIndex] = stOld;
    return FALSE;
  }
  // The insertion may hand back another list pointer, so the event pointer is taken again from the
  // returned list.
  lpEvents = ListEvents(lpNew);
  for (LONG i = 0; i < lpNew->lCount; ++i)
    if (lpEvents[i].cStatus == EV_DELETED) {
      DeleteEvent(i, lpNew, nIndex, bIsTrack);
      break;
    }
  // Looked up only after the deletion, which moves every later event down by one.
  lEditedIndex = FindEdited(lpNew);
  return TRUE;
}

// The end may not come before the event in front of it, whose time becomes the dialog's lower
// bound. It therefore stays last, and its slot can be overwritten without sorting.
std::int16_t EditTrackEnd(HWND hOwner, EVENTLIST* lpList, LONG lEventIndex) {
  const LONG lBound = lEventIndex > 0 ? ListEvents(lpList)[lEventIndex - 1].lTime : 0;
  const std::int16_t nResult = RunEditor(hOwner, 1, lBound);
  if (!nResult) return 0;
  ListEvents(lpList)[lEventIndex] = stEditEvent;
  // The song length only grows here: an end at 11520 raises a length of 9600, while an end moved
  // back to 7680 leaves it alone.
  if (stEditEvent.lTime > stSongHdr.lSongLength) stSongHdr.lSongLength = stEditEvent.lTime;
  bSongChanged = 1;  // a moved end changes what is saved like any other edit
  lEditedIndex = lEventIndex;
  return nResult;
}

// The channel of a new event: the current row's when it is a channel message, else the
// track's or the pattern's own.
BYTE NewEventChannel(std::int16_t nIndex, std::int16_t bIsTrack) {
  if (stEditEvent.cStatus >= 0x80 && stEditEvent.cStatus < 0xF0) return stEditEvent.cStatus & 0x0F;
  const BYTE cChan = bIsTrack ? stTracks[nIndex].cChan : stPatterns[nIndex].cChan;
  // A stored channel of 16 or more cannot go into a status byte's low four bits, so channel 0
  // stands in.
  return cChan < 16 ? cChan : 0;
}

// Fills in the status and data bytes for the chosen kind but leaves lTime alone, so the new event
// starts at the time already in stEditEvent. The switch relies on the six channel message ids
// following each other from IDC_INSNOTE.
void SetInsertDefaults(int nChoice, BYTE cChannel) {
  EVENT& e = stEditEvent;
  auto Set = [&e](BYTE cStatus, BYTE cData1, BYTE cData2) {
    e.cStatus = cStatus;
    e.cData1 = cData1;
    e.cData2 = cData2;
  };
  switch (nChoice - IDC_INSNOTE) {
    case 0:
      Set(static_cast<BYTE>(0x90 + cChannel), 64, 120);
      e.cOffVel = OFFVEL_NONE;
      e.lOffTime = e.lTime + 480;
      break;
    case 1: Set(static_cast<BYTE>(0xA0 + cChannel), 64, 0); break;
    case 2: Set(static_cast<BYTE>(0xB0 + cChannel), 0, 127); break;
    case 3: Set(static_cast<BYTE>(0xC0 + cChannel), 120, e.cData2); break;
    case 4: Set(static_cast<BYTE>(0xD0 + cChannel), 0, e.cData2); break;
    // Data bytes 0 and 64 are the centre of the bend: 64 * 128 + 0 - 8192 = 0.
    case 5: Set(static_cast<BYTE>(0xE0 + cChannel), 0, 64); break;
    default: {
      // The order must match the button ids counted from IDC_INSSYSEX.
      static const BYTE cSpecial[] = {EV_SYSEX, EV_SYMBOL, EV_LYRIC, EV_MCI};
      Set(cSpecial[nChoice - IDC_INSSYSEX], 0, 0);
      e.cOffVel = 0;
      e.lOffTime = 0;
      break;
    }
  }
}

}  // namespace

std::int16_t EditEvent(HWND hOwner, std::int16_t nIndex, std::int16_t bIsTrack, EVENTLIST* lpList, LONG lEventIndex) {
  // Reset first, so that every early return leaves the index unknown.
  lEditedIndex = -1;
  if (!lpList || lEventIndex < 0 || lEventIndex >= lpList->lCount) return 0;
  nSelPattern = nIndex;
  stEditEvent = ListEvents(lpList)[lEventIndex];
  if (stEditEvent.cStatus == EV_END) return bIsTrack ? EditTrackEnd(hOwner, lpList, lEventIndex) : 0;
  const std::int16_t nResult = RunEditor(hOwner, bIsTrack, 0);
  if (!nResult) return 0;
  EVENT& stSlot = ListEvents(lpList)[lEventIndex];
  // With the time unchanged the order still holds and the slot can be overwritten; any other time
  // needs the event placed again.
  if (stEditEvent.lTime == stSlot.lTime) {
    stSlot = stEditEvent;
    lEditedIndex = lEventIndex;
  } else if (!MoveEdited(nIndex, bIsTrack, lpList, lEventIndex)) {
    return 0;
  }
  bSongChanged = 1;
  return nResult;
}

std::int16_t InsertEvent(HWND hOwner, std::int16_t nIndex, std::int16_t bIsTrack, EVENTLIST* lpList, LONG lEventIndex) {
  // The current row serves as a template, giving the new event its time and, for a channel
  // message, its channel.
  if (lpList && lEventIndex >= 0 && lEventIndex < lpList->lCount) stEditEvent = ListEvents(lpList)[lEventIndex];
  const int nChoice = DialogBox(hInst, "INSERTEVENT", hOwner, INSERTEVENTPROC);
  if (!nChoice) return 0;
  SetInsertDefaults(nChoice, NewEventChannel(nIndex, bIsTrack));
  if (!bIsTrack) nSelPattern = nIndex;
  const std::int16_t nResult = RunEditor(hOwner, bIsTrack, 0);
  if (!nResult) return 0;
  EVENTLIST* lpNew = bIsTrack ? InsertTrackEvent(stEditEvent, nIndex, lpList) : InsertPatternEvent(stEditEvent, nIndex, lpList);
  if (!lpNew) return 0;
  // With no list passed in, the handle is unlocked here and the caller takes the list afresh from
  // its track or pattern. A list that was passed in keeps its lock.
  if (!lpList) GlobalUnlock(bIsTrack ? stTracks[nIndex].hEvents : stPatterns[nIndex].hEvents);
  bSongChanged = 1;
  return nResult;
}

// The prefix is joined directly to the word after it, so it must bring its own separator: "Events
// - " with track index 0 gives "Events - Track 1 : " and the name. Titles longer than 79
// characters are cut.
void SetOwnerTitle(HWND hWnd, LPCSTR szPrefix, std::int16_t nIndex, std::int16_t bIsTrack) {
  char szTitle[80];
  const char* szName = bIsTrack ? stTracks[nIndex].szName : stPatterns[nIndex].szName;
  std::snprintf(szTitle, sizeof szTitle, "%s%s %d : %s", szPrefix, bIsTrack ? "Track" : "Pattern", nIndex + 1, szName);
  SetWindowText(hWnd, szTitle);
}
