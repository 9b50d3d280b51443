// The paint cycle: invalid regions, WM_PAINT and WM_ERASEBKGND, and the device contexts that
// draw a window into its top-level window's backing surface.
#include "windowing.h"

#include "gdi/surface.h"

#include <win16/gdi.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

namespace platform::user {

namespace {

using platform::gdi::Region;

// Remembers for an open DC which window asked for it and which top-level surface it draws on.
// ReleaseDC uses the entry to check the owner and to report the area as changed; ForgetPainting
// uses it to delete the DCs a vanishing window left open.
struct WindowDC {
  HWND wnd;
  HWND topLevel;
  RECT area;  // what it may touch, in surface coordinates
};

std::map<HDC, WindowDC>& WindowDCs() {
  static auto* dcs = new std::map<HDC, WindowDC>;
  return *dcs;
}

RECT ClientBounds(const Window& window) {
  return RECT{0, 0, window.client.right - window.client.left, window.client.bottom - window.client.top};
}

// Window.client is relative to the window's own corner, so it is added to the window's place in
// the surface. A window at (50, 40) whose client area starts at (2, 20) has its client origin at
// (52, 60).
POINT ClientOffsetInSurface(const Window& window) {
  const POINT at = OffsetInSurface(window);
  return POINT{at.x + window.client.left, at.y + window.client.top};
}

bool NeedsPaint(const Window& window) {
  return IsShown(window) && (!window.update.Empty() || window.frameNeeded);
}

// Searches depth first, a parent before its children. A window that fails the task or filter test
// is still searched, because a child may pass; a window that is not shown ends the search of its
// whole branch.
std::optional<HWND> FirstToPaint(const Window& window, HTASK task, HWND filterWindow) {
  if (!IsShown(window)) return std::nullopt;
  if (window.task == task && (filterWindow == 0 || filterWindow == window.handle) && NeedsPaint(window))
    return window.handle;
  for (HWND child : window.children)
    if (auto record = FindWindowRecord(child))
      if (auto found = FirstToPaint(*record, task, filterWindow)) return found;
  return std::nullopt;
}

// A DC over the window's top-level surface that may draw inside `drawable` (surface coordinates).
HDC MakeWindowDC(const std::shared_ptr<Window>& window, POINT origin, const Region& drawable) {
  auto top = TopLevelRecordOf(window);
  if (!top || !top->surface) return 0;
  // The region arrives in surface coordinates but the DC wants it relative to its origin: with
  // origin (20, 30), a left edge at 25 becomes 5. The unshifted box goes into the map, since
  // SurfaceChanged works in surface coordinates.
  Region visible = drawable;
  visible.Offset(-origin.x, -origin.y);
  HDC hdc = platform::gdi::CreateSurfaceDC(top->surface, origin, visible);
  if (hdc) WindowDCs()[hdc] = WindowDC{window->handle, top->handle, drawable.Box()};
  return hdc;
}

// `onlyInside` must already be in surface coordinates, like the region from DrawableRegion;
// BeginPaint and GetUpdateRect shift the update region before they pass it.
HDC ClientDC(const std::shared_ptr<Window>& window, const Region* onlyInside) {
  Region drawable = DrawableRegion(*window, false);
  if (onlyInside) drawable = drawable.Combined(*onlyInside, Region::Op::And);
  return MakeWindowDC(window, ClientOffsetInSurface(*window), drawable);
}

void Validate(Window& window, const Region& area) {
  window.update = window.update.Combined(area, Region::Op::Diff);
  // The erase flag belongs to the update region as a whole: it survives while part of the region
  // is left and goes with the last of it.
  if (window.update.Empty()) window.eraseNeeded = false;
}

// Zero means no brush, which makes DefaultEraseBackground return 0 and leaves the erasing to the
// program.
HBRUSH BrushOfClass(const WindowClass& cls) {
  // A class brush may be a system colour index plus one, as the original allowed.
  if (cls.background != 0 && cls.background <= COLOR_BTNHIGHLIGHT + 1) return GetSysColorBrush(cls.background - 1);
  return cls.background;
}

// Moves the pixels of `from` (surface coordinates) by (dx, dy); the sources are copied first,
// so that rectangles of one region never read what another has already written.
void ShiftPixels(platform::gdi::Surface& surface, const Region& from, int dx, int dy) {
  std::vector<std::vector<std::uint32_t>> sources;
  for (const RECT& r : from.Rects())
    for (int y = r.top; y < r.bottom; ++y) sources.emplace_back(&surface.At(r.left, y), &surface.At(r.left, y) + (r.right - r.left));
  // Both loops walk the rectangles and rows in the same order, so a running row number is enough
  // to find the saved copy.
  std::size_t row = 0;
  for (const RECT& r : from.Rects())
    for (int y = r.top; y < r.bottom; ++y, ++row)
      std::copy(sources[row].begin(), sources[row].end(), &surface.At(r.left + dx, y + dy));
}

void WakeQueueOf(const Window& window) { window.queue->Wake(); }

}  // namespace

// Adds `area`, in client coordinates, to what the window must repaint and passes it down to the
// visible children it overlaps. No message is sent here; the window's queue is woken so that its
// task can look for paint work.
void Invalidate(const std::shared_ptr<Window>& window, const Region& area, bool erase) {
  if (!IsShown(*window)) return;
  // Clipping to the client area lets callers pass oversized rectangles, such as the 0x7FFF one
  // that stands for everything, and ends the recursion once nothing is left.
  const Region clipped = area.Combined(Region(ClientBounds(*window)), Region::Op::And);
  if (clipped.Empty()) return;
  window->update = window->update.Combined(clipped, Region::Op::Or);
  // An erase request sticks: a later call without `erase` must not cancel one still waiting for
  // the next paint.
  window->eraseNeeded = window->eraseNeeded || erase;
  WakeQueueOf(*window);
  // Without WS_CLIPCHILDREN the parent may paint over its children, so they have to be repainted
  // as well.
  if (window->style & WS_CLIPCHILDREN) return;
  for (HWND child : window->children) {
    auto record = FindWindowRecord(child);
    if (!record || !(record->style & WS_VISIBLE) || !clipped.Overlaps(record->rect)) continue;
    InvalidateFrame(record);
    Region inChild = clipped;
    // A child's rect is in its parent's client coordinates. With the child at left 10 and its
    // client area 2 further in, the parent's x of 15 becomes 3.
    inChild.Offset(-(record->rect.left + record->client.left), -(record->rect.top + record->client.top));
    Invalidate(record, inChild, erase);
  }
}

// A window whose client area fills it completely has no frame to paint, so it is left alone.
void InvalidateFrame(const std::shared_ptr<Window>& window) {
  const RECT whole{0, 0, window->Width(), window->Height()};
  if (!IsShown(*window) || std::memcmp(&whole, &window->client, sizeof(RECT)) == 0) return;
  window->frameNeeded = true;
  WakeQueueOf(*window);
}

std::optional<HWND> WindowToPaint(HTASK task, HWND filterWindow) {
  for (HWND wnd : TheDesktop().topLevels)
    if (auto window = FindWindowRecord(wnd))
      if (auto found = FirstToPaint(*window, task, filterWindow)) return found;
  return std::nullopt;
}

// Returns 1 only after filling the client area. A 0 reaches BeginPaint as the answer to
// WM_ERASEBKGND and leaves fErase set for the program.
LRESULT DefaultEraseBackground(HWND wnd, HDC hdc) {
  auto window = FindWindowRecord(wnd);
  if (!window) return 0;
  const HBRUSH brush = BrushOfClass(*window->windowClass);
  if (!brush) return 0;
  const RECT all = ClientBounds(*window);
  FillRect(hdc, &all, brush);
  return 1;
}

// Swaps in a surface of the new size and keeps the overlapping top left part. Going from 200x100
// to 150x120 copies 150 pixels in each of 100 rows; the copy goes row by row because the two
// widths may differ. A side is at least 1, even for an empty window.
void ResizeSurface(Window& topLevel) {
  auto surface = platform::gdi::MakeSurface(std::max(topLevel.Width(), 1), std::max(topLevel.Height(), 1));
  if (topLevel.surface) {
    const int w = std::min(surface->width, topLevel.surface->width);
    for (int y = 0; y < std::min(surface->height, topLevel.surface->height); ++y)
      std::memcpy(&surface->At(0, y), &topLevel.surface->At(0, y), sizeof(std::uint32_t) * w);
  }
  topLevel.surface = std::move(surface);
}

// Has to run while the window's record still has its handle, rect and parent, and before it is
// hidden: the parent is told to repaint the uncovered place only if the window still counts as
// shown.
void ForgetPainting(Window& window) {
  for (auto it = WindowDCs().begin(); it != WindowDCs().end();) {
    if (it->second.wnd == window.handle) {
      DeleteDC(it->first);
      // erase returns the next entry, so only the other branch advances the iterator.
      it = WindowDCs().erase(it);
    } else {
      ++it;
    }
  }
  if (!window.IsChild()) ScreenWindowGone(window.handle);
  if (auto parent = FindWindowRecord(window.parent); parent && IsShown(window))
    Invalidate(parent, Region(window.rect), true);
}

}  // namespace platform::user

using namespace platform::user;
using platform::gdi::Region;

// GetDC(0) draws on a screen-sized surface that nothing shows: what programs take it for is
// measuring text and making compatible bitmaps.
HDC GetDC(HWND wnd) {
  if (wnd == 0) {
    const POINT size = Screen().ScreenSize();
    // The surface is made once and shared by every DC that GetDC(0) hands out.
    static auto* screen = new std::shared_ptr<platform::gdi::Surface>(platform::gdi::MakeSurface(size.x, size.y));
    HDC hdc = platform::gdi::CreateSurfaceDC(*screen, POINT{0, 0}, Region(RECT{0, 0, size.x, size.y}));
    // Filed under window 0, so that ReleaseDC(0, hdc) finds it.
    if (hdc) WindowDCs()[hdc] = WindowDC{0, 0, RECT{}};
    return hdc;
  }
  auto window = FindWindowRecord(wnd);
  return window ? ClientDC(window, nullptr) : 0;
}

// The origin is the window's corner rather than its client area, so the frame can be drawn too.
HDC GetWindowDC(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  return window ? MakeWindowDC(window, OffsetInSurface(*window), DrawableRegion(*window, true)) : 0;
}

// Only the window that got the DC can release it; a wrong pair returns 0 and changes nothing.
// Drawing itself is not tracked, so the box of all the DC could touch is reported as changed.
int ReleaseDC(HWND wnd, HDC hdc) {
  auto found = WindowDCs().find(hdc);
  if (found == WindowDCs().end() || found->second.wnd != wnd) return 0;
  // Copied first, because erasing the entry ends the life of what `found` points to.
  const WindowDC released = found->second;
  WindowDCs().erase(found);
  DeleteDC(hdc);
  if (auto top = FindWindowRecord(released.topLevel)) SurfaceChanged(*top, released.area);
  return 1;
}

HDC BeginPaint(HWND wnd, PAINTSTRUCT* paint) {
  auto window = FindWindowRecord(wnd);
  if (!window || !paint) return 0;
  HideCaretForPaint(wnd);
  // The flag is cleared before the message goes out, so a frame invalidated by the handler stays
  // marked. The update region is read only afterwards and so includes what the handler
  // invalidated.
  if (std::exchange(window->frameNeeded, false)) SendMessage(wnd, WM_NCPAINT, 1, 0);
  Region area = window->update;
  const bool erase = window->eraseNeeded;
  // The window counts as valid from here on, before WM_ERASEBKGND is sent: whatever a handler or
  // the program invalidates while painting is kept for the next WM_PAINT.
  window->update = Region();
  window->eraseNeeded = false;
  area.Offset(ClientOffsetInSurface(*window).x, ClientOffsetInSurface(*window).y);
  std::memset(paint, 0, sizeof(*paint));
  paint->hdc = ClientDC(window, &area);
  GetClipBox(paint->hdc, &paint->rcPaint);
  // fErase tells the program that the background is still its job: an erase was asked for and
  // WM_ERASEBKGND returned 0.
  paint->fErase = erase && !SendMessage(wnd, WM_ERASEBKGND, paint->hdc, 0);
  return paint->hdc;
}

void EndPaint(HWND wnd, const PAINTSTRUCT* paint) {
  if (paint) ReleaseDC(wnd, paint->hdc);
  ShowCaretAfterPaint(wnd);
}

void InvalidateRect(HWND wnd, const RECT* rect, BOOL erase) {
  auto window = FindWindowRecord(wnd);
  if (!window) return;
  Invalidate(window, Region(rect ? *rect : RECT{0, 0, 0x7FFF, 0x7FFF}), erase != FALSE);
}

void InvalidateRgn(HWND wnd, HRGN region, BOOL erase) {
  auto window = FindWindowRecord(wnd);
  if (!window) return;
  Invalidate(window, region ? platform::gdi::RegionOfHandle(region) : Region(RECT{0, 0, 0x7FFF, 0x7FFF}),
             erase != FALSE);
}

void ValidateRect(HWND wnd, const RECT* rect) {
  auto window = FindWindowRecord(wnd);
  if (window) Validate(*window, Region(rect ? *rect : RECT{0, 0, 0x7FFF, 0x7FFF}));
}

void ValidateRgn(HWND wnd, HRGN region) {
  auto window = FindWindowRecord(wnd);
  if (window)
    Validate(*window, region ? platform::gdi::RegionOfHandle(region) : Region(RECT{0, 0, 0x7FFF, 0x7FFF}));
}

// Reports the update region's box in client coordinates without validating anything, so WM_PAINT
// is still due. With `erase` it also sends the pending WM_ERASEBKGND now, and BeginPaint need not
// repeat it if the handler returned nonzero.
BOOL GetUpdateRect(HWND wnd, RECT* rect, BOOL erase) {
  auto window = FindWindowRecord(wnd);
  if (!window) return FALSE;
  if (rect) *rect = window->update.Empty() ? RECT{0, 0, 0, 0} : window->update.Box();
  if (erase && window->eraseNeeded && !window->update.Empty()) {
    window->eraseNeeded = false;
    Region area = window->update;
    area.Offset(ClientOffsetInSurface(*window).x, ClientOffsetInSurface(*window).y);
    HDC hdc = ClientDC(window, &area);
    window->eraseNeeded = !SendMessage(wnd, WM_ERASEBKGND, hdc, 0);
    ReleaseDC(wnd, hdc);
  }
  return window->update.Empty() ? FALSE : TRUE;
}

void UpdateWindow(HWND wnd) {
  auto window = FindWindowRecord(wnd);
  if (!window || !IsShown(*window)) return;
  if (!window->update.Empty() || window->frameNeeded) SendMessage(wnd, WM_PAINT, 0, 0);
  // A WM_PAINT handler may create or destroy children, so the loop runs over a copy of the list.
  for (HWND child : std::vector<HWND>(window->children)) UpdateWindow(child);
}

// The pixels of `scroll` land wherever they fall inside `clip`, also outside `scroll` itself: the
// rows under a fixed header scroll by moving the area below the first row up into it.
void ScrollWindow(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  auto window = FindWindowRecord(wnd);
  auto top = TopLevelRecordOf(window);
  if (!window || !top || !top->surface || !IsShown(*window)) return;
  HideCaretForPaint(wnd);
  const Region client(ClientBounds(*window));
  const Region source = scroll ? Region(*scroll).Combined(client, Region::Op::And) : client;
  const Region bounds = clip ? Region(*clip).Combined(client, Region::Op::And) : client;
  const POINT at = ClientOffsetInSurface(*window);
  const auto inSurface = [&at](Region r) {
    r.Offset(at.x, at.y);
    return r;
  };
  const Region drawable = DrawableRegion(*window, false);
  // Only pixels whose source and destination are both visible move; the rest is painted again.
  Region landing = inSurface(source).Combined(drawable, Region::Op::And);
  // Clipped once before the move for the sources and once after it for the destinations. In a
  // fully visible client area 50 rows high, dy = -10 moves rows 10..50 to -10 less, and what lands
  // is rows 0..40.
  landing.Offset(dx, dy);
  landing = landing.Combined(inSurface(bounds), Region::Op::And).Combined(drawable, Region::Op::And);
  Region sources = landing;
  // Shifting the landing area back gives exactly the pixels that have a valid place to go;
  // ShiftPixels relies on both ends lying inside the surface.
  sources.Offset(-dx, -dy);
  ShiftPixels(*top->surface, sources, dx, dy);
  Region shifted = source;
  shifted.Offset(dx, dy);
  const Region touched = inSurface(source.Combined(shifted, Region::Op::Or).Combined(bounds, Region::Op::And));
  // Whatever the scroll touched but no moved pixel covered must be painted again: rows 40..50 in
  // the example above.
  Region uncovered = touched.Combined(drawable, Region::Op::And).Combined(landing, Region::Op::Diff);
  uncovered.Offset(-at.x, -at.y);
  // Pixels that were already stale carry their staleness along: invalid rows 20..30 become 10..20
  // for dy = -10, while invalid parts outside the source stay. This comes before the uncovered
  // area is added, which must not be shifted as well.
  if (!window->update.Empty()) {
    Region moved = window->update.Combined(source, Region::Op::And);
    moved.Offset(dx, dy);
    window->update = window->update.Combined(source, Region::Op::Diff).Combined(moved.Combined(bounds, Region::Op::And), Region::Op::Or);
  }
  Invalidate(window, uncovered, true);
  // Only a scroll of the whole client area takes the child windows with it.
  if (!scroll)
    for (HWND child : std::vector<HWND>(window->children))
      if (auto record = FindWindowRecord(child))
        PlaceWindow(record, RECT{record->rect.left + dx, record->rect.top + dy, record->rect.right + dx, record->rect.bottom + dy}, false);
  if (!touched.Empty()) SurfaceChanged(*top, touched.Box());
  ShowCaretAfterPaint(wnd);
}
