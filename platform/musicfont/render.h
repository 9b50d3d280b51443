// The music face's glyphs and metrics, for the layer's fonts.
#pragma once

#include "gdi/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform::musicfont {

// The em in pixels and the text metrics of the face at a LOGFONT height.
int MusicPixelsPerEm(int height);
void SetMusicMetrics(int height, TEXTMETRIC& metrics);
// Renders a code's glyphs or shape at the face's pixel size; the face stays at that size.
void RenderMusicGlyph(FT_Face face, int ppem, std::uint8_t code, gdi::Glyph& glyph);

}  // namespace platform::musicfont
