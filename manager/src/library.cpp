// The library's life: start, the host it runs on, and exit.
#include "manager.h"

#include <win16/hardware.h>
#include <win16/kernel.h>
#include <win16/mmsystem.h>
#include <win16/dialog.h>
#include <win16/user.h>

namespace {

// Every box of the manager is owned by the window that has the focus.
int ShowBox(LPCSTR lpText, LPCSTR lpCaption, UINT wStyle) { return MessageBox(GetFocus(), lpText, lpCaption, wStyle); }

BYTE ReadPort(WORD wPort) { return static_cast<BYTE>(inp(wPort)); }
void WritePort(WORD wPort, BYTE cValue) { outp(wPort, cValue); }

// The multimedia timer is used only when the settings ask for it and debugging does not forbid it.
BOOL16 ReadTimerChoice() {
  return GetPrivateProfileInt("Linkora.Debug", "NoTimer", 0, "LINKORA.INI") != 1 &&
         GetPrivateProfileInt("Linkora.Timer", "Multimedia", 0, "LINKORA.INI") == 1;
}

// Also for programs that link against the library without loading it by name.
const bool bStarted = [] {
  stHost = MANAGERHOST{PostMessage, SendMessage, Yield, ShowBox, ReadPort, WritePort, timeGetTime,
                       EnterHostGuard, LeaveHostGuard};
  InitInterfaceManager();
  dwWinFlags = GetWinFlags();
  bUseMMTimer = ReadTimerChoice();
  return true;
}();

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int LibMain(HINSTANCE hInstance, WORD, WORD, LPSTR) {
  hManagerInst = hInstance;
  return bStarted ? 1 : 0;
}

int WEP(int) {
  {
    InterruptGuard stGuard;
    MarkSlotsFree();
  }
  if (bSetUp) ShutdownManager();
  return 1;
}

}  // extern "C"
