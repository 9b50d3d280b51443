// lkchain: plays a short phrase through the manager and the port driver named in LINKORA.INI,
// so that a musician hears whether the chain to a synthesizer works before starting a program.
// Command line: [output port [channel]], both counted from 1.
#include <linkora.h>
#include <win16.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr WORD kRingSize = 1024;
constexpr BYTE kScale[] = {60, 62, 64, 65, 67, 69, 71, 72};

// A ring as programs hand it over: shareable global memory, locked while the connection lives.
struct RingBlock {
  RingBlock() : hMem(GlobalAlloc(GHND | GMEM_SHARE, kRingSize + RING_SLACK)) {
    lpRing = hMem ? static_cast<MIDIRING*>(GlobalLock(hMem)) : nullptr;
    if (lpRing) lpRing->wSize = kRingSize;
  }
  ~RingBlock() {
    if (lpRing) GlobalUnlock(hMem);
    if (hMem) GlobalFree(hMem);
  }
  HGLOBAL hMem;
  MIDIRING* lpRing = nullptr;
};

void ListPorts() {
  const LONG nOutputs = INFOMIDI(II_OUTPUTS);
  for (INT16 nPort = 0; nPort < nOutputs; ++nPort) {
    char szName[16] = {};
    GETMIDIPORTNAME(szName, nPort, 0);
    std::printf("output %d: %s\n", nPort + 1, szName);
  }
}

void Send(INT16 nId, BYTE cStatus, BYTE cData1, BYTE cData2, INT16 nPort) {
  const BYTE abMessage[3] = {cStatus, cData1, cData2};
  while (STOREMIDIOUT(nId, abMessage, nPort) == 0) std::this_thread::sleep_for(std::chrono::milliseconds(6));
}

void PlayScale(INT16 nId, INT16 nPort, BYTE cChannel) {
  for (BYTE cNote : kScale) {
    Send(nId, static_cast<BYTE>(0x90 | cChannel), cNote, 100, nPort);
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    Send(nId, static_cast<BYTE>(0x80 | cChannel), cNote, 0, nPort);
  }
  // The manager sends at its next ticks: let the ring drain before the connection goes.
  while (OUTBUFFERSTATUS(nId) > 0) std::this_thread::sleep_for(std::chrono::milliseconds(6));
}

}  // namespace

extern "C" int WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int) {
  char* lpNext = lpCmdLine;
  const long nPort = std::strtol(lpNext, &lpNext, 10);
  const long nChannel = std::strtol(lpNext, &lpNext, 10);
  RingBlock stIn, stOut;
  if (!stIn.lpRing || !stOut.lpRing) return 1;
  const INT16 nId = OPENMIDI(hInstance, 0, OM_IMMEDIATE, stIn.lpRing, stOut.lpRing);
  if (nId == 0) {
    std::fprintf(stderr, "lkchain: the interface manager refused the connection\n");
    return 1;
  }
  ListPorts();
  const INT16 nOutput = static_cast<INT16>(nPort > 0 ? nPort - 1 : 0);
  const BYTE cChannel = static_cast<BYTE>(nChannel >= 1 && nChannel <= 16 ? nChannel - 1 : 0);
  int nResult = 0;
  if (nOutput < INFOMIDI(II_OUTPUTS)) {
    std::printf("playing on output %d, channel %d\n", nOutput + 1, cChannel + 1);
    PlayScale(nId, nOutput, cChannel);
  } else {
    std::fprintf(stderr, "lkchain: there is no output %d\n", nOutput + 1);
    nResult = 1;
  }
  CLOSEMIDI(nId);
  return nResult;
}
