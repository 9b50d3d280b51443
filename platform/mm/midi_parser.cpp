/*
 * Sorts the stream by byte value: F8 and up go straight to the short message handler, lower status
 * bytes go to Status, which drops a half-collected message and sets up the next, and data bytes go
 * to the open sysex or the pending message. The state lives in members, so a message may be split
 * over several Feed calls. Handlers run inside Feed, before it returns.
 */
#include "midi_parser.h"

namespace platform::mm {

int ShortMessageLength(BYTE status) {
  if (status < 0x80) return 0;
  if (status < 0xF0) {
    BYTE kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
  }
  switch (status) {
    case 0xF1:
    case 0xF3: return 2;
    case 0xF2: return 3;
    case 0xF6: return 1;
    default: return status >= 0xF8 ? 1 : 0;
  }
}

void MidiStreamParser::Feed(const BYTE* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) Feed(bytes[i]);
}

void MidiStreamParser::Feed(BYTE byte) {
  if (byte >= 0xF8) {
    handlers_.shortMessage(byte);  // real time: leaves everything else as it was
    return;
  }
  if (byte >= 0x80) {
    Status(byte);
    return;
  }
  if (inSysex_) {
    handlers_.sysexByte(byte);
    return;
  }
  if (!status_) return;  // data with no status to belong to
  data_[collected_++] = byte;
  if (collected_ < needed_) return;
  DWORD message = status_ | DWORD(data_[0]) << 8 | (needed_ > 1 ? DWORD(data_[1]) << 16 : 0);
  handlers_.shortMessage(message);
  // Keeps status_ for running status: 90 3C 40 3C 00 gives 403C90, then 003C90.
  collected_ = 0;
  if (status_ >= 0xF0) status_ = 0;  // system common has no running status
}

void MidiStreamParser::Status(BYTE status) {
  // F7 is excepted because it must reach sysexByte before sysexEnd is called.
  if (inSysex_ && status != 0xF7) EndSysex();
  status_ = 0;
  collected_ = 0;
  if (status == 0xF0) {
    inSysex_ = true;
    handlers_.sysexByte(status);
    return;
  }
  if (status == 0xF7) {
    if (!inSysex_) return;
    handlers_.sysexByte(status);
    EndSysex();
    return;
  }
  int length = ShortMessageLength(status);
  if (length == 1) {
    handlers_.shortMessage(status);
  } else if (length > 1) {
    status_ = status;
    needed_ = length - 1;
  }
}

void MidiStreamParser::EndSysex() {
  inSysex_ = false;
  handlers_.sysexEnd();
}

}  // namespace platform::mm
