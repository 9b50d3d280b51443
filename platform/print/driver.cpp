// The printer driver modules that programs load by the driver name of WIN.INI's device line
// ("PDF.DRV", "CUPS.DRV") for the driver's own set-up dialog.
#include "printers.h"

#include <win16/dialog.h>

// The set-up form for the named printer; what it chooses becomes that printer's paper and
// orientation. IDOK, or IDCANCEL after Cancel or for a printer that is not there.
extern "C" int DEVICEMODE(HWND hwnd, HINSTANCE, LPCSTR device, LPCSTR) {
  return device && platform::print::RunDriverSetup(hwnd, device) ? IDOK : IDCANCEL;
}
