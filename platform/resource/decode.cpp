/*
 * Turns the byte layouts of format.h into dialogs, menus, accelerator tables, bitmaps and cursors,
 * and picks single strings out of a block. A ByteReader hands out the fields in stored order and
 * remembers the first read past the end, so a decoder can make several reads before one Ok check.
 * Dialogs, menus and accelerator tables must also use up their input exactly. Bitmaps are measured
 * by ReadDibLayout instead, and cursors pass their remaining bytes on to that path.
 */
#include "resource/decode.h"

#include "resource/dib.h"
#include "resource/format.h"
#include "resource/image.h"

namespace platform::resource {

namespace {

// Menus nest as deep as a user can follow; deeper bytes are not a menu this compiler wrote.
constexpr int kMaxMenuDepth = 16;

void ReadRect(ByteReader& in, short& x, short& y, short& cx, short& cy) {
  x = in.Short();
  y = in.Short();
  cx = in.Short();
  cy = in.Short();
}

// Reads items until one carries End. A popup's items directly follow its text, so they are read by
// recursion before the popup itself is stored. With flags 0x0090 (Popup and End) the inner level
// is read first, and then this level ends too.
bool ReadMenuLevel(ByteReader& in, std::vector<MenuItem>& items, int depth) {
  if (depth > kMaxMenuDepth) return false;
  while (true) {
    WORD flags = in.Word();
    MenuItem item;
    item.popup = flags & format::MenuFlag::Popup;
    item.separator = flags & format::MenuFlag::Separator;
    for (const auto& option : format::kMenuOptions) item.*option.field = flags & option.flag;
    if (!item.popup) item.id = in.Word();
    item.text = in.Text();
    // A failed read yields zero flags, which hold no End, so without this check the loop would not
    // stop on short input.
    if (!in.Ok()) return false;
    if (item.popup && !ReadMenuLevel(in, item.items, depth + 1)) return false;
    items.push_back(std::move(item));
    if (flags & format::MenuFlag::End) return true;
  }
}

}  // namespace

std::optional<DialogTemplate> DecodeDialog(std::span<const BYTE> bytes) {
  ByteReader in(bytes);
  DialogTemplate dialog;
  dialog.style = in.Dword();
  dialog.exStyle = in.Dword();
  ReadRect(in, dialog.x, dialog.y, dialog.cx, dialog.cy);
  WORD count = in.Word();
  dialog.menu = in.Name();
  dialog.className = in.Text();
  dialog.caption = in.Text();
  dialog.font.pointSize = in.Word();
  dialog.font.face = in.Text();
  // Testing Ok on each turn keeps a large count over short input from adding thousands of blank
  // items.
  for (WORD i = 0; i < count && in.Ok(); ++i) {
    DialogItem item;
    item.style = in.Dword();
    item.exStyle = in.Dword();
    ReadRect(in, item.x, item.y, item.cx, item.cy);
    item.id = in.Word();
    item.className = in.Text();
    item.text = in.Name();
    dialog.items.push_back(std::move(item));
  }
  if (!in.Ok() || !in.AtEnd()) return std::nullopt;
  return dialog;
}

std::optional<MenuTemplate> DecodeMenu(std::span<const BYTE> bytes) {
  ByteReader in(bytes);
  MenuTemplate menu;
  if (!ReadMenuLevel(in, menu.items, 0) || !in.AtEnd()) return std::nullopt;
  return menu;
}

std::optional<AcceleratorTable> DecodeAccelerators(std::span<const BYTE> bytes) {
  ByteReader in(bytes);
  AcceleratorTable table;
  while (true) {
    BYTE flags = in.Byte();
    Accelerator entry;
    entry.key = in.Word();
    entry.command = in.Word();
    if (!in.Ok()) return std::nullopt;
    for (const auto& option : format::kAccelOptions) entry.*option.field = flags & option.flag;
    table.entries.push_back(entry);
    if (flags & format::AccelFlag::End) break;
  }
  if (!in.AtEnd()) return std::nullopt;
  return table;
}

// ReadDibLayout has matched the size of the input to its header, so both subspans stay in range.
// An 8-bit picture 10 pixels wide has rows of 12 bytes, and with a full table of 256 colours its
// pixels start at 40 + 1024 = 1064.
std::optional<Bitmap> DecodeBitmap(std::span<const BYTE> dib) {
  std::optional<DibLayout> layout = ReadDibLayout(dib);
  if (!layout) return std::nullopt;
  Bitmap bitmap;
  bitmap.width = layout->width;
  bitmap.height = layout->height;
  bitmap.topDown = layout->topDown;
  bitmap.bitCount = layout->bitCount;
  bitmap.stride = static_cast<int>(layout->stride);
  bitmap.colours = dib.subspan(kDibHeaderSize, layout->colourCount * 4);
  bitmap.pixels = dib.subspan(layout->pixelsOffset, layout->pixelBytes);
  bitmap.dib = dib;
  return bitmap;
}

std::optional<Cursor> DecodeCursor(std::span<const BYTE> bytes) {
  ByteReader in(bytes);
  Cursor cursor;
  cursor.hotSpot.x = in.Word();
  cursor.hotSpot.y = in.Word();
  if (!in.Ok()) return std::nullopt;
  std::optional<Bitmap> image = DecodeBitmap(in.Rest());
  // The hot spot must lie on the picture: for a width of 32, x may be 0 to 31.
  if (!image || cursor.hotSpot.x >= image->width || cursor.hotSpot.y >= image->height) return std::nullopt;
  cursor.image = *image;
  return cursor;
}

// Strings have no offsets, so the ones before the wanted index are read and passed over. An empty
// string comes back as an empty span, distinct from nothing, which means a short block or an index
// outside it.
std::optional<std::span<const BYTE>> StringInBlock(std::span<const BYTE> block, int index) {
  ByteReader in(block);
  for (int i = 0; i < format::kStringsPerBlock; ++i) {
    std::span<const BYTE> text = in.Bytes(in.Word());
    if (!in.Ok()) return std::nullopt;
    if (i == index) return text;
  }
  return std::nullopt;
}

}  // namespace platform::resource
