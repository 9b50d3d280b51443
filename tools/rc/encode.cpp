/*
 * Serializes resources byte by byte, low byte first and without padding, so the result doesn't
 * depend on the host's struct layout or byte order. Each template encoder fills its own ByteWriter
 * and hands over the finished vector; EncodeImage puts the bytes of all resources behind a
 * directory. Field order is the contract: fields carry no tags, so a reader must take them exactly
 * as written here. PackedDibFromBmp works on input instead, checking a BMP file and reducing it to
 * header, colours and pixels.
 */
#include "encode.h"

#include "resource/dib.h"

#include <stdexcept>

namespace lkrc {


namespace {

class ByteWriter {
 public:
  void Byte(BYTE value) { bytes_.push_back(value); }
  void Word(WORD value) {
    Byte(static_cast<BYTE>(value & 0xFF));
    Byte(static_cast<BYTE>(value >> 8));
  }
  // The cast keeps the two's complement bits, so -1 is written as FF FF.
  void Short(short value) { Word(static_cast<WORD>(value)); }
  void Dword(DWORD value) {
    Word(static_cast<WORD>(value & 0xFFFF));
    Word(static_cast<WORD>(value >> 16));
  }
  void Text(const std::string& text) {
    bytes_.insert(bytes_.end(), text.begin(), text.end());
    Byte(0);
  }
  // A marker byte tells the two forms apart: after it comes a 16-bit number, otherwise the bytes
  // are a zero-terminated text.
  void Name(const res::ResourceId& name) {
    if (name.IsNumber()) {
      Byte(format::kNumberedName);
      Word(name.number);
    } else {
      Text(name.text);
    }
  }
  void Bytes(std::span<const BYTE> bytes) { bytes_.insert(bytes_.end(), bytes.begin(), bytes.end()); }
  // Overwrites bytes already written without growing the buffer, so all four from `at` on must
  // exist.
  void PatchDword(std::size_t at, DWORD value) {
    for (int i = 0; i < 4; ++i) bytes_[at + i] = static_cast<BYTE>(value >> (8 * i));
  }
  std::size_t Size() const { return bytes_.size(); }
  // Moves the buffer out, so this has to be the last call on a writer.
  std::vector<BYTE> Take() { return std::move(bytes_); }

 private:
  std::vector<BYTE> bytes_;
};

void WriteRect(ByteWriter& out, short x, short y, short cx, short cy) {
  out.Short(x);
  out.Short(y);
  out.Short(cx);
  out.Short(cy);
}

// No item count is written; the End flag on the last item of a list is what tells a reader to
// stop.
WORD MenuFlags(const res::MenuItem& item, bool last) {
  WORD flags = 0;
  if (item.popup) flags |= format::MenuFlag::Popup;
  if (item.separator) flags |= format::MenuFlag::Separator;
  for (const auto& option : format::kMenuOptions)
    if (item.*option.field) flags |= option.flag;
  if (last) flags |= format::MenuFlag::End;
  return flags;
}

// Goes depth first: a popup has no id, and its children follow its text directly. A File popup
// holding Open and Exit, then a plain Help, comes out as File, Open, Exit with End, Help with End.
void WriteMenuItems(ByteWriter& out, const std::vector<res::MenuItem>& items) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    const res::MenuItem& item = items[i];
    out.Word(MenuFlags(item, i + 1 == items.size()));
    if (!item.popup) out.Word(item.id);
    out.Text(item.text);
    if (item.popup) WriteMenuItems(out, item.items);
  }
}

BYTE AccelFlags(const res::Accelerator& entry, bool last) {
  BYTE flags = 0;
  for (const auto& option : format::kAccelOptions)
    if (entry.*option.field) flags |= option.flag;
  if (last) flags |= format::AccelFlag::End;
  return flags;
}

}  // namespace

std::vector<BYTE> EncodeDialog(const res::DialogTemplate& dialog) {
  ByteWriter out;
  out.Dword(dialog.style);
  out.Dword(dialog.exStyle);
  WriteRect(out, dialog.x, dialog.y, dialog.cx, dialog.cy);
  out.Word(static_cast<WORD>(dialog.items.size()));
  out.Name(dialog.menu);
  out.Text(dialog.className);
  out.Text(dialog.caption);
  out.Word(dialog.font.pointSize);
  out.Text(dialog.font.face);
  for (const res::DialogItem& item : dialog.items) {
    out.Dword(item.style);
    out.Dword(item.exStyle);
    WriteRect(out, item.x, item.y, item.cx, item.cy);
    out.Word(item.id);
    out.Text(item.className);
    out.Name(item.text);
  }
  return out.Take();
}

std::vector<BYTE> EncodeMenu(const res::MenuTemplate& menu) {
  ByteWriter out;
  WriteMenuItems(out, menu.items);
  return out.Take();
}

std::vector<BYTE> EncodeAccelerators(const res::AcceleratorTable& table) {
  ByteWriter out;
  for (std::size_t i = 0; i < table.entries.size(); ++i) {
    const res::Accelerator& entry = table.entries[i];
    out.Byte(AccelFlags(entry, i + 1 == table.entries.size()));
    out.Word(entry.key);
    out.Word(entry.command);
  }
  return out.Take();
}

// Strings are prefixed with their length and not terminated. An empty one still takes its two
// length bytes, which keeps the later strings at their index in the block.
std::vector<BYTE> EncodeStringBlock(const StringBlock& block) {
  ByteWriter out;
  for (const std::string& text : block) {
    out.Word(static_cast<WORD>(text.size()));
    out.Bytes(std::span(reinterpret_cast<const BYTE*>(text.data()), text.size()));
  }
  return out.Take();
}

std::vector<BYTE> EncodeCursor(POINT hotSpot, std::span<const BYTE> dib) {
  ByteWriter out;
  out.Word(static_cast<WORD>(hotSpot.x));
  out.Word(static_cast<WORD>(hotSpot.y));
  out.Bytes(dib);
  return out.Take();
}

// Works in two passes, since a resource's offset is known only once the whole directory, with its
// names of varying length, has been written. The first pass leaves a zero in each offset field and
// remembers its position; the second fills it in.
std::vector<BYTE> EncodeImage(const std::vector<Resource>& resources) {
  ByteWriter out;
  for (char c : format::kMagic) out.Byte(static_cast<BYTE>(c));
  out.Word(format::kVersion);
  out.Word(static_cast<WORD>(resources.size()));
  std::vector<std::size_t> offsetFields;
  for (const Resource& resource : resources) {
    out.Word(static_cast<WORD>(resource.type));
    out.Name(resource.name);
    offsetFields.push_back(out.Size());
    out.Dword(0);
    out.Dword(static_cast<DWORD>(resource.bytes.size()));
  }
  for (std::size_t i = 0; i < resources.size(); ++i) {
    // Offsets count from the start of the image. If the directory ends at byte 40 and the first
    // resource has 10 bytes, the first two offsets are 40 and 50.
    out.PatchDword(offsetFields[i], static_cast<DWORD>(out.Size()));
    out.Bytes(resources[i].bytes);
  }
  return out.Take();
}

std::vector<BYTE> PackedDibFromBmp(std::span<const BYTE> file) {
  constexpr std::size_t kFileHeaderSize = 14;
  // The size comes first, since the signature, the pixel offset at byte 10 and the bitmap header
  // are all read from these bytes.
  if (file.size() < kFileHeaderSize + res::kDibHeaderSize || file[0] != 'B' || file[1] != 'M')
    throw std::runtime_error("not a BMP file");
  std::size_t pixelsAt = res::ReadLe32(file.data() + 10);
  std::span<const BYTE> header = file.subspan(kFileHeaderSize);
  std::size_t headerSize = res::ReadLe32(header.data());
  auto layout = res::ReadDibHeader(header);
  if (!layout)
    throw std::runtime_error("only uncompressed bitmaps of 1, 4, 8, 16, 24 or 32 bits per pixel with a "
                             "40-byte or newer header are supported");
  // The colours follow the full header, whatever its length. A 40-byte header with 256 colours
  // puts them at 54 and needs 1024 bytes, so the pixels can start at 1078 at the earliest.
  std::size_t coloursAt = kFileHeaderSize + headerSize;
  std::size_t colourBytes = layout->colourCount * 4;
  if (headerSize > file.size() || coloursAt + colourBytes > file.size() || pixelsAt < coloursAt + colourBytes ||
      pixelsAt > file.size() || file.size() - pixelsAt < layout->pixelBytes)
    throw std::runtime_error("the file is shorter than its header says");
  // Only the leading part of a longer header is kept, and its size field is rewritten to match,
  // because readers use that field to find the colours. Any gap before the pixels is dropped too.
  std::vector<BYTE> dib(header.begin(), header.begin() + res::kDibHeaderSize);
  dib[0] = static_cast<BYTE>(res::kDibHeaderSize);
  dib[1] = dib[2] = dib[3] = 0;
  // An uncompressed BMP may hold 0 here, so the computed size is stored instead.
  for (int i = 0; i < 4; ++i) dib[20 + i] = static_cast<BYTE>(layout->pixelBytes >> (8 * i));  // image size
  dib.insert(dib.end(), file.begin() + coloursAt, file.begin() + coloursAt + colourBytes);
  dib.insert(dib.end(), file.begin() + pixelsAt, file.begin() + pixelsAt + layout->pixelBytes);
  return dib;
}

}  // namespace lkrc
