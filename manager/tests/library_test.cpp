// The library as programs use it: settings, the port driver loaded by name, connections, and a
// song's worth of notes leaving the driver on time.
#include <linkora.h>

#include <win16/hardware.h>
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

using SENTPROC = int (*)(int, int, INT16*, BYTE*);
using INSTALLPROC = INT16 (*)(INT16*, WORD*, INT16*);
using CLEARPROC = void (*)();
using RECEIVEPROC = void (*)(BYTE, INT16);

class Ring {
 public:
  // The vector zeroes its words, so both ring indices start at 0. Sizing it in words gives more
  // room than the capacity in bytes needs.
  explicit Ring(WORD wSize) : ab_(wSize + RING_SLACK) { Get()->wSize = wSize; }
  MIDIRING* Get() { return reinterpret_cast<MIDIRING*>(ab_.data()); }

 private:
  std::vector<WORD> ab_;  // WORD-aligned
};

struct SENT {
  INT16 nPort;
  BYTE cByte;
};

class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override { UsePorts("ifc_testport.dll", "9, 330, 1"); }
  // Closing what a test left open undoes the set-up, so the next test loads its driver afresh,
  // even after a failed assertion. The set-up window is unregistered as well because it would keep
  // the driver loaded.
  void TearDown() override {
    for (INT16 nId : stOpen_) CLOSEMIDI(nId);
    SETSETUPMIDI(0);
  }
  static void UsePorts(const char* lpKey, const char* lpValue) {
    // The section is emptied first because only its first key counts; an older key would win over
    // the new one.
    WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
    WritePrivateProfileString("Linkora.Ports", lpKey, lpValue, "LINKORA.INI");
  }
  INT16 Open(INT16 nMode) {
    // The manager keeps pointers to the rings, so each is allocated on its own and does not move
    // when the vector grows. The output ring goes in first, the input ring second.
    stRings_.push_back(std::make_unique<Ring>(4096));
    MIDIRING* lpOut = stRings_.back()->Get();
    stRings_.push_back(std::make_unique<Ring>(4096));
    const INT16 nId = OPENMIDI(1, 0, nMode, stRings_.back()->Get(), lpOut);
    // A refused open returns 0 and must not be closed later.
    if (nId) stOpen_.push_back(nId);
    return nId;
  }
  void Close(INT16 nId) {
    CLOSEMIDI(nId);
    stOpen_.erase(std::remove(stOpen_.begin(), stOpen_.end(), nId), stOpen_.end());
  }
  MIDIRING* OutRing(INT16 nId) {
    const auto nIndex = std::find(stOpen_.begin(), stOpen_.end(), nId) - stOpen_.begin();
    return stRings_[2 * nIndex]->Get();
  }
  template <class PROC>
  static PROC TestPortEntry(const char* lpName) {
    return reinterpret_cast<PROC>(GetProcAddress(GetModuleHandle("ifc_testport"), lpName));
  }
  static std::vector<SENT> Sent() {
    auto lpfnSent = TestPortEntry<SENTPROC>("TestPortSent");
    // The first call, with a count of 0, only asks how many bytes were sent; the second fetches
    // ports and bytes into buffers of that size.
    const int nCount = lpfnSent(0, 0, nullptr, nullptr);
    std::vector<INT16> anPorts(nCount);
    std::vector<BYTE> abBytes(nCount);
    lpfnSent(0, nCount, anPorts.data(), abBytes.data());
    std::vector<SENT> stSent;
    for (int i = 0; i < nCount; ++i) stSent.push_back({anPorts[i], abBytes[i]});
    return stSent;
  }
  std::vector<std::unique_ptr<Ring>> stRings_;
  std::vector<INT16> stOpen_;
};

TEST_F(LibraryTest, TheFirstOpenLoadsTheDriverNamedInTheSettings) {
  ASSERT_EQ(Open(OM_IMMEDIATE), 32);
  INT16 nIrq, nExtra;
  WORD wPort;
  // Reads back the parameters the driver received: the port is parsed as hex, the other two as
  // decimal.
  ASSERT_GE(TestPortEntry<INSTALLPROC>("TestPortInstall")(&nIrq, &wPort, &nExtra), 1);
  EXPECT_EQ(nIrq, 9);
  EXPECT_EQ(wPort, 0x330);
  EXPECT_EQ(nExtra, 1);
  EXPECT_EQ(INFOMIDI(II_INPUTS), 1);
  EXPECT_EQ(INFOMIDI(II_OUTPUTS), 1);
  char szName[16] = "unchanged";
  EXPECT_EQ(GETMIDIPORTNAME(szName, 0, 0), 0);
  EXPECT_STREQ(szName, "TESTPORT");
  std::strcpy(szName, "unchanged");
  // The driver has one port, so index 1 is refused and the caller's buffer stays as it was.
  EXPECT_EQ(GETMIDIPORTNAME(szName, 1, 0), -1);
  EXPECT_STREQ(szName, "unchanged");
  EXPECT_EQ(INFOMIDI(II_COUNTINLEN), -1);
  EXPECT_EQ(INFOMIDI(II_VERSION), 2);
  EXPECT_EQ(INFOMIDI(50), 0);
}

// Without "Multimedia" in the timer section the manager takes over IRQ0 while it is set up.
TEST_F(LibraryTest, ExternalMidiClockArrivingThroughTheDriverMovesTheTicks) {
  ASSERT_EQ(Open(OM_TICKS), 32);
  SETFLAGSMIDI(II_SYNCMODE, 1);
  ASSERT_EQ(INFOMIDI(II_SYNCMODE), 1);
  auto lpfnReceive = TestPortEntry<RECEIVEPROC>("TestPortReceive");
  auto Receive = [lpfnReceive](BYTE cByte) {
    _disable();  // as the driver's interrupt would: never beside the tick
    lpfnReceive(cByte, 0);
    _enable();
  };
  // A beat is 480 ticks and 24 MIDI clocks, so a clock is worth 20 ticks. The first 0xF8 after the
  // start marks position 0 and the other two move it to 40.
  for (BYTE cByte : {0xFA, 0xF8, 0xF8, 0xF8}) Receive(cByte);
  EXPECT_EQ(INFOMIDI(II_RUNNING), 1);
  EXPECT_EQ(INFOMIDI(II_TICKPOS), 40);
  Receive(0xFC);
  EXPECT_EQ(INFOMIDI(II_RUNNING), 0);
  // TearDown does not reset the sync mode, so the test does it here.
  SETFLAGSMIDI(II_SYNCMODE, 0);
}

// A program's own critical section stays closed across the manager's guarded calls.
TEST_F(LibraryTest, AGuardedCallKeepsTheCallersInterruptsDisabled) {
  ASSERT_NE(Open(OM_IMMEDIATE), 0);
  _disable();
  INFOMIDI(II_VERSION);
  SETKEYMAP(0, 0, 1);
  // The state is read before _enable and checked after it, so a failure is not reported with
  // interrupts still disabled. A guard that simply enabled interrupts on leaving would fail here.
  const bool bStillDisabled = platform::hw::InterruptsDisabledHere();
  _enable();
  EXPECT_TRUE(bStillDisabled);
}

TEST_F(LibraryTest, TheSystemTimerIsTheDefault) {
  // Vector 8 is the PC's timer interrupt. It must differ while the connection is open and be back
  // in place after the close.
  const INTERRUPTPROC lpfnBefore = _dos_getvect(8);
  const INT16 nId = Open(OM_TICKS);
  EXPECT_NE(_dos_getvect(8), lpfnBefore);
  Close(nId);
  EXPECT_EQ(_dos_getvect(8), lpfnBefore);
}

TEST_F(LibraryTest, PortsValuesAreParsedDecimalHexDecimal) {
  struct CASE {
    const char* lpValue;
    INT16 nIrq;
    WORD wPort;
    INT16 nExtra;
  } astCases[] = {{"9, 3e0", 9, 0x3E0, 0}, {"5", 5, 0, 0}, {"  -3,330h,12", -3, 0x330, 12}, {"7, 0x330, 4", 7, 0, 4}};
  for (const CASE& stCase : astCases) {
    // The settings are read during set-up, so each case writes them before opening and closes at
    // the end to make the next open set up again. In "7, 0x330, 4" the port stops at the x with 0,
    // yet the third field is still found behind its comma.
    UsePorts("ifc_testport.dll", stCase.lpValue);
    const INT16 nId = Open(OM_IMMEDIATE);
    ASSERT_NE(nId, 0);
    INT16 nIrq, nExtra;
    WORD wPort;
    TestPortEntry<INSTALLPROC>("TestPortInstall")(&nIrq, &wPort, &nExtra);
    EXPECT_EQ(nIrq, stCase.nIrq) << stCase.lpValue;
    EXPECT_EQ(wPort, stCase.wPort) << stCase.lpValue;
    EXPECT_EQ(nExtra, stCase.nExtra) << stCase.lpValue;
    Close(nId);
  }
}

TEST_F(LibraryTest, OnlyTheFirstKeyOfThePortsSectionIsUsed) {
  // SetUp has already written the key of the working driver, so this one comes second; using it
  // would leave no output.
  WritePrivateProfileString("Linkora.Ports", "ifc_missing.dll", "1, 2, 3", "LINKORA.INI");
  ASSERT_NE(Open(OM_IMMEDIATE), 0);
  EXPECT_EQ(INFOMIDI(II_OUTPUTS), 1);
}

TEST_F(LibraryTest, TheSeventeenthConnectionIsRefusedAndTheLowestFreeSlotReused) {
  for (INT16 i = 0; i < 16; ++i) ASSERT_EQ(Open(i % 2 ? OM_TICKS : OM_IMMEDIATE), 32 + i);
  EXPECT_EQ(INFOMIDI(II_OPENAPPS), 16);
  EXPECT_EQ(Open(OM_TICKS), 0);
  // The higher slot is freed first, so getting 35 next shows that the lowest free slot wins and
  // not the one freed earliest.
  Close(40);
  Close(35);
  EXPECT_EQ(Open(OM_TICKS), 35);
  EXPECT_EQ(Open(OM_TICKS), 40);
}

TEST_F(LibraryTest, ASetupWindowKeepsTheDriverUntilItUnregisters) {
  const INT16 nId = Open(OM_IMMEDIATE);
  SETSETUPMIDI(0x321);
  Close(nId);
  // No connection is left, but the registered window still holds the driver; unregistering it
  // releases the output.
  EXPECT_EQ(INFOMIDI(II_OUTPUTS), 1);
  SETSETUPMIDI(0);
  EXPECT_EQ(INFOMIDI(II_OUTPUTS), 0);
}

// A song of 1,000 notes over 4 bars at 120 bpm, tick-stamped; the test drives the clock
// itself. Every byte leaves the driver in order, in the first tick whose position reached its
// time stamp.
TEST_F(LibraryTest, AThousandNotesLeaveInOrderAndOnTime) {
  const INT16 nId = Open(OM_TICKS);
  ASSERT_NE(nId, 0);
  MIDIREMOVETIMER();  // the test is the timer
  SETMIDIBPM(120);
  SETMIDIBEATS(4);
  // Empties the driver's log so that its first byte is the first byte of the song.
  TestPortEntry<CLEARPROC>("TestPortClear")();

  struct EVENT {
    DWORD dwTime;
    BYTE abBytes[3];
    INT16 nPort;
  };
  std::vector<EVENT> stEvents;
  for (DWORD i = 0; i < 1000; ++i) {
    // The whole-number division gives 0, 7, 15, 23 and so on. Notes are at least 7 ticks apart, so
    // a release 4 ticks after its note comes before the next note and the list stays in time
    // order.
    const DWORD dwOn = i * 4 * 1920 / 1000;
    const BYTE cNote = static_cast<BYTE>(36 + i % 48);
    stEvents.push_back({dwOn, {0x90, cNote, 100}, 0});
    stEvents.push_back({dwOn + 4, {0x90, cNote, 0}, 0});
  }
  size_t nStored = 0;
  auto FillRing = [&] {
    while (nStored < stEvents.size()) {
      const EVENT& stEvent = stEvents[nStored];
      // The largest stamp is 7676, which fits in two bytes; the upper two are therefore 0.
      const BYTE abMsg[7] = {stEvent.abBytes[0], static_cast<BYTE>(stEvent.dwTime), static_cast<BYTE>(stEvent.dwTime >> 8),
                             0, 0, stEvent.abBytes[1], stEvent.abBytes[2]};
      // The 2,000 events do not fit into the ring at once. A full ring returns 0 and nStored stays
      // put, so the next call resumes with the same event.
      if (STOREMIDIOUT(nId, abMsg, stEvent.nPort) == 0) return;
      ++nStored;
    }
    const BYTE cEnd = MIDI_ENDMARK;
    // A stored end mark lifts nStored beyond the list, so it is not stored twice; a refused one is
    // tried again at the next call.
    if (nStored == stEvents.size()) nStored += STOREMIDIOUT(nId, &cEnd, 0);
  };
  // Filled before the start so that the first tick already finds events.
  FillRing();
  ASSERT_EQ(STARTMIDICLOCK(1), 1);

  size_t nSentEvents = 0;
  LONG lBefore = -1;  // the first tick may send what is stamped 0
  int nTicks = 0;
  // The limit of 5,000 ticks ends the loop if the clock fails to stop.
  while (INFOMIDI(II_RUNNING) && nTicks++ < 5000) {
    MYTICKCALLBACK();
    const LONG lNow = INFOMIDI(II_TICKPOS);
    // Capped at the song's 6,000 bytes, so that later output cannot lead to an index beyond
    // stEvents.
    const size_t nBytes = std::min(Sent().size(), stEvents.size() * 3);
    // Only events with all three bytes sent are judged; a partly sent one waits for the next tick.
    for (; nSentEvents * 3 + 3 <= nBytes; ++nSentEvents) {
      const DWORD dwTime = stEvents[nSentEvents].dwTime;
      // On time means lBefore < stamp <= lNow. If a tick moves the position from 6 to 12, it must
      // send the note stamped 7 and the release stamped 11, but not the note stamped 15.
      ASSERT_LE(static_cast<LONG>(dwTime), lNow) << "event " << nSentEvents << " early";
      ASSERT_GT(static_cast<LONG>(dwTime), lBefore) << "event " << nSentEvents << " late";
    }
    lBefore = lNow;
    // Refilling after each tick uses the room it made, before the ring can run dry.
    FillRing();
  }
  ASSERT_EQ(nSentEvents, stEvents.size());
  EXPECT_EQ(INFOMIDI(II_RUNNING), 0);  // the end mark stopped the clock
  const auto stSent = Sent();
  // The log is compared in the order of storing, three bytes an event, which also catches swapped
  // or repeated bytes.
  for (size_t i = 0; i < stEvents.size(); ++i)
    for (int b = 0; b < 3; ++b) {
      ASSERT_EQ(stSent[3 * i + b].cByte, stEvents[i].abBytes[b]) << i;
      ASSERT_EQ(stSent[3 * i + b].nPort, stEvents[i].nPort) << i;
    }
}

}  // namespace
