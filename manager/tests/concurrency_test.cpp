// The real timer drives the tick on the interrupt thread while the program stores, reads the
// clock and changes tempo and maps: every byte still leaves in order.
#include <linkora.h>

#include <win16/kernel.h>
#include <win16/session.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

using SENTPROC = int (*)(int, int, INT16*, BYTE*);

int SentCount() {
  auto lpfnSent = reinterpret_cast<SENTPROC>(GetProcAddress(GetModuleHandle("ifc_testport"), "TestPortSent"));
  return lpfnSent(0, 0, nullptr, nullptr);
}

std::vector<BYTE> SentBytes() {
  auto lpfnSent = reinterpret_cast<SENTPROC>(GetProcAddress(GetModuleHandle("ifc_testport"), "TestPortSent"));
  const int nCount = lpfnSent(0, 0, nullptr, nullptr);
  std::vector<INT16> anPorts(nCount);
  std::vector<BYTE> abBytes(nCount);
  lpfnSent(0, nCount, anPorts.data(), abBytes.data());
  return abBytes;
}

// A ring of the given capacity in a WORD-aligned block, header zeroed.
class Ring {
 public:
  explicit Ring(WORD wSize) : ab_(wSize + RING_SLACK) { Reset(wSize); }
  MIDIRING* Get() { return reinterpret_cast<MIDIRING*>(ab_.data()); }
  void Reset(WORD wSize) {
    std::memset(Get(), 0, RING_HEADER);
    Get()->wSize = wSize;
  }

 private:
  std::vector<WORD> ab_;
};

// The test driver installed and a tick-stamped connection open, without a start delay.
INT16 OpenTimedConnection(Ring& stIn, Ring& stOut) {
  WritePrivateProfileString("Linkora.Ports", "ifc_testport.dll", "9, 330, 1", "LINKORA.INI");
  const INT16 nId = OPENMIDI(1, 0, OM_TICKS, stIn.Get(), stOut.Get());
  SETFLAGSMIDI(II_STARTDELAY, 0);
  return nId;
}

TEST(ManagerConcurrency, TheTimerDrainsWhatTheProgramStores) {
  platform::ScopedTask stTask;
  Ring stIn(2048), stOut(2048);
  const INT16 nId = OpenTimedConnection(stIn, stOut);
  ASSERT_EQ(nId, 32);
  SETMIDIBPM(960);  // 8 notes a beat go by quickly
  constexpr int NOTES = 400;
  int nStored = 0;
  auto Fill = [&] {
    while (nStored < NOTES) {
      const DWORD dwTime = static_cast<DWORD>(nStored) * 30;
      const BYTE abNote[7] = {0x90, BYTE(dwTime), BYTE(dwTime >> 8), BYTE(dwTime >> 16), 0, BYTE(nStored % 100), 1};
      if (!STOREMIDIOUT(nId, abNote, 0)) return;
      ++nStored;
    }
    const BYTE cEnd = MIDI_ENDMARK;
    if (nStored == NOTES) nStored += STOREMIDIOUT(nId, &cEnd, 0);
  };
  Fill();
  ASSERT_EQ(STARTMIDICLOCK(1), 1);
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  LONG lLastTick = 0;
  while (INFOMIDI(II_RUNNING) && std::chrono::steady_clock::now() < tEnd) {
    Fill();
    const LONG lTick = INFOMIDI(II_TICKPOS);
    EXPECT_GE(lTick, lLastTick);
    lLastTick = lTick;
    SETKEYMAP(0, 1, 2);  // a channel the song does not use
    SETMIDIBPM(static_cast<INT16>(900 + lTick % 120));
    CLOCKACKMIDI(nId);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(INFOMIDI(II_RUNNING), 0);
  EXPECT_GE(SentCount(), NOTES * 3);
  const auto abSent = SentBytes();
  for (int i = 0; i < NOTES; ++i) {
    ASSERT_EQ(abSent[3 * i], 0x90) << i;
    ASSERT_EQ(abSent[3 * i + 1], i % 100) << i;
  }
  CLOSEMIDI(nId);
  EXPECT_EQ(INFOMIDI(II_OUTPUTS), 0);
}

// A program opens and closes a connection over and over while a driver thread delivers notes
// and the timer runs the clock: the connection table stays whole for every reader.
TEST(ManagerConcurrency, ConnectionsOpenAndCloseWhileInputArrivesAndTheClockRuns) {
  platform::ScopedTask stTask;
  Ring stIn(2048), stOut(2048), stSecondIn(256);
  const INT16 nId = OpenTimedConnection(stIn, stOut);
  ASSERT_EQ(nId, 32);
  ASSERT_EQ(STARTMIDICLOCK(1), 1);
  using RECEIVEPROC = void (*)(BYTE, INT16);
  auto lpfnReceive = reinterpret_cast<RECEIVEPROC>(GetProcAddress(GetModuleHandle("ifc_testport"), "TestPortReceive"));
  std::atomic<bool> bPlaying = true;
  std::thread stDriver([&] {
    for (int i = 0; bPlaying; ++i) {
      for (BYTE cByte : {BYTE{0x90}, static_cast<BYTE>(i % 128), BYTE{64}}) lpfnReceive(cByte, 0);
      std::this_thread::yield();
    }
  });
  for (int i = 0; i < 400; ++i) {
    stSecondIn.Reset(256);
    const INT16 nSecond = OPENMIDI(1, 0, OM_IMMEDIATE, stSecondIn.Get(), nullptr);
    ASSERT_EQ(nSecond, 33);
    std::this_thread::sleep_for(std::chrono::microseconds(500));
    CLOSEMIDI(nSecond);
    BYTE abEvent[16];
    while (GETMIDIMESSAGEIN(nId, abEvent, sizeof abEvent)) {
    }
  }
  bPlaying = false;
  stDriver.join();
  EXPECT_GT(INFOMIDI(II_TICKPOS), 0);
  STOPMIDICLOCK();
  CLOSEMIDI(nId);
}

}  // namespace
