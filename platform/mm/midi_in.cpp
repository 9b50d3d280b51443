// MIDI input devices: bytes from the source are parsed at interrupt time into MIM_DATA
// messages and system-exclusive buffers, stamped with the milliseconds since midiInStart.
#include "device_common.h"
#include "endpoints.h"
#include "midi_parser.h"

#include <win16/hardware.h>

#include <atomic>
#include <set>

namespace platform::mm {
namespace {

using Clock = std::chrono::steady_clock;

// Turns raw bytes from a MIDI source into callbacks for the program that opened the input. The
// source's thread only copies bytes into pending_ under arrivalMutex_ and posts a Drain; Drain
// feeds the parser at interrupt time, and the parser's handlers report short messages or fill the
// buffers queued by AddBuffer. The parser, the stamp and the buffer queue belong to interrupt
// time, so they are not covered by the mutex. The midiIn functions find the device by handle and
// hold a shared pointer to it while they work.
class MidiInDevice : public std::enable_shared_from_this<MidiInDevice> {
 public:
  MidiInDevice() : parser_(Handlers()) {}

  void Open(std::unique_ptr<MidiSource> source, DeviceCallback callback, DeviceInfo info) {
    source_ = std::move(source);
    callback_ = callback;
    info_ = std::move(info);
  }
  const DeviceInfo& Info() const { return info_; }
  const DeviceCallback& Callback() const { return callback_; }
  ByteReceiver Receiver() {
    // The device owns the source and the source keeps this receiver, so a shared pointer here
    // would be a cycle that keeps both alive. weak_from_this needs a shared owner, so this cannot
    // be called from the constructor.
    std::weak_ptr<MidiInDevice> weak = weak_from_this();
    return [weak](const BYTE* bytes, std::size_t count, Clock::time_point arrived) {
      if (auto self = weak.lock()) self->Arrived(bytes, count, arrived);
    };
  }

  void Start() {
    std::lock_guard lock(arrivalMutex_);
    startTime_ = Clock::now();
    started_ = true;
  }

  // A partly filled buffer comes back.
  void Stop() {
    {
      // The lock is released before RunAndWait below, because Drain takes it at interrupt time and
      // waiting with it held could deadlock. With pending_ emptied, a Drain already posted finds
      // nothing to feed.
      std::lock_guard lock(arrivalMutex_);
      started_ = false;
      pending_.clear();
    }
    irq::InterruptThread::Get().RunAndWait([this] {
      // A new parser forgets a half-read message, so bytes after the next Start are not joined to
      // it.
      parser_ = MidiStreamParser(Handlers());
      ReturnFilling();
    });
  }

  void Reset() {
    // Stop comes first so that the partly filled buffer is returned ahead of those still waiting.
    Stop();
    irq::InterruptThread::Get().RunAndWait([this] {
      // The list is gathered before head_ is cleared, since the walk starts there. The queue is
      // empty before the first callback runs, so a callback may add its buffer again.
      std::vector<MIDIHDR*> queued = QueuedBuffers();
      head_ = tail_ = nullptr;
      for (MIDIHDR* header : queued) Return(header);
    });
  }

  void Close() {
    // Must happen without arrivalMutex_: a loopback cable holds its own mutex while it calls
    // Arrived, and removing the listener takes that mutex, so the two threads could block each
    // other.
    source_.reset();  // no byte arrives after this
    std::lock_guard lock(arrivalMutex_);
    started_ = false;
    pending_.clear();
  }

  // At interrupt time or under the interrupt guard.
  MMRESULT AddBuffer(MIDIHDR* header) {
    if (header == filling_ || (header->dwFlags & MHDR_INQUEUE)) return MIDIERR_STILLPLAYING;
    header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
    header->dwBytesRecorded = 0;
    header->lpNext = nullptr;
    // A header that is still the tail, with its flags cleared by its owner, must not be linked to
    // itself.
    if (tail_ && tail_ != header) tail_->lpNext = header;
    tail_ = header;
    if (!head_) head_ = header;
    return MMSYSERR_NOERROR;
  }

  bool Holds(const MIDIHDR* header) const {
    return header == filling_ || header == head_ || header == tail_;
  }
  bool HasQueuedBuffers() const { return filling_ || !QueuedBuffers().empty(); }

 private:
  struct Arrival {
    std::vector<BYTE> bytes;
    Clock::time_point time;
  };

  MidiStreamParser::Handlers Handlers() {
    return {[this](DWORD message) { callback_(MIM_DATA, message, stamp_); },
            [this](BYTE byte) { StoreSysex(byte); },
            [this] { ReturnFilling(); }};
  }

  void Arrived(const BYTE* bytes, std::size_t count, Clock::time_point arrived) {
    std::lock_guard lock(arrivalMutex_);
    // Also drops what arrives between opening the source and midiInStart, when the callback may
    // not be set yet.
    if (!started_) return;
    pending_.push_back(Arrival{{bytes, bytes + count}, arrived});
    // One Drain serves all arrivals that come before it runs: three quick deliveries make three
    // entries but a single post.
    if (drainPosted_) return;
    drainPosted_ = true;
    irq::InterruptThread::Get().Post([self = shared_from_this()] { self->Drain(); });
  }

  // At interrupt time.
  void Drain() {
    std::vector<Arrival> arrivals;
    Clock::time_point start;
    {
      std::lock_guard lock(arrivalMutex_);
      // Taking the entries and clearing the flag under one lock means a later arrival posts a new
      // Drain and is not stranded. Parsing then goes on unlocked, so callbacks do not hold up the
      // source's thread.
      arrivals.swap(pending_);
      drainPosted_ = false;
      start = startTime_;
    }
    for (const auto& arrival : arrivals) {
      // Counted from arrival, not from now, so a late Drain does not shift it. Fractions are cut:
      // 250.9 ms after Start gives 250.
      stamp_ = DWORD(std::chrono::duration_cast<std::chrono::milliseconds>(arrival.time - start).count());
      parser_.Feed(arrival.bytes.data(), arrival.bytes.size());
    }
  }

  void StoreSysex(BYTE byte) {
    if (!filling_) filling_ = TakeBuffer();
    if (!filling_) return;  // no buffer handed to the device: the byte is lost
    // There is room for at least one byte, since midiInAddBuffer refuses a length of 0. With
    // buffers of 4, six stored bytes return one full buffer at the fourth and leave two in the
    // next.
    filling_->lpData[filling_->dwBytesRecorded++] = char(byte);
    if (filling_->dwBytesRecorded >= filling_->dwBufferLength) ReturnFilling();
  }

  // The buffer at the head of the queue, when it is handed to the device (also by its flags).
  MIDIHDR* TakeBuffer() {
    MIDIHDR* header = head_;
    if (!header || (header->dwFlags & (MHDR_INQUEUE | MHDR_DONE)) != MHDR_INQUEUE) return nullptr;
    head_ = header->lpNext;  // read now: the owner may have linked its buffers into a ring
    if (header == tail_) tail_ = nullptr;
    header->dwBytesRecorded = 0;
    return header;
  }

  void ReturnFilling() {
    MIDIHDR* header = filling_;
    // Cleared before the callback, so that the callback can hand the same header back without
    // AddBuffer taking it for the one being filled.
    filling_ = nullptr;
    if (header) Return(header);
  }

  void Return(MIDIHDR* header) {
    header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    callback_(MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), stamp_);
  }

  // Those still waiting in the queue, each once even when the owner linked them into a ring.
  std::vector<MIDIHDR*> QueuedBuffers() const {
    std::vector<MIDIHDR*> queued;
    std::set<const MIDIHDR*> seen;
    for (MIDIHDR* header = head_; header && seen.insert(header).second; header = header->lpNext)
      if (header->dwFlags & MHDR_INQUEUE) queued.push_back(header);
    return queued;
  }

  std::unique_ptr<MidiSource> source_;
  DeviceCallback callback_;
  DeviceInfo info_{};

  std::mutex arrivalMutex_;  // the source's thread meets interrupt time here
  bool started_ = false;
  bool drainPosted_ = false;
  Clock::time_point startTime_;
  std::vector<Arrival> pending_;

  // Interrupt-time state.
  MidiStreamParser parser_;
  DWORD stamp_ = 0;
  MIDIHDR* head_ = nullptr;
  MIDIHDR* tail_ = nullptr;
  MIDIHDR* filling_ = nullptr;
};

HandleTable<MidiInDevice>& Inputs() {
  static auto* inputs = new HandleTable<MidiInDevice>(0x2000);
  return *inputs;
}

}  // namespace
}  // namespace platform::mm

using namespace platform::mm;
using platform::hw::InterruptGuard;

UINT midiInGetNumDevs() {
  RefreshInputs();
  return InputCount();
}

MMRESULT midiInGetDevCaps(UINT deviceId, MIDIINCAPS* caps, UINT size) {
  if (!caps || size < sizeof(MIDIINCAPS)) return MMSYSERR_INVALPARAM;
  DeviceInfo info;
  if (!FindInput(deviceId, info)) return MMSYSERR_BADDEVICEID;
  *caps = MIDIINCAPS{};
  caps->vDriverVersion = kVersion;
  // copy writes no terminator; the zeroed structure supplies it, as at most MAXPNAMELEN - 1
  // characters are written.
  info.name.copy(caps->szPname, MAXPNAMELEN - 1);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInOpen(HMIDIIN* in, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                    DWORD flags) {
  if (!in) return MMSYSERR_INVALPARAM;
  if (MMRESULT bad = CheckCallbackFlags(flags, callback)) return bad;
  DeviceInfo info;
  if (!FindInput(deviceId, info)) return MMSYSERR_BADDEVICEID;
  auto device = std::make_shared<MidiInDevice>();
  HMIDIIN handle = Inputs().Add(device);
  if (!handle) return MMSYSERR_NOMEM;
  auto source = OpenSource(info, device->Receiver());
  if (!source) {
    // The handle was made before the source was opened, so a failure here has to take it back.
    Inputs().Remove(handle);
    return MMSYSERR_NODRIVER;
  }
  DeviceCallback deviceCallback(handle, callback, instance, flags);
  device->Open(std::move(source), deviceCallback, info);
  deviceCallback.Now(MIM_OPEN);
  *in = handle;
  return MMSYSERR_NOERROR;
}

MMRESULT midiInClose(HMIDIIN in) {
  auto device = Inputs().Find(in);
  if (!device) return MMSYSERR_INVALHANDLE;
  {
    // Keeps interrupt time from taking or returning a buffer during the check.
    InterruptGuard guard;
    if (device->HasQueuedBuffers() || Held(device->Info())) return MIDIERR_STILLPLAYING;
  }
  // The handle goes first, so new calls no longer find the device; the local pointer keeps it
  // alive for MIM_CLOSE.
  Inputs().Remove(in);
  device->Close();
  device->Callback().Now(MIM_CLOSE);
  return MMSYSERR_NOERROR;
}

MMRESULT midiInStart(HMIDIIN in) {
  auto device = Inputs().Find(in);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->Start();
  return MMSYSERR_NOERROR;
}

MMRESULT midiInStop(HMIDIIN in) {
  auto device = Inputs().Find(in);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->Stop();
  return MMSYSERR_NOERROR;
}

MMRESULT midiInReset(HMIDIIN in) {
  auto device = Inputs().Find(in);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->Reset();
  return MMSYSERR_NOERROR;
}

MMRESULT midiInPrepareHeader(HMIDIIN in, MIDIHDR* header, UINT size) {
  return Inputs().Find(in) ? PrepareHeader(header, size) : MMSYSERR_INVALHANDLE;
}

MMRESULT midiInUnprepareHeader(HMIDIIN in, MIDIHDR* header, UINT size) {
  auto device = Inputs().Find(in);
  if (!device) return MMSYSERR_INVALHANDLE;
  return UnprepareHeader(header, size, [&] { return device->Holds(header); });
}

MMRESULT midiInAddBuffer(HMIDIIN in, MIDIHDR* header, UINT size) {
  auto device = Inputs().Find(in);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!ValidHeader(header, size) || header->dwBufferLength == 0) return MMSYSERR_INVALPARAM;
  // Covers the flag test and the queueing together, since interrupt time changes both the flags
  // and the queue.
  InterruptGuard guard;
  if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  return device->AddBuffer(header);
}
