// The expansion of "SZDD" files: after a 14-byte header (magic, method 'A', the name's missing
// last character, the expanded length) come groups of one flag byte and eight items, the low
// bit first: a set bit is a literal byte, a clear one a two-byte reference into the 4096-byte
// window (12-bit position, 4-bit length less 3). The window starts filled with blanks and is
// written from position 4096 - 16 on.
#include <win16/lzexpand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace {

constexpr std::array<BYTE, 8> kMagic = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33};
constexpr std::size_t kHeaderSize = 14;
constexpr BYTE kMethodA = 'A';
constexpr std::size_t kWindowSize = 4096;
constexpr std::size_t kFirstWrite = kWindowSize - 16;
constexpr int kMinMatch = 3;

std::optional<std::vector<BYTE>> ReadAll(HFILE file) {
  std::vector<BYTE> bytes;
  BYTE chunk[8192];
  for (;;) {
    const UINT read = _lread(file, chunk, sizeof chunk);
    if (read == static_cast<UINT>(HFILE_ERROR)) return std::nullopt;
    if (read == 0) return bytes;
    bytes.insert(bytes.end(), chunk, chunk + read);
  }
}

bool IsCompressed(const std::vector<BYTE>& source) {
  return source.size() >= kMagic.size() && std::memcmp(source.data(), kMagic.data(), kMagic.size()) == 0;
}

// The expanded bytes, or the LZERROR code of a damaged source.
LONG Expand(const std::vector<BYTE>& source, std::vector<BYTE>& expanded) {
  if (source.size() < kHeaderSize) return LZERROR_READ;
  if (source[8] != kMethodA) return LZERROR_UNKNOWNALG;
  const std::uint32_t length = source[10] | source[11] << 8 | source[12] << 16 | static_cast<std::uint32_t>(source[13]) << 24;
  std::array<BYTE, kWindowSize> window;
  window.fill(' ');
  std::size_t writeAt = kFirstWrite;
  auto put = [&](BYTE byte) {
    expanded.push_back(byte);
    window[writeAt] = byte;
    writeAt = (writeAt + 1) % kWindowSize;
  };
  std::size_t at = kHeaderSize;
  expanded.clear();
  while (expanded.size() < length) {
    if (at >= source.size()) return LZERROR_READ;
    const BYTE flags = source[at++];
    for (int bit = 0; bit < 8 && expanded.size() < length; ++bit) {
      if (flags & (1 << bit)) {
        if (at >= source.size()) return LZERROR_READ;
        put(source[at++]);
        continue;
      }
      if (at + 2 > source.size()) return LZERROR_READ;
      const BYTE low = source[at++];
      const BYTE high = source[at++];
      std::size_t from = low | (high & 0xF0) << 4;
      const int count = (high & 0x0F) + kMinMatch;
      for (int i = 0; i < count && expanded.size() < length; ++i) {
        put(window[from]);
        from = (from + 1) % kWindowSize;
      }
    }
  }
  return static_cast<LONG>(expanded.size());
}

}  // namespace

HFILE LZOpenFile(LPCSTR name, OFSTRUCT* info, WORD style) {
  OFSTRUCT local{};
  return OpenFile(name, info ? info : &local, style);
}

LONG LZCopy(HFILE source, HFILE destination) {
  if (source < 0) return LZERROR_BADINHANDLE;
  if (destination < 0) return LZERROR_BADOUTHANDLE;
  std::optional<std::vector<BYTE>> read = ReadAll(source);
  if (!read) return LZERROR_READ;
  std::vector<BYTE> expanded;
  const std::vector<BYTE>* bytes = &*read;
  if (IsCompressed(*read)) {
    if (const LONG result = Expand(*read, expanded); result < 0) return result;
    bytes = &expanded;
  }
  const LONG size = static_cast<LONG>(bytes->size());
  if (size > 0 && _hwrite(destination, bytes->data(), size) != size) return LZERROR_WRITE;
  return size;
}

void LZClose(HFILE file) {
  if (file >= 0) _lclose(file);
}
