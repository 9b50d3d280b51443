// ifc_mmsystem: the multimedia MIDI devices as ports. The manager's byte stream becomes short
// and long messages; the devices' messages become bytes for the manager's callback.
#include "port_names.h"

#include <kit/port_kit.h>

#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/mmsystem.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace {

constexpr int nMaxPorts = 16;
constexpr int nInBuffers = 4;
constexpr DWORD dwSysexOutSize = 1024;
// A message may start while earlier ones still play: each output has a few buffers in turn.
constexpr int nSysexOutBuffers = 4;
// Kept in abMessage[0] while system exclusive is being collected. Its top bit is clear, so it
// cannot be mistaken for a status byte stored in the same place.
constexpr BYTE bCollecting = 0x0F;
constexpr UINT wMapperDevice = 0xFFFF;
constexpr const char* szSettings = "LINKORA.INI";

// A locked shareable block, freed with its handle.
struct LOCKEDBLOCK {
  // There is no destructor: a block lives until Free is called. CloseDevices depends on this when
  // it leaves the buffers of a device that would not close.
  HGLOBAL hMem = 0;
  void* lpData = nullptr;
  enum class Result { Done, AllocFailed, LockFailed };
  // Afterwards the handle and the pointer are either both set or both zero, so callers can test
  // the pointer alone.
  Result Allocate(DWORD dwBytes) {
    hMem = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE | GMEM_ZEROINIT, dwBytes);
    if (!hMem) return Result::AllocFailed;
    lpData = GlobalLock(hMem);
    if (lpData) return Result::Done;
    Free();
    return Result::LockFailed;
  }
  void Free() {
    if (!hMem) return;
    if (lpData) GlobalUnlock(hMem);
    GlobalFree(hMem);
    hMem = 0;
    lpData = nullptr;
  }
};

// Header() is null until the buffer has been allocated, and the code tests it to see whether the
// buffer exists. bBusy is atomic because the sender sets it and the device's callback clears it.
struct SYSEXBUFFER {
  LOCKEDBLOCK stHeader;
  LOCKEDBLOCK stData;
  std::atomic<bool> bBusy{false};
  MIDIHDR* Header() const { return static_cast<MIDIHDR*>(stHeader.lpData); }
};

// The index in astIn is the driver's input number, and wDevice is the system's. They part when a
// device is left out: with device 0 excluded, device 1 becomes input 0.
struct INPUTPORT {
  HMIDIIN hIn = 0;
  UINT wDevice = 0;
  INT16 nGlobal = 0;
  bool bActive = false;
  std::array<SYSEXBUFFER, nInBuffers> astBuffers;
};

// The state of one output's byte stream. nExpected is the full length of the current short
// message, status byte included, or -1 when data bytes belong to no short message. nCollected
// counts the bytes held in abMessage, also with the status byte.
struct OUTPUTPORT {
  HMIDIOUT hOut = 0;
  UINT wDevice = 0;
  bool bLongMessages = false;
  int nExpected = -1;
  int nCollected = 0;
  std::array<BYTE, 4> abMessage{};
  std::array<SYSEXBUFFER, nSysexOutBuffers> astSysex;
  int nSysex = -1;  // the buffer being collected, -1 none
  bool bStartPending = false;  // F0 taken, waiting for a free buffer
};

bool bInstalled = false;
HINSTANCE hMMSystem = 0;  // held while installed
int nInputs = 0;
int nOutputs = 0;
std::atomic<INCALLBACKPROC> lpfnCallback{nullptr};
UINT wSysexInSize = 1024;
// An input buffer holds at least a few bytes and at most one segment: a size of 0 would take
// no system exclusive at all.
constexpr UINT wMinSysexInSize = 16;
constexpr UINT wMaxSysexInSize = 0xFFFF;
std::array<INPUTPORT, nMaxPorts> astIn;
std::array<OUTPUTPORT, nMaxPorts> astOut;

// The length includes the status byte. The mask 0xE0 takes 0xC0 to 0xDF together: 0xD3 & 0xE0 is
// 0xC0, so 2 bytes, while 0xE3 gives 0xE0, so 3. The 0 for 0xF4 and 0xF5 makes callers pass
// nothing on.
int MessageLength(BYTE bStatus) {
  if (bStatus < 0xF0) return (bStatus & 0xE0) == 0xC0 ? 2 : 3;
  switch (bStatus) {
    case 0xF1: case 0xF3: return 2;
    case 0xF2: return 3;
    case 0xF4: case 0xF5: return 0;
    default: return 1;
  }
}

void Deliver(int nInput, BYTE bByte) {
  // The pointer is loaded once, so a removal that clears it between the test and the call cannot
  // lead to a call through null.
  if (INCALLBACKPROC lpfn = lpfnCallback.load()) lpfn(INT16(bByte), astIn[nInput].nGlobal);
}

void MPC_INPUTCB(HANDLE, UINT wMsg, DWORD_PTR dwInstance, DWORD_PTR dw1, DWORD_PTR) {
  const int nInput = int(dwInstance);
  // The instance is the input number given to midiInOpen. An input is counted after its open
  // succeeds, and the count goes back to 0 at removal, so messages outside that time are dropped
  // here.
  if (nInput < 0 || nInput >= nInputs) return;
  if (wMsg == MIM_DATA || wMsg == MIM_ERROR) {
    const int nLength = MessageLength(BYTE(dw1));
    // Short messages are packed with the status in the lowest byte: 0x403C90 is delivered as 0x90,
    // 0x3C, 0x40.
    for (int n = 0; n < nLength; ++n) Deliver(nInput, BYTE(dw1 >> (8 * n)));
  } else if (wMsg == MIM_LONGDATA || wMsg == MIM_LONGERROR) {
    auto* lpHeader = reinterpret_cast<MIDIHDR*>(dw1);
    for (DWORD n = 0; n < lpHeader->dwBytesRecorded; ++n) Deliver(nInput, BYTE(lpHeader->lpData[n]));
    // Once its bytes are delivered the buffer is emptied and marked as queued again here, without
    // another midiInAddBuffer. PrepareInputBuffers links the last buffer to the first for this
    // reuse.
    lpHeader->dwBytesRecorded = 0;
    lpHeader->dwFlags = (lpHeader->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
  }
}

void OutputDone(HANDLE, UINT wMsg, DWORD_PTR, DWORD_PTR dw1, DWORD_PTR) {
  if (wMsg != MOM_DONE) return;
  auto* lpHeader = reinterpret_cast<MIDIHDR*>(dw1);
  // dwUser holds the output in its low byte and the buffer above it, as PrepareBuffers packed
  // them: 0x302 is output 2, buffer 3.
  const int nOutput = int(lpHeader->dwUser & 0xFF);
  const int nBuffer = int(lpHeader->dwUser >> 8);
  lpHeader->dwBytesRecorded = 0;
  lpHeader->dwFlags = MHDR_PREPARED;
  // Clearing the busy mark comes last. From then on the sender may take the buffer, and a later
  // write to the header here would spoil the new message.
  if (nOutput < nOutputs && nBuffer < nSysexOutBuffers) astOut[nOutput].astSysex[nBuffer].bBusy.store(false);
}

bool Included(const char* szSection, UINT wDevice) {
  char szKey[24];
  wsprintf(szKey, "MMDExclude%d", int(wDevice));
  // A missing key counts as 1, so a device is used unless its key is 0: MMDExclude2=0 leaves out
  // device 2.
  return GetPrivateProfileInt(szSection, szKey, 1, szSettings) != 0;
}

void AddOutput(UINT wDevice) {
  // The slot at nOutputs is filled first and counted at the end. A device that fails to open
  // leaves the count alone, and the next device takes the same slot, so port numbers have no gaps.
  OUTPUTPORT& stOut = astOut[nOutputs];
  if (midiOutOpen(&stOut.hOut, wDevice, DWORD_PTR(&OutputDone), DWORD_PTR(nOutputs),
                  CALLBACK_FUNCTION) != MMSYSERR_NOERROR)
    return;
  MIDIOUTCAPS stCaps{};
  // Long messages are kept for devices that are real MIDI ports. Other outputs get no buffers, and
  // their system exclusive is taken and dropped.
  stOut.bLongMessages = midiOutGetDevCaps(wDevice, &stCaps, sizeof stCaps) == MMSYSERR_NOERROR &&
                        stCaps.wTechnology == MOD_MIDIPORT;
  stOut.wDevice = wDevice;
  ++nOutputs;
}

void OpenOutputs() {
  const UINT wDevices = midiOutGetNumDevs();
  for (UINT n = 0; n < wDevices && nOutputs < nMaxPorts; ++n)
    if (Included("Linkora.MMOutputs", n)) AddOutput(n);
  // The mapper is added after the devices, so it has the highest port number, and it is left out
  // when all 16 slots are taken.
  if (nOutputs < nMaxPorts && GetPrivateProfileInt("Linkora.MMOutputs", "UseMapper", 0, szSettings))
    AddOutput(wMapperDevice);
}

void OpenInputs() {
  const UINT wDevices = midiInGetNumDevs();
  for (UINT n = 0; n < wDevices && nInputs < nMaxPorts; ++n) {
    if (!Included("Linkora.MMInputs", n)) continue;
    INPUTPORT& stIn = astIn[nInputs];
    if (midiInOpen(&stIn.hIn, n, DWORD_PTR(&MPC_INPUTCB), DWORD_PTR(nInputs), CALLBACK_FUNCTION) !=
        MMSYSERR_NOERROR)
      continue;
    stIn.wDevice = n;
    ++nInputs;
  }
}

void ErrorBox(const char* szText) { MessageBox(0, szText, "LKRA_MPC", MB_OK); }

// Which step of a buffer failed, as the input buffers' boxes name it.
enum class BUFFERFAULT { None, HeaderAlloc, DataAlloc, HeaderLock, DataLock };

BUFFERFAULT AllocateBlock(LOCKEDBLOCK& stBlock, DWORD dwBytes, BUFFERFAULT eAlloc, BUFFERFAULT eLock) {
  switch (stBlock.Allocate(dwBytes)) {
    case LOCKEDBLOCK::Result::Done: return BUFFERFAULT::None;
    case LOCKEDBLOCK::Result::AllocFailed: return eAlloc;
    case LOCKEDBLOCK::Result::LockFailed: return eLock;
  }
  return eAlloc;
}

// On a fault nothing stays allocated, so a null Header() reliably means no buffer. The data
// pointer and length are filled in here because the caller prepares the header next, and preparing
// needs them.
BUFFERFAULT AllocateBuffer(SYSEXBUFFER& stBuffer, DWORD dwSize, DWORD dwUser, DWORD dwFlags) {
  BUFFERFAULT eFault = AllocateBlock(stBuffer.stHeader, sizeof(MIDIHDR), BUFFERFAULT::HeaderAlloc,
                                     BUFFERFAULT::HeaderLock);
  if (eFault != BUFFERFAULT::None) return eFault;
  eFault = AllocateBlock(stBuffer.stData, dwSize, BUFFERFAULT::DataAlloc, BUFFERFAULT::DataLock);
  if (eFault != BUFFERFAULT::None) {
    stBuffer.stHeader.Free();
    return eFault;
  }
  MIDIHDR* lpHeader = stBuffer.Header();
  lpHeader->lpData = static_cast<LPSTR>(stBuffer.stData.lpData);
  lpHeader->dwBufferLength = dwSize;
  lpHeader->dwBytesRecorded = 0;
  lpHeader->dwUser = dwUser;
  lpHeader->dwFlags = dwFlags;
  stBuffer.bBusy.store(false);
  return BUFFERFAULT::None;
}

const char* BufferFaultText(BUFFERFAULT eFault) {
  switch (eFault) {
    case BUFFERFAULT::HeaderAlloc: return "MIDIHDR Alloc Failed!";
    case BUFFERFAULT::DataAlloc: return "MIDIHDR Data Alloc Failed!";
    case BUFFERFAULT::HeaderLock: return "MIDIHDR Lock Failed!";
    case BUFFERFAULT::DataLock: return "MIDIHDR Data Lock Failed!";
    case BUFFERFAULT::None: break;
  }
  return "";
}

void FreeBuffer(SYSEXBUFFER& stBuffer) {
  stBuffer.stData.Free();
  stBuffer.stHeader.Free();
}

// A failed buffer is reported; the input still delivers short messages and system exclusive
// stops at the failed buffer.
bool PrepareInputBuffers(INPUTPORT& stIn, int nInput) {
  // All the buffers are prepared before the first is added, so a failure on the way leaves none of
  // them queued with the device.
  for (auto& stBuffer : stIn.astBuffers) {
    const BUFFERFAULT eFault = AllocateBuffer(stBuffer, wSysexInSize, DWORD(nInput), 0);
    if (eFault != BUFFERFAULT::None) {
      ErrorBox(BufferFaultText(eFault));
      return false;
    }
    if (midiInPrepareHeader(stIn.hIn, stBuffer.Header(), sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
      FreeBuffer(stBuffer);
      ErrorBox("MIDIHDR Prepare Failed!");
      return false;
    }
  }
  for (auto& stBuffer : stIn.astBuffers) midiInAddBuffer(stIn.hIn, stBuffer.Header(), sizeof(MIDIHDR));
  // Closes the buffers into a ring. CloseDevices has to cut this link again before it resets the
  // device.
  stIn.astBuffers[nInBuffers - 1].Header()->lpNext = stIn.astBuffers[0].Header();
  return true;
}

void PrepareBuffers() {
  for (int i = 0; i < nInputs; ++i) {
    // The reset comes before buffers are added, because midiInReset hands back those already
    // queued.
    midiInReset(astIn[i].hIn);
    midiInStart(astIn[i].hIn);
  }
  // A fault ends the whole preparation, so later inputs and the outputs have no buffers. The send
  // path allows for this through HasSysexBuffers.
  for (int i = 0; i < nInputs; ++i)
    if (!PrepareInputBuffers(astIn[i], i)) return;
  for (int j = 0; j < nOutputs; ++j) {
    OUTPUTPORT& stOut = astOut[j];
    if (!stOut.bLongMessages) continue;
    for (int b = 0; b < nSysexOutBuffers; ++b) {
      SYSEXBUFFER& stBuffer = stOut.astSysex[b];
      // Stopping partway leaves the earlier buffers of this output in use; FreeSysexBuffer passes
      // over those without a header.
      if (AllocateBuffer(stBuffer, dwSysexOutSize, DWORD(j | (b << 8)), MHDR_DONE) != BUFFERFAULT::None)
        return;
      if (midiOutPrepareHeader(stOut.hOut, stBuffer.Header(), sizeof(MIDIHDR)) != MMSYSERR_NOERROR) {
        FreeBuffer(stBuffer);
        return;
      }
    }
  }
}

void ReleaseBuffers() {
  for (int i = 0; i < nInputs; ++i)
    for (auto& stBuffer : astIn[i].astBuffers) {
      // Buffers that were not allocated have no header and are skipped, and Free does nothing on
      // an empty block, so partly prepared ports can go through this loop too.
      if (stBuffer.Header()) midiInUnprepareHeader(astIn[i].hIn, stBuffer.Header(), sizeof(MIDIHDR));
      FreeBuffer(stBuffer);
    }
  for (int j = 0; j < nOutputs; ++j)
    for (auto& stBuffer : astOut[j].astSysex) {
      if (stBuffer.Header()) midiOutUnprepareHeader(astOut[j].hOut, stBuffer.Header(), sizeof(MIDIHDR));
      FreeBuffer(stBuffer);
    }
}

// Calls again while the device answers busy, for at most the hardware drivers' 100 ms on the
// system driver's counter; the last answer.
template <class Call>
MMRESULT RetriedWhile(MMRESULT busy, Call call) {
  MMRESULT result = MMSYSERR_NOERROR;
  portkit::WaitReady([&] { return (result = call()) != busy; });
  return result;
}

// A device that will not close keeps its buffers: it may still fill or play them.
void CloseDevices() {
  // The ring is opened first, so that the queue has an end when the device is reset.
  for (int i = 0; i < nInputs; ++i)
    if (MIDIHDR* lpLast = astIn[i].astBuffers[nInBuffers - 1].Header()) lpLast->lpNext = nullptr;
  // One flag serves all the devices: a single one still playing keeps the buffers of every port.
  bool bAllClosed = true;
  for (int i = 0; i < nInputs; ++i) {
    midiInStop(astIn[i].hIn);
    // The reset gives back the queued buffers; with any still queued, midiInClose would answer
    // that it is still playing.
    midiInReset(astIn[i].hIn);
    if (RetriedWhile(MIDIERR_STILLPLAYING, [i] { return midiInClose(astIn[i].hIn); }) ==
        MIDIERR_STILLPLAYING) {
      ErrorBox("MidiInClose Still Playing");
      bAllClosed = false;
    }
  }
  for (int j = 0; j < nOutputs; ++j) {
    midiOutReset(astOut[j].hOut);
    if (RetriedWhile(MIDIERR_STILLPLAYING, [j] { return midiOutClose(astOut[j].hOut); }) ==
        MIDIERR_STILLPLAYING) {
      ErrorBox("MidiOutClose Still Playing");
      bAllClosed = false;
    }
  }
  if (bAllClosed) ReleaseBuffers();
  FreeLibrary(hMMSystem);
  hMMSystem = 0;
  lpfnCallback.store(nullptr);
  // The counts are cleared after ReleaseBuffers, which loops over them. With both at 0, sends and
  // late callbacks find no port.
  nInputs = nOutputs = 0;
  bInstalled = false;
}

// False when the device stayed not ready: the caller refuses its byte.
bool SendShort(const OUTPUTPORT& stOut, DWORD dwMessage) {
  // Errors other than not ready count as sent, since trying the same byte again would not help.
  return RetriedWhile(MIDIERR_NOTREADY, [&] { return midiOutShortMsg(stOut.hOut, dwMessage); }) !=
         MIDIERR_NOTREADY;
}

bool SendSysexBuffer(OUTPUTPORT& stOut, DWORD dwLength) {
  SYSEXBUFFER& stBuffer = stOut.astSysex[stOut.nSysex];
  MIDIHDR* lpHeader = stBuffer.Header();
  // The device is told the length to send through dwBufferLength. The allocated size stays 1024,
  // and CollectSysex compares with that constant, so a short message does not shrink the buffer
  // for later use.
  lpHeader->dwBufferLength = dwLength;
  // Marked before the call because MOM_DONE may arrive before midiOutLongMsg returns. Marking it
  // afterwards could undo the callback's release and leave the buffer busy for good.
  stBuffer.bBusy.store(true);
  if (RetriedWhile(MIDIERR_NOTREADY, [&] { return midiOutLongMsg(stOut.hOut, lpHeader, sizeof(MIDIHDR)); }) !=
      MIDIERR_NOTREADY)
    return true;
  stBuffer.bBusy.store(false);
  return false;
}

// Takes back the byte just collected, so that the manager's retry of it collects it again.
void UnappendSysex(OUTPUTPORT& stOut) { --stOut.astSysex[stOut.nSysex].Header()->dwBytesRecorded; }

// A free buffer for the next system-exclusive bytes, -1 while all are playing.
int FreeSysexBuffer(const OUTPUTPORT& stOut) {
  for (int b = 0; b < nSysexOutBuffers; ++b)
    if (stOut.astSysex[b].Header() && !stOut.astSysex[b].bBusy.load()) return b;
  return -1;
}

// Buffers are allocated from number 0 up, so if the first is missing there are none.
bool HasSysexBuffers(const OUTPUTPORT& stOut) { return stOut.bLongMessages && stOut.astSysex[0].Header(); }

void AppendSysex(OUTPUTPORT& stOut, BYTE bByte) {
  MIDIHDR* lpHeader = stOut.astSysex[stOut.nSysex].Header();
  // There is no check of the bounds here. CollectSysex sends at 1024 bytes and takes its byte back
  // when it cannot, so the buffer holds at most 1023 when another byte comes.
  lpHeader->lpData[lpHeader->dwBytesRecorded++] = char(bByte);
}

// The buffer that collects the message, taking a free one when none does (and putting a
// waiting F0 at its start); false while every buffer plays.
bool TakeSysexBuffer(OUTPUTPORT& stOut) {
  if (stOut.nSysex >= 0) return true;
  const int nBuffer = FreeSysexBuffer(stOut);
  if (nBuffer < 0) return false;
  stOut.nSysex = nBuffer;
  stOut.astSysex[nBuffer].Header()->dwBytesRecorded = 0;
  if (stOut.bStartPending) AppendSysex(stOut, 0xF0);
  stOut.bStartPending = false;
  return true;
}

// F0 is never refused, as the manager drops a refused status byte: with every buffer playing it
// waits for one, and the data bytes after it are refused (and tried again) until one is free.
INT16 StartSysex(OUTPUTPORT& stOut) {
  // With -1 here, SendDataByte passes the following bytes to the system-exclusive path and not to
  // a short message.
  stOut.nExpected = -1;
  stOut.nCollected = 1;
  if (!HasSysexBuffers(stOut)) {
    // Without buffers the message is swallowed: 0 is not the collecting mark, so the data bytes
    // after it are accepted and dropped.
    stOut.abMessage[0] = 0;
    return 1;
  }
  if (stOut.nSysex >= 0) stOut.astSysex[stOut.nSysex].Header()->dwBytesRecorded = 0;  // unended
  stOut.abMessage[0] = bCollecting;
  if (stOut.nSysex >= 0) {
    AppendSysex(stOut, 0xF0);
  } else {
    // Set before the call, which puts the waiting F0 at the start of the buffer it takes. If none
    // is free the mark stays, and the next data byte tries again.
    stOut.bStartPending = true;
    TakeSysexBuffer(stOut);
  }
  return 1;
}

INT16 EndSysex(OUTPUTPORT& stOut) {
  // An F7 with no message being collected is accepted but not sent.
  if (HasSysexBuffers(stOut) && stOut.abMessage[0] == bCollecting) {
    // A new buffer may be needed just for the F7: F0 and 1023 data bytes fill 1024 and are sent at
    // once, so the F7 goes out alone.
    if (!TakeSysexBuffer(stOut)) return 0;
    AppendSysex(stOut, 0xF7);
    if (!SendSysexBuffer(stOut, stOut.astSysex[stOut.nSysex].Header()->dwBytesRecorded)) {
      UnappendSysex(stOut);
      return 0;
    }
    // The buffer now belongs to the device until OutputDone clears its busy mark, so the port lets
    // go of it.
    stOut.nSysex = -1;
  }
  stOut.nExpected = -1;
  stOut.abMessage[0] = 0xF7;
  return 1;
}

// A long message goes out in pieces of 1024 bytes; the next piece takes another buffer.
INT16 CollectSysex(OUTPUTPORT& stOut, BYTE bByte) {
  if (!TakeSysexBuffer(stOut)) return 0;
  AppendSysex(stOut, bByte);
  if (stOut.astSysex[stOut.nSysex].Header()->dwBytesRecorded == dwSysexOutSize) {
    if (!SendSysexBuffer(stOut, dwSysexOutSize)) {
      UnappendSysex(stOut);
      return 0;
    }
    stOut.nSysex = -1;
  }
  return 1;
}

INT16 SendDataByte(OUTPUTPORT& stOut, BYTE bByte) {
  if (stOut.nExpected > 0) {
    // Running status: a data byte after a complete message starts the next one behind the status
    // byte still in abMessage[0]. After 0x90 0x3C 0x40, the bytes 0x3E 0x40 make another message
    // with 0x90.
    if (stOut.nCollected >= stOut.nExpected) stOut.nCollected = 1;
    stOut.abMessage[stOut.nCollected++] = bByte;
    if (stOut.nCollected == stOut.nExpected) {
      DWORD dwMessage = 0;
      // Built from the last byte down so that the status ends up lowest: 0x90, 0x3C, 0x40 become
      // 0x403C90.
      for (int n = stOut.nCollected - 1; n >= 0; --n) dwMessage = (dwMessage << 8) | stOut.abMessage[n];
      if (!SendShort(stOut, dwMessage)) {
        --stOut.nCollected;  // the retried byte completes the same message
        return 0;
      }
    }
    return 1;
  }
  if (stOut.abMessage[0] == bCollecting && HasSysexBuffers(stOut)) return CollectSysex(stOut, bByte);
  // Data bytes that belong to no message are reported as taken, because a 0 would ask for them
  // again.
  return 1;
}

INT16 SendStatusByte(OUTPUTPORT& stOut, BYTE bByte) {
  if (bByte == 0xF0) return StartSysex(stOut);
  if (bByte == 0xF7) return EndSysex(stOut);
  if (bByte == 0xF6 || bByte >= 0xF8) {
    if (!SendShort(stOut, bByte)) return 0;  // refused: nothing changes
    stOut.bStartPending = false;
    stOut.nExpected = -1;
    stOut.abMessage[0] = bByte;
    return 1;
  }
  stOut.bStartPending = false;
  const int nLength = MessageLength(bByte);
  // Nothing is sent yet: the message goes out with its last data byte. A length of 0 becomes -1,
  // so data bytes after 0xF4 or 0xF5 are dropped.
  stOut.nExpected = nLength == 0 ? -1 : nLength;
  stOut.nCollected = 1;
  // Replacing the collecting mark also ends an unfinished system exclusive. Its buffer stays with
  // the port, and the next F0 starts over in it.
  stOut.abMessage[0] = bByte;
  return 1;
}

}  // namespace

LKEXPORT INT16 INSTALLMIDIPORT(INT16, WORD, INT16, DRIVERRECORD* lpRecord) {
  if (bInstalled) return 1;
  hMMSystem = LoadLibrary("MMSystem.dll");
  // In Win16 LoadLibrary returns an error code below 32 in place of a handle.
  if (hMMSystem < 32) return 0;
  wSysexInSize = std::clamp(UINT(GetPrivateProfileInt("Linkora.MMInputs", "SysexInSize", 1024, szSettings)),
                            wMinSysexInSize, wMaxSysexInSize);
  lpRecord->nInPorts = INT16(midiInGetNumDevs());
  lpRecord->nOutPorts = INT16(midiOutGetNumDevs());
  lpRecord->bCap1 = lpRecord->bCap2 = lpRecord->bNoThru = 0;
  lpRecord->szPortName[0] = 0;
  // Clears what an earlier installation left in the stream state, such as a half-collected message
  // or the number of a buffer since freed.
  for (auto& stOut : astOut) {
    stOut.nCollected = 0;
    stOut.nExpected = -1;
    stOut.nSysex = -1;
  }
  for (auto& stIn : astIn) stIn.bActive = false;
  OpenOutputs();
  OpenInputs();
  // Replaces the device counts with the ports really opened, which are fewer when devices are
  // excluded or fail to open.
  lpRecord->nInPorts = INT16(nInputs);
  lpRecord->nOutPorts = INT16(nOutputs);
  PrepareBuffers();
  if (nInputs == 0 && nOutputs == 0) {
    FreeLibrary(hMMSystem);
    return 0;
  }
  bInstalled = true;
  return 1;
}

LKEXPORT void REMOVEMIDIPORT() {
  if (bInstalled) CloseDevices();
}

LKEXPORT INT16 SENDPORTBYTE(INT16 nByte, INT16 nOut) {
  // A port that does not exist takes the byte and drops it: 1 tells the manager not to try again.
  if (nOut < 0 || nOut >= nOutputs) return 1;
  OUTPUTPORT& stOut = astOut[nOut];
  const BYTE bByte = BYTE(nByte);
  return bByte & 0x80 ? SendStatusByte(stOut, bByte) : SendDataByte(stOut, bByte);
}

LKEXPORT INT16 SETINCALLBACK(INCALLBACKPROC lpfn, INT16 nGlobal, INT16 nDriverIn) {
  if (nDriverIn >= 0 && nDriverIn < nMaxPorts) astIn[nDriverIn].nGlobal = nGlobal;
  // All the inputs share one callback, and it is taken from the call for input 0. Calls for other
  // inputs set just their global number.
  if (nDriverIn == 0) lpfnCallback.store(lpfn);
  return 1;
}

LKEXPORT INT16 ACTIVATEIN(INT16 nGlobal, INT16 bOn) {
  // The search does not stop at the first match, so inputs that share a global number are switched
  // together.
  for (int i = 0; i < nInputs; ++i) {
    if (astIn[i].nGlobal != nGlobal) continue;
    astIn[i].bActive = bOn != 0;
    bOn ? midiInStart(astIn[i].hIn) : midiInStop(astIn[i].hIn);
  }
  return bOn != 0;
}

LKEXPORT INT16 SETSYNC(INT16, INT16) { return 1; }
LKEXPORT INT16 STRIPETAPE() { return 0; }

// lpName holds nMax characters and their zero (the manager's 16-byte field: 15 characters).
// "MIDI MAPPER" has no keyword to cut at and no number.
LKEXPORT INT16 GETTRUEPORTNAME(char* lpName, INT16 nMax, INT16 nPort, INT16 bIsInput) {
  if (nMax < 0 || nPort < 0 || nPort >= (bIsInput ? nInputs : nOutputs)) return 0;
  // Zeroed and one longer than the device's name field, so the copies below, of at most
  // MAXPNAMELEN - 1 characters, end in a zero.
  char szDevice[MAXPNAMELEN + 1] = {};
  if (bIsInput) {
    MIDIINCAPS stCaps{};
    if (midiInGetDevCaps(astIn[nPort].wDevice, &stCaps, sizeof stCaps) != MMSYSERR_NOERROR) return 0;
    std::memcpy(szDevice, stCaps.szPname, MAXPNAMELEN - 1);
  } else if (astOut[nPort].wDevice == wMapperDevice) {
    std::strcpy(szDevice, "MIDI MAPPER");
  } else {
    MIDIOUTCAPS stCaps{};
    if (midiOutGetDevCaps(astOut[nPort].wDevice, &stCaps, sizeof stCaps) != MMSYSERR_NOERROR) return 0;
    std::memcpy(szDevice, stCaps.szPname, MAXPNAMELEN - 1);
  }
  TruePortName(lpName, nMax, szDevice, bIsInput != 0);
  // The number is found from the device's name in szDevice, not from the text written to lpName,
  // which is limited to nMax characters.
  return PortNumberFromName(szDevice);
}

LK_DRIVER_EXIT()
