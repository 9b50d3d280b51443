// Fonts: face names mapped to installed fonts through fontconfig, glyphs rendered by FreeType
// as one-bit masks so that text combines with the surface like every other drawing.
#pragma once

#include <win16/gdi.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::gdi {

struct Glyph {
  // The mask's top-left corner relative to the pen position on the baseline, in device
  // pixels (y down), for the font's escapement.
  int left = 0;
  int top = 0;
  int width = 0;
  int rows = 0;
  std::vector<std::uint8_t> bits;  // one byte per pixel
  // Upright metrics, as the text functions measure.
  int advance = 0;
  int bearing = 0;  // A of the ABC widths
  int blackWidth = 0;  // B
};

class Font {
 public:
  static std::shared_ptr<Font> Realize(const LOGFONT& logfont);
  ~Font();

  const TEXTMETRIC& Metrics() const { return metrics_; }
  const std::string& FaceName() const { return faceName_; }
  // Tenths of a degree, counter-clockwise.
  int Escapement() const { return escapement_; }
  const Glyph& GlyphOf(std::uint8_t code);
  // The family the face was mapped to and the file it came from.
  const std::string& Family() const { return family_; }
  const std::string& File() const { return file_; }

 private:
  Font() = default;
  bool RealizeMusic(const LOGFONT& logfont, const char* face);
  struct Impl;
  std::unique_ptr<Impl> impl_;
  TEXTMETRIC metrics_{};
  std::string faceName_, family_, file_;
  int escapement_ = 0;
  std::mutex mutex_;
  std::vector<std::unique_ptr<Glyph>> glyphs_ = std::vector<std::unique_ptr<Glyph>>(256);
};

}  // namespace platform::gdi
