/*
 * Programs the two 8259 interrupt controllers for one line and moves received bytes from an
 * interrupt handler to a callback. A handler builds an INTERRUPTEND, then passes each byte to
 * Receive, which stores it in the ring and signals the end of interrupt before it delivers. That
 * early signal lets the handler nest, so a hand-over flag leaves delivery to the outermost
 * activation and keeps the bytes in order.
 */
#include "port_kit.h"

#include <cstring>

namespace portkit {

bool IRQLINE::Select(int nIrq) {
  const int nWanted = nIrq == 2 ? 9 : nIrq;
  if (nWanted < 3 || nWanted > 15 || nWanted == 8) return false;
  nLine = nWanted;
  return true;
}

void IRQLINE::Hook(INTERRUPTPROC lpfnHandler) {
  platform::hw::InterruptGuard guard;
  lpfnSaved = _dos_getvect(Vector());
  _dos_setvect(Vector(), lpfnHandler);
  bHooked = true;
  // Last, since an interrupt let through before the vector is set would run the previous handler.
  Unmask();
}

void IRQLINE::Unhook() {
  if (!bHooked) return;
  platform::hw::InterruptGuard guard;
  Mask();
  _dos_setvect(Vector(), lpfnSaved);
  bHooked = false;
}

void IRQLINE::Mask() const {
  platform::hw::InterruptGuard guard;
  outp(MaskPort(), inp(MaskPort()) | MaskBit());
}

void IRQLINE::Unmask() const {
  platform::hw::InterruptGuard guard;
  outp(MaskPort(), inp(MaskPort()) & ~MaskBit());
}

void IRQLINE::EndOfInterrupt() const {
  if (nLine >= 8) outp(0xA0, 0x20);
  outp(0x20, 0x20);
}

void INTERRUPTEND::Signal() {
  if (bSignalled) return;
  bSignalled = true;
  stEndLine.EndOfInterrupt();
}

void DRIVERINPUT::ClearRing() {
  wHead.store(0);
  wTail.store(0);
  bHandOver.store(false);
}

void DRIVERINPUT::Receive(BYTE bByte, INCALLBACKPROC lpfnCallback, INTERRUPTEND& stEnd) {
  if (!Active()) return;
  const WORD wSize = WORD(abRing.size());
  WORD wNext = wHead.load(std::memory_order_relaxed);
  abRing[wNext] = bByte;
  // The byte is written before the head moves, so whoever sees the new head also sees the byte.
  wHead.store(WORD((wNext + 1) % wSize), std::memory_order_release);
  if (bHandOver.exchange(true)) return;  // the outer activation delivers it
  stEnd.Signal();
  WORD wRead = wTail.load(std::memory_order_relaxed);
  while (wRead != wHead.load(std::memory_order_acquire)) {
    if (lpfnCallback) lpfnCallback(INT16(abRing[wRead]), nGlobal);
    wRead = WORD((wRead + 1) % wSize);
    wTail.store(wRead, std::memory_order_release);
  }
  bHandOver.store(false);
}

INT16 RecordInput(std::span<DRIVERINPUT> astInputs, INCALLBACKPROC& lpfnStored,
                  INCALLBACKPROC lpfnCallback, INT16 nGlobal, INT16 nDriverInput) {
  lpfnStored = lpfnCallback;
  if (nDriverInput >= 0 && size_t(nDriverInput) < astInputs.size())
    astInputs[size_t(nDriverInput)].SetGlobal(nGlobal);
  return 1;
}

INT16 ActivateByGlobal(std::span<DRIVERINPUT> astInputs, INT16 nGlobal, INT16 bOn) {
  for (auto& stInput : astInputs) {
    if (stInput.Global() != nGlobal) continue;
    stInput.SetActive(bOn != 0);
    return bOn != 0;
  }
  return 0;
}

void WriteRecord(DRIVERRECORD* lpRecord, const char* szName, INT16 nIn, INT16 nOut) {
  std::memset(lpRecord->szPortName, 0, sizeof lpRecord->szPortName);
  // One byte short of the field, so the zero fill keeps a long name terminated.
  std::strncpy(lpRecord->szPortName, szName, sizeof lpRecord->szPortName - 1);
  lpRecord->nInPorts = nIn;
  lpRecord->nOutPorts = nOut;
  lpRecord->bCap1 = lpRecord->bCap2 = lpRecord->bNoThru = 0;
}

}  // namespace portkit
