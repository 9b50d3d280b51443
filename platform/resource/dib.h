// The layout of a packed device-independent bitmap: a 40-byte header, the colour table and the
// pixel rows. Shared by the resource compiler, which builds one from a BMP file, and the layer,
// which reads it back; both trust no count in it.
#pragma once

#include <win16/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::resource {

constexpr std::size_t kDibHeaderSize = 40;
constexpr int kMaxDibSide = 8192;

struct DibLayout {
  int width = 0;
  int height = 0;  // rows, positive
  bool topDown = false;
  WORD bitCount = 0;
  std::size_t colourCount = 0;
  std::size_t stride = 0;
  std::size_t pixelsOffset = 0;  // from the start of the header
  std::size_t pixelBytes = 0;
};

inline std::uint32_t ReadLe32(const BYTE* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
inline WORD ReadLe16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The header's own fields, checked: uncompressed, a known depth, sane sides, a colour table that
// fits the depth. Does not look at what follows the header.
inline std::optional<DibLayout> ReadDibHeader(std::span<const BYTE> header) {
  if (header.size() < kDibHeaderSize || ReadLe32(header.data()) < kDibHeaderSize) return std::nullopt;
  auto width = static_cast<std::int32_t>(ReadLe32(header.data() + 4));
  auto height = static_cast<std::int32_t>(ReadLe32(header.data() + 8));
  WORD planes = ReadLe16(header.data() + 12);
  WORD bitCount = ReadLe16(header.data() + 14);
  std::uint32_t compression = ReadLe32(header.data() + 16);
  std::uint32_t coloursUsed = ReadLe32(header.data() + 32);
  bool knownDepth = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 ||
                    bitCount == 24 || bitCount == 32;
  if (planes != 1 || !knownDepth || compression != 0) return std::nullopt;
  if (width <= 0 || width > kMaxDibSide || height == 0 || height < -kMaxDibSide || height > kMaxDibSide)
    return std::nullopt;
  DibLayout layout;
  layout.width = width;
  layout.topDown = height < 0;
  layout.height = height < 0 ? -height : height;
  layout.bitCount = bitCount;
  std::size_t fullTable = bitCount <= 8 ? std::size_t{1} << bitCount : 0;
  if (coloursUsed > 256 || (bitCount <= 8 && coloursUsed > fullTable)) return std::nullopt;
  layout.colourCount = coloursUsed != 0 ? coloursUsed : fullTable;
  layout.stride = (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
  layout.pixelsOffset = kDibHeaderSize + layout.colourCount * 4;
  layout.pixelBytes = layout.stride * static_cast<std::size_t>(layout.height);
  return layout;
}

// The whole packed bitmap: the header and exactly the colours and pixels it announces.
inline std::optional<DibLayout> ReadDibLayout(std::span<const BYTE> dib) {
  auto layout = ReadDibHeader(dib);
  if (!layout || ReadLe32(dib.data()) != kDibHeaderSize) return std::nullopt;
  if (dib.size() != layout->pixelsOffset + layout->pixelBytes) return std::nullopt;
  return layout;
}

}  // namespace platform::resource
