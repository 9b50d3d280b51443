// The I/O port bus: device models answer their port ranges, one access at a time.
#pragma once

#include <win16/hardware.h>

#include <map>
#include <mutex>

namespace platform::hw {

class PortBus {
 public:
  static PortBus& Get();

  void Attach(WORD base, WORD count, PortDevice& device);
  void Detach(WORD base);
  BYTE Read(WORD port);
  void Write(WORD port, BYTE value);

  // Every call into a model is made holding this.
  std::recursive_mutex& Lock() { return mutex_; }

 private:
  struct Range {
    WORD count;
    PortDevice* device;
  };
  PortBus() = default;
  const std::pair<const WORD, Range>* Find(WORD port) const;

  std::recursive_mutex mutex_;
  std::map<WORD, Range> ranges_;
};

}  // namespace platform::hw
