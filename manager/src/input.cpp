// Input assembly: the drivers' bytes become messages, filtered, rechannelled, echoed to thru and
// delivered into the input rings of the listening connections.
#include "manager.h"
#include "ring.h"

namespace {

enum : WORD { IN_IGNORE = 0, IN_MESSAGE = 1, IN_SYSEX = 2, IN_SYNC = 4 };

constexpr INT16 ERR_EXTRA_DATA = 1;
constexpr INT16 ERR_EXTRA_SYNC_DATA = 2;
constexpr INT16 ERR_PENDING_DATA = 3;
constexpr WORD MASK_SYSEX = 0x80;
constexpr int IN_DATA_BYTES = 10;

WORD TypeMaskBit(BYTE cStatus) {
  switch (cStatus & 0xF0) {
    case 0x80:
    case 0x90: return 0x01;
    case 0xE0: return 0x02;
    case 0xB0: return 0x04;
    case 0xC0: return 0x08;
    default: return 0x10;  // 0xAn and 0xDn
  }
}

void Stamp(INPUTSTATE& stIn) {
  const bool bLive = bRunning && !bCountingIn;
  stIn.dwTickStamp = bLive ? dwTickPos : dwStartTicks;
  stIn.dwMsecStamp = bLive ? dwMsecPos : dwStartMsec;
}

constexpr INT16 ERR_INPUT_OVERRUN = 1;   // counted as the setup panel's "Input Overruns"
constexpr INT16 ERR_OUTPUT_OVERRUN = 2;  // and "Output Overruns"

// Writes an event only when it fits, so that a full ring loses the new event, not stored ones.
// A ring whose indices a program left beyond its capacity takes nothing.
class RingWriter {
 public:
  explicit RingWriter(MIDIRING* lpRing)
      : lpRing_(lpRing), wStart_(LoadIndex(lpRing->wWrite)), wRead_(LoadIndex(lpRing->wRead)), wWrite_(wStart_),
        nFree_(IndicesValid() ? RingFreeRoom(lpRing, wStart_, wRead_) : 0) {}
  bool Fits(int nBytes) const { return nBytes + 1 <= nFree_; }
  bool WasEmpty() const { return wStart_ == wRead_; }
  void Put(BYTE c) {
    RingData(lpRing_)[wWrite_] = c;
    wWrite_ = NextIndex(lpRing_, wWrite_);
  }
  void PutStamp(DWORD dw) {
    for (int i = 0; i < 4; ++i) Put(static_cast<BYTE>(dw >> (8 * i)));
  }
  void Publish() { PublishIndex(lpRing_->wWrite, wWrite_); }

 private:
  bool IndicesValid() const { return wStart_ < lpRing_->wSize && wRead_ < lpRing_->wSize; }
  MIDIRING* lpRing_;
  WORD wStart_;
  WORD wRead_;
  WORD wWrite_;
  int nFree_;
};

void EchoToThru(INT16 nPort, BYTE cStatus, const INPUTSTATE& stIn) {
  const signed char cTarget = abThruTarget[nPort];
  if (!bThru || stIn.wState == IN_SYSEX || cTarget < 0) return;
  WriteThruEvent(cStatus, cTarget, stIn.abData, stIn.nExpected > 0 ? stIn.nExpected : 0);
}

bool Hears(const APPSLOT& stApp, INT16 nPort, BYTE cStatus) {
  if (!stApp.lpInRing || stApp.lpInRing->wSize == 0 || !stApp.bListen[nPort]) return false;
  return stApp.bMode != OM_SYSEXONLY || cStatus == 0xF0 || cStatus == 0xF7;
}

enum class WRITTEN { LOST, STORED, POSTED };

WRITTEN WriteInEvent(APPSLOT& stApp, INT16 nPort, BYTE cStatus, const INPUTSTATE& stIn, int nData) {
  const bool bTimed = IsTimedMode(stApp.bMode);
  RingWriter stRing(stApp.lpInRing);
  if (!stRing.Fits(2 + (bTimed ? 4 : 0) + nData)) {
    PostStatusError(ERR_INPUT_OVERRUN);
    return WRITTEN::LOST;
  }
  const bool bWasEmpty = stRing.WasEmpty();
  stRing.Put(cStatus);
  stRing.Put(static_cast<BYTE>(nPort));
  if (bTimed) stRing.PutStamp(stApp.bMode == OM_TICKS ? stIn.dwTickStamp : stIn.dwMsecStamp);
  for (int i = 0; i < nData; ++i) stRing.Put(stIn.abData[i]);
  stRing.Publish();  // before the message, so that the program finds the event
  if ((!bWasEmpty && !stIn.bForcePost) || !stApp.hWnd) return WRITTEN::STORED;
  stHost.lpfnPostMessage(stApp.hWnd, IM_INPUT, stApp.nAppId, 0);
  return WRITTEN::POSTED;
}

void DeliverInMessage(INT16 nPort) {
  INPUTSTATE& stIn = stInputs[nPort];
  const BYTE cStatus = (stIn.bInChannel != NO_MAP && stIn.bStatus < 0xF0)
                           ? static_cast<BYTE>((stIn.bStatus & 0xF0) + stIn.bInChannel)
                           : stIn.bStatus;
  EchoToThru(nPort, cStatus, stIn);
  const int nData = stIn.nCollected > 0 ? stIn.nCollected : 0;
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot) || !Hears(stApps[nSlot], nPort, cStatus)) continue;
    const WRITTEN eWritten = WriteInEvent(stApps[nSlot], nPort, cStatus, stIn, nData);
    if (eWritten == WRITTEN::POSTED) stIn.bForcePost = 0;
    // The data of a system exclusive whose start was lost would stick to the event before.
    if (eWritten == WRITTEN::LOST && stIn.wState == IN_SYSEX) stIn.wSysexLost |= static_cast<WORD>(1u << nSlot);
  }
  stIn.nCollected = -1;
}

// Once a ring lost a byte of a system exclusive message, it takes no more of it: what it holds
// is the message's start, never a message with a hole.
void DeliverSysexByte(INT16 nPort, BYTE cByte) {
  INPUTSTATE& stIn = stInputs[nPort];
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    const WORD wSlotBit = static_cast<WORD>(1u << nSlot);
    if (!IsSlotOpen(nSlot) || !Hears(stApps[nSlot], nPort, 0xF0) || (stIn.wSysexLost & wSlotBit)) continue;
    RingWriter stRing(stApps[nSlot].lpInRing);
    if (!stRing.Fits(1)) {
      stIn.wSysexLost |= wSlotBit;
      PostStatusError(ERR_INPUT_OVERRUN);
      continue;
    }
    stRing.Put(cByte);
    stRing.Publish();
  }
  stIn.nCollected = 0;
}

void StartSystemMessage(INT16 nPort, BYTE cStatus) {
  INPUTSTATE& stIn = stInputs[nPort];
  const bool bSysexPasses = (stIn.wTypeMask & MASK_SYSEX) != 0;
  const bool bFromSync = nPort == nSyncPort;
  if ((cStatus == 0xF0 || cStatus == 0xF7) && bSysexPasses) {
    stIn.bForcePost = 1;
    stIn.wState = IN_SYSEX;
    stIn.nExpected = 0;
    DeliverInMessage(nPort);
    if (cStatus == 0xF7) {
      stIn.wState = IN_IGNORE;
      stIn.bForcePost = 1;
    }
  } else if (cStatus == 0xF2 && bFromSync) {
    stIn.wState = IN_SYNC;
    stIn.nExpected = 2;
  } else if (cStatus == 0xF1 && bFromSync) {
    stIn.nExpected = 1;
    if (nSyncMode == 2) stIn.wState = IN_SYNC;
  } else if (cStatus == 0xF3 && bFromSync) {
    stIn.nExpected = 1;
    stIn.wState = IN_MESSAGE;
  } else {
    stIn.wState = IN_IGNORE;
  }
}

void TakeStatusByte(INT16 nPort, BYTE cStatus) {
  INPUTSTATE& stIn = stInputs[nPort];
  if (stIn.nCollected > 0) PostStatusError(ERR_PENDING_DATA);
  stIn.bStatus = cStatus;
  stIn.wSysexLost = 0;
  stIn.nExpected = static_cast<INT16>(DataLength(cStatus));
  stIn.nCollected = 0;
  Stamp(stIn);
  if (stIn.nExpected > 0)
    stIn.wState = (stIn.wTypeMask & TypeMaskBit(cStatus)) ? IN_MESSAGE : IN_IGNORE;
  else
    StartSystemMessage(nPort, cStatus);
}

// Collects a data byte; true once the message has all it expects.
bool CollectDataByte(INPUTSTATE& stIn, BYTE cByte, INT16 nExtraError) {
  if (stIn.nCollected < IN_DATA_BYTES) stIn.abData[stIn.nCollected] = cByte;
  ++stIn.nCollected;
  if (stIn.nCollected < stIn.nExpected) return false;
  if (stIn.nCollected > stIn.nExpected) PostStatusError(nExtraError);
  return true;
}

void TakeDataByte(INT16 nPort, BYTE cByte) {
  INPUTSTATE& stIn = stInputs[nPort];
  switch (stIn.wState) {
    case IN_SYSEX:
      DeliverSysexByte(nPort, cByte);
      return;
    case IN_SYNC:
      if (CollectDataByte(stIn, cByte, ERR_EXTRA_SYNC_DATA)) HandleSyncMessage(nPort);
      return;
    case IN_MESSAGE:
      if (stIn.nCollected < 0) {
        stIn.nCollected = 0;
        Stamp(stIn);
      }
      if (CollectDataByte(stIn, cByte, ERR_EXTRA_DATA)) DeliverInMessage(nPort);
      return;
    default:
      return;
  }
}

}  // namespace

bool WriteThruEvent(BYTE cStatus, INT16 nTarget, const BYTE* lpData, int nData) {
  if (!lpThruRing) return false;
  RingWriter stRing(lpThruRing);
  if (!stRing.Fits(2 + nData)) {
    PostStatusError(ERR_OUTPUT_OVERRUN);
    return false;
  }
  stRing.Put(cStatus);
  stRing.Put(static_cast<BYTE>(nTarget));
  for (int i = 0; i < nData; ++i) stRing.Put(lpData[i]);
  stRing.Publish();
  return true;
}

INPUTSTATE stInputs[MAX_PORTS];

void ResetInputStates() {
  for (INPUTSTATE& stIn : stInputs) {
    stIn = INPUTSTATE{};
    stIn.bInChannel = NO_MAP;
    stIn.wTypeMask = 0xFF;
  }
}

namespace {

constexpr WPARAM II_INCHANNEL = 100;
constexpr WPARAM II_INTHRU = 101;
constexpr WPARAM II_INMASK = 102;

void NotifyInputItem(WPARAM wItem, INT16 nInput, INT16 nValue) {
  NotifyApps(IM_PARAMCHANGED, NOTIFY_ALL, wItem, MAKELONG(static_cast<WORD>(nInput), static_cast<WORD>(nValue)));
}

}  // namespace

bool AcceptsThru(INT16 nOutput) {
  return nOutput >= 0 && nOutput < nOutputs && !stDrivers[stOutPorts[nOutput].nDriver].bNoThru;
}

// An output at or beyond the count means none; a driver that wants no thru keeps the old target.
INT16 SetInputThru(INT16 nInput, INT16 nOutput) {
  if (nOutput < 0 || nOutput >= nOutputs) nOutput = -1;
  if (nOutput >= 0 && !AcceptsThru(nOutput))
    return nInput >= 0 && nInput < nInputs ? abThruTarget[nInput] : -1;
  if (nInput < 0 || nInput >= nInputs) return nOutput;
  {
    InterruptGuard stGuard;
    abThruTarget[nInput] = static_cast<signed char>(nOutput);
  }
  NotifyInputItem(II_INTHRU, nInput, nOutput);
  return nOutput;
}

void SetInputFilter(INT16 nInput, INT16 nMask) {
  if (nInput < 0 || nInput >= nInputs) return;
  {
    InterruptGuard stGuard;
    stInputs[nInput].wTypeMask = static_cast<WORD>(nMask);
  }
  NotifyInputItem(II_INMASK, nInput, nMask);
}

void SetInputChannel(INT16 nInput, INT16 nChannel) {
  if (nChannel < 0 || nChannel > 15) nChannel = NO_MAP;
  if (nInput < 0 || nInput >= nInputs) return;
  {
    InterruptGuard stGuard;
    stInputs[nInput].bInChannel = static_cast<BYTE>(nChannel);
  }
  NotifyInputItem(II_INCHANNEL, nInput, nChannel);
}

// Drivers call it at interrupt time, where the guard costs nothing, or from threads of their
// own: the guard makes every delivery one at a time and keeps it from the tick.
extern "C" INT16 STOREINBYTES(INT16 nByte, INT16 nInput) {
  if (nInput < 0 || nInput >= MAX_PORTS) return 0;
  InterruptGuard stGuard;
  const BYTE cByte = static_cast<BYTE>(nByte);
  if (cByte >= 0xF8) {
    // Real-time bytes from any other input are dropped, thru or not.
    if (nInput == nSyncPort) HandleRealTimeByte(cByte);
    return 0;
  }
  if (IsStatus(cByte))
    TakeStatusByte(nInput, cByte);
  else
    TakeDataByte(nInput, cByte);
  return 0;
}
