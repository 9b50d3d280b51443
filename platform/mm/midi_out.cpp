// MIDI output devices: short and long messages go out in order through one sending thread per
// open device, so a slow host port never holds up the caller.
#include "device_common.h"
#include "endpoints.h"
#include "midi_parser.h"
#include "../hw/realtime.h"

#include <win16/hardware.h>

#include <condition_variable>
#include <deque>
#include <thread>

namespace platform::mm {
namespace {

// Queues short and long MIDI messages and sends them one by one from a worker thread for each open
// device. Short and Long add an Item under mutex_; the worker takes it, sends it with the mutex
// released, and for a long message posts Done to the interrupt thread, which marks the header and
// calls back. sending_ and idle_ let Reset wait for the item in flight. Start must come before any
// message, and StopSending before the device's members go away.
constexpr std::size_t kQueueLimit = 65536;  // messages waiting; beyond it a send is refused
constexpr BYTE kAllNotesOff = 0x7B;
// Below the interrupt thread, which feeds the senders, above everything else.
constexpr int kSenderPriority = 60;

// Must be owned by a shared pointer: the worker and Reset take one from shared_from_this, so that
// the device outlives a Done still to run.
class MidiOutDevice : public std::enable_shared_from_this<MidiOutDevice> {
 public:
  MidiOutDevice(DeviceInfo info, std::unique_ptr<MidiSink> sink)
      : info_(std::move(info)), sink_(std::move(sink)) {}
  ~MidiOutDevice() { StopSending(); }

  void Start(DeviceCallback callback) {
    // Set before the thread starts, so that the worker's first MOM_DONE already finds it.
    callback_ = callback;
    worker_ = std::thread([this] { Send(); });
  }

  const DeviceInfo& Info() const { return info_; }
  const DeviceCallback& Callback() const { return callback_; }

  MMRESULT Short(DWORD message) {
    BYTE bytes[3] = {BYTE(message), BYTE(message >> 8), BYTE(message >> 16)};
    std::lock_guard lock(mutex_);
    std::vector<BYTE> out;
    // A first byte below 0x80 is data, and the last channel status is put before it. After 0x90
    // 0x3C 0x40, a message of 0x403E gives 0x90 0x3E 0x40.
    if (bytes[0] < 0x80) {  // running status
      if (!runningStatus_) return MMSYSERR_INVALPARAM;
      out = {runningStatus_, bytes[0], bytes[1]};
    } else {
      out.assign(bytes, bytes + 3);
    }
    int length = ShortMessageLength(out[0]);
    if (!length) return MMSYSERR_INVALPARAM;
    // Cuts the bytes the message does not use: a program change, 0xC0, goes out as two.
    out.resize(length);
    // Channel messages set the running status, 0xF0 to 0xF7 clear it, and real-time bytes from
    // 0xF8 up leave it alone.
    if (out[0] < 0xF0) runningStatus_ = out[0];
    else if (out[0] < 0xF8) runningStatus_ = 0;
    return Queue(Item{std::move(out), nullptr});
  }

  MMRESULT Long(MIDIHDR* header) {
    std::lock_guard lock(mutex_);
    runningStatus_ = 0;
    return Queue(Item{{}, header});
  }

  bool Busy() {
    std::lock_guard lock(mutex_);
    // The item being sent has already left the queue, so an empty queue alone does not mean idle.
    return sending_ || !queue_.empty();
  }

  // Takes back what waits, lets what is being sent finish, ends the notes and returns the
  // buffers; MOM_DONE has run for each when it returns.
  void Reset() {
    std::deque<Item> dropped;
    {
      std::unique_lock lock(mutex_);
      dropped.swap(queue_);
      // The worker sends without the mutex, so holding it is not enough. Once sending_ is false
      // and the mutex is held again, the worker cannot start another item, and the notes-off below
      // have the sink to themselves.
      idle_.wait(lock, [&] { return !sending_; });
      runningStatus_ = 0;
      for (BYTE channel = 0; channel < 16; ++channel) {
        BYTE notesOff[3] = {BYTE(0xB0 | channel), kAllNotesOff, 0};
        sink_->Send(notesOff, 3);
      }
    }
    auto self = shared_from_this();
    // Runs after mutex_ is released, because a MOM_DONE callback may send again and would need it.
    // Dropped short messages have no header and vanish without notice.
    irq::InterruptThread::Get().RunAndWait([&] {
      for (auto& item : dropped)
        if (item.header) self->Done(item.header);
    });
  }

  void StopSending() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    // The check lets the destructor call this again after midiOutClose has already joined the
    // thread.
    if (worker_.joinable()) worker_.join();
  }

 private:
  struct Item {
    std::vector<BYTE> bytes;
    // Null for a short message. Otherwise the caller's own header, not copied, which must stay
    // valid until MOM_DONE.
    MIDIHDR* header;
  };

  // The caller holds mutex_.
  MMRESULT Queue(Item item) {
    if (queue_.size() >= kQueueLimit) return MMSYSERR_NOMEM;
    queue_.push_back(std::move(item));
    wake_.notify_one();
    return MMSYSERR_NOERROR;
  }

  void Send() {
    hw::RaiseToRealTime(kSenderPriority);
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
      // Stop wins over waiting messages, which are then not sent.
      if (stop_) return;
      Item item = std::move(queue_.front());
      queue_.pop_front();
      // Set under the same lock as the pop, so Busy and Reset never see the item in neither place.
      sending_ = true;
      lock.unlock();
      if (item.header)
        sink_->Send(reinterpret_cast<const BYTE*>(item.header->lpData), item.header->dwBufferLength);
      else
        sink_->Send(item.bytes.data(), item.bytes.size());
      // A refused send is dropped: the port is gone, and the caller learns it on its next open.
      if (item.header) {
        auto self = shared_from_this();
        // Posted before sending_ falls, so that Reset, which waits for that, puts its own
        // interrupt work behind this one.
        irq::InterruptThread::Get().Post([self, header = item.header] { self->Done(header); });
      }
      lock.lock();
      sending_ = false;
      idle_.notify_all();
    }
  }

  // At interrupt time.
  void Done(MIDIHDR* header) {
    header->dwFlags = (header->dwFlags & ~MHDR_INQUEUE) | MHDR_DONE;
    callback_(MOM_DONE, reinterpret_cast<DWORD_PTR>(header));
  }

  DeviceInfo info_;
  std::unique_ptr<MidiSink> sink_;
  DeviceCallback callback_;
  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Item> queue_;
  bool sending_ = false;
  bool stop_ = false;
  BYTE runningStatus_ = 0;
  std::thread worker_;
};

HandleTable<MidiOutDevice>& Outputs() {
  static auto* outputs = new HandleTable<MidiOutDevice>(0x1000);
  return *outputs;
}

}  // namespace
}  // namespace platform::mm

using namespace platform::mm;

UINT midiOutGetNumDevs() {
  RefreshOutputs();
  return OutputCount();
}

MMRESULT midiOutGetDevCaps(UINT deviceId, MIDIOUTCAPS* caps, UINT size) {
  if (!caps || size < sizeof(MIDIOUTCAPS)) return MMSYSERR_INVALPARAM;
  DeviceInfo info;
  if (!FindOutput(deviceId, info)) return MMSYSERR_BADDEVICEID;
  *caps = MIDIOUTCAPS{};
  caps->vDriverVersion = kVersion;
  info.name.copy(caps->szPname, MAXPNAMELEN - 1);
  caps->wTechnology = info.kind == DeviceKind::Mapper ? MOD_MAPPER : MOD_MIDIPORT;
  caps->wChannelMask = 0xFFFF;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutOpen(HMIDIOUT* out, UINT deviceId, DWORD_PTR callback, DWORD_PTR instance,
                     DWORD flags) {
  if (!out) return MMSYSERR_INVALPARAM;
  if (MMRESULT bad = CheckCallbackFlags(flags, callback)) return bad;
  DeviceInfo info;
  if (!FindOutput(deviceId, info)) return MMSYSERR_BADDEVICEID;
  auto sink = OpenSink(info);
  if (!sink) return MMSYSERR_NODRIVER;
  auto device = std::make_shared<MidiOutDevice>(std::move(info), std::move(sink));
  HMIDIOUT handle = Outputs().Add(device);
  // No worker has started yet, so there is no thread to stop here.
  if (!handle) return MMSYSERR_NOMEM;
  DeviceCallback deviceCallback(handle, callback, instance, flags);
  device->Start(deviceCallback);
  deviceCallback.Now(MOM_OPEN);
  *out = handle;
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutClose(HMIDIOUT out) {
  auto device = Outputs().Find(out);
  if (!device) return MMSYSERR_INVALHANDLE;
  // Messages still waiting make the close fail rather than be lost; midiOutReset takes them back
  // first.
  if (device->Busy() || Held(device->Info())) return MIDIERR_STILLPLAYING;
  Outputs().Remove(out);
  // The worker is joined before MOM_CLOSE, so nothing is sent after that message.
  device->StopSending();
  device->Callback().Now(MOM_CLOSE);
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutReset(HMIDIOUT out) {
  auto device = Outputs().Find(out);
  if (!device) return MMSYSERR_INVALHANDLE;
  device->Reset();
  return MMSYSERR_NOERROR;
}

MMRESULT midiOutShortMsg(HMIDIOUT out, DWORD message) {
  auto device = Outputs().Find(out);
  if (!device) return MMSYSERR_INVALHANDLE;
  return Held(device->Info()) ? MIDIERR_NOTREADY : device->Short(message);
}

MMRESULT midiOutPrepareHeader(HMIDIOUT out, MIDIHDR* header, UINT size) {
  return Outputs().Find(out) ? PrepareHeader(header, size) : MMSYSERR_INVALHANDLE;
}

MMRESULT midiOutUnprepareHeader(HMIDIOUT out, MIDIHDR* header, UINT size) {
  if (!Outputs().Find(out)) return MMSYSERR_INVALHANDLE;
  return UnprepareHeader(header, size, [] { return false; });
}

MMRESULT midiOutLongMsg(HMIDIOUT out, MIDIHDR* header, UINT size) {
  auto device = Outputs().Find(out);
  if (!device) return MMSYSERR_INVALHANDLE;
  if (!ValidHeader(header, size)) return MMSYSERR_INVALPARAM;
  if (Held(device->Info())) return MIDIERR_NOTREADY;
  {
    platform::hw::InterruptGuard guard;
    if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    // Marked before Long, because the worker may finish and Done may run before Long returns;
    // marking later would leave a finished buffer looking queued. Test and mark share one guard,
    // so the same header is not accepted twice.
    header->dwFlags = (header->dwFlags & ~MHDR_DONE) | MHDR_INQUEUE;
  }
  MMRESULT queued = device->Long(header);
  if (queued != MMSYSERR_NOERROR) {
    platform::hw::InterruptGuard guard;
    // A refused buffer gets no Done, so the mark is taken off here and the caller can try again.
    header->dwFlags &= ~MHDR_INQUEUE;
  }
  return queued;
}
