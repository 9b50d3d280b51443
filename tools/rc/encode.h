// Turns parsed resources into the bytes of platform/resource/format.h.
#pragma once

#include "resource/format.h"
#include "resource/templates.h"
#include "error.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace lkrc {

namespace res = platform::resource;
namespace format = platform::resource::format;

struct Resource {
  res::format::Type type;
  res::ResourceId name;
  std::vector<BYTE> bytes;
  Location where;
};

using StringBlock = std::array<std::string, res::format::kStringsPerBlock>;

std::vector<BYTE> EncodeDialog(const res::DialogTemplate& dialog);
std::vector<BYTE> EncodeMenu(const res::MenuTemplate& menu);
std::vector<BYTE> EncodeAccelerators(const res::AcceleratorTable& table);
std::vector<BYTE> EncodeStringBlock(const StringBlock& block);
std::vector<BYTE> EncodeCursor(POINT hotSpot, std::span<const BYTE> dib);
// The image a module carries: the directory and every resource's bytes.
std::vector<BYTE> EncodeImage(const std::vector<Resource>& resources);

// The packed bitmap of a BMP file; throws std::runtime_error saying what is wrong with it.
std::vector<BYTE> PackedDibFromBmp(std::span<const BYTE> file);

}  // namespace lkrc
