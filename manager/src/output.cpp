// Output scheduling: the ring service of every tick, the taking of one due event, the sends.
#include "manager.h"
#include "ring.h"

namespace {

// Tries of a data byte that the port keeps refusing; each try may take the driver's time-out.
constexpr int DATA_BYTE_TRIES = 3;
// Tries of a whole message that must go out (clicks, start, continue).
constexpr int MESSAGE_TRIES = 3;
constexpr INT16 ERR_PORT_REFUSED = 4;

INT16 SendToDriver(INT16 nByte, INT16 nPort) {
  const PORTENTRY& stPort = stOutPorts[nPort];
  SENDPORTBYTEPROC lpfnSend = stDriverEntries[stPort.nDriver].lpfnSendPortByte;
  return lpfnSend ? lpfnSend(nByte, stPort.nDriverPort) : 0;
}

// A data byte refused in the middle of a message is tried again, a bounded number of times.
bool SendDataByte(INT16 nByte, INT16 nPort, bool bPostErrors) {
  for (int nTry = 0; nTry < DATA_BYTE_TRIES; ++nTry) {
    if (SendToDriver(nByte, nPort)) return true;
    if (bPostErrors) PostStatusError(ERR_PORT_REFUSED);
  }
  return false;
}

}  // namespace

bool IsOutputInstalled(INT16 nPort) {
  return nPort >= 0 && nPort < nOutputs && stDrivers[stOutPorts[nPort].nDriver].bInstalled;
}

void SendMidiByte(INT16 nByte, INT16 nPort) {
  if (!IsOutputInstalled(nPort)) return;
  if (IsStatus(static_cast<BYTE>(nByte))) {
    if (!SendToDriver(nByte, nPort)) PostStatusError(ERR_PORT_REFUSED);
    return;
  }
  SendDataByte(nByte, nPort, true);
}

INT16 SendMidiMessage(INT16 nLength, const BYTE* lpBytes, INT16 nPort) {
  if (!IsOutputInstalled(nPort) || nLength <= 0) return 1;
  if (!SendToDriver(lpBytes[0], nPort)) return 0;
  for (INT16 i = 1; i < nLength; ++i) {
    // Retries ran out: the rest of the message is dropped, and reported once.
    if (!SendDataByte(lpBytes[i], nPort, false)) {
      PostStatusError(ERR_PORT_REFUSED);
      break;
    }
  }
  return 1;
}

INT16 SendMessageRetried(INT16 nLength, const BYTE* lpBytes, INT16 nPort) {
  for (int nTry = 0; nTry < MESSAGE_TRIES; ++nTry)
    if (SendMidiMessage(nLength, lpBytes, nPort)) return 1;
  return 0;
}

void CountNote(INT16 nPort, BYTE cStatus, BYTE cNote, BYTE cVelocity) {
  if (nPort < 0 || nPort >= MAX_PORTS || cNote > 127) return;
  const BYTE cKind = cStatus & 0xF0;
  BYTE& cCount = abNoteCounters[nPort][cStatus & 0x0F][cNote];
  if (cKind == 0x90 && cVelocity > 0) {
    if (cCount < 255) ++cCount;  // saturates instead of wrapping to silence
  } else if ((cKind == 0x80 || cKind == 0x90) && cCount > 0) {
    --cCount;
  }
}

namespace {

struct OUTMESSAGE {
  BYTE abBytes[3];
  INT16 nLength;
  INT16 nPort;
};

// Key maps and program maps of the event's port and channel. An entry that names a note or
// program above 127, a channel above 15 or a port beyond the table keeps that part unchanged.
void ApplyMaps(OUTMESSAGE& stMsg) {
  if (stMsg.nPort < 0 || stMsg.nPort >= MAX_PORTS) return;
  const BYTE cKind = stMsg.abBytes[0] & 0xF0;
  const BYTE cChannel = stMsg.abBytes[0] & 0x0F;
  if (cKind == 0x80 || cKind == 0x90) {
    const BYTE cMap = abKeyMapOf[stMsg.nPort][cChannel];
    if (cMap >= KEYMAP_COUNT) return;
    const BYTE* lpEntry = abKeyMaps[cMap][stMsg.abBytes[1] & 0x7F];
    if (lpEntry[0] < 0x80) stMsg.abBytes[1] = lpEntry[0];
    if (lpEntry[1] != NO_MAP && lpEntry[1] < 16) stMsg.abBytes[0] = cKind | lpEntry[1];
    if (lpEntry[2] != NO_MAP && lpEntry[2] < MAX_PORTS) stMsg.nPort = lpEntry[2];
  } else if (cKind == 0xC0) {
    const BYTE cMap = abProgMapOf[stMsg.nPort][cChannel];
    if (cMap >= KEYMAP_COUNT) return;
    const BYTE cProg = abProgMaps[cMap][stMsg.abBytes[1] & 0x7F];
    if (cProg < 0x80) stMsg.abBytes[1] = cProg;
  }
}

// Reads nCount bytes after wIndex; false when the event is not complete before the write index.
bool ReadBytes(MIDIRING* lpRing, WORD& wIndex, WORD wWrite, BYTE* lpOut, int nCount) {
  for (int i = 0; i < nCount; ++i) {
    if (wIndex == wWrite) return false;
    lpOut[i] = RingByte(lpRing, wIndex);
    wIndex = NextIndex(lpRing, wIndex);
  }
  return true;
}

// Data bytes from wIndex up to the next status byte or the write index, sent when bSend.
WORD PassDataBytes(MIDIRING* lpRing, WORD wIndex, WORD wWrite, INT16 nPort, bool bSend) {
  while (wIndex != wWrite && !IsStatus(RingByte(lpRing, wIndex))) {
    if (bSend) SendMidiByte(RingByte(lpRing, wIndex), nPort);
    wIndex = NextIndex(lpRing, wIndex);
  }
  return wIndex;
}

DWORD StampLE(const BYTE* lpTime) {
  return lpTime[0] | (lpTime[1] << 8) | (lpTime[2] << 16) | (static_cast<DWORD>(lpTime[3]) << 24);
}

DUE SendChannelEvent(MIDIRING* lpRing, WORD wIndex, WORD wWrite, BYTE cStatus, INT16 nPort) {
  OUTMESSAGE stMsg{{cStatus, 0, 0}, static_cast<INT16>(1 + DataLength(cStatus)), nPort};
  if (!ReadBytes(lpRing, wIndex, wWrite, stMsg.abBytes + 1, stMsg.nLength - 1)) return DUE::NONE;
  ApplyMaps(stMsg);
  if (!SendMidiMessage(stMsg.nLength, stMsg.abBytes, stMsg.nPort)) return DUE::REFUSED;
  CountNote(stMsg.nPort, stMsg.abBytes[0], stMsg.abBytes[1], stMsg.abBytes[2]);
  PublishIndex(lpRing->wRead, wIndex);
  return DUE::TAKEN;
}

}  // namespace

DUE SendDueEvent(MIDIRING* lpRing, INT16 nMode) {
  if (!lpRing || lpRing->wSize == 0) return DUE::FINISHED;
  WORD wIndex = ValidReadIndex(lpRing);
  const WORD wWrite = LoadIndex(lpRing->wWrite);
  if (wIndex == wWrite) return DUE::NONE;
  const BYTE c = RingByte(lpRing, wIndex);
  if (c == MIDI_ENDMARK) return DUE::FINISHED;
  if (!IsStatus(c)) {
    const INT16 nPort = static_cast<INT16>(lpRing->wLastPort);
    PublishIndex(lpRing->wRead, PassDataBytes(lpRing, wIndex, wWrite, nPort, IsOutputInstalled(nPort)));
    return DUE::TAKEN;
  }
  wIndex = NextIndex(lpRing, wIndex);
  BYTE cPort;
  if (!ReadBytes(lpRing, wIndex, wWrite, &cPort, 1)) return DUE::NONE;
  if (IsTimedMode(nMode)) {
    BYTE abTime[4];
    if (!ReadBytes(lpRing, wIndex, wWrite, abTime, 4)) return DUE::NONE;
    const DWORD dwNow = (nMode & OM_TICKS) ? dwTickPos : dwMsecPos;
    if (StampLE(abTime) > dwNow) return DUE::NONE;
  }
  lpRing->wLastPort = cPort;
  if (DataLength(c) > 0) return SendChannelEvent(lpRing, wIndex, wWrite, c, cPort);
  const bool bSend = IsOutputInstalled(cPort);
  if (c == 0xF0) {
    if (bSend) SendMidiByte(c, cPort);
    wIndex = PassDataBytes(lpRing, wIndex, wWrite, cPort, bSend);
  } else if (c == 0xF7) {
    if (bSend) SendMidiByte(c, cPort);
  } else {
    for (int i = SystemDataLength(c); i > 0 && wIndex != wWrite; --i) wIndex = NextIndex(lpRing, wIndex);
  }
  PublishIndex(lpRing->wRead, wIndex);
  return DUE::TAKEN;
}

namespace {

// One event from every open connection in slot order; false when the service ends at once.
bool ServiceTimedPass(bool& bAgain) {
  bool bAnyTimed = false;
  bool bAllFinished = true;
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot)) continue;
    APPSLOT& stApp = stApps[nSlot];
    const DUE eResult = SendDueEvent(stApp.lpOutRing, stApp.bMode);
    if (!IsTimedMode(stApp.bMode)) continue;
    bAnyTimed = true;
    if (eResult == DUE::REFUSED) return false;
    if (eResult == DUE::TAKEN) bAgain = true;
    if (eResult != DUE::FINISHED) bAllFinished = false;
  }
  if (!bAnyTimed || bAllFinished) StopClock();
  return true;
}

void ServiceImmediatePass(bool& bAgain) {
  for (int nSlot = 0; nSlot < MAX_APPS; ++nSlot) {
    if (!IsSlotOpen(nSlot) || !IsImmediateMode(stApps[nSlot].bMode)) continue;
    APPSLOT& stApp = stApps[nSlot];
    if (SendDueEvent(stApp.lpOutRing, stApp.bMode) != DUE::TAKEN) continue;
    while (SendDueEvent(stApp.lpOutRing, stApp.bMode) == DUE::TAKEN) {
    }
    bAgain = true;
  }
}

}  // namespace

void ServiceRings() {
  bool bAgain = true;
  while (bAgain) {
    bAgain = false;
    if (bRunning && (bMetronome || bCountingIn)) MetronomeStep();
    while (SendDueEvent(lpThruRing, OM_IMMEDIATE) == DUE::TAKEN) {
    }
    if (bRunning && !bCountingIn) {
      while (PlayTempoMap()) {
      }
      // What a program sends at once (the track settings at the start of play) goes out before
      // the notes that fall due in the same tick, or those notes would sound with the old ones.
      ServiceImmediatePass(bAgain);
      if (!ServiceTimedPass(bAgain)) return;
    } else {
      ServiceImmediatePass(bAgain);
    }
  }
}
