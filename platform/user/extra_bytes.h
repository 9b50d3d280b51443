// The extra bytes a class or window carries, read and written by byte offset.
#pragma once

#include <win16/types.h>

#include <cstring>
#include <optional>
#include <vector>

namespace platform::user {

class ExtraBytes {
 public:
  explicit ExtraBytes(int size = 0) : bytes_(size > 0 ? size : 0, 0) {}

  // Empty when the offset is outside the bytes.
  std::optional<WORD> Word(int offset) const { return Read<WORD>(offset); }
  std::optional<WORD> SetWord(int offset, WORD value) { return Write(offset, value); }
  std::optional<LONG> Long(int offset) const { return Read<LONG>(offset); }
  std::optional<LONG> SetLong(int offset, LONG value) { return Write(offset, value); }

 private:
  bool Fits(int offset, std::size_t size) const {
    return offset >= 0 && static_cast<std::size_t>(offset) + size <= bytes_.size();
  }

  template <class T>
  std::optional<T> Read(int offset) const {
    if (!Fits(offset, sizeof(T))) return std::nullopt;
    T value;
    std::memcpy(&value, bytes_.data() + offset, sizeof(T));
    return value;
  }

  template <class T>
  std::optional<T> Write(int offset, T value) {
    std::optional<T> previous = Read<T>(offset);
    if (previous) std::memcpy(bytes_.data() + offset, &value, sizeof(T));
    return previous;
  }

  std::vector<BYTE> bytes_;
};

}  // namespace platform::user
