// The drawing that GDI's reference picture "primitives" shows, for any DC of 320 x 240 pixels.
#pragma once

#include <win16/gdi.h>

namespace gdi_test {

void DrawEveryPrimitive(HDC dc);

}  // namespace gdi_test
