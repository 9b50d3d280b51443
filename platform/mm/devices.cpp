// The numbered device lists: the loopback devices first, so that their numbers never move,
// then the host's ports as the last refresh found them.
#include "endpoints.h"

#include <mutex>

namespace platform::mm {
namespace {

// The mutex guards every other field. The listed flags tell a list never fetched from one that
// was.
struct DeviceLists {
  std::mutex mutex;
  bool outputsListed = false;
  bool inputsListed = false;
  std::vector<DeviceInfo> outputs;
  std::vector<DeviceInfo> inputs;
};

DeviceLists& Lists() {
  // Never freed, so the lists stay usable while other static objects are being destroyed.
  static auto* lists = new DeviceLists;
  return *lists;
}

std::vector<DeviceInfo> Loopbacks(const char* direction) {
  std::vector<DeviceInfo> devices;
  for (UINT cable = 0; cable < MIDI_LOOPBACK_DEVICES; ++cable)
    devices.push_back({DeviceKind::Loopback,
                       "Loopback " + std::string(direction) + " " + std::to_string(cable + 1), 0,
                       "", cable});
  return devices;
}

template <class HostList>
std::vector<DeviceInfo> Listed(const char* direction, HostList hostPorts) {
  auto devices = Loopbacks(direction);
  auto host = hostPorts();
  devices.insert(devices.end(), host.begin(), host.end());
  return devices;
}

void EnsureListed() {
  // The flags are copied and the lock released first, because the refresh functions take the same
  // non-recursive mutex.
  bool outputs, inputs;
  {
    std::lock_guard lock(Lists().mutex);
    outputs = Lists().outputsListed;
    inputs = Lists().inputsListed;
  }
  if (!outputs) RefreshOutputs();
  if (!inputs) RefreshInputs();
}

// The mapper plays through the first host port, or the first loopback on a machine without.
DeviceInfo MapperTarget(const std::vector<DeviceInfo>& outputs) {
  for (const auto& device : outputs)
    if (device.kind == DeviceKind::HostPort) return device;
  // Relies on the loopbacks, which head every list, to keep it from being empty.
  return outputs.front();
}

}  // namespace

void RefreshOutputs() {
  // The host is asked before the lock is taken, so a slow server does not block callers that only
  // read the current list.
  auto outputs = Listed("Out", HostOutputs);
  std::lock_guard lock(Lists().mutex);
  Lists().outputs = std::move(outputs);
  Lists().outputsListed = true;
}

void RefreshInputs() {
  auto inputs = Listed("In", HostInputs);
  std::lock_guard lock(Lists().mutex);
  Lists().inputs = std::move(inputs);
  Lists().inputsListed = true;
}

bool FindOutput(UINT device, DeviceInfo& info) {
  EnsureListed();
  std::lock_guard lock(Lists().mutex);
  // The mapper's number is no index into the list, so it is answered before the range check.
  if (device == MIDI_MAPPER) {
    info = {DeviceKind::Mapper, "MIDI Mapper", 0, "", 0};
    return true;
  }
  if (device >= Lists().outputs.size()) return false;
  // Hands out a copy, which stays valid when a later refresh replaces the list.
  info = Lists().outputs[device];
  return true;
}

bool FindInput(UINT device, DeviceInfo& info) {
  EnsureListed();
  std::lock_guard lock(Lists().mutex);
  if (device >= Lists().inputs.size()) return false;
  info = Lists().inputs[device];
  return true;
}

UINT OutputCount() {
  EnsureListed();
  std::lock_guard lock(Lists().mutex);
  return UINT(Lists().outputs.size());
}

UINT InputCount() {
  EnsureListed();
  std::lock_guard lock(Lists().mutex);
  return UINT(Lists().inputs.size());
}

std::unique_ptr<MidiSink> OpenSink(const DeviceInfo& info) {
  switch (info.kind) {
    case DeviceKind::Loopback: return OpenLoopbackSink(info.loopback);
    case DeviceKind::HostPort: return OpenHostSink(info);
    case DeviceKind::Mapper: {
      DeviceInfo target;
      {
        // The target is picked at opening time and copied under the lock, which is released before
        // the port opens. The second call ends there, because a target is a list entry and no list
        // holds a mapper. The list must have been filled already, as FindOutput does.
        std::lock_guard lock(Lists().mutex);
        target = MapperTarget(Lists().outputs);
      }
      return OpenSink(target);
    }
    case DeviceKind::SuiteInput: break;
  }
  return nullptr;
}

std::unique_ptr<MidiSource> OpenSource(const DeviceInfo& info, ByteReceiver receiver) {
  if (info.kind == DeviceKind::Loopback) return OpenLoopbackSource(info.loopback, std::move(receiver));
  // Takes both host ports and the suite's own input; OpenHostSource tells them apart by kind.
  return OpenHostSource(info, std::move(receiver));
}

}  // namespace platform::mm
