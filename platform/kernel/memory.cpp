// Global and local memory: blocks named by 16-bit handles, locked to get an address.
#include <win16/kernel.h>

#include "handle_table.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>

namespace platform {
namespace {

// The largest block the 386 enhanced mode hands out: 16 MB less 64 KB.
constexpr DWORD kLargestBlock = 0x00FF0000;

// Where the storage of every block lies, so that an address inside one can be traced to the
// block's end, as a far pointer's segment limit bounded what could be read through it.
class StorageMap {
 public:
  void Place(const std::byte* begin, DWORD size) {
    std::unique_lock guard(mutex_);
    spans_[begin] = size;
  }

  void Remove(const std::byte* begin) {
    std::unique_lock guard(mutex_);
    spans_.erase(begin);
  }

  std::optional<DWORD> BytesFrom(const std::byte* address) const {
    std::shared_lock guard(mutex_);
    auto after = spans_.upper_bound(address);
    if (after == spans_.begin()) return std::nullopt;
    const auto& [begin, size] = *std::prev(after);
    const auto offset = static_cast<std::uintptr_t>(address - begin);
    if (offset >= std::max<DWORD>(size, 1)) return std::nullopt;
    return static_cast<DWORD>(size - std::min<std::uintptr_t>(offset, size));
  }

 private:
  mutable std::shared_mutex mutex_;
  std::map<const std::byte*, DWORD, std::less<>> spans_;
};

StorageMap& Storages() {
  static auto* map = new StorageMap;
  return *map;
}

// The storage of a block comes from the C allocator, so that growing it can extend it where it
// lies or remap its pages instead of copying them (a track of a million events grows by a
// copy that takes milliseconds otherwise).
struct FreeStorage {
  void operator()(std::byte* storage) const { std::free(storage); }
};
using Storage = std::unique_ptr<std::byte, FreeStorage>;

// One block. Its storage is exactly as large as asked, so that the sanitizers see any access
// beyond GlobalSize; their allocator moves every block that is reallocated, so that they also
// see stale pointers.
//
// The lock count changes between 0 and 1 only under the block's mutex, where the block may also
// move or be freed; above 1 it changes without the mutex (the Again calls), since a block that
// stays locked can neither move nor be freed.
class Block {
 public:
  Block(UINT flags, Storage storage, DWORD size)
      : flags_(flags), storage_(std::move(storage)), address_(storage_.get()), size_(size) {}

  void* Lock() {
    std::lock_guard guard(mutex_);
    if (freed_) return nullptr;
    lockCount_.fetch_add(1, std::memory_order_acq_rel);
    return storage_.get();
  }

  bool Unlock() {
    std::lock_guard guard(mutex_);
    if (freed_) return false;
    unsigned count = lockCount_.load(std::memory_order_acquire);
    while (count > 0 && !lockCount_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) {
    }
    return count > 1;
  }

  // Locks a block that is locked already, or answers nullptr.
  void* LockAgain() {
    unsigned count = lockCount_.load(std::memory_order_acquire);
    while (count > 0) {
      if (lockCount_.compare_exchange_weak(count, count + 1, std::memory_order_acq_rel))
        return address_.load(std::memory_order_acquire);
    }
    return nullptr;
  }

  // Unlocks a block that stays locked afterwards; false leaves the count as it was.
  bool UnlockAgain() {
    unsigned count = lockCount_.load(std::memory_order_acquire);
    while (count > 1) {
      if (lockCount_.compare_exchange_weak(count, count - 1, std::memory_order_acq_rel)) return true;
    }
    return false;
  }

  DWORD Size() {
    std::lock_guard guard(mutex_);
    return freed_ ? 0 : size_;
  }

  UINT Flags() {
    std::lock_guard guard(mutex_);
    return static_cast<UINT>((flags_ & (GMEM_DISCARDABLE | GMEM_SHARE)) | std::min(lockCount_.load(), 0xFFu));
  }

  // A locked block is not freed: its address is still in use.
  bool MarkFreed() {
    std::lock_guard guard(mutex_);
    if (freed_ || lockCount_ > 0) return false;
    freed_ = true;
    Storages().Remove(storage_.get());
    storage_.reset();
    address_ = nullptr;
    return true;
  }

  UINT PageLock() {
    std::lock_guard guard(mutex_);
    return freed_ ? 0 : static_cast<UINT>(++pageLockCount_);
  }

  UINT PageUnlock() {
    std::lock_guard guard(mutex_);
    if (freed_ || pageLockCount_ == 0) return 0;
    return static_cast<UINT>(--pageLockCount_);
  }

  bool ReAllocate(DWORD bytes, UINT flags);

 private:
  bool MayMove(UINT flags) const {
    return lockCount_ == 0 && ((flags_ & GMEM_MOVEABLE) || (flags & GMEM_MOVEABLE));
  }

  std::mutex mutex_;
  UINT flags_;
  Storage storage_;
  std::atomic<std::byte*> address_;  // storage_, for the callers that take no mutex
  DWORD size_;
  std::atomic<unsigned> lockCount_{0};
  unsigned pageLockCount_ = 0;
  bool freed_ = false;
};

Storage NewStorage(DWORD bytes, bool zeroed) {
  if (bytes > kLargestBlock) return nullptr;
  const std::size_t size = std::max<DWORD>(bytes, 1);
  return Storage(static_cast<std::byte*>(zeroed ? std::calloc(size, 1) : std::malloc(size)));
}

// Shrinking keeps the storage unless the block may move; other sizes need storage that only a
// block that may move can get, where the allocator finds room.
bool Block::ReAllocate(DWORD bytes, UINT flags) {
  std::lock_guard guard(mutex_);
  if (freed_) return false;
  if (flags & GMEM_MODIFY) {
    flags_ = static_cast<UINT>((flags_ & ~(GMEM_MOVEABLE | GMEM_DISCARDABLE)) |
                               (flags & (GMEM_MOVEABLE | GMEM_DISCARDABLE)));
    return true;
  }
  if (!MayMove(flags)) {
    if (bytes > size_) return false;
    size_ = bytes;
    Storages().Place(storage_.get(), size_);
    return true;
  }
  if (bytes > kLargestBlock) return false;
  Storages().Remove(storage_.get());
  auto* moved = static_cast<std::byte*>(std::realloc(storage_.get(), std::max<DWORD>(bytes, 1)));
  if (!moved) {
    Storages().Place(storage_.get(), size_);
    return false;
  }
  (void)storage_.release();
  storage_.reset(moved);
  if ((flags & GMEM_ZEROINIT) && bytes > size_) std::memset(moved + size_, 0, bytes - size_);
  Storages().Place(moved, bytes);
  address_ = moved;
  size_ = bytes;
  return true;
}

// The blocks of one heap (global or local) and the handles that name them.
class Heap {
 public:
  explicit Heap(WORD firstHandle) : blocks_(firstHandle) {}

  HANDLE Allocate(UINT flags, DWORD bytes) {
    Storage storage = NewStorage(bytes, flags & GMEM_ZEROINIT);
    if (!storage) return 0;
    const std::byte* begin = storage.get();
    Storages().Place(begin, bytes);  // before the handle exists, so no free can come first
    const HANDLE handle = blocks_.Add(std::make_shared<Block>(flags, std::move(storage), bytes));
    if (!handle) Storages().Remove(begin);
    return handle;
  }

  std::shared_ptr<Block> Find(HANDLE handle) const { return blocks_.Find(handle); }

  // Returns 0 on success, the handle when it names no block or the block is locked.
  HANDLE Free(HANDLE handle) {
    std::shared_ptr<Block> block = blocks_.Find(handle);
    if (!block || !block->MarkFreed()) return handle;
    blocks_.Remove(handle);
    return 0;
  }

 private:
  HandleTable<Block> blocks_;
};

// The heaps are never destroyed: interrupt-time threads may still touch their blocks while
// the process exits.
Heap& GlobalHeap() {
  static auto* heap = new Heap(0x0010);
  return *heap;
}

Heap& LocalHeap() {
  static auto* heap = new Heap(0x0010);
  return *heap;
}

}  // namespace
}  // namespace platform

using platform::Block;
using platform::GlobalHeap;
using platform::LocalHeap;

namespace {

// The blocks this thread locked last, by handle: locking one of them again while it is locked
// takes no lock and copies no shared pointer, as playback does for every event it reads.
struct RecentBlock {
  const platform::Heap* heap = nullptr;
  HANDLE handle = 0;
  std::shared_ptr<Block> block;
};
// Initial-exec: the layer is loaded with the program, so the lookup needs no call.
__attribute__((tls_model("initial-exec"))) thread_local std::array<RecentBlock, 16> tRecentBlocks;

RecentBlock& RecentSlot(HANDLE mem) { return tRecentBlocks[mem % tRecentBlocks.size()]; }

Block* RecentBlockOf(const platform::Heap& heap, HANDLE mem) {
  RecentBlock& recent = RecentSlot(mem);
  return recent.heap == &heap && recent.handle == mem ? recent.block.get() : nullptr;
}

void* LockBlock(platform::Heap& heap, HANDLE mem) {
  if (Block* block = RecentBlockOf(heap, mem))
    if (void* address = block->LockAgain()) return address;
  auto block = heap.Find(mem);
  if (!block) return nullptr;
  void* address = block->Lock();
  if (address) RecentSlot(mem) = {&heap, mem, std::move(block)};
  return address;
}

BOOL UnlockBlock(platform::Heap& heap, HANDLE mem) {
  if (Block* block = RecentBlockOf(heap, mem); block && block->UnlockAgain()) return TRUE;
  auto block = heap.Find(mem);
  return block && block->Unlock();
}

// What a call answers for a handle that names no block, else what op finds in the block.
template <class Result, class Op>
Result OnBlock(platform::Heap& heap, HANDLE mem, Result none, Op op) {
  auto block = heap.Find(mem);
  return block ? op(*block) : none;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return GlobalHeap().Allocate(flags, bytes); }

HGLOBAL GlobalReAlloc(HGLOBAL mem, DWORD bytes, UINT flags) {
  return OnBlock(GlobalHeap(), mem, HGLOBAL{0},
                 [&](Block& block) { return block.ReAllocate(bytes, flags) ? mem : HGLOBAL{0}; });
}

void* GlobalLock(HGLOBAL mem) { return LockBlock(GlobalHeap(), mem); }

BOOL GlobalUnlock(HGLOBAL mem) { return UnlockBlock(GlobalHeap(), mem); }

DWORD GlobalSize(HGLOBAL mem) {
  return OnBlock(GlobalHeap(), mem, DWORD{0}, [](Block& block) { return block.Size(); });
}

HGLOBAL GlobalFree(HGLOBAL mem) { return GlobalHeap().Free(mem); }

UINT GlobalFlags(HGLOBAL mem) {
  return OnBlock(GlobalHeap(), mem, UINT{0}, [](Block& block) { return block.Flags(); });
}

UINT GlobalPageLock(HGLOBAL mem) {
  return OnBlock(GlobalHeap(), mem, UINT{0}, [](Block& block) { return block.PageLock(); });
}

UINT GlobalPageUnlock(HGLOBAL mem) {
  return OnBlock(GlobalHeap(), mem, UINT{0}, [](Block& block) { return block.PageUnlock(); });
}

HLOCAL LocalAlloc(UINT flags, UINT bytes) { return LocalHeap().Allocate(flags, bytes); }

void* LocalLock(HLOCAL mem) { return LockBlock(LocalHeap(), mem); }

BOOL LocalUnlock(HLOCAL mem) { return UnlockBlock(LocalHeap(), mem); }

HLOCAL LocalFree(HLOCAL mem) { return LocalHeap().Free(mem); }

std::optional<DWORD> platform::BlockBytesFrom(const void* address) {
  return platform::Storages().BytesFrom(static_cast<const std::byte*>(address));
}

DWORD GetWinFlags() { return WF_PMODE | WF_CPU386 | WF_ENHANCED; }
