#include "playback.h"

#include "keymapfile.h"
#include "seekindex.h"
#include "services.h"

#include <win16/hardware.h>
#include <win16/kernel.h>
#include <win16/mmsystem.h>
#include <win16/user.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

LONG lPlayStart;
LONG lFillWindow;
BOOL16 bFillBusy;
HGLOBAL hNoteOffQueue;

namespace {

constexpr DWORD DATA_HEADER = 8;       // an event's data block: capacity, length, then the bytes
constexpr DWORD RING_WAIT_MS = 1000;   // the manager drains a ring within a tick; this is many
constexpr BYTE PORT_ANY = 128;
constexpr BYTE CHAN_KEEP = 128;
constexpr BYTE VALUE_UNSET = 128;
constexpr BYTE MAP_KEEP = 255;

// ---- Rings -----------------------------------------------------------------------------------

WORD LoadRead(MIDIRING* lpRing) { return __atomic_load_n(&lpRing->wRead, __ATOMIC_ACQUIRE); }
void PublishWrite(MIDIRING* lpRing, WORD wWrite) { __atomic_store_n(&lpRing->wWrite, wWrite, __ATOMIC_RELEASE); }

// Bytes that fit before the next write index would meet the read index.
int RingRoom(MIDIRING* lpRing) {
  const int nSize = lpRing->wSize;
  return (LoadRead(lpRing) - lpRing->wWrite - 1 + 2 * nSize) % nSize;
}

void PutByte(MIDIRING* lpRing, WORD& wWrite, BYTE c) {
  RingData(lpRing)[wWrite] = c;
  wWrite = static_cast<WORD>((wWrite + 1) % lpRing->wSize);
}

// Set when a wait ran out: the manager does not drain the ring (its timer is gone), so the rest
// of the same routine gives up at once instead of waiting again for every message.
bool bRingStalled;

// Starts a routine that may wait for ring room.
struct WAITSCOPE {
  WAITSCOPE() { bRingStalled = false; }
};

// Waits, for a bounded time, until the manager has taken something out of the ring; false when
// it did not.
bool WaitForRoom(MIDIRING* lpRing) {
  if (bRingStalled) return false;
  const WORD wRead = LoadRead(lpRing);
  const DWORD dwStart = GetTickCount();
  while (LoadRead(lpRing) == wRead) {
    if (GetTickCount() - dwStart > RING_WAIT_MS) {
      bRingStalled = true;
      return false;
    }
    if (!Yield()) std::this_thread::yield();
  }
  return true;
}

BYTE PlayPort(BYTE cPort) { return cPort == PORT_ANY ? 0 : cPort; }

bool StoreMain(BYTE cStatus, LONG lTick, BYTE cData1, BYTE cData2, BYTE cPort) {
  const BYTE abMsg[7] = {cStatus, static_cast<BYTE>(lTick), static_cast<BYTE>(lTick >> 8), static_cast<BYTE>(lTick >> 16),
                         static_cast<BYTE>(lTick >> 24), cData1, cData2};
  return STOREMIDIOUT(nMainConn, abMsg, cPort) != 0;
}

// A message on the immediate connection, retried while the manager drains the ring.
bool StoreNow(BYTE cStatus, BYTE cData1, BYTE cData2, BYTE cPort) {
  const BYTE abMsg[3] = {cStatus, cData1, cData2};
  while (!STOREMIDIOUT(nSecondConn, abMsg, cPort))
    if (!lpSecondOut || !WaitForRoom(lpSecondOut)) return false;
  return true;
}

// ---- System exclusive ------------------------------------------------------------------------

// The data of an event's block: every byte up to the first status byte (normally its F7).
struct SYSEXDATA {
  HGLOBAL hData;
  const BYTE* lpBytes;
  LONG lLength;
};

SYSEXDATA LockSysex(const EVENT& stEvent) {
  const HGLOBAL hData = EventData(stEvent);
  auto* lpBlock = hData ? static_cast<const BYTE*>(GlobalLock(hData)) : nullptr;
  if (!lpBlock) return {0, nullptr, 0};
  LONG lLength;
  std::memcpy(&lLength, lpBlock + 4, 4);
  lLength = std::min(lLength, static_cast<LONG>(GlobalSize(hData) - DATA_HEADER));  // a length the block cannot hold
  const BYTE* lpBytes = lpBlock + DATA_HEADER;
  LONG lData = 0;
  while (lData < lLength && lpBytes[lData] < 0x80) ++lData;
  return {hData, lpBytes, lData};
}

void UnlockSysex(const SYSEXDATA& stData) {
  if (stData.hData) GlobalUnlock(stData.hData);
}

// Writes into the ring what fits of {F0, port, [tick]}, the data from lDone on, {F7, port,
// [tick]}; lDone (-1 before the opening record) keeps the place. True when all is in.
bool PutSysex(MIDIRING* lpRing, BYTE cPort, const LONG* lpTick, const SYSEXDATA& stData, LONG& lDone) {
  const int nRecord = lpTick ? 6 : 2;
  int nRoom = RingRoom(lpRing);
  WORD wWrite = lpRing->wWrite;
  auto PutRecord = [&](BYTE cStatus) {
    PutByte(lpRing, wWrite, cStatus);
    PutByte(lpRing, wWrite, cPort);
    if (lpTick)
      for (int i = 0; i < 4; ++i) PutByte(lpRing, wWrite, static_cast<BYTE>(*lpTick >> (8 * i)));
    nRoom -= nRecord;
  };
  if (lDone < 0) {
    if (nRoom < nRecord) return false;
    PutRecord(0xF0);
    lDone = 0;
  }
  while (lDone < stData.lLength && nRoom > 0) {
    PutByte(lpRing, wWrite, stData.lpBytes[lDone++]);
    --nRoom;
  }
  const bool bAll = lDone == stData.lLength && nRoom >= nRecord;
  if (bAll) PutRecord(0xF7);
  PublishWrite(lpRing, wWrite);
  return bAll;
}

// On the immediate connection the manager drains the ring at its next tick: wait for it, bounded.
void SendSysexNow(const EVENT& stEvent, BYTE cPort) {
  if (!lpSecondOut) return;
  const SYSEXDATA stData = LockSysex(stEvent);
  LONG lDone = -1;
  while (!PutSysex(lpSecondOut, cPort, nullptr, stData, lDone))
    if (!WaitForRoom(lpSecondOut)) break;
  UnlockSysex(stData);
}

// ---- MCI command events ----------------------------------------------------------------------

// The command text of an MCI event: as many bytes as the block's first field says and the block
// really holds.
std::string MciCommand(const EVENT& stEvent) {
  const HGLOBAL hData = EventData(stEvent);
  const DWORD dwSize = hData ? GlobalSize(hData) : 0;
  auto* lpBlock = dwSize > DATA_HEADER ? static_cast<const char*>(GlobalLock(hData)) : nullptr;
  if (!lpBlock) return {};
  LONG lLength;
  std::memcpy(&lLength, lpBlock, 4);
  const auto lInBlock = static_cast<LONG>(dwSize - DATA_HEADER);
  const std::string sText(lpBlock + DATA_HEADER, static_cast<std::size_t>(std::clamp<LONG>(lLength, 0, lInBlock)));
  GlobalUnlock(hData);
  return sText;
}

// The commands the fill took ahead of the position, each run once the position reaches it: the
// fill looks a second or more ahead, and a sound must start with its music. The text is copied,
// so that an event deleted meanwhile cannot leave a dangling block behind.
struct OWEDMCI {
  LONG lTick;
  std::string sCommand;
};
std::vector<OWEDMCI> stOwedMci;

void OweMciCommand(const EVENT& stEvent, LONG lTick) {
  if (nMciTrust != MCI_AGREED) return;
  std::string sCommand = MciCommand(stEvent);
  if (!sCommand.empty()) stOwedMci.push_back({lTick, std::move(sCommand)});
}

// The fill takes the events in time order, so the commands that are due lead.
void RunDueMciCommands(LONG lPosition) {
  while (!stOwedMci.empty() && static_cast<DWORD>(stOwedMci.front().lTick) <= static_cast<DWORD>(lPosition)) {
    const std::string sCommand = std::move(stOwedMci.front().sCommand);
    stOwedMci.erase(stOwedMci.begin());
    mciSendString(sCommand.c_str(), nullptr, 0, 0);
  }
}

// ---- Note-off queue --------------------------------------------------------------------------

NOTEOFF* QueueEntries(NOTEOFFQUEUE* lpQueue) { return reinterpret_cast<NOTEOFF*>(lpQueue + 1); }
DWORD QueueBytes(LONG lCapacity) { return sizeof(NOTEOFFQUEUE) + static_cast<DWORD>(lCapacity) * sizeof(NOTEOFF); }

HGLOBAL NewNoteOffQueue() {
  const HGLOBAL hQueue = GlobalAlloc(GMEM_MOVEABLE, QueueBytes(NOTEOFF_STEP));
  auto* lpQueue = hQueue ? static_cast<NOTEOFFQUEUE*>(GlobalLock(hQueue)) : nullptr;
  if (!lpQueue) {
    if (hQueue) GlobalFree(hQueue);
    return 0;
  }
  *lpQueue = NOTEOFFQUEUE{NOTEOFF_STEP, 0, 0};
  GlobalUnlock(hQueue);
  return hQueue;
}

void FreeNoteOffQueue() {
  if (hNoteOffQueue) GlobalFree(hNoteOffQueue);
  hNoteOffQueue = 0;
}

// Grows a full queue by a step; false when memory fails.
bool GrowNoteOffQueue(LONG lCapacity) {
  return GlobalReAlloc(hNoteOffQueue, QueueBytes(lCapacity + NOTEOFF_STEP), GMEM_MOVEABLE) != 0;
}

// ---- Tracks ----------------------------------------------------------------------------------

bool IsPatternOrLink(const TRACK& t) { return t.nMode == MODE_PATTERN || t.nMode == MODE_LINK; }
bool HasEvents(const TRACK& t) { return t.lEvents > 1; }

// ---- The fill's hold on its lists ------------------------------------------------------------
// A fill reads the lists it plays once for every event it chooses: they are locked once for the
// fill instead, and read through the addresses kept here. A wait for ring room lets messages
// through, which may grow or free a list, so the hold is let go around it.
class LISTHOLD {
 public:
  void Take() {
    for (const TRACK& t : stTracks) {
      Hold(t.hEvents);
      if (t.nMode == MODE_PATTERN) Hold(t.hPatList);
    }
    for (const PATTERN& p : stPatterns) Hold(p.hEvents);
  }
  void Release() {
    for (const HGLOBAL h : held_) {
      GlobalUnlock(h);
      slots_[h % slots_.size()] = SLOT{};
    }
    held_.clear();
  }
  bool Taken() const { return !held_.empty(); }
  // The address of a held block, null for any other.
  void* Find(HGLOBAL h) const {
    const SLOT& stSlot = slots_[h % slots_.size()];
    return h && stSlot.h == h ? stSlot.lp : nullptr;
  }

 private:
  // A block whose slot is taken is simply not held: it is locked where it is read.
  void Hold(HGLOBAL h) {
    SLOT& stSlot = slots_[h % slots_.size()];
    if (!h || stSlot.h) return;
    if (void* lp = GlobalLock(h)) {
      stSlot = SLOT{h, lp};
      held_.push_back(h);
    }
  }
  struct SLOT {
    HGLOBAL h = 0;
    void* lp = nullptr;
  };
  std::array<SLOT, 1024> slots_{};
  std::vector<HGLOBAL> held_;
};
LISTHOLD stHold;

// A locked event list, unlocked when it goes; a list the fill holds is read without a lock.
class LockedList {
 public:
  explicit LockedList(HGLOBAL hList) : h_(hList), lp_(static_cast<EVENTLIST*>(stHold.Find(hList))), bOwn_(!lp_) {
    if (bOwn_ && hList) lp_ = static_cast<EVENTLIST*>(GlobalLock(hList));
  }
  ~LockedList() {
    if (lp_ && bOwn_) GlobalUnlock(h_);
  }
  LockedList(const LockedList&) = delete;
  LockedList& operator=(const LockedList&) = delete;
  EVENTLIST* operator->() const { return lp_; }
  EVENTLIST* Get() const { return lp_; }
  explicit operator bool() const { return lp_ != nullptr; }
  // The event at the index, or null at or past the end record.
  const EVENT* At(LONG lIndex) const {
    if (!lp_ || lIndex < 0 || lIndex >= lp_->lCount) return nullptr;
    const EVENT* lpEvent = ListEvents(lp_) + lIndex;
    return lpEvent->cStatus == EV_END ? nullptr : lpEvent;
  }
  LONG EndTick() const {
    if (!lp_ || lp_->lCount <= 0) return 0;
    const EVENT* lpEvents = ListEvents(lp_);
    for (LONG i = 0; i < lp_->lCount; ++i)
      if (lpEvents[i].cStatus == EV_END) return lpEvents[i].lTime;
    return lpEvents[lp_->lCount - 1].lTime;
  }

 private:
  HGLOBAL h_;
  EVENTLIST* lp_;
  bool bOwn_;
};

struct PENDING {
  EVENT stEvent;
  DWORD dwTime;  // tick + the track's pass offset
};

// The pattern the track's list names at its position; -1 after the last.
int CurrentPattern(const TRACK& t) {
  if (t.nPatPos < 0 || t.nPatPos >= t.nPatCount || !t.hPatList) return -1;
  if (const auto* lpHeld = static_cast<const std::int16_t*>(stHold.Find(t.hPatList))) return lpHeld[t.nPatPos];
  auto* lpList = static_cast<const std::int16_t*>(GlobalLock(t.hPatList));
  if (!lpList) return -1;
  const int nPattern = lpList[t.nPatPos];
  GlobalUnlock(t.hPatList);
  return nPattern;
}

bool PendingLinear(TRACK& t, bool bLoop, EVENT& stOut) {
  LockedList stList(t.hEvents);
  if (!stList || stList->lCount <= 1) return false;
  const EVENT* lpEvent = stList.At(stList->lPlayIndex);
  if (!lpEvent && bLoop) {
    const LONG lLength = stList.EndTick();
    if (lLength <= 0) return false;  // a loop of no length would repeat forever at one tick
    t.lPassOffset += lLength;
    stList->lPlayIndex = 0;
    lpEvent = stList.At(0);
  }
  if (!lpEvent) return false;
  stOut = *lpEvent;
  return true;
}

bool PendingPattern(TRACK& t, EVENT& stOut) {
  for (int nPattern; (nPattern = CurrentPattern(t)) >= 0;) {
    const PATTERN* lpPattern = nPattern < NUM_PATTERNS ? &stPatterns[nPattern] : nullptr;
    LockedList stList(lpPattern && lpPattern->lEvents > 0 ? lpPattern->hEvents : 0);
    if (const EVENT* lpEvent = stList.At(t.lElemIndex)) {
      stOut = *lpEvent;
      return true;
    }
    const LONG lLength = !lpPattern ? 0 : stList ? stList.EndTick() : lpPattern->lLength;
    t.lPassOffset += lLength;
    ++t.nPatPos;
    t.lElemIndex = 0;
  }
  return false;
}

bool PendingLink(TRACK& t, EVENT& stOut) {
  while (t.nLinkPos >= 0 && t.nLinkPos < NUM_TRACKS) {
    const int nLinked = t.cLinks[t.nLinkPos];
    if (nLinked < 1 || nLinked > NUM_TRACKS) return false;
    LockedList stList(stTracks[nLinked - 1].hEvents);
    if (const EVENT* lpEvent = stList.At(t.lElemIndex)) {
      stOut = *lpEvent;
      return true;
    }
    t.lPassOffset += stList.EndTick();
    ++t.nLinkPos;
    t.lElemIndex = 0;
  }
  return false;
}

// The track's next event and its play time; false when it has none (finished or passed over).
bool FindPending(std::int16_t nTrack, PENDING& stOut) {
  TRACK& t = stTracks[nTrack];
  bool bFound = false;
  switch (t.nMode) {
    case MODE_PATTERN: bFound = PendingPattern(t, stOut.stEvent); break;
    case MODE_LINK: bFound = PendingLink(t, stOut.stEvent); break;
    default: bFound = PendingLinear(t, t.nMode == MODE_LOOP, stOut.stEvent); break;
  }
  stOut.dwTime = static_cast<DWORD>(stOut.stEvent.lTime + t.lPassOffset);
  return bFound;
}

void AdvanceTrack(std::int16_t nTrack) {
  TRACK& t = stTracks[nTrack];
  if (t.nMode == MODE_PATTERN || t.nMode == MODE_LINK) {
    ++t.lElemIndex;
    return;
  }
  LockedList stList(t.hEvents);
  if (stList) ++stList->lPlayIndex;
}

LONG PlayIndex(std::int16_t nTrack) {
  LockedList stList(stTracks[nTrack].hEvents);
  return stList ? stList->lPlayIndex : 0;
}

bool IsNote(BYTE cStatus) { return cStatus >= 0x80 && cStatus < 0xB0; }  // 8n, 9n and An
bool IsNoteOnOrOff(BYTE cStatus) { return cStatus >= 0x80 && cStatus < 0xA0; }

BYTE WithChannel(BYTE cStatus, BYTE cChan) {
  return cChan == CHAN_KEEP ? cStatus : static_cast<BYTE>((cStatus & 0xF0) | (cChan & 0x0F));
}

// ---- Seek ------------------------------------------------------------------------------------

// The state an event before the start leaves behind, sent at once on the second connection.
void SendState(const TRACK& t, const EVENT& e) {
  const BYTE cPort = PlayPort(t.cPort);
  if (e.cStatus == EV_SYSEX) {
    SendSysexNow(e, cPort);
  } else if (e.cStatus >= 0xB0 && e.cStatus < 0xF0) {
    StoreNow(WithChannel(e.cStatus, t.cChan), e.cData1, e.cData2, cPort);
  }
}

void RecordMixerMove(std::int16_t nTrack, const BYTE cController, BYTE cValue) {
  MIXERMOVES& stMoves = stMixerMoves[nTrack];
  if (cController == 7) stMoves.cVolume = cValue;
  if (cController == 10) stMoves.cPan = cValue;
  if (cController == stSongHdr.cFx1Ctrl) stMoves.cFx1 = cValue;
  if (cController == stSongHdr.cFx2Ctrl) stMoves.cFx2 = cValue;
}

// ---- The state a track leaves behind ---------------------------------------------------------

// Bank select, data entry, parameter numbers and channel mode act on what comes after them (a
// program, a parameter, every controller), so each one goes out in its place.
constexpr bool ActsInOrder(BYTE cController) {
  return cController == 0 || cController == 32 || cController == 6 || cController == 38 ||
         (cController >= 96 && cController <= 101) || cController >= 120;
}

constexpr int KINDS_PER_CHANNEL = 130;  // the controllers, pitch bend, channel pressure
constexpr int STATE_KINDS = 16 * KINDS_PER_CHANNEL;
constexpr int IN_ORDER = -1;

// The state an event sets on its output channel that a later event of the same kind sets again
// whole; IN_ORDER for an event that goes out whatever follows it.
int StateKind(BYTE cStatus, BYTE cData1, BYTE cChan) {
  const int nBase = (WithChannel(cStatus, cChan) & 0x0F) * KINDS_PER_CHANNEL;
  switch (cStatus & 0xF0) {
    case 0xB0: return cData1 < 0x80 && !ActsInOrder(cData1) ? nBase + cData1 : IN_ORDER;
    case 0xE0: return nBase + 128;
    case 0xD0: return nBase + 129;
    default: return IN_ORDER;
  }
}

// What the passes of one track's seek chase, in their order, with each event that a later one of
// the same kind and output channel sets again left out: on a real port thousands of controllers
// before a start would hold up its first note by seconds. Made once for a start and used by
// every track in turn.
class TRACKSTATE {
 public:
  TRACKSTATE() { anLatest_.fill(-1); }
  void Begin(BYTE cChan) {
    for (const ITEM& stItem : aItems_)
      if (stItem.nKind != IN_ORDER) anLatest_[stItem.nKind] = -1;
    aItems_.clear();
    cChan_ = cChan;
  }
  // The places from first to last that no later one among them sets again, in their order.
  const std::vector<CHASEPLACE>& LastOfEach(const CHASEPLACE* lpFirst, const CHASEPLACE* lpLast) {
    ++dwPass_;
    aKept_.clear();
    for (const CHASEPLACE* lp = lpLast; lp != lpFirst;) {
      --lp;
      const int nKind = StateKind(lp->cStatus, lp->cData1, cChan_);
      if (nKind != IN_ORDER && std::exchange(adwSeen_[nKind], dwPass_) == dwPass_) continue;
      aKept_.push_back(*lp);
    }
    std::reverse(aKept_.begin(), aKept_.end());
    return aKept_;
  }
  void Add(const EVENT& e) {
    const int nKind = StateKind(e.cStatus, e.cData1, cChan_);
    if (nKind != IN_ORDER) {
      if (anLatest_[nKind] >= 0) aItems_[anLatest_[nKind]].bLive = false;
      anLatest_[nKind] = static_cast<LONG>(aItems_.size());
    }
    aItems_.push_back({e, nKind, true});
  }
  template <class FN>
  void ForEachLive(FN fn) const {
    for (const ITEM& stItem : aItems_)
      if (stItem.bLive) fn(stItem.stEvent);
  }

 private:
  struct ITEM {
    EVENT stEvent;
    int nKind;
    bool bLive;
  };
  BYTE cChan_ = CHAN_KEEP;
  std::vector<ITEM> aItems_;
  std::vector<CHASEPLACE> aKept_;
  std::array<LONG, STATE_KINDS> anLatest_;   // the item that sets each kind now
  std::array<DWORD, STATE_KINDS> adwSeen_{};  // the last pass of LastOfEach that met each kind
  DWORD dwPass_ = 0;
};

// What a seek does with the events it passes on one track.
struct SEEKWALK {
  std::int16_t nTrack;
  bool bSend;   // chase on, or a track whose state is always sent
  bool bMixer;  // a track the mixer follows: it learns the controllers passed
  TRACKSTATE& stState;
};

bool StillAt(const EVENTLIST* lpList, const CHASEPLACE& p) {
  if (p.lPos >= lpList->lCount) return false;
  const EVENT& e = ListEvents(const_cast<EVENTLIST*>(lpList))[p.lPos];
  return e.cStatus == p.cStatus && e.cData1 == p.cData1;
}

// Chases the indexed events from lFrom up to lTo. Only the last of each kind can matter, to the
// state and to the mixer (a later controller 7 on any channel is also the last on its own), so
// only those are read; false when one of them is no longer what the index says (the list
// changed unannounced), with nothing taken.
bool ChaseIndexed(const SEEKWALK& w, EVENTLIST* lpList, const SEEKINDEX& stIndex, LONG lFrom, LONG lTo) {
  if (!w.bSend && !w.bMixer) return true;
  const auto ByPos = [](const CHASEPLACE& p, LONG lPos) { return p.lPos < lPos; };
  const auto itFirst = std::lower_bound(stIndex.aChase.begin(), stIndex.aChase.end(), lFrom, ByPos);
  const auto itLast = std::lower_bound(itFirst, stIndex.aChase.end(), lTo, ByPos);
  const std::vector<CHASEPLACE>& aKept = w.stState.LastOfEach(std::to_address(itFirst), std::to_address(itLast));
  if (!std::all_of(aKept.begin(), aKept.end(), [&](const CHASEPLACE& p) { return StillAt(lpList, p); })) return false;
  const EVENT* lpEvents = ListEvents(lpList);
  for (const CHASEPLACE& p : aKept) {
    const EVENT& e = lpEvents[p.lPos];
    if (w.bSend) w.stState.Add(e);
    if (w.bMixer && (e.cStatus & 0xF0) == 0xB0) RecordMixerMove(w.nTrack, e.cData1, e.cData2);
  }
  return true;
}

// One pass over a list from lFrom: chases what lies before the start (everything, for a pass
// that sends all) and returns where the pass stopped, the end record's place when it ran out.
struct PASS {
  LONG lStop;
  LONG lEnd;
  LONG lEndTick;
};

PASS SeekPass(const SEEKWALK& w, HGLOBAL hList, LONG lFrom, LONG lOffset, LONG lStart, bool bWhole) {
  LockedList stList(hList);
  if (!stList) return {0, 0, 0};
  EVENTLIST* lpList = stList.Get();
  const SEEKINDEX* lpIndex = &SeekIndexOf(hList, lpList);
  const auto Stop = [&] { return bWhole ? lpIndex->lEnd : FirstAtOrAfter(lpList, *lpIndex, lFrom, lOffset, lStart); };
  LONG lStop = Stop();
  if (!ChaseIndexed(w, lpList, *lpIndex, lFrom, lStop)) {
    ForgetSeekIndex(hList);
    lpIndex = &SeekIndexOf(hList, lpList);
    lStop = Stop();
    ChaseIndexed(w, lpList, *lpIndex, lFrom, lStop);
  }
  const EVENT* lpEvents = ListEvents(lpList);
  const LONG lEnd = lpIndex->lEnd;
  const LONG lEndTick = lEnd < lpList->lCount ? lpEvents[lEnd].lTime : lEnd > 0 ? lpEvents[lEnd - 1].lTime : 0;
  return {lStop, lEnd, lEndTick};
}

void SetPlayIndex(HGLOBAL hList, LONG lIndex) {
  LockedList stList(hList);
  if (stList) stList->lPlayIndex = lIndex;
}

// Linear, Loop and Setup tracks: from the play index; a Loop starts its list again with the
// offset grown by its length until an event reaches the start. The mixer's chase goes on from
// where the seek stopped: it has learnt every controller before, and nothing before the start
// is due.
void SeekOwnList(TRACK& t, const SEEKWALK& w, LONG lStart) {
  const bool bSetup = t.nMode == MODE_SETUP;
  for (LONG lFrom = PlayIndex(w.nTrack);;) {
    const PASS p = SeekPass(w, t.hEvents, lFrom, t.lPassOffset, lStart, bSetup);
    const bool bWrap = t.nMode == MODE_LOOP && p.lStop >= p.lEnd && p.lEndTick > 0;
    if (!bWrap) {
      SetPlayIndex(t.hEvents, p.lStop);
      stMixerMoves[w.nTrack].lIndex = p.lStop;
      return;
    }
    t.lPassOffset += p.lEndTick;
    lFrom = 0;
  }
}

// Link tracks: through the linked tracks in turn, each starting where the one before ended.
void SeekLinks(TRACK& t, const SEEKWALK& w, LONG lStart) {
  while (t.nLinkPos >= 0 && t.nLinkPos < NUM_TRACKS) {
    const int nLinked = t.cLinks[t.nLinkPos];
    if (nLinked < 1 || nLinked > NUM_TRACKS) return;
    const PASS p = SeekPass(w, stTracks[nLinked - 1].hEvents, t.lElemIndex, t.lPassOffset, lStart, false);
    if (p.lStop < p.lEnd) {
      t.lElemIndex = p.lStop;
      return;
    }
    t.lPassOffset += p.lEndTick;
    ++t.nLinkPos;
    t.lElemIndex = 0;
  }
}

// Pattern tracks walk event by event: patterns are short, and all of their state is sent.
void SeekPatterns(std::int16_t nTrack, LONG lStart, TRACKSTATE& stState) {
  TRACK& t = stTracks[nTrack];
  t.lPassOffset = 0;
  PENDING p;
  while (FindPending(nTrack, p) && static_cast<LONG>(p.dwTime) < lStart) {
    if (IsChaseEvent(p.stEvent.cStatus)) stState.Add(p.stEvent);
    AdvanceTrack(nTrack);
  }
}

void SeekTrack(std::int16_t nTrack, LONG lStart, TRACKSTATE& stState) {
  TRACK& t = stTracks[nTrack];
  const bool bSetup = t.nMode == MODE_SETUP;
  const SEEKWALK w{nTrack, bSetup || stSongHdr.bChase != 0, t.nMode != MODE_LINK, stState};
  stState.Begin(t.cChan);
  switch (t.nMode) {
    case MODE_PATTERN: SeekPatterns(nTrack, lStart, stState); break;
    case MODE_LINK: SeekLinks(t, w, lStart); break;
    default: SeekOwnList(t, w, lStart); break;
  }
  stState.ForEachLive([&](const EVENT& e) { SendState(t, e); });
}

// ---- Fill ------------------------------------------------------------------------------------

struct FILLSTATE {
  std::int16_t nSysexTrack = -1;  // a system-exclusive message only partly in the ring
  LONG lSysexDone = -1;
};
FILLSTATE stFill;

bool AnySolo() {
  for (int i = 0; i < stSongHdr.nPlayTracks; ++i)
    if (stTracks[i].bSolo) return true;
  return false;
}

struct CHOICE {
  std::int16_t nTrack = -1;
  PENDING stPending{};
  bool bAllDone = true;
};

// The earliest pending event of all tracks in use; the lower track wins at equal times.
CHOICE ChooseEvent() {
  CHOICE c;
  for (std::int16_t i = 0; i < stSongHdr.nPlayTracks; ++i) {
    const TRACK& t = stTracks[i];
    if (t.nMode == MODE_SETUP) continue;
    if (!IsPatternOrLink(t) && !HasEvents(t)) continue;
    PENDING p;
    if (!FindPending(i, p)) continue;
    if (t.nMode != MODE_LOOP || bRecording) c.bAllDone = false;
    if (c.nTrack < 0 || p.dwTime < c.stPending.dwTime) {
      c.nTrack = i;
      c.stPending = p;
    }
  }
  return c;
}

// What a played event takes from its track or pattern.
struct SOURCE {
  BYTE cChan;
  BYTE cPort;
  BYTE cKeyMap;
  std::int16_t nTranspose;
  bool bEcho;  // the record track while its input is echoed: no key map
};

SOURCE TrackSource(std::int16_t nTrack) {
  const TRACK& t = stTracks[nTrack];
  return {t.cChan, t.cPort, t.cKeyMap, t.nTranspose, nTrack == nRecTrack && bEchoOn};
}

// A note's destination through the key map, or its transposed note.
struct NOTEDEST {
  BYTE cStatus;
  BYTE cNote;
  BYTE cPort;
};

// The note transposed by the low byte of the track's transpose; beyond the keyboard it comes
// back by octaves to the nearest note of its pitch class: wrapped round instead, a high C
// transposed up an octave would sound as a low E.
BYTE TransposeNote(BYTE cNote, std::int16_t nTranspose) {
  int nNote = (cNote & 0x7F) + static_cast<std::int8_t>(nTranspose & 0xFF);
  while (nNote > 127) nNote -= 12;
  while (nNote < 0) nNote += 12;
  return static_cast<BYTE>(nNote);
}

NOTEDEST MapNote(const SOURCE& stSource, const EVENT& e, const KEYMAP* lpKeyMaps) {
  NOTEDEST d{WithChannel(e.cStatus, stSource.cChan), e.cData1, PlayPort(stSource.cPort)};
  const bool bMapped = IsNote(e.cStatus) && stSource.cKeyMap < NUM_KEYMAPS && lpKeyMaps && !stSource.bEcho;
  if (bMapped) {
    const KEYMAPENTRY& stKey = lpKeyMaps[stSource.cKeyMap].stKeys[e.cData1 & 0x7F];
    if (stKey.cDestKey != MAP_KEEP) d.cNote = stKey.cDestKey & 0x7F;
    if (stKey.cChan != MAP_KEEP) d.cStatus = static_cast<BYTE>((d.cStatus & 0xF0) | (stKey.cChan & 0x0F));
    if (stKey.cPort != MAP_KEEP) d.cPort = stKey.cPort;
  } else if (IsNote(e.cStatus)) {
    d.cNote = TransposeNote(e.cData1, stSource.nTranspose);
  }
  return d;
}

// The note-off a stored note owes: a note-off with its release velocity, or a note-on of
// velocity 0 when it has none; never before the note itself.
void QueueOwedOff(const EVENT& e, const NOTEDEST& d, LONG lOffset) {
  const LONG lOn = e.lTime, lOffTime = e.lOffTime;  // packed: copied, never bound
  const LONG lOff = std::max(lOffTime, lOn) + lOffset;
  if (e.cOffVel < 0x80) {
    QueueNoteOff(static_cast<BYTE>(0x80 | (d.cStatus & 0x0F)), d.cNote, e.cOffVel, lOff, d.cPort);
  } else {
    QueueNoteOff(static_cast<BYTE>(0x90 | (d.cStatus & 0x0F)), d.cNote, 0, lOff, d.cPort);
  }
}

const KEYMAP* LockKeyMaps() { return hKeyMaps ? static_cast<const KEYMAP*>(GlobalLock(hKeyMaps)) : nullptr; }
void UnlockKeyMaps(const KEYMAP* lpKeyMaps) {
  if (lpKeyMaps) GlobalUnlock(hKeyMaps);
}

// Continues the system-exclusive message of the track; true when it is wholly in the ring.
bool StoreSysexPart(std::int16_t nTrack, const PENDING& p) {
  const SYSEXDATA stData = LockSysex(p.stEvent);
  const LONG lTick = static_cast<LONG>(p.dwTime);
  if (stFill.nSysexTrack != nTrack) stFill = FILLSTATE{nTrack, -1};
  const bool bHeld = stHold.Taken();
  if (bHeld) stHold.Release();  // the writer may wait for room
  const bool bDone = PutSysex(lpMainOut, PlayPort(stTracks[nTrack].cPort), &lTick, stData, stFill.lSysexDone);
  if (bHeld) stHold.Take();
  UnlockSysex(stData);
  if (bDone) stFill = FILLSTATE{};
  return bDone;
}

enum class HANDLED { NEXT, RING_FULL };

HANDLED HandleEvent(std::int16_t nTrack, const PENDING& p, bool bSolo, const KEYMAP* lpKeyMaps) {
  const TRACK& t = stTracks[nTrack];
  const EVENT& e = p.stEvent;
  const bool bHeard = t.bPlay && (!bSolo || t.bSolo);
  const bool bBeforeStart = IsNote(e.cStatus) && static_cast<LONG>(p.dwTime) < lPlayStart;
  if (bHeard && !bBeforeStart && e.cStatus == EV_SYSEX) {
    if (!StoreSysexPart(nTrack, p)) return HANDLED::RING_FULL;
  } else if (bHeard && !bBeforeStart && e.cStatus >= 0x80 && e.cStatus < 0xF0) {
    const NOTEDEST d = MapNote(TrackSource(nTrack), e, lpKeyMaps);
    if (!StoreMain(d.cStatus, static_cast<LONG>(p.dwTime), d.cNote, e.cData2, d.cPort)) return HANDLED::RING_FULL;
    if (IsNoteOnOrOff(e.cStatus)) QueueOwedOff(e, d, t.lPassOffset);
  } else if (bHeard && e.cStatus == EV_MCI) {
    OweMciCommand(e, static_cast<LONG>(p.dwTime));
  }
  AdvanceTrack(nTrack);
  return HANDLED::NEXT;
}

void StoreSongEnd() {
  const BYTE abEnd[7] = {MIDI_ENDMARK, static_cast<BYTE>(stSongHdr.lSongLength), static_cast<BYTE>(stSongHdr.lSongLength >> 8),
                         static_cast<BYTE>(stSongHdr.lSongLength >> 16), static_cast<BYTE>(stSongHdr.lSongLength >> 24), 0, 0};
  STOREMIDIOUT(nMainConn, abEnd, 0);
}

LONG QueuedNoteOffs() {
  auto* lpQueue = hNoteOffQueue ? static_cast<NOTEOFFQUEUE*>(GlobalLock(hNoteOffQueue)) : nullptr;
  if (!lpQueue) return 0;
  const LONG lCount = lpQueue->lCount;
  GlobalUnlock(hNoteOffQueue);
  return lCount;
}

// Everything played: pay the owed note-offs in the window and, once the position has reached the
// song's length, mark the end. A full ring ends the fill; the next position message goes on.
void FinishFill(LONG lWindowEnd) {
  if (!FlushNoteOffs(lWindowEnd, TRUE)) return;
  if (QueuedNoteOffs() == 0 && INFOMIDI(II_TICKPOS) >= stSongHdr.lSongLength && !bRecording) StoreSongEnd();
}

// A message left half-written by the last fill goes on first, so nothing lands inside it.
bool FinishPendingSysex() {
  if (stFill.nSysexTrack < 0) return true;
  PENDING p;
  if (!FindPending(stFill.nSysexTrack, p) || p.stEvent.cStatus != EV_SYSEX) {
    stFill = FILLSTATE{};
    return true;
  }
  const std::int16_t nTrack = stFill.nSysexTrack;
  if (!StoreSysexPart(nTrack, p)) return false;
  AdvanceTrack(nTrack);
  return true;
}

void FillPasses(const KEYMAP* lpKeyMaps) {
  const bool bSolo = AnySolo();
  for (;;) {
    const CHOICE c = ChooseEvent();
    // The note-offs due at the event's own tick go first: the manager sends equal stamps in ring
    // order, and a key struck again where its last note ends would otherwise be cut at once.
    if (c.nTrack >= 0 && !FlushNoteOffs(static_cast<LONG>(c.stPending.dwTime + 1), TRUE)) return;
    const LONG lWindowEnd = INFOMIDI(II_TICKPOS) + lFillWindow;
    if (c.bAllDone) {
      FinishFill(lWindowEnd);
      return;
    }
    if (c.stPending.dwTime > static_cast<DWORD>(lWindowEnd)) return;
    if (HandleEvent(c.nTrack, c.stPending, bSolo, lpKeyMaps) == HANDLED::RING_FULL) return;
  }
}

}  // namespace

// ---- Exports of the engine -------------------------------------------------------------------

void ComputeFillWindow() {
  const DWORD dwUnit = IsUsableMeter(1, nMeterUnit, 1) ? static_cast<DWORD>(nMeterUnit) : 4;
  const DWORD dwTempo = static_cast<DWORD>(INFOMIDI(II_TEMPO));
  lFillWindow = static_cast<LONG>(static_cast<DWORD>(nFillSeconds) * ((1920 / dwUnit) * dwTempo / 60));
}

void StartPlayback(LONG lStart) {
  AskMciTrust();
  stOwedMci.clear();
  FreeNoteOffQueue();
  hNoteOffQueue = NewNoteOffQueue();
  if (!hNoteOffQueue) {
    ErrorBox(IDS_NOPLAYMEMORY);
    return;
  }
  EmptyRing(lpMainOut);
  DropWaitingInput(lpMainIn);
  stFill = FILLSTATE{};
  for (std::int16_t i = 0; i < NUM_TRACKS; ++i) {
    TRACK& t = stTracks[i];
    t.lPassOffset = 0;
    t.nLinkPos = 0;
    t.nPatPos = 0;
    t.lElemIndex = 0;
    LockedList stList(t.hEvents);
    if (stList) stList->lPlayIndex = 0;
    const std::int16_t nInUse = stSongHdr.nPlayTracks;  // packed: copied, never bound
    if ((HasEvents(t) || IsPatternOrLink(t)) && t.bPlay) stSongHdr.nPlayTracks = std::max<std::int16_t>(nInUse, i + 1);
  }
  auto* lpConductor = stSongHdr.hConductor ? static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor)) : nullptr;
  const bool bNoTempoRecords = !lpConductor || lpConductor->wUsed == 0;
  if (lpConductor) {
    lpConductor->wRead = 0;
    GlobalUnlock(stSongHdr.hConductor);
  }
  if (lpTempoRing) {
    EmptyRing(lpTempoRing);
    if (bNoTempoRecords) WriteLoneTempoEnd(stSongHdr.lSongLength);
  }
  lPlayStart = lStart;
  if (stSongHdr.bSendSetup) ChaseControllers();
  ComputeFillWindow();
  InitMixerMoves();
  PrimePlayBuffer();
  FillPlayBuffer();
}

void PrimePlayBuffer() {
  if (bFillBusy) return;
  const WAITSCOPE stWait;
  bFillBusy = TRUE;
  FeedTempoMap();
  PruneSeekIndexes();
  TRACKSTATE stState;
  for (std::int16_t i = 0; i < stSongHdr.nPlayTracks; ++i) {
    TRACK& t = stTracks[i];
    // A track not yet filled is sought as well: left where it is, it would send at the first
    // fill every event before the start at once.
    t.bScanned = 1;
    if (HasEvents(t) || IsPatternOrLink(t)) SeekTrack(i, lPlayStart, stState);
  }
  bFillBusy = FALSE;
}

void FillPlayBuffer() {
  if (bFillBusy || !hNoteOffQueue) return;
  bFillBusy = TRUE;
  FeedTempoMap();
  for (int i = 0; i < stSongHdr.nPlayTracks; ++i) stTracks[i].bScanned = 1;
  const KEYMAP* lpKeyMaps = LockKeyMaps();
  stHold.Take();
  if (FinishPendingSysex()) FillPasses(lpKeyMaps);
  stHold.Release();
  UnlockKeyMaps(lpKeyMaps);
  // A fill while stopped (a rewind prepares the start) runs nothing: the clock has not started.
  if (INFOMIDI(II_RUNNING)) RunDueMciCommands(INFOMIDI(II_TICKPOS));
  bFillBusy = FALSE;
}

void QueueNoteOff(BYTE cStatus, BYTE cNote, BYTE cVelocity, LONG lTick, BYTE cPort) {
  if (!hNoteOffQueue) return;
  auto* lpQueue = static_cast<NOTEOFFQUEUE*>(GlobalLock(hNoteOffQueue));
  if (lpQueue && lpQueue->lCount >= lpQueue->lCapacity) {
    const LONG lCapacity = lpQueue->lCapacity;
    GlobalUnlock(hNoteOffQueue);
    lpQueue = GrowNoteOffQueue(lCapacity) ? static_cast<NOTEOFFQUEUE*>(GlobalLock(hNoteOffQueue)) : nullptr;
    if (lpQueue) lpQueue->lCapacity = lCapacity + NOTEOFF_STEP;
  }
  if (!lpQueue) {
    FreeNoteOffQueue();
    STOPMIDICLOCK();
    ErrorBox(IDS_NOTEOFFMEMORY);
    return;
  }
  NOTEOFF* lpEntries = QueueEntries(lpQueue);
  NOTEOFF* lpAt = std::upper_bound(lpEntries, lpEntries + lpQueue->lCount, lTick,
                                   [](LONG l, const NOTEOFF& stEntry) { return l < stEntry.lTick; });
  const LONG lAt = static_cast<LONG>(lpAt - lpEntries);
  std::memmove(lpAt + 1, lpAt, static_cast<std::size_t>(lpQueue->lCount - lAt) * sizeof(NOTEOFF));
  *lpAt = NOTEOFF{cStatus, cNote, cVelocity, cPort, lTick};
  ++lpQueue->lCount;
  if (lpQueue->lCursor >= lAt) ++lpQueue->lCursor;
  GlobalUnlock(hNoteOffQueue);
}

BOOL16 FlushNoteOffs(LONG lLimit, BOOL16 bMain) {
  auto* lpQueue = hNoteOffQueue ? static_cast<NOTEOFFQUEUE*>(GlobalLock(hNoteOffQueue)) : nullptr;
  if (!lpQueue) return 1;
  NOTEOFF* lpEntries = QueueEntries(lpQueue);
  BOOL16 bResult = 1;
  while (lpQueue->lCount > 0 && lpEntries[0].lTick < lLimit) {
    const NOTEOFF& e = lpEntries[0];
    const bool bStored = bMain ? StoreMain(e.cStatus, e.lTick, e.cNote, e.cVelocity, e.cPort)
                               : STOREMIDIOUT(nSecondConn, std::array<BYTE, 3>{e.cStatus, e.cNote, e.cVelocity}.data(), e.cPort) != 0;
    if (!bStored) {
      bResult = 0;
      break;
    }
    --lpQueue->lCount;
    std::memmove(lpEntries, lpEntries + 1, static_cast<std::size_t>(lpQueue->lCount) * sizeof(NOTEOFF));
    if (lpQueue->lCursor > 0) --lpQueue->lCursor;
  }
  GlobalUnlock(hNoteOffQueue);
  return bResult;
}

void StopPlayback() {
  stOwedMci.clear();
  platform::mci::CloseTaskDevices();  // what the song's MCI commands opened ends with the play
  const WAITSCOPE stWait;
  auto* lpQueue = hNoteOffQueue ? static_cast<NOTEOFFQUEUE*>(GlobalLock(hNoteOffQueue)) : nullptr;
  if (lpQueue) {
    const NOTEOFF* lpEntries = QueueEntries(lpQueue);
    for (LONG i = 0; i < lpQueue->lCount; ++i) StoreNow(lpEntries[i].cStatus, lpEntries[i].cNote, lpEntries[i].cVelocity, lpEntries[i].cPort);
    lpQueue->lCount = 0;
    GlobalUnlock(hNoteOffQueue);
  }
  FreeNoteOffQueue();
  stFill = FILLSTATE{};
}

void FeedTempoMap() {
  if (!lpTempoRing || !stSongHdr.hConductor || lpTempoRing->wSize == 0) return;
  auto* lpConductor = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  if (!lpConductor) return;
  const BYTE* lpRecords = reinterpret_cast<const BYTE*>(lpConductor + 1);
  const WORD wSize = lpTempoRing->wSize;
  auto Free = [&] {
    const int nWrite = lpTempoRing->wWrite, nRead = LoadRead(lpTempoRing);
    return nWrite > nRead ? wSize - (nWrite - nRead) : nRead > nWrite ? nRead - nWrite : wSize;
  };
  const WORD wUsed = lpConductor->wUsed, wCapacity = lpConductor->wSize;
  while (lpConductor->wRead + sizeof(CONDEVENT) <= std::min(wUsed, wCapacity) && Free() >= 8) {
    WORD wWrite = lpTempoRing->wWrite;
    for (DWORD i = 0; i < sizeof(CONDEVENT); ++i) PutByte(lpTempoRing, wWrite, lpRecords[lpConductor->wRead + i]);
    lpConductor->wRead = static_cast<WORD>(lpConductor->wRead + sizeof(CONDEVENT));
    PublishWrite(lpTempoRing, wWrite);
  }
  GlobalUnlock(stSongHdr.hConductor);
}

void ChaseControllers() {
  const WAITSCOPE stWait;
  for (int i = 0; i < stSongHdr.nPlayTracks; ++i) {
    const TRACK& t = stTracks[i];
    if (!(t.bPlay || t.bSolo) || t.cChan == CHAN_KEEP) continue;
    const BYTE cControl = static_cast<BYTE>(0xB0 | (t.cChan & 0x0F));
    const BYTE cPort = PlayPort(t.cPort);
    if (t.cProg != VALUE_UNSET) {
      if (t.bRoland) {
        StoreNow(cControl, 0, static_cast<BYTE>(t.nBank & 0x7F), cPort);
      } else {
        StoreNow(cControl, 0, static_cast<BYTE>((t.nBank >> 7) & 0x7F), cPort);
        StoreNow(cControl, 32, static_cast<BYTE>(t.nBank & 0x7F), cPort);
      }
      StoreNow(static_cast<BYTE>(0xC0 | (t.cChan & 0x0F)), t.cProg, 0, cPort);
    }
    if (t.cVolume != VALUE_UNSET) StoreNow(cControl, 7, t.cVolume, cPort);
    if (t.cPan != VALUE_UNSET) StoreNow(cControl, 10, t.cPan, cPort);
    StoreNow(cControl, stSongHdr.cFx1Ctrl, t.cFx1, cPort);
    StoreNow(cControl, stSongHdr.cFx2Ctrl, t.cFx2, cPort);
  }
}

void SilenceMIDI(BOOL16 bAllNotes) {
  const WAITSCOPE stWait;
  const LONG lPorts = INFOMIDI(II_OUTPUTS);
  for (LONG lPort = 0; lPort < lPorts; ++lPort) {
    const BYTE cPort = static_cast<BYTE>(lPort);
    for (BYTE cChan = 0; bAllNotes && cChan < 16; ++cChan)
      for (BYTE cNote = 0; cNote < 128; ++cNote) {
        StoreNow(static_cast<BYTE>(0xA0 | cChan), cNote, 0, cPort);
        StoreNow(static_cast<BYTE>(0x90 | cChan), cNote, 0, cPort);
      }
    for (BYTE cChan = 0; cChan < 16; ++cChan) {
      const BYTE cControl = static_cast<BYTE>(0xB0 | cChan);
      static constexpr BYTE abResets[][2] = {{1, 0}, {2, 0}, {64, 0}, {7, 127}, {10, 64}, {121, 0}, {123, 0}};
      for (const auto& abReset : abResets) StoreNow(cControl, abReset[0], abReset[1], cPort);
      StoreNow(static_cast<BYTE>(0xD0 | cChan), 0, 0, cPort);
      StoreNow(static_cast<BYTE>(0xE0 | cChan), 0, 0x40, cPort);
    }
  }
}

namespace {

bool SongHasMci() {
  for (const TRACK& t : stTracks) {
    LockedList stList(t.hEvents);
    for (LONG i = 0; const EVENT* lpEvent = stList.At(i); ++i)
      if (lpEvent->cStatus == EV_MCI && EventData(*lpEvent)) return true;
  }
  return false;
}

}  // namespace

void AskMciTrust() {
  if (nMciTrust != MCI_UNASKED || !SongHasMci()) return;
  nMciTrust = QuestionBox(IDS_MCIQUESTION) ? MCI_AGREED : MCI_REFUSED;
}

void RunMciEvent(const EVENT& stEvent) {
  if (nMciTrust != MCI_AGREED) return;
  const std::string sCommand = MciCommand(stEvent);
  if (!sCommand.empty()) mciSendString(sCommand.c_str(), nullptr, 0, 0);
}

LONG AuditionRange(LONG lFrom, LONG lTo, std::int16_t nIndex, BOOL16 bTrack) {
  if (bPlaying) return 0;
  if (bTrack ? nIndex < 0 || nIndex >= NUM_TRACKS : nIndex < 0 || nIndex >= NUM_PATTERNS) return 0;
  if (!hNoteOffQueue) hNoteOffQueue = NewNoteOffQueue();
  const WAITSCOPE stWait;
  const PATTERN& stPattern = stPatterns[bTrack ? 0 : nIndex];
  const SOURCE stSource = bTrack ? TrackSource(nIndex) : SOURCE{stPattern.cChan, stPattern.cPort, stPattern.cKeyMap, 0, false};
  FlushNoteOffs(lFrom, FALSE);
  const KEYMAP* lpKeyMaps = LockKeyMaps();
  // Packed fields: copied, never bound.
  const HGLOBAL hEvents = bTrack ? HGLOBAL{stTracks[nIndex].hEvents} : HGLOBAL{stPattern.hEvents};
  LockedList stList(hEvents);
  for (LONG i = 0; const EVENT* lpEvent = stList.At(i); ++i) {
    const EVENT e = *lpEvent;
    if (e.lTime > lTo) break;
    if (e.lTime < lFrom) continue;
    if (e.cStatus == EV_SYSEX) {
      SendSysexNow(e, PlayPort(stSource.cPort));
    } else if (e.cStatus == EV_MCI) {
      RunMciEvent(e);
    } else if (e.cStatus >= 0x80 && e.cStatus < 0xF0) {
      const NOTEDEST d = MapNote(stSource, e, lpKeyMaps);
      if (StoreNow(d.cStatus, d.cNote, e.cData2, d.cPort) && IsNoteOnOrOff(e.cStatus)) QueueOwedOff(e, d, 0);
    }
  }
  UnlockKeyMaps(lpKeyMaps);
  FlushNoteOffs(lTo, FALSE);
  return 0;
}

void EmptyRing(MIDIRING* lpRing) {
  if (!lpRing) return;
  _disable();
  __atomic_store_n(&lpRing->wRead, WORD{0}, __ATOMIC_RELEASE);
  PublishWrite(lpRing, 0);
  _enable();
}

void DropWaitingInput(MIDIRING* lpRing) {
  if (!lpRing) return;
  __atomic_store_n(&lpRing->wRead, __atomic_load_n(&lpRing->wWrite, __ATOMIC_ACQUIRE), __ATOMIC_RELEASE);
}

// ---- For the pattern feeder ------------------------------------------------------------------

BOOL16 RenewNoteOffQueue() {
  FreeNoteOffQueue();
  hNoteOffQueue = NewNoteOffQueue();
  return hNoteOffQueue != 0;
}

void WriteLoneTempoEnd(LONG lTime) {
  if (!lpTempoRing) return;
  WORD wWrite = 0;
  PutByte(lpTempoRing, wWrite, TE_END);
  for (int i = 0; i < 4; ++i) PutByte(lpTempoRing, wWrite, static_cast<BYTE>(lTime >> (8 * i)));
  PublishWrite(lpTempoRing, wWrite);
}

BOOL16 StorePatternEvent(const EVENT& stEvent, LONG lTick, const PATTERN& stPattern, const KEYMAP* lpKeyMaps) {
  const SOURCE stSource{stPattern.cChan, stPattern.cPort, stPattern.cKeyMap, 0, bEchoOn != 0};
  const NOTEDEST d = MapNote(stSource, stEvent, lpKeyMaps);
  if (!StoreMain(d.cStatus, lTick, d.cNote, stEvent.cData2, d.cPort)) return FALSE;
  if (IsNoteOnOrOff(stEvent.cStatus)) QueueOwedOff(stEvent, d, lTick - stEvent.lTime);
  return TRUE;
}

BOOL16 StorePatternSysex(const EVENT& stEvent, BYTE cPort, LONG lTick, LONG& lDone) {
  const SYSEXDATA stData = LockSysex(stEvent);
  const bool bDone = PutSysex(lpMainOut, cPort, &lTick, stData, lDone);
  UnlockSysex(stData);
  return bDone;
}
