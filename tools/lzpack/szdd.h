// The compressor for the driver disk: writes bytes in the "SZDD" format that LZCopy expands.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lzpack {

// The compressed form of the bytes; lastChar is the file name's character that the compressed
// name replaces by '_'.
std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& bytes, char lastChar);

// The name under which a file is stored compressed: its last character replaced by '_' (a name
// ending in '.' gets '_' appended).
std::string CompressedName(const std::string& name);

}  // namespace lzpack
