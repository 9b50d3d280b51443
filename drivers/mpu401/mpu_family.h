// The driver of the MPU-401 compatibles and of the MQX-32M: the interface in pass-through
// mode, outputs chosen by a command with the output's bit, one input. The MQX variant also
// programs the interface's clock and time-code modes and takes acknowledgements in its handler.
#pragma once

#include "kit/mpu_port.h"
#include "kit/port_kit.h"

#include <atomic>

class MPUDRIVER {
 public:
  explicit MPUDRIVER(bool bIsMqx) : bMqx(bIsMqx), stInput(2048) {}

  INT16 Install(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord, INTERRUPTPROC lpfnHandler);
  void Remove();
  INT16 SendByte(INT16 nByte, INT16 nOut);
  INT16 SetInCallBack(INCALLBACKPROC lpfnCallback, INT16 nGlobal);
  INT16 ActivateIn(INT16 bOn);
  INT16 SetSync(INT16 nMode);
  void PortInterrupt();
  BYTE AckByte() const { return bAckByte.load(); }

 private:
  bool InstallHardware(INT16 nExtra, INTERRUPTPROC lpfnHandler);
  bool SendMqxCommand(BYTE bCommand);
  void EndSyncSetup(bool bWasActive);

  const bool bMqx;
  portkit::MPUPORT stPort;
  portkit::IRQLINE stLine;
  portkit::DRIVERINPUT stInput;
  INCALLBACKPROC lpfnCallback = nullptr;
  bool bInstalled = false;
  INT16 nOutCount = 1;
  BYTE bCapsNibble = 0;
  INT16 nCurrentOut = -1;
  std::atomic<BYTE> bAckByte{0};
};

// The module's entry points over its one driver and handler.
#define LK_MPU_FAMILY_EXPORTS(driver, handler)                                                  \
  LKEXPORT INT16 INSTALLMIDIPORT(INT16 nIrq, WORD wPort, INT16 nExtra, DRIVERRECORD* lpRecord) { \
    return driver.Install(nIrq, wPort, nExtra, lpRecord, handler);                               \
  }                                                                                              \
  LKEXPORT void REMOVEMIDIPORT() { driver.Remove(); }                                            \
  LKEXPORT INT16 SENDPORTBYTE(INT16 nByte, INT16 nOut) { return driver.SendByte(nByte, nOut); }  \
  LKEXPORT INT16 SETINCALLBACK(INCALLBACKPROC lpfn, INT16 nGlobal, INT16) {                      \
    return driver.SetInCallBack(lpfn, nGlobal);                                                  \
  }                                                                                              \
  LKEXPORT INT16 ACTIVATEIN(INT16, INT16 bOn) { return driver.ActivateIn(bOn); }                 \
  LK_DRIVER_EXIT()
