/*
 * Maps pointer positions and captions to control values, and values back to pixels, by plain
 * arithmetic. The fader and the pot each have a function for either direction, so the margins and
 * angles of a pair must change together. For a meter, MeterLitCount feeds MeterZones, whose
 * segment numbers MeterBoundary turns into pixels. Only StepRepeater keeps state between calls.
 */
#include "values.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ovctrl {

std::int16_t ClampPos(std::int16_t value, std::int16_t min, std::int16_t max) {
  if (value > max) return max;
  if (value < min) return min;
  return value;
}

// Too high also falls to the minimum: 200 in 0..127 gives 0, where ClampPos gives 127.
std::int16_t ValueForRange(std::int16_t value, std::int16_t min, std::int16_t max) {
  return (value > max || value < min) ? min : value;
}

namespace {

template <typename ChannelRule>
COLORREF PerChannel(COLORREF c, ChannelRule rule) {
  // The cast keeps only the low eight bits, so a rule must stay within 0..255.
  return RGB(static_cast<BYTE>(rule(GetRValue(c))), static_cast<BYTE>(rule(GetGValue(c))),
             static_cast<BYTE>(rule(GetBValue(c))));
}

}  // namespace

COLORREF Dimmed(COLORREF c) { return PerChannel(c, [](int v) { return v >> 2; }); }
COLORREF Half(COLORREF c) { return PerChannel(c, [](int v) { return v >> 1; }); }
// Half rounded up plus 127 runs from 127 for 0 to exactly 255 for 255, so the byte cannot
// overflow.
COLORREF Highlight(COLORREF c) { return PerChannel(c, [](int v) { return v - (v >> 1) + 127; }); }
COLORREF Inverse(COLORREF c) { return PerChannel(c, [](int v) { return 255 - v; }); }

LONG CaptionColour(const char* caption, LONG fallback) {
  // Text that does not start with a number is no fallback case: strtol gives 0 for it.
  if (caption == nullptr || *caption == '\0') return fallback;
  return static_cast<LONG>(std::strtol(caption, nullptr, 10));
}

MeterSetup MeterCaption(const char* caption, MeterSetup defaults) {
  if (caption == nullptr || *caption == '\0') return defaults;
  long low = defaults.crLow, high = defaults.crHigh;
  int segments = defaults.wSegments, breakpoint = defaults.wBreak;
  // Scanning stops at the first field that fails, so "255 0" sets both colours and leaves the
  // other two alone.
  std::sscanf(caption, "%ld %ld %d %d", &low, &high, &segments, &breakpoint);
  return {static_cast<COLORREF>(low), static_cast<COLORREF>(high), static_cast<WORD>(segments),
          static_cast<WORD>(breakpoint)};
}

// The travel maps onto the range as an offset from the minimum, so a negative minimum moves
// the whole scale rather than folding it.
std::int16_t FaderValueFromPoint(const FaderGeometry& g, int x, int y, std::int16_t min,
                                 std::int16_t max) {
  const int track = g.Track();
  const LONG range = static_cast<LONG>(max) - min;
  if (track <= 0 || range <= 0) return min;
  LONG offset;
  if (g.bVertical) {
    // Taking off half the thumb puts its centre under the pointer; the test comes before the cast,
    // which would turn a negative into a huge number.
    const DWORD along = y < g.tv / 2 ? 0 : static_cast<DWORD>(y - g.tv / 2);
    // The top is the maximum: track 100, range 127 and along 50 give 127 - 63 = 64.
    offset = range - static_cast<LONG>(static_cast<DWORD>(range) * along / static_cast<DWORD>(track));
    offset = std::max<LONG>(offset, 0);
  } else {
    const DWORD along = x < g.th / 2 ? 0 : static_cast<DWORD>(x - g.th / 2);
    offset = static_cast<LONG>(static_cast<DWORD>(range) * along / static_cast<DWORD>(track));
  }
  offset = std::min(offset, range);
  return static_cast<std::int16_t>(min + offset);
}

int FaderThumbPos(const FaderGeometry& g, std::int16_t value, std::int16_t min, std::int16_t max) {
  const LONG range = static_cast<LONG>(max) - min;
  if (range <= 0) return 1;
  const LONG track = g.Track();
  const LONG fromMin = static_cast<LONG>(value) - min;
  // Vertical travel is reversed: on a track of 100 the maximum sits at 1 and the minimum at 101.
  return g.bVertical ? static_cast<int>(track * (range - fromMin) / range + 1)
                     : static_cast<int>(track * fromMin / range + 1);
}

// Signed bounds throughout: a pot centred on zero turns from its negative minimum.
std::int16_t PotValueFromPoint(int w, int h, int x, int y, std::int16_t min, std::int16_t max) {
  int dx = x - w / 2;
  int dy = y - h / 2;
  // The exact centre has no direction, so it counts as 45 degrees, the maximum end.
  if (dx == 0 && dy == 0) dx = dy = 1;
  double a = std::atan2(static_cast<double>(dy), static_cast<double>(dx)) * 57.3;
  // The bottom quarter lies outside the travel, and a point there snaps to the nearer end, 45 for
  // the maximum or 135 for the minimum.
  if (a > 45 && a <= 90) a = 45;
  else if (a > 90 && a < 135) a = 135;
  // Degrees clockwise from the lower left: straight up is -90, which gives 135, the middle of the
  // 270.
  double p = a - 135;
  if (p < 0) p += 360;
  const double value = min + (static_cast<double>(max) - min) * p / 270;
  return static_cast<std::int16_t>(std::trunc(value));
}

POINT PotPointerEnd(int w, int h, std::int16_t value, std::int16_t min, std::int16_t max) {
  const int cx = w / 2, cy = h / 2;
  const auto fromMin = static_cast<std::int16_t>(value - min);
  const auto range = static_cast<std::int16_t>(max - min);
  // The same sweep in radians; an empty range points at the start instead of dividing by zero.
  const double theta = range == 0 ? 2.36 : fromMin * 4.71 / range + 2.36;
  return {cx + static_cast<int>(std::cos(theta) * (cx - 6)),
          cy + static_cast<int>(std::sin(theta) * (cy - 6))};
}

bool IsToggle(WORD style) { return (style & SW_TOGGLE) == SW_TOGGLE; }
bool IsRocker(WORD style) { return (style & SW_ROCKERHZ) != 0; }
bool IsVerticalRocker(WORD style) { return (style & SW_ROCKERVT) == SW_ROCKERVT; }

bool RockerPressActs(WORD style, bool on, int x, int y, int w, int h) {
  if (!IsRocker(style)) return true;
  if (IsVerticalRocker(style)) return on ? y > h / 2 : y < h / 2;
  return on ? x < w / 2 : x > w / 2;
}

std::int16_t ToggledValue(std::int16_t value, std::int16_t min, std::int16_t max) {
  return value == min ? max : min;
}

int MeterLitCount(int segments, std::int16_t value, std::int16_t min, std::int16_t max) {
  if (segments <= 0 || max <= min) return 0;
  if (value <= min) return 0;
  if (value >= max) return segments;
  // The returns above leave value - min positive for the cast; 5 segments at 64 in 0..127 give 320
  // / 127 = 2.
  const auto product = static_cast<DWORD>(segments) * static_cast<DWORD>(value - min);
  return static_cast<int>(product / static_cast<DWORD>(max - min));
}

std::vector<MeterZone> MeterZones(int lit, int breakpoint, int segments) {
  const int n = std::max(segments, 0);
  // With both limits inside 0..n the zones below join without gap or overlap.
  const int l = std::clamp(lit, 0, n);
  const int b = std::clamp(breakpoint, 0, n);
  std::vector<MeterZone> zones;
  auto add = [&zones](int k1, int k2, Zone zone) {
    if (k1 < k2) zones.push_back({k1, k2, zone});
  };
  // For 5 segments with breakpoint 3, lit 2 gives Low 0-2, DimLow 2-3, DimHigh 3-5.
  if (l < b) {
    add(0, l, Zone::Low);
    add(l, b, Zone::DimLow);
    add(b, n, Zone::DimHigh);
  } else {
    add(0, b, Zone::Low);
    add(b, l, Zone::High);
    add(l, n, Zone::DimHigh);
  }
  return zones;
}

int MeterBoundary(bool vertical, int k, int segments, int w, int h) {
  if (segments <= 0) return 0;
  const auto n = static_cast<std::int16_t>(segments);
  // Counted from the bottom: height 100, 5 segments and k 2 give 101 - 40 = 61.
  if (vertical) return h + 1 - static_cast<std::int16_t>(h * k) / n;
  return static_cast<std::int16_t>(k * w) / n + 1;
}

bool StepRepeater::Due(DWORD now) {
  // Unsigned subtraction stays right when the tick count wraps past zero.
  if (now - dwLast < dwDelay) return false;
  // Counting restarts from now, so a late call yields one step and missed ones are not made up.
  dwLast = now;
  dwDelay = 100;
  return true;
}

DWORD StepRepeater::Remaining(DWORD now) const {
  const DWORD gone = now - dwLast;
  return gone >= dwDelay ? 0 : dwDelay - gone;
}

bool IsLowResolution(int screenLines, int numColors) { return screenLines < 480 || numColors < 16; }

WORD BitmapBase(WORD id, bool lowResolution) {
  return static_cast<WORD>(id + (lowResolution ? 2000 : 1000));
}

// Integer division keeps the thousands: 2025 gives 2999.
WORD FallbackPicture(WORD number) { return static_cast<WORD>(number / 1000 * 1000 + 999); }

}  // namespace ovctrl
