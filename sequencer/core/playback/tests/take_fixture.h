// What the tests of recording and pattern play share: the program's two connections to the real
// interface manager over the test port driver, with the test as the clock (the manager's timer
// removed); input rings written as the manager writes them; and the main output ring read back.
#pragma once

#include "patterns.h"
#include "playback.h"
#include "record.h"
#include "test_events.h"
#include "test_ring.h"
#include "test_services.h"

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace take_test {

using Bytes = std::vector<BYTE>;

// A message of a list as the tests compare it.
struct NOTE {
  BYTE cStatus;
  LONG lTime;
  BYTE cData1;
  LONG lOffTime;
  bool operator==(const NOTE&) const = default;
};

// A data block's capacity and length fields and its size.
struct BLOCK {
  LONG lCapacity;
  LONG lLength;
  DWORD dwSize;
};
inline BLOCK BlockOf(const EVENT& e) {
  BLOCK b{0, 0, GlobalSize(EventData(e))};
  if (auto* lpBlock = static_cast<const BYTE*>(GlobalLock(EventData(e)))) {
    std::memcpy(&b.lCapacity, lpBlock, 4);
    std::memcpy(&b.lLength, lpBlock + 4, 4);
    GlobalUnlock(EventData(e));
  }
  return b;
}

class TakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
    WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 1", "LINKORA.INI");
    StartEmptySong();
    lpMainIn = mainIn_.Get();
    lpMainOut = mainOut_.Get();
    lpSecondIn = secondIn_.Get();
    lpSecondOut = secondOut_.Get();
    lpTempoRing = tempo_.Get();
    nMainConn = OPENMIDI(1, 0, OM_TICKS, lpMainIn, lpMainOut);
    nSecondConn = OPENMIDI(1, 0, OM_IMMEDIATE, lpSecondIn, lpSecondOut);
    ASSERT_GE(nMainConn, 32);
    ASSERT_GE(nSecondConn, 32);
    MIDIREMOVETIMER();  // the test is the timer
    SETMIDIBPM(120);
    SETFLAGSMIDI(II_METRONOME, 0);
    SETFLAGSMIDI(II_CTRLRESET, 0);
    bEchoOn = 0;
    bRecording = 1;
  }
  void TearDown() override {
    EndTrackRecord(0);
    EndPatternRecord(0);
    bRecording = 0;
    STOPMIDICLOCK();
    StopPlayback();
    CLOSEMIDI(nSecondConn);
    CLOSEMIDI(nMainConn);
    FreeSong();
  }

  // A message written into an input ring as the manager writes it: status, port, [tick], data.
  static void Deliver(MIDIRING* lpRing, const Bytes& abMessage, LONG lTime, BYTE cPort = 0) {
    Bytes abEntry{abMessage[0], cPort};
    if (lpRing == lpMainIn)
      for (int i = 0; i < 4; ++i) abEntry.push_back(static_cast<BYTE>(lTime >> (8 * i)));
    abEntry.insert(abEntry.end(), abMessage.begin() + 1, abMessage.end());
    Put(lpRing, abEntry);
  }
  // A system-exclusive message: its F0 event, the data as bare bytes, its F7 event.
  static void DeliverSysex(MIDIRING* lpRing, const Bytes& abData, LONG lTime, bool bEnded = true) {
    Deliver(lpRing, {0xF0}, lTime);
    Put(lpRing, abData);
    if (bEnded) Deliver(lpRing, {0xF7}, lTime);
  }
  static void Put(MIDIRING* lpRing, const Bytes& abBytes) {
    WORD wWrite = lpRing->wWrite;
    for (BYTE c : abBytes) {
      RingData(lpRing)[wWrite] = c;
      wWrite = static_cast<WORD>((wWrite + 1) % lpRing->wSize);
    }
    __atomic_store_n(&lpRing->wWrite, wWrite, __ATOMIC_RELEASE);
  }

  static void FillTrack(std::int16_t nTrack, const std::vector<EVENT>& stEvents) {
    EVENTLIST* lpList = GetTrackEvents(nTrack);
    for (const EVENT& e : stEvents) lpList = InsertTrackEvent(e, nTrack, lpList);
    GlobalUnlock(stTracks[nTrack].hEvents);
  }
  static void FillPattern(std::int16_t nPattern, const std::vector<EVENT>& stEvents, LONG lLength) {
    stPatterns[nPattern].lLength = lLength;
    EVENTLIST* lpList = GetPatternEvents(nPattern);
    for (const EVENT& e : stEvents) lpList = InsertPatternEvent(e, nPattern, lpList);
    GlobalUnlock(stPatterns[nPattern].hEvents);
  }
  // The events of a list, the end event left out.
  static std::vector<EVENT> Events(HGLOBAL hList) {
    std::vector<EVENT> stEvents;
    auto* lpList = hList ? static_cast<EVENTLIST*>(GlobalLock(hList)) : nullptr;
    if (!lpList) return stEvents;
    for (LONG i = 0; i < lpList->lCount; ++i)
      if (ListEvents(lpList)[i].cStatus != EV_END) stEvents.push_back(ListEvents(lpList)[i]);
    GlobalUnlock(hList);
    return stEvents;
  }
  static std::vector<NOTE> Notes(HGLOBAL hList) {
    std::vector<NOTE> stNotes;
    for (const EVENT& e : Events(hList)) stNotes.push_back({e.cStatus, e.lTime, e.cData1, e.lOffTime});
    return stNotes;
  }

  // Takes the messages in the main output ring from its read index on into out_, each as status,
  // 4 tick bytes and its data (the bytes of a system-exclusive message join its F0 record, also
  // when they are taken out later), and empties the ring as the manager's sending would; out_.
  const std::vector<Bytes>& TakeOut() {
    MIDIRING* lpRing = lpMainOut;
    WORD w = lpRing->wRead;
    const auto Next = [&] {
      const BYTE c = RingData(lpRing)[w];
      w = static_cast<WORD>((w + 1) % lpRing->wSize);
      return c;
    };
    while (w != lpRing->wWrite) {
      const BYTE c = Next();
      if (!(c & 0x80)) {
        if (!out_.empty()) out_.back().push_back(c);
        continue;
      }
      Bytes abMessage{c};
      Next();  // the port
      for (int i = 0; i < 4; ++i) abMessage.push_back(Next());
      const int nData = c >= 0xF0 ? 0 : (c & 0xE0) == 0xC0 ? 1 : 2;
      for (int i = 0; i < nData; ++i) abMessage.push_back(Next());
      out_.push_back(abMessage);
    }
    lpRing->wRead = w;
    return out_;
  }
  // A channel message as TakeOut gives it.
  static Bytes Out(BYTE cStatus, LONG lTick, BYTE cData1, BYTE cData2) {
    return {cStatus, static_cast<BYTE>(lTick), static_cast<BYTE>(lTick >> 8), static_cast<BYTE>(lTick >> 16),
            static_cast<BYTE>(lTick >> 24), cData1, cData2};
  }

  std::vector<Bytes> out_;
  TestRing mainIn_{8192}, mainOut_{4096}, secondIn_{255}, secondOut_{2048}, tempo_{1024};
};

}  // namespace take_test
