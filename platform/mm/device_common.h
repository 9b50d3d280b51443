// What the output and input devices share: the callback, the handle tables, header checks.
#pragma once

#include <win16/hardware.h>
#include <win16/mmsystem.h>

#include "../hw/interrupt_thread.h"
#include "handle_table.h"

namespace platform::mm {

// A device's CALLBACK_FUNCTION, called at interrupt time.
class DeviceCallback {
 public:
  DeviceCallback() = default;
  DeviceCallback(HANDLE device, DWORD_PTR callback, DWORD_PTR instance, DWORD flags)
      : device_(device),
        function_((flags & CALLBACK_TYPEMASK) == CALLBACK_FUNCTION
                      ? reinterpret_cast<LPMIDICALLBACK>(callback)
                      : nullptr),
        instance_(instance) {}
  void operator()(UINT message, DWORD_PTR dw1 = 0, DWORD_PTR dw2 = 0) const {
    if (function_) function_(device_, message, instance_, dw1, dw2);
  }
  // Called from a task: runs at interrupt time and returns when done.
  void Now(UINT message) const {
    irq::InterruptThread::Get().RunAndWait([&] { (*this)(message); });
  }

 private:
  HANDLE device_ = 0;
  LPMIDICALLBACK function_ = nullptr;
  DWORD_PTR instance_ = 0;
};

// CALLBACK_NULL and CALLBACK_FUNCTION are offered; window and task delivery are not.
inline MMRESULT CheckCallbackFlags(DWORD flags, DWORD_PTR callback) {
  DWORD type = flags & CALLBACK_TYPEMASK;
  if (type == CALLBACK_NULL) return MMSYSERR_NOERROR;
  if (type != CALLBACK_FUNCTION) return MMSYSERR_INVALFLAG;
  return callback ? MMSYSERR_NOERROR : MMSYSERR_INVALPARAM;
}

inline bool ValidHeader(const MIDIHDR* header, UINT size) {
  return header && size >= sizeof(MIDIHDR) && header->lpData;
}

inline MMRESULT PrepareHeader(MIDIHDR* header, UINT size) {
  if (!ValidHeader(header, size)) return MMSYSERR_INVALPARAM;
  hw::InterruptGuard guard;
  header->dwFlags |= MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

// heldByDevice: whether the device still refers to the buffer, whatever its flags say.
template <class HeldByDevice>
MMRESULT UnprepareHeader(MIDIHDR* header, UINT size, HeldByDevice heldByDevice) {
  if (!ValidHeader(header, size)) return MMSYSERR_INVALPARAM;
  hw::InterruptGuard guard;
  if ((header->dwFlags & MHDR_INQUEUE) || heldByDevice()) return MIDIERR_STILLPLAYING;
  header->dwFlags &= ~MHDR_PREPARED;
  return MMSYSERR_NOERROR;
}

constexpr WORD kVersion = 0x0100;

}  // namespace platform::mm
