// The value logic of the controls: ranges, steps and pointer-to-value arithmetic, free of windows
// so that it can be checked on its own.
#pragma once

#include "include/ovctrl.h"

#include <win16/gdi.h>

#include <cstdint>
#include <vector>

namespace ovctrl {

// ---- Shared value rules ----------------------------------------------------------------------
// OVCSETPOS: above the maximum becomes the maximum, else below the minimum the minimum.
std::int16_t ClampPos(std::int16_t value, std::int16_t min, std::int16_t max);
// OVCSETRANGE: a value outside the new range becomes the new minimum.
std::int16_t ValueForRange(std::int16_t value, std::int16_t min, std::int16_t max);

// ---- Colour rules, per 8-bit channel ---------------------------------------------------------
COLORREF Dimmed(COLORREF c);
COLORREF Half(COLORREF c);
COLORREF Highlight(COLORREF c);
COLORREF Inverse(COLORREF c);

// A caption as a signed decimal number (leading blanks and a sign allowed), or the default when
// the caption is empty.
LONG CaptionColour(const char* caption, LONG fallback);

struct MeterSetup {
  COLORREF crLow = 65280;
  COLORREF crHigh = 255;
  WORD wSegments = 5;
  WORD wBreak = 3;
};
// "%ld %ld %d %d"; fields the caption does not give keep the defaults.
MeterSetup MeterCaption(const char* caption, MeterSetup defaults = {});

// ---- Fader -----------------------------------------------------------------------------------
struct FaderGeometry {
  bool bVertical;
  int w, h;    // client size
  int th, tv;  // horizontal thumb width, vertical thumb height
  int Track() const { return bVertical ? h - tv - 2 : w - th - 2; }
};
std::int16_t FaderValueFromPoint(const FaderGeometry& g, int x, int y, std::int16_t min,
                                 std::int16_t max);
// Top (vertical) or left (horizontal) edge of the thumb.
int FaderThumbPos(const FaderGeometry& g, std::int16_t value, std::int16_t min, std::int16_t max);

// ---- Rotary pot ------------------------------------------------------------------------------
std::int16_t PotValueFromPoint(int w, int h, int x, int y, std::int16_t min, std::int16_t max);
POINT PotPointerEnd(int w, int h, std::int16_t value, std::int16_t min, std::int16_t max);

// ---- Switch ----------------------------------------------------------------------------------
bool IsToggle(WORD style);
bool IsRocker(WORD style);
bool IsVerticalRocker(WORD style);
// Whether a press at (x, y) acts: a rocker acts only in the half that points to the other state.
bool RockerPressActs(WORD style, bool on, int x, int y, int w, int h);
std::int16_t ToggledValue(std::int16_t value, std::int16_t min, std::int16_t max);

// ---- Meter -----------------------------------------------------------------------------------
enum class Zone { Low, DimLow, High, DimHigh };
struct MeterZone {
  int k1, k2;  // segment boundaries, k1 < k2
  Zone zone;
  bool operator==(const MeterZone&) const = default;
};
// L = N * (value - min) / (max - min), 0 when the meter cannot paint; clamped to [0, N].
int MeterLitCount(int segments, std::int16_t value, std::int16_t min, std::int16_t max);
std::vector<MeterZone> MeterZones(int lit, int breakpoint, int segments);
// Boundary k of a vertical (y) or horizontal (x) meter whose client size is w x h.
int MeterBoundary(bool vertical, int k, int segments, int w, int h);

// ---- Arrow button and stepping text repeat ---------------------------------------------------
// The repeat after 250 ms, then every 100 ms; times are the 32-bit tick count.
class StepRepeater {
 public:
  explicit StepRepeater(DWORD now) : dwLast(now) {}
  // True when a step is due at `now`; the step is then counted.
  bool Due(DWORD now);
  // Milliseconds from `now` until the next step is due; 0 when it is.
  DWORD Remaining(DWORD now) const;

 private:
  DWORD dwLast;
  DWORD dwDelay = 250;
};

// ---- Bitmap numbering ------------------------------------------------------------------------
bool IsLowResolution(int screenLines, int numColors);
WORD BitmapBase(WORD id, bool lowResolution);
constexpr WORD PRESSED_OFFSET = 2000;
constexpr WORD FOCUS_OFFSET = 4000;
WORD FallbackPicture(WORD number);

}  // namespace ovctrl
