// A manager without windows or hardware: recorded messages, boxes, port writes and a fake
// driver whose bytes are kept per port.
#pragma once

#include "manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

struct POSTED {
  HWND hWnd;
  UINT wMsg;
  WPARAM wParam;
  LONG lParam;
  bool operator==(const POSTED&) const = default;
};

struct SENTBYTE {
  INT16 nPort;
  BYTE cByte;
  bool operator==(const SENTBYTE&) const = default;
};

struct PORTWRITE {
  WORD wPort;
  WORD cValue;
  bool operator==(const PORTWRITE&) const = default;
};

struct TESTWORLD {
  std::vector<POSTED> stPosted;
  std::vector<POSTED> stSent;
  std::vector<SENTBYTE> stBytes;
  std::vector<PORTWRITE> stPortWrites;
  std::vector<std::string> stBoxes;
  int nAcceptFirst = 0;   // the fake driver takes this many bytes,
  int nRefuseNext = 0;    // then refuses this many
  LRESULT lSendAnswer = 1;
  int nBoxAnswer = BOX_OK;
  BYTE cGate = 0;         // port 61h
};
extern TESTWORLD stWorld;

// A ring in memory of its own: capacity + 15 bytes, header zeroed.
class TestRing {
 public:
  explicit TestRing(WORD wSize) : ab_(wSize + RING_SLACK + 8) {
    lpRing_ = reinterpret_cast<MIDIRING*>(Aligned());
    lpRing_->wSize = wSize;
  }
  MIDIRING* operator->() { return lpRing_; }
  MIDIRING* Get() { return lpRing_; }
  BYTE* Data() { return RingData(lpRing_); }
  std::vector<BYTE> Bytes(WORD wFrom, WORD wTo) {
    std::vector<BYTE> stOut;
    for (WORD w = wFrom; w != wTo; w = static_cast<WORD>((w + 1) % lpRing_->wSize)) stOut.push_back(Data()[w]);
    return stOut;
  }
  std::vector<BYTE> Written() { return Bytes(lpRing_->wRead, lpRing_->wWrite); }

 private:
  BYTE* Aligned() {
    auto p = reinterpret_cast<std::uintptr_t>(ab_.data());
    return reinterpret_cast<BYTE*>((p + 7) & ~std::uintptr_t{7});
  }
  std::vector<BYTE> ab_;
  MIDIRING* lpRing_;
};

class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // A driver with this many outputs (and inputs), installed as record 0.
  void InstallFakeDriver(INT16 nPorts);
  // The same, with fresh input states and no thru targets.
  void InstallFakeInputs(INT16 nPorts);
  INT16 Open(INT16 nMode, TestRing* lpIn, TestRing* lpOut, HWND hWnd = 0x100);
  std::vector<BYTE> BytesOn(INT16 nPort) const;
  std::vector<BYTE> AllBytes() const;
  std::vector<POSTED> PostedOf(UINT wMsg) const;
  void Tick(int nTimes = 1) {
    for (int i = 0; i < nTimes; ++i) TickRoutine();
  }
  void RunClockFromZero();  // running, no count-in, at position 0
};

std::vector<BYTE> Note(BYTE cStatus, DWORD dwTime, BYTE cNote, BYTE cVelocity);
