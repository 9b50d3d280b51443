// A module's pictures as drawing objects.
#include <win16/resource.h>

#include "gdi/surface.h"
#include "resource/templates.h"

// An empty span gives the null handle, so CreateBitmapFromBmp is called only with at least one
// byte.
HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
  const std::span<const BYTE> bits = platform::resource::FindBitmapBits(instance, name);
  return bits.empty() ? HBITMAP{0} : platform::gdi::CreateBitmapFromBmp(bits.data(), bits.size());
}
