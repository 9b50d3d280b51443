/*
 * Checks region arithmetic through its handles, the clip region of a DC, and DCs laid over part of
 * a larger surface. Drawing is judged in two ways: GetPixel obeys the clip and answers CLR_INVALID
 * outside it, while reading the surface directly shows whether pixels beyond the clip were
 * touched. The fills deliberately cover more than the allowed area, so the region decides where
 * painting stops.
 */
#include "gdi_test_support.h"

#include "region.h"

namespace {

using gdi_test::Canvas;
using platform::gdi::Region;

// Two overlapping squares combined every way, read back pixel by pixel.
TEST(Regions, CombineTable) {
  // The probes are (2, 2) in the first square only, (7, 7) in both and (12, 12) in the second
  // only. RGN_DIFF leaves an L, which takes two rectangles and so counts as complex; RGN_COPY
  // ignores the second square.
  const struct {
    int mode;
    bool inFirstOnly, inBoth, inSecondOnly;
    int kind;
  } cases[] = {
      {RGN_AND, false, true, false, SIMPLEREGION},
      {RGN_OR, true, true, true, COMPLEXREGION},
      {RGN_XOR, true, false, true, COMPLEXREGION},
      {RGN_DIFF, true, false, false, COMPLEXREGION},
      {RGN_COPY, true, true, false, SIMPLEREGION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    HRGN a = CreateRectRgn(0, 0, 10, 10), b = CreateRectRgn(5, 5, 15, 15), out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, b, c.mode), c.kind);
    EXPECT_EQ(PtInRegion(out, 2, 2), c.inFirstOnly);
    EXPECT_EQ(PtInRegion(out, 7, 7), c.inBoth);
    EXPECT_EQ(PtInRegion(out, 12, 12), c.inSecondOnly);
    EXPECT_FALSE(PtInRegion(out, 10, 2));  // right edges are outside
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(out);
  }
}

TEST(Regions, EmptyResultsBoxesAndOffsets) {
  HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(10, 10, 14, 14), out = CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(CombineRgn(out, a, b, RGN_AND), NULLREGION);
  EXPECT_EQ(CombineRgn(out, a, b, RGN_OR), COMPLEXREGION);
  RECT box{};
  EXPECT_EQ(GetRgnBox(out, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 0);
  EXPECT_EQ(box.bottom, 14);
  // The squares move to (1, 2) and (11, 12), so the old corner (0, 0) is now outside.
  OffsetRgn(out, 1, 2);
  EXPECT_TRUE(PtInRegion(out, 1, 2));
  EXPECT_FALSE(PtInRegion(out, 0, 0));
  RECT probe{13, 13, 20, 20};
  EXPECT_TRUE(RectInRegion(out, &probe));
  EXPECT_EQ(CombineRgn(out, a, 0, RGN_AND), ERROR);
  // Bands that meet again join: the union of two halves equals the whole.
  HRGN top = CreateRectRgn(0, 0, 10, 5), bottom = CreateRectRgn(0, 5, 10, 10), whole = CreateRectRgn(0, 0, 10, 10);
  EXPECT_EQ(CombineRgn(out, top, bottom, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(EqualRgn(out, whole));
  for (HRGN r : {a, b, out, top, bottom, whole}) DeleteObject(r);
}

TEST(Clipping, DrawingStaysInsideTheClipRegion) {
  Canvas canvas(20, 20);
  HDC dc = canvas.dc();
  HRGN clip = CreateRectRgn(5, 5, 15, 15);
  EXPECT_EQ(SelectClipRgn(dc, clip), SIMPLEREGION);
  DeleteObject(clip);  // the DC keeps its own copy
  // Cutting a hole splits the square into a band above it, two pieces beside it and a band below.
  EXPECT_EQ(ExcludeClipRect(dc, 8, 8, 10, 10), COMPLEXREGION);
  PatBlt(dc, 0, 0, 20, 20, BLACKNESS);
  EXPECT_EQ(GetPixel(dc, 5, 5), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 14, 14), RGB(0, 0, 0));
  EXPECT_EQ(GetPixel(dc, 15, 14), CLR_INVALID);  // outside the clip region
  EXPECT_EQ(GetPixel(dc, 8, 8), CLR_INVALID);
  RECT box{};
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box.left, 5);
  EXPECT_EQ(box.right, 15);
  // Only columns 5 and 6 remain, left of the hole at 8, so the three bands have equal intervals
  // and join into one rectangle.
  EXPECT_EQ(IntersectClipRect(dc, 0, 0, 7, 20), SIMPLEREGION);
  EXPECT_FALSE(PtVisible(dc, 7, 6));
  EXPECT_TRUE(PtVisible(dc, 6, 6));

  EXPECT_EQ(SelectClipRgn(dc, 0), SIMPLEREGION);
  // The surface itself must still be white where the fill was clipped away.
  EXPECT_EQ(canvas.surface().At(15, 14), 0xFFFFFFu);
  EXPECT_EQ(canvas.surface().At(8, 8), 0xFFFFFFu);
  EXPECT_EQ(canvas.surface().At(4, 4), 0xFFFFFFu);
}

TEST(Clipping, SaveAndRestoreBringBackTheClipRegion) {
  Canvas canvas(20, 20);
  HDC dc = canvas.dc();
  SaveDC(dc);
  IntersectClipRect(dc, 0, 0, 5, 5);
  RestoreDC(dc, -1);
  PatBlt(dc, 0, 0, 20, 20, BLACKNESS);
  EXPECT_EQ(GetPixel(dc, 19, 19), RGB(0, 0, 0));
}

// What the window code builds on: a DC over part of a larger surface.
TEST(SurfaceDC, DrawsWithItsOriginAndStaysInsideItsVisibleRegion) {
  auto surface = platform::gdi::MakeSurface(40, 30);
  Region visible(RECT{0, 0, 10, 8});
  visible = visible.Combined(Region(RECT{2, 2, 4, 4}), Region::Op::Diff);  // a sibling on top
  HDC dc = platform::gdi::CreateSurfaceDC(surface, POINT{20, 10}, visible);
  ASSERT_NE(dc, 0);
  // In surface coordinates the visible part is x 20 to 29 and y 10 to 17, with the hole at (22,
  // 12) to (23, 13).
  PatBlt(dc, -5, -5, 100, 100, BLACKNESS);
  EXPECT_EQ(surface->At(20, 10), 0u);
  EXPECT_EQ(surface->At(29, 17), 0u);
  EXPECT_EQ(surface->At(30, 17), 0xFFFFFFu);
  EXPECT_EQ(surface->At(29, 18), 0xFFFFFFu);
  EXPECT_EQ(surface->At(19, 10), 0xFFFFFFu);
  EXPECT_EQ(surface->At(22, 12), 0xFFFFFFu);  // the hole
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
  // Every DC answers for the screen, not for the surface under it.
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 24);
  EXPECT_EQ(GetDeviceCaps(dc, NUMCOLORS), 256);
  platform::gdi::SetDisplaySize(640, 350);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 350);
  HDC memory = CreateCompatibleDC(dc);
  EXPECT_EQ(GetDeviceCaps(memory, HORZRES), 640);
  DeleteDC(memory);
  // The display size is shared by the DCs, not held in this one, so the defaults go back for later
  // tests.
  platform::gdi::SetDisplaySize(1024, 768);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 96);

  // The window moved: same DC, new place; its own clip region stays.
  IntersectClipRect(dc, 0, 0, 3, 3);
  EXPECT_TRUE(platform::gdi::SetSurfaceDCVisible(dc, POINT{0, 0}, Region(RECT{0, 0, 10, 10})));
  PatBlt(dc, 0, 0, 10, 10, WHITENESS);
  EXPECT_EQ(surface->At(0, 0), 0xFFFFFFu);
  EXPECT_EQ(surface->At(2, 2), 0xFFFFFFu);
  // White over white would prove nothing; a marker inside the visible region but outside the 3 x 3
  // clip shows whether the next fill reaches it.
  surface->At(5, 5) = 0x123456;
  PatBlt(dc, 0, 0, 10, 10, WHITENESS);
  EXPECT_EQ(surface->At(5, 5), 0x123456u);
  EXPECT_TRUE(DeleteDC(dc));
  EXPECT_FALSE(DeleteDC(dc));
}

}  // namespace
