// Where a module's compiled resources are, and the reading of their bytes.
#pragma once

#include "resource/format.h"
#include "resource/templates.h"

#include <optional>
#include <span>
#include <string>

namespace platform::resource {

// The name a caller passes (a number in the pointer, "#123", or a text); nothing for a null
// or zero name.
std::optional<ResourceId> IdFromName(LPCSTR name);

// The bytes of a resource in an image of format.h, or nothing; an image whose directory does
// not fit it has no resources.
std::optional<std::span<const BYTE>> FindInImage(std::span<const BYTE> image, format::Type type, const ResourceId& name);

// The bytes of a resource in the module, or nothing.
std::optional<std::span<const BYTE>> FindData(HINSTANCE instance, format::Type type, const ResourceId& name);
std::optional<std::span<const BYTE>> FindData(HINSTANCE instance, format::Type type, LPCSTR name);

// Reads the little-endian fields of format.h; a read past the end makes every later read fail.
class ByteReader {
 public:
  explicit ByteReader(std::span<const BYTE> bytes) : bytes_(bytes) {}

  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  BYTE Byte();
  WORD Word();
  short Short() { return static_cast<short>(Word()); }
  DWORD Dword();
  std::string Text();
  ResourceId Name();
  std::span<const BYTE> Bytes(std::size_t count);
  std::span<const BYTE> Rest() { return Bytes(bytes_.size() - pos_); }

 private:
  bool Need(std::size_t count);

  std::span<const BYTE> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

}  // namespace platform::resource
