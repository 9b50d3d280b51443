/*
 * Finds resources inside compiled images and implements the bounds-checked reader that the
 * decoders use. A lookup by module turns the caller's name into a ResourceId, gets the image from
 * an exported accessor function, and walks the image's directory until type and name match. The
 * spans returned point into the image itself, so they are usable only while that memory stays in
 * place.
 */
#include "resource/image.h"

#include "kernel/host_path.h"

#include <win16/kernel.h>

#include <dlfcn.h>

#include <algorithm>
#include <charconv>
#include <cstring>

namespace platform::resource {

namespace {

// A module's image comes from its own export (never one of its dependencies'); the
// executable's from the export that only executables carry.
std::span<const BYTE> ImageOf(HINSTANCE instance) {
  format::Accessor accessor =
      instance == 0 ? reinterpret_cast<format::Accessor>(::dlsym(RTLD_DEFAULT, format::kProgramAccessor))
                    : reinterpret_cast<format::Accessor>(GetProcAddress(instance, format::kModuleAccessor));
  // Without the export the image is empty, and FindInImage then finds nothing because the magic
  // cannot be read.
  if (!accessor) return {};
  std::size_t size = 0;
  const unsigned char* image = accessor(&size);
  return image ? std::span<const BYTE>(image, size) : std::span<const BYTE>();
}

// Texts match without regard to case and do not match numbered entries. Comparing numbers alone is
// enough, as Name stores 0 for a text and IdFromName gives numbers from 1 up.
bool SameName(const ResourceId& a, const ResourceId& b) {
  return a.IsNumber() ? a.number == b.number : !b.IsNumber() && EqualNoCase(a.text, b.text);
}

}  // namespace

std::optional<ResourceId> IdFromName(LPCSTR name) {
  // Has to come first: a number packed in the pointer is not an address that can be read.
  if (IS_INTRESOURCE(name)) {
    auto number = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
    if (number == 0) return std::nullopt;
    return ResourceId{number, ""};
  }
  // "#123" becomes number 123, while "#12x", "#0" and "#70000" fail the test and are looked up as
  // plain texts.
  if (name[0] == '#') {
    unsigned number = 0;
    const char* end = name + std::strlen(name);
    auto [stop, error] = std::from_chars(name + 1, end, number);
    if (error == std::errc() && stop == end && number >= 1 && number <= 0xFFFF)
      return ResourceId{static_cast<WORD>(number), ""};
  }
  if (name[0] == '\0') return std::nullopt;
  return ResourceId{0, name};
}

std::optional<std::span<const BYTE>> FindData(HINSTANCE instance, format::Type type, const ResourceId& name) {
  return FindInImage(ImageOf(instance), type, name);
}

std::optional<std::span<const BYTE>> FindInImage(std::span<const BYTE> image, format::Type type, const ResourceId& name) {
  ByteReader directory(image);
  std::span<const BYTE> magic = directory.Bytes(sizeof format::kMagic);
  WORD version = directory.Word();
  WORD count = directory.Word();
  // Ok is tested first because a failed read leaves the magic empty, and an empty range would
  // compare as equal.
  if (!directory.Ok() || !std::equal(magic.begin(), magic.end(), format::kMagic) || version != format::kVersion)
    return std::nullopt;
  for (WORD i = 0; i < count; ++i) {
    WORD entryType = directory.Word();
    ResourceId entryName = directory.Name();
    DWORD offset = directory.Dword();
    DWORD size = directory.Dword();
    // The size is compared with what is left after the offset, since adding two DWORDs could wrap.
    // In an image of 1000 bytes, offset 900 with size 200 is refused. One bad entry ahead of the
    // match ends the search.
    if (!directory.Ok() || offset > image.size() || size > image.size() - offset) return std::nullopt;
    if (entryType == static_cast<WORD>(type) && SameName(name, entryName)) return image.subspan(offset, size);
  }
  return std::nullopt;
}

std::optional<std::span<const BYTE>> FindData(HINSTANCE instance, format::Type type, LPCSTR name) {
  std::optional<ResourceId> id = IdFromName(name);
  if (!id) return std::nullopt;
  return FindData(instance, type, *id);
}

// The position does not pass the end, so the subtraction cannot wrap. Once a read has failed, even
// a smaller one that would fit is refused.
bool ByteReader::Need(std::size_t count) {
  if (ok_ && count <= bytes_.size() - pos_) return true;
  ok_ = false;
  return false;
}

BYTE ByteReader::Byte() { return Need(1) ? bytes_[pos_++] : 0; }

WORD ByteReader::Word() {
  if (!Need(2)) return 0;
  auto value = static_cast<WORD>(bytes_[pos_] | (bytes_[pos_ + 1] << 8));
  pos_ += 2;
  return value;
}

// Separate statements fix the order of the two reads, low half first: bytes 78 56 34 12 give
// 0x12345678.
DWORD ByteReader::Dword() {
  DWORD low = Word();
  DWORD high = Word();
  return low | (high << 16);
}

std::string ByteReader::Text() {
  if (!ok_) return {};
  auto rest = bytes_.subspan(pos_);
  auto nul = std::find(rest.begin(), rest.end(), BYTE{0});
  if (nul == rest.end()) {
    ok_ = false;
    return {};
  }
  std::string text(rest.begin(), nul);
  pos_ += text.size() + 1;
  return text;
}

// The bytes FF 05 00 give number 5. At the end of the input this falls through to Text, which
// finds no NUL and marks the reader as failed.
ResourceId ByteReader::Name() {
  if (ok_ && pos_ < bytes_.size() && bytes_[pos_] == format::kNumberedName) {
    ++pos_;
    return ResourceId{Word(), ""};
  }
  return ResourceId{0, Text()};
}

std::span<const BYTE> ByteReader::Bytes(std::size_t count) {
  if (!Need(count)) return {};
  auto bytes = bytes_.subspan(pos_, count);
  pos_ += count;
  return bytes;
}

}  // namespace platform::resource
