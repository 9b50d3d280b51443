// Region objects and the clip region of device contexts.
#include "dc.h"

#include <algorithm>

using platform::gdi::FindDC;
using platform::gdi::Objects;
using platform::gdi::Region;
using platform::gdi::RegionObject;

namespace {

// Points into the object itself, so callers change the region in place. Null for an unknown handle
// or another kind of object.
Region* RegionOf(HRGN handle) {
  auto* object = Objects::Get().Find<RegionObject>(handle);
  return object ? &object->region : nullptr;
}

// Accepts the corners in any order: 10, 10, 0, 0 gives the same rectangle as 0, 0, 10, 10.
RECT Ordered(int l, int t, int r, int b) {
  return RECT{std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b)};
}

int ChangeClip(HDC hdc, const RECT& rect, Region::Op op) {
  auto dc = FindDC(hdc);
  if (!dc) return ERROR;
  // Without a clip region of its own, the DC's clip is everything it can draw on.
  Region current = dc->State().clip ? *dc->State().clip : [&] {
    // The DC keeps its clip in its own coordinates, so the device clip is moved back by the
    // origin: with origin (100,50), device column 100 becomes 0.
    Region all = dc->DeviceClip();
    POINT o = dc->Origin();
    all.Offset(-o.x, -o.y);
    return all;
  }();
  return dc->SetClip(current.Combined(Region(rect), op));
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  return platform::gdi::CreateRegionHandle(Region(Ordered(left, top, right, bottom)));
}

HRGN CreateRectRgnIndirect(const RECT* rect) {
  return rect ? CreateRectRgn(rect->left, rect->top, rect->right, rect->bottom) : 0;
}

// Replaces the contents behind the same handle; an unknown handle is ignored.
void SetRectRgn(HRGN handle, int left, int top, int right, int bottom) {
  if (Region* region = RegionOf(handle)) *region = Region(Ordered(left, top, right, bottom));
}

// dest must already exist and may also be a source, as the result is assigned once both have been
// read. It returns the kind of the new region, or ERROR with dest unchanged.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
  Region* out = RegionOf(dest);
  Region* a = RegionOf(src1);
  if (!out || !a) return ERROR;
  // Copying uses src1 alone, so src2 is not looked up and may be 0.
  if (mode == RGN_COPY) {
    *out = *a;
    return out->Kind();
  }
  Region* b = RegionOf(src2);
  // The range test also guards the table index below.
  if (!b || mode < RGN_AND || mode > RGN_DIFF) return ERROR;
  // Ordered as the codes run from RGN_AND to RGN_DIFF; mode is turned into an index by subtracting
  // RGN_AND.
  static constexpr Region::Op kOps[] = {Region::Op::And, Region::Op::Or, Region::Op::Xor, Region::Op::Diff};
  *out = a->Combined(*b, kOps[mode - RGN_AND]);
  return out->Kind();
}

int OffsetRgn(HRGN handle, int dx, int dy) {
  Region* region = RegionOf(handle);
  if (!region) return ERROR;
  region->Offset(dx, dy);
  return region->Kind();
}

int GetRgnBox(HRGN handle, RECT* rect) {
  Region* region = RegionOf(handle);
  if (!region || !rect) return ERROR;
  *rect = region->Box();
  return region->Kind();
}

BOOL PtInRegion(HRGN handle, int x, int y) {
  Region* region = RegionOf(handle);
  return region && region->Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN handle, const RECT* rect) {
  Region* region = RegionOf(handle);
  return region && rect && region->Overlaps(*rect) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* first = RegionOf(a);
  Region* second = RegionOf(b);
  return first && second && *first == *second ? TRUE : FALSE;
}

namespace {

BOOL PaintRegion(HDC hdc, HRGN handle, const platform::gdi::Paint* paint, int rop2) {
  auto dc = FindDC(hdc);
  Region* region = RegionOf(handle);
  if (!dc || !region) return FALSE;
  // Stands in when no paint is given, as for R2_NOT, whose result does not depend on the pen. It
  // has to be a solid paint: Fill skips an empty one, and nothing would be inverted.
  platform::gdi::Paint any = platform::gdi::SolidPaint(0);
  // The region is in the DC's coordinates, so each rectangle is moved to the device. Inverting
  // relies on the rectangles not overlapping, since a pixel met twice would change back.
  for (const RECT& r : region->Rects()) dc->FillRect(dc->ToDevice(r), paint ? *paint : any, rop2);
  return TRUE;
}

}  // namespace

BOOL FillRgn(HDC hdc, HRGN region, HBRUSH brush) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  // Resolved against this DC, so hatches and patterns take its colours and brush origin.
  platform::gdi::Paint paint = dc->BrushPaint(brush);
  return PaintRegion(hdc, region, &paint, R2_COPYPEN);
}

BOOL InvertRgn(HDC hdc, HRGN region) { return PaintRegion(hdc, region, nullptr, R2_NOT); }

int SelectClipRgn(HDC hdc, HRGN handle) {
  auto dc = FindDC(hdc);
  if (!dc) return ERROR;
  // Handle 0 removes the DC's own clip and leaves what is visible, which differs from selecting an
  // empty region.
  if (handle == 0) return dc->SetClip(std::nullopt);
  Region* region = RegionOf(handle);
  // SetClip takes its region by value, so changing or deleting the region object later does not
  // affect the DC.
  return region ? dc->SetClip(*region) : ERROR;
}

// Works on the DC's present clip, so repeated calls narrow it further; SelectClipRgn with 0 undoes
// them.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ChangeClip(hdc, Ordered(left, top, right, bottom), Region::Op::And);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
  return ChangeClip(hdc, Ordered(left, top, right, bottom), Region::Op::Diff);
}

// The box comes back in the DC's coordinates, together with the kind of the clip.
int GetClipBox(HDC hdc, RECT* rect) {
  auto dc = FindDC(hdc);
  if (!dc || !rect) return ERROR;
  *rect = dc->ClipBox();
  return dc->ClipKind();
}

BOOL PtVisible(HDC hdc, int x, int y) {
  auto dc = FindDC(hdc);
  if (!dc) return FALSE;
  // The device clip is in surface coordinates, so the point is moved there before the test.
  POINT p = dc->ToDevice(POINT{x, y});
  return dc->DeviceClip().Contains(p.x, p.y) ? TRUE : FALSE;
}
