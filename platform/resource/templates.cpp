// The parsed forms of templates.h, read afresh from the module's bytes on every call.
#include "resource/templates.h"

#include "resource/decode.h"
#include "resource/image.h"

namespace platform::resource {

namespace {

// Finds a resource's bytes by type and name and passes them to the decoder for that type; when the
// lookup fails, no decoder runs. The Find functions differ only in the type and decoder they name,
// and icons share the bitmap decoder.
template <class T, class Decoder>
std::optional<T> Decoded(HINSTANCE instance, format::Type type, LPCSTR name, Decoder decode) {
  auto bytes = FindData(instance, type, name);
  if (!bytes) return std::nullopt;
  return decode(*bytes);
}

}  // namespace

std::optional<DialogTemplate> FindDialog(HINSTANCE instance, LPCSTR name) {
  return Decoded<DialogTemplate>(instance, format::Type::Dialog, name, DecodeDialog);
}

std::optional<MenuTemplate> FindMenu(HINSTANCE instance, LPCSTR name) {
  return Decoded<MenuTemplate>(instance, format::Type::Menu, name, DecodeMenu);
}

std::optional<Bitmap> FindBitmap(HINSTANCE instance, LPCSTR name) {
  return Decoded<Bitmap>(instance, format::Type::Bitmap, name, DecodeBitmap);
}

// A missing bitmap and a malformed one both come back as an empty span. The span refers to the
// module's bytes, not to the local Bitmap, so it stays good after the return.
std::span<const BYTE> FindBitmapBits(HINSTANCE instance, LPCSTR name) {
  std::optional<Bitmap> bitmap = FindBitmap(instance, name);
  return bitmap ? bitmap->dib : std::span<const BYTE>();
}

std::optional<Cursor> FindCursor(HINSTANCE instance, LPCSTR name) {
  return Decoded<Cursor>(instance, format::Type::Cursor, name, DecodeCursor);
}

std::optional<Bitmap> FindIcon(HINSTANCE instance, LPCSTR name) {
  return Decoded<Bitmap>(instance, format::Type::Icon, name, DecodeBitmap);
}

}  // namespace platform::resource
