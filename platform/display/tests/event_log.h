// Collects what a back end delivers, for tests on any thread.
#pragma once

#include "display/backend.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace platform::display::testing {

class EventLog {
 public:
  void Attach(Backend& backend) {
    backend.SetEventSink([this](const InputEvent& event) {
      std::lock_guard lock(mutex_);
      events_.push_back(event);
      arrived_.notify_all();
    });
  }

  std::vector<InputEvent> Take() {
    std::lock_guard lock(mutex_);
    return std::exchange(events_, {});
  }

  // The first event that matches, waiting up to timeout; events before it are kept.
  std::optional<InputEvent> WaitFor(const std::function<bool(const InputEvent&)>& matches,
                                    std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    std::unique_lock lock(mutex_);
    std::optional<InputEvent> found;
    arrived_.wait_for(lock, timeout, [&] {
      for (const InputEvent& event : events_) {
        if (matches(event)) {
          found = event;
          return true;
        }
      }
      return false;
    });
    return found;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<InputEvent> events_;
};

// A recognisable picture: each pixel different from its neighbours.
inline Image TestPattern(int width, int height) {
  Image image{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      image.pixels[static_cast<std::size_t>(y) * width + x] =
          (static_cast<std::uint32_t>(x * 37 % 256) << 16) | (static_cast<std::uint32_t>(y * 53 % 256) << 8) |
          static_cast<std::uint32_t>((x ^ y) & 0xFF);
    }
  }
  return image;
}

}  // namespace platform::display::testing
