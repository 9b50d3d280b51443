// Turns a raw MIDI byte stream into short messages and system-exclusive bytes: running status,
// real-time bytes inside anything, system exclusive in any number of pieces.
#pragma once

#include <win16/types.h>

#include <cstddef>
#include <functional>

namespace platform::mm {

// The number of bytes of the message a status byte begins (status included); 0 for one the
// parser drops (F4, F5) and for the variable-length F0 and F7.
int ShortMessageLength(BYTE status);

class MidiStreamParser {
 public:
  struct Handlers {
    std::function<void(DWORD message)> shortMessage;  // status in the low byte
    std::function<void(BYTE byte)> sysexByte;         // F0 to F7 inclusive
    std::function<void()> sysexEnd;                   // after F7, or when cut short by a status
  };
  explicit MidiStreamParser(Handlers handlers) : handlers_(std::move(handlers)) {}

  void Feed(const BYTE* bytes, std::size_t count);
  void Feed(BYTE byte);

 private:
  void Status(BYTE status);
  void EndSysex();

  Handlers handlers_;
  bool inSysex_ = false;
  BYTE status_ = 0;  // running status, or a system common message in progress
  BYTE data_[2] = {};
  int needed_ = 0;   // data bytes the message takes
  int collected_ = 0;
};

}  // namespace platform::mm
