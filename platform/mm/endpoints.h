// What a MIDI device talks to: a loopback cable or a host port. One small interface per
// direction, chosen when the device opens.
#pragma once

#include <win16/mmsystem.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform::mm {

// Bytes that arrived at an input, with the moment they did; called on any thread.
using ByteReceiver = std::function<void(const BYTE* bytes, std::size_t count,
                                        std::chrono::steady_clock::time_point arrived)>;

// Where an output device's bytes go.
class MidiSink {
 public:
  virtual ~MidiSink() = default;
  // One complete short message, or a run of bytes from a long-message buffer (system exclusive
  // in any number of pieces). False when the host refused them: the port or server is gone.
  virtual bool Send(const BYTE* bytes, std::size_t count) = 0;
};

// Feeds an input device while it lives.
class MidiSource {
 public:
  virtual ~MidiSource() = default;
};

enum class DeviceKind { Loopback, HostPort, SuiteInput, Mapper };

struct DeviceInfo {
  DeviceKind kind;
  std::string name;  // as the caps record shows it
  int api = 0;       // the host API of a host port
  std::string port;  // the host's own name of the port
  UINT loopback = 0;
};

// ---- The loopback cables ----
std::unique_ptr<MidiSink> OpenLoopbackSink(UINT cable);
std::unique_ptr<MidiSource> OpenLoopbackSource(UINT cable, ByteReceiver receiver);
// A device on a held cable answers as one that never gets ready (HoldLoopback).
bool Held(const DeviceInfo& info);

// ---- Host ports through RtMidi ----
// The host's destinations and sources as they are now; empty where no server runs.
std::vector<DeviceInfo> HostOutputs();
std::vector<DeviceInfo> HostInputs();  // the suite's own input port first on each server
// Null when the port is gone or its server does not answer.
std::unique_ptr<MidiSink> OpenHostSink(const DeviceInfo& device);
std::unique_ptr<MidiSource> OpenHostSource(const DeviceInfo& device, ByteReceiver receiver);

// ---- The device lists ----
// Looks at the host's ports again; device numbers hold until the next refresh.
void RefreshOutputs();
void RefreshInputs();
bool FindOutput(UINT device, DeviceInfo& info);  // MIDI_MAPPER included
bool FindInput(UINT device, DeviceInfo& info);
UINT OutputCount();
UINT InputCount();
std::unique_ptr<MidiSink> OpenSink(const DeviceInfo& info);
std::unique_ptr<MidiSource> OpenSource(const DeviceInfo& info, ByteReceiver receiver);

}  // namespace platform::mm
