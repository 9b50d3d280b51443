/*
 * Compresses bytes by replacing repeats with references into a 4096-byte sliding window. Compress
 * writes a 14-byte header, then at each position it reaches looks for the longest earlier match
 * along a chain of positions whose three bytes hash alike, and CodeWriter packs the reference or
 * literal chosen.
 */
#include "szdd.h"

#include <algorithm>
#include <array>

namespace lzpack {
namespace {

constexpr std::size_t kWindowSize = 4096;
constexpr std::size_t kFirstWrite = kWindowSize - 16;
constexpr std::size_t kMinMatch = 3;
constexpr std::size_t kMaxMatch = 18;
// Leaves out the 18 window slots that a longest copy may overwrite, so a copy never reads a slot
// it is replacing.
constexpr std::size_t kMaxDistance = kWindowSize - kMaxMatch;
constexpr int kChainDepth = 128;

std::size_t HashAt(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return (bytes[at] << 8 ^ bytes[at + 1] << 4 ^ bytes[at + 2]) & 0xFFF;
}

// Groups of a flag byte and up to eight items, as the expander reads them.
class CodeWriter {
 public:
  explicit CodeWriter(std::vector<std::uint8_t>& out) : out_(out) {}
  void Literal(std::uint8_t byte) {
    Item(true);
    out_.push_back(byte);
  }
  // Twelve bits of window position and four of length less 3: position 0xFF0 with length 5 becomes
  // 0xF0, 0xF2.
  void Reference(std::size_t windowAt, std::size_t length) {
    Item(false);
    out_.push_back(static_cast<std::uint8_t>(windowAt & 0xFF));
    out_.push_back(static_cast<std::uint8_t>((windowAt >> 4 & 0xF0) | (length - kMinMatch)));
  }

 private:
  // bit_ starts at 8 so that the first item opens a group. The flag byte is kept by index, as
  // growing out_ can move its storage.
  void Item(bool literal) {
    if (bit_ == 8) {
      flagsAt_ = out_.size();
      out_.push_back(0);
      bit_ = 0;
    }
    if (literal) out_[flagsAt_] |= static_cast<std::uint8_t>(1 << bit_);
    ++bit_;
  }
  std::vector<std::uint8_t>& out_;
  std::size_t flagsAt_ = 0;
  int bit_ = 8;
};

}  // namespace

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& bytes, char lastChar) {
  std::vector<std::uint8_t> out = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', static_cast<std::uint8_t>(lastChar)};
  const auto size = static_cast<std::uint32_t>(bytes.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(size >> shift));
  CodeWriter codes(out);
  std::vector<long> head(4096, -1), previous(bytes.size(), -1);
  auto insert = [&](std::size_t at) {
    if (at + kMinMatch > bytes.size()) return;
    const std::size_t hash = HashAt(bytes, at);
    previous[at] = head[hash];
    head[hash] = static_cast<long>(at);
  };
  for (std::size_t at = 0; at < bytes.size();) {
    std::size_t bestLength = 0, bestFrom = 0;
    if (at + kMinMatch <= bytes.size()) {
      const std::size_t limit = std::min(kMaxMatch, bytes.size() - at);
      int depth = 0;
      // Chains run from newest to oldest, so the first position too far back ends the search. A
      // match may run into the bytes being coded: AAAAA becomes one literal and a reference of
      // length 4.
      for (long from = head[HashAt(bytes, at)]; from >= 0 && at - from <= kMaxDistance && depth < kChainDepth;
           from = previous[from], ++depth) {
        std::size_t length = 0;
        while (length < limit && bytes[from + length] == bytes[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestFrom = static_cast<std::size_t>(from);
        }
      }
    }
    if (bestLength >= kMinMatch) {
      codes.Reference((kFirstWrite + bestFrom) % kWindowSize, bestLength);
    } else {
      bestLength = 1;
      codes.Literal(bytes[at]);
    }
    // Positions inside a match are entered too, so later matches can start there.
    for (std::size_t i = 0; i < bestLength; ++i) insert(at + i);
    at += bestLength;
  }
  return out;
}

std::string CompressedName(const std::string& name) {
  if (name.empty() || name.back() == '.') return name + "_";
  return name.substr(0, name.size() - 1) + "_";
}

}  // namespace lzpack
