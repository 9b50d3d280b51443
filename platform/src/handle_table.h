// A table that hands out 16-bit handles for objects of one kind.
#pragma once

#include <win16/types.h>

#include <deque>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// Handles are first, first + step, ...; a freed slot goes to the back of the free list, so a
// stale handle is unlikely to name a new object at once. Safe from any thread: lookups hand out
// shared ownership, so an object outlives a concurrent Remove for as long as a caller holds it.
template <class T>
class HandleTable {
 public:
  explicit HandleTable(WORD first = 1, WORD step = 1) : first_(first), step_(step) {}

  // Returns 0 when every handle is in use.
  WORD Add(std::shared_ptr<T> object) {
    std::lock_guard lock(mutex_);
    std::size_t slot;
    if (!free_.empty()) {
      slot = free_.front();
      free_.pop_front();
    } else {
      slot = slots_.size();
      if (HandleOf(slot) == 0) return 0;
      slots_.emplace_back();
    }
    slots_[slot] = std::move(object);
    return HandleOf(slot);
  }

  std::shared_ptr<T> Find(WORD handle) const {
    std::lock_guard lock(mutex_);
    std::size_t slot;
    return SlotOf(handle, slot) ? slots_[slot] : nullptr;
  }

  std::shared_ptr<T> Remove(WORD handle) {
    std::lock_guard lock(mutex_);
    std::size_t slot;
    if (!SlotOf(handle, slot)) return nullptr;
    std::shared_ptr<T> object = std::move(slots_[slot]);
    free_.push_back(slot);
    return object;
  }

  // Every live handle, in handle order.
  std::vector<WORD> Handles() const {
    std::lock_guard lock(mutex_);
    std::vector<WORD> handles;
    for (std::size_t slot = 0; slot < slots_.size(); ++slot)
      if (slots_[slot]) handles.push_back(HandleOf(slot));
    return handles;
  }

 private:
  // A handle that would not fit in 16 bits comes out as 0.
  WORD HandleOf(std::size_t slot) const {
    std::size_t value = first_ + slot * step_;
    return value > 0xFFFF ? 0 : static_cast<WORD>(value);
  }

  bool SlotOf(WORD handle, std::size_t& slot) const {
    if (handle < first_ || (handle - first_) % step_ != 0) return false;
    slot = (handle - first_) / step_;
    return slot < slots_.size() && slots_[slot] != nullptr;
  }

  const WORD first_;
  const WORD step_;
  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<T>> slots_;
  std::deque<std::size_t> free_;
};

}  // namespace platform
