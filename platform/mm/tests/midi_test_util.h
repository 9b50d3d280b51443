// A recording MIDI client for the device tests: what the callbacks saw, in order.
#pragma once

#include <win16/mmsystem.h>

#include "interrupt_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::test {

// Callback appends to the vectors under the mutex while the test thread polls them through
// WaitFor. The address of the object is the callback instance, so it must stay in place until the
// device is closed.
struct Recorder {
  std::mutex mutex;
  std::vector<DWORD> shorts;
  std::vector<DWORD> stamps;
  std::vector<BYTE> sysex;
  std::vector<MIDIHDR*> returned;  // MIM_LONGDATA / MOM_DONE headers
  std::vector<UINT> messages;
  bool handBack = false;           // give input buffers back by their flags, as the driver does
  bool allAtInterruptTime = true;

  static void Callback(HANDLE, UINT message, DWORD_PTR instance, DWORD_PTR dw1, DWORD_PTR dw2) {
    auto* self = reinterpret_cast<Recorder*>(instance);
    std::lock_guard lock(self->mutex);
    if (!irq::OnInterruptTime()) self->allAtInterruptTime = false;
    self->messages.push_back(message);
    if (message == MIM_DATA) {
      self->shorts.push_back(DWORD(dw1));
      self->stamps.push_back(DWORD(dw2));
    } else if (message == MIM_LONGDATA || message == MOM_DONE) {
      auto* header = reinterpret_cast<MIDIHDR*>(dw1);
      self->returned.push_back(header);
      if (message == MIM_LONGDATA) {
        // Copied before the buffer is handed back, since the device may then fill it again.
        self->sysex.insert(self->sysex.end(), header->lpData, header->lpData + header->dwBytesRecorded);
        if (self->handBack) {
          header->dwBytesRecorded = 0;
          // Swapping the done flag for the queued one, with the count back at 0, makes the buffer
          // usable where it stands in the ring, without another midiInAddBuffer.
          header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
        }
      }
    }
  }
  DWORD_PTR Instance() { return reinterpret_cast<DWORD_PTR>(this); }

  // Polls about every 2 ms and returns false after the limit. The condition runs with the mutex
  // held, so it must not lock it again.
  template <class Condition>
  bool WaitFor(Condition condition, std::chrono::seconds limit = std::chrono::seconds(20)) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
      {
        std::lock_guard lock(mutex);
        if (condition(*this)) return true;
      }
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

// A buffer with its own storage.
struct Buffer {
  explicit Buffer(std::size_t size) : data(size) {
    header.lpData = data.data();
    header.dwBufferLength = DWORD(size);
  }
  std::vector<char> data;
  // The device is given this header's address, so a Buffer must not move while it is queued.
  MIDIHDR header{};
};

inline std::vector<BYTE> SysexMessage(std::size_t length) {
  std::vector<BYTE> message(length);
  message.front() = 0xF0;
  // Data bytes stay below 80. Adding i / 128 makes successive 128-byte runs differ, so a lost or
  // repeated run shows: byte 1 is 7, byte 129 is 8. The length must be at least 2.
  for (std::size_t i = 1; i + 1 < length; ++i) message[i] = BYTE((i * 7 + i / 128) & 0x7F);
  message.back() = 0xF7;
  return message;
}

// Sends a message through long buffers of at most pieceSize bytes and waits for every MOM_DONE.
inline void SendLong(HMIDIOUT out, Recorder& recorder, const std::vector<BYTE>& message,
                     std::size_t pieceSize) {
  // Held by pointer so that the headers keep their addresses when the vector grows.
  std::vector<std::unique_ptr<Buffer>> pieces;
  for (std::size_t at = 0; at < message.size(); at += pieceSize) {
    std::size_t length = std::min(pieceSize, message.size() - at);
    auto& piece = pieces.emplace_back(std::make_unique<Buffer>(length));
    std::memcpy(piece->data.data(), message.data() + at, length);
    ASSERT_EQ(midiOutPrepareHeader(out, &piece->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutLongMsg(out, &piece->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  }
  std::size_t count = pieces.size();
  // Counts all headers the recorder has ever got back, so it should have none when the call
  // begins.
  ASSERT_TRUE(recorder.WaitFor([&](Recorder& r) { return r.returned.size() >= count; }));
  for (auto& piece : pieces) {
    EXPECT_TRUE(piece->header.dwFlags & MHDR_DONE);
    EXPECT_FALSE(piece->header.dwFlags & MHDR_INQUEUE);
    EXPECT_EQ(midiOutUnprepareHeader(out, &piece->header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  }
}

}  // namespace platform::test
