/*
 * Shows program windows on an X server through one display thread, which makes the Xlib calls once
 * it has started. Public methods called from other threads change the shared pictures under the
 * mutex or post commands, then wake the display thread; those that need an answer block on a
 * future. The thread's loop runs commands, turns X events into input events for the owner and puts
 * up the dirty areas. Coordinates are multiplied by a whole scale on the way out and divided by it
 * on the way in. Open completes the setup before the constructor starts the thread, and the
 * destructor joins it before the connection closes.
 */
#include "x11.h"

#include "image_ops.h"
#include "keymap.h"

#include <win16/kernel.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <map>
#include <thread>

namespace platform::display {

namespace {

// Limits both ways of choosing a scale: one worked out from the dpi is cut down to it, one parsed
// from text is rejected above it.
constexpr int kMaxScale = 8;
// X has no bell that can be held on, so a tone is one ring of this length, however long the
// speaker stays on.
constexpr unsigned kBellMilliseconds = 100;
// StructureNotifyMask brings ConfigureNotify. Client messages and selection events have no mask
// bit and arrive regardless.
constexpr long kEventMask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask |
                            ButtonReleaseMask | PointerMotionMask | StructureNotifyMask | FocusChangeMask;

// Division in C++ rounds towards zero, which would put screen pixel -1 at scale 2 into program
// pixel 0; here it gives -1. Negative positions are normal when a drag leaves the window to the
// left or top. The divisor must be positive.
int FloorDiv(int value, int divisor) {
  int quotient = value / divisor;
  return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// Rounds up by flooring the negated value: 5 over 2 floors -5 over 2 to -3 and returns 3.
int CeilDiv(int value, int divisor) { return -FloorDiv(-value, divisor); }

// An operand without width counts as nothing, so a cleared dirty area does not stretch the result
// to the origin: an empty RECT joined with 10,10,20,20 gives just the latter.
RECT Union(const RECT& a, const RECT& b) {
  if (a.right <= a.left) return b;
  if (b.right <= b.left) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// Xlib's default handler ends the process. This one returns, so a failed request, such as a
// clipboard reply to a window already gone, costs only that request. Errors arrive asynchronously,
// often well after the call that caused them.
int ReportXError(Display* display, XErrorEvent* error) {
  char text[256];
  XGetErrorText(display, error->error_code, text, sizeof text);
  std::fprintf(stderr, "linkora: X request %d failed: %s\n", error->request_code, text);
  return 0;
}

std::optional<MouseButton> ButtonOf(unsigned xButton) {
  switch (xButton) {
    case Button1: return MouseButton::Left;
    case Button2: return MouseButton::Middle;
    case Button3: return MouseButton::Right;
    default: return std::nullopt;  // the wheel has no counterpart
  }
}

// The server's clock now: the time stamp of a property change we make.
Time ServerTime(Display* display, Window root) {
  // The event mask must be set when the probe window is created, or the property change below
  // would send no event and the wait would never end.
  XSetWindowAttributes attributes{};
  attributes.event_mask = PropertyChangeMask;
  Window probe = XCreateWindow(display, root, 0, 0, 1, 1, 0, 0, InputOnly, CopyFromParent, CWEventMask, &attributes);
  Atom name = XInternAtom(display, "LINKORA_CLOCK", False);
  // Writing zero bytes still counts as a change, and the resulting PropertyNotify carries the
  // server's time stamp.
  XChangeProperty(display, probe, name, XA_STRING, 8, PropModeReplace, nullptr, 0);
  XEvent event;
  // Sends the buffered requests and blocks until the answer comes, leaving events for other
  // windows in the queue.
  XWindowEvent(display, probe, PropertyChangeMask, &event);
  XDestroyWindow(display, probe);
  return event.xproperty.time;
}

// The cursor font has no diagonal double arrows, so corner glyphs serve for those two sizes. A
// shape not listed gets the arrow.
unsigned FontGlyphOf(StandardCursor shape) {
  switch (shape) {
    case StandardCursor::Arrow: return XC_left_ptr;
    case StandardCursor::IBeam: return XC_xterm;
    case StandardCursor::Wait: return XC_watch;
    case StandardCursor::Cross: return XC_crosshair;
    case StandardCursor::UpArrow: return XC_sb_up_arrow;
    case StandardCursor::SizeAll: return XC_fleur;
    case StandardCursor::SizeNWSE: return XC_bottom_right_corner;
    case StandardCursor::SizeNESW: return XC_bottom_left_corner;
    case StandardCursor::SizeWE: return XC_sb_h_double_arrow;
    case StandardCursor::SizeNS: return XC_sb_v_double_arrow;
  }
  return XC_left_ptr;
}

// A 1-bit X bitmap's bytes (rows padded to bytes, least significant bit leftmost) of the
// picture enlarged by scale, a pixel set where the rule says so.
template <typename Rule>
std::vector<char> ScaledBits(const Image& image, int scale, Rule rule) {
  const int width = image.width * scale;
  // Rounds up to whole bytes: a row of 12 pixels takes (12 + 7) / 8 = 2 bytes, and its last 4 bits
  // stay zero.
  const int rowBytes = (width + 7) / 8;
  std::vector<char> bits(static_cast<std::size_t>(rowBytes) * image.height * scale);
  for (int y = 0; y < image.height * scale; ++y) {
    for (int x = 0; x < width; ++x) {
      // Dividing by scale leads each enlarged pixel back to its source pixel, so at scale 2
      // columns 6 and 7 both ask about source column 3.
      if (rule(image.At(x / scale, y / scale)))
        bits[static_cast<std::size_t>(y) * rowBytes + x / 8] |= static_cast<char>(1 << (x % 8));
    }
  }
  return bits;
}

bool IsDark(std::uint32_t rgb) {
  const unsigned red = (rgb >> 16) & 0xFF, green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
  // Weighs red, green and blue 3:6:1 against half brightness. Pure red gives 765, below 1280, and
  // is dark; pure green gives 1530 and is light.
  return red * 3 + green * 6 + blue < 128 * 10;
}

// Picture words go to the server as 0xRRGGBB without any colour conversion, so the visual's masks
// must match that layout exactly. Open refuses other screens.
bool IsStandardTrueColour(const Visual* visual, int depth) {
  return visual->c_class == TrueColor && (depth == 24 || depth == 32) && visual->red_mask == 0xFF0000 &&
         visual->green_mask == 0x00FF00 && visual->blue_mask == 0x0000FF;
}

}  // namespace

int ScaleForDpi(double dpi) {
  // Written as a negation so that a NaN also ends up at scale 1.
  if (!(dpi > 120.0)) return 1;
  // One step more for each 96 dpi begun above 120: 121 and 216 both give 2, 217 gives 3.
  return std::min(kMaxScale, 1 + static_cast<int>(std::ceil((dpi - 120.0) / 96.0)));
}

std::optional<int> ParseScale(const char* text) {
  if (!text || !*text) return std::nullopt;
  char* end = nullptr;
  long value = std::strtol(text, &end, 10);
  // The whole text must be the number, so "2x" is rejected because parsing stops at the x. An
  // overflowing number comes back from strtol as an extreme value and fails the range test.
  if (*end != '\0' || value < 1 || value > kMaxScale) return std::nullopt;
  return static_cast<int>(value);
}

// The reverse of the enlargement, and a check of it: one pixel that differs within its scale by
// scale block makes the result null. Pixels beyond the last whole block are ignored, so 101
// columns at scale 2 give 50.
std::optional<Image> Unscale(const Image& image, int scale) {
  Image small = BlankImage(image.width / scale, image.height / scale);
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      std::uint32_t colour = image.At(x * scale, y * scale);
      for (int dy = 0; dy < scale; ++dy) {
        for (int dx = 0; dx < scale; ++dx) {
          if (image.At(x * scale + dx, y * scale + dy) != colour) return std::nullopt;
        }
      }
      small.pixels[static_cast<std::size_t>(y) * small.width + x] = colour;
    }
  }
  return small;
}

// Everything that touches Xlib, run by the display thread (and by Open before it starts).
struct X11Backend::Connection {
  // What tasks share with the display thread: the pixels last presented.
  struct Picture {
    Image image;
    RECT dirty{};        // program pixels not yet on the screen
    bool stale = true;   // nothing presented since creation or the last resize
  };
  // The display thread's own view of a window.
  struct XWindow {
    Window xid = 0;
    // Origin and size are in program pixels and hold the last known geometry, whether we set it or
    // the server reported it. OnConfigure compares against them to tell news from an echo of our
    // own change.
    POINT origin{};
    POINT size{};
    unsigned long configureSerial = 0;  // events before our last geometry change are stale
  };

  // Null while Open runs; the backend's constructor sets it before the thread starts.
  X11Backend* owner = nullptr;
  Display* display = nullptr;
  int screen = 0;
  Window root = 0;
  Visual* visual = nullptr;
  int depth = 0;
  // Screen pixels per program pixel. Like screenSize it is fixed before the thread starts, so any
  // thread may read it without the lock.
  int scale = 1;
  POINT screenSize{};  // program pixels
  Atom wmProtocols = 0;
  Atom wmDeleteWindow = 0;
  // The CLIPBOARD selection we own, through a window of its own (display thread only).
  Window selectionWindow = 0;
  std::string clipboardText;  // Latin-1
  // An eventfd, so that one poll can wait for the X connection and for other threads at once.
  int wakeFd = -1;
  std::thread thread;
  std::atomic<bool> stopping{false};

  std::mutex mutex;  // guards commands and pictures
  std::deque<std::function<void()>> commands;
  std::map<ScreenWindowId, Picture> pictures;

  std::map<ScreenWindowId, XWindow> windows;  // display thread only
  std::map<CursorId, Cursor> cursors;         // display thread only
  std::uint32_t speakerHertz = 0;             // display thread only
  DWORD serverClockOffset = 0;  // our clock minus the server's, both in milliseconds

  // Also runs when Open gives up halfway, hence the tests for what was really opened. After a
  // successful Open the thread has been joined by now.
  ~Connection() {
    if (display) {
      for (const auto& [id, cursor] : cursors) XFreeCursor(display, cursor);
      XCloseDisplay(display);
    }
    if (wakeFd >= 0) close(wakeFd);
  }

  bool OnDisplayThread() const { return std::this_thread::get_id() == thread.get_id(); }

  // Adds to the eventfd's counter. Several wakes before the thread reads it merge into one, which
  // is enough because each round looks at all pending work. The write can be ignored if it fails
  // on a full counter: the descriptor is readable then anyway.
  void Wake() const {
    std::uint64_t one = 1;
    [[maybe_unused]] auto written = write(wakeFd, &one, sizeof one);
  }

  // Commands run in the order they were posted, so a title posted after its window's creation
  // finds the window. The wake comes after the unlock, so the thread does not wake just to wait
  // for the mutex.
  void Post(std::function<void()> command) {
    {
      std::lock_guard lock(mutex);
      commands.push_back(std::move(command));
    }
    Wake();
  }

  template <typename Result>
  Result Call(std::function<Result()> work) {
    // Waiting here for our own queue would deadlock, so work asked for on the display thread, for
    // example from an event handler, runs at once, ahead of commands still queued.
    if (OnDisplayThread()) return work();
    // A packaged_task can only be moved while std::function needs something copyable, hence the
    // shared pointer.
    auto task = std::make_shared<std::packaged_task<Result()>>(std::move(work));
    auto result = task->get_future();
    Post([task] { (*task)(); });
    return result.get();
  }

  // Commands come first so that a new window exists before its picture is flushed, and events come
  // before the flush so that newly exposed areas go out in the same round.
  void Run() {
    pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {wakeFd, POLLIN, 0}};
    while (!stopping.load()) {
      RunCommands();
      HandlePendingEvents();
      FlushPictures();
      XFlush(display);
      // Xlib may already have read events into its own queue, where poll cannot see them. Without
      // this test the thread could sleep with events waiting.
      if (HasWork()) continue;
      // A wake that arrives just before this call is not lost: the counter stays above zero until
      // it is read, so poll returns at once.
      poll(fds, 2, -1);
      // Reading resets the counter. The descriptor is non-blocking, so this does not hang when it
      // was the X connection that ended the wait.
      std::uint64_t count;
      [[maybe_unused]] auto got = read(wakeFd, &count, sizeof count);
    }
  }

  bool HasWork() {
    if (XEventsQueued(display, QueuedAlready) > 0) return true;
    std::lock_guard lock(mutex);
    if (!commands.empty()) return true;
    return std::any_of(pictures.begin(), pictures.end(), [](const auto& p) { return !IsEmpty(p.second.dirty); });
  }

  void RunCommands() {
    std::deque<std::function<void()>> work;
    {
      std::lock_guard lock(mutex);
      // Takes the whole queue under the lock and runs it without, since commands may post others
      // or lock the mutex themselves. What they post waits for the next round.
      work.swap(commands);
    }
    for (auto& command : work) command();
  }

  void HandlePendingEvents() {
    // XPending also sends buffered requests and reads what has arrived, so events caused by
    // handling earlier ones can be picked up in the same loop.
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      HandleEvent(event);
    }
  }

  // ---- Windows ----------------------------------------------------------------------------

  XWindow* Find(ScreenWindowId id) {
    auto it = windows.find(id);
    return it == windows.end() ? nullptr : &it->second;
  }

  // Null for a window already destroyed whose last events were still on their way; HandleEvent
  // drops those.
  std::optional<ScreenWindowId> IdOf(Window xid) const {
    for (const auto& [id, window] : windows) {
      if (window.xid == xid) return id;
    }
    return std::nullopt;
  }

  void Create(ScreenWindowId id, const RECT& frame) {
    // An id used again gets a fresh window, and the old one must go here because its X id is
    // overwritten below.
    if (XWindow* old = Find(id)) XDestroyWindow(display, old->xid);
    // X refuses a window without width or height, so an empty frame becomes one program pixel.
    POINT size{std::max(frame.right - frame.left, 1), std::max(frame.bottom - frame.top, 1)};
    // Read before XCreateWindow, so it is the number of that very request, and this window's own
    // events count as current.
    unsigned long serial = NextRequest(display);
    XSetWindowAttributes attributes{};
    // The server paints this white wherever the window is exposed, until the picture's pixels
    // arrive.
    attributes.background_pixel = WhitePixel(display, screen);
    attributes.event_mask = kEventMask;
    Window xid = XCreateWindow(display, root, frame.left * scale, frame.top * scale,
                               static_cast<unsigned>(size.x * scale), static_cast<unsigned>(size.y * scale), 0,
                               depth, InputOutput, visual, CWBackPixel | CWEventMask, &attributes);
    // Asks the window manager to send a message when the user closes the window, instead of
    // cutting the connection.
    XSetWMProtocols(display, xid, &wmDeleteWindow, 1);
    XSizeHints* hints = XAllocSizeHints();
    // A user resize keeps whole program pixels.
    hints->flags = PPosition | PSize | PResizeInc | PBaseSize;
    // With a base of zero a window manager that honours the hints offers only multiples of scale:
    // at scale 3, widths of 300 or 303 but not 301.
    hints->width_inc = hints->height_inc = scale;
    hints->base_width = hints->base_height = 0;
    XSetWMNormalHints(display, xid, hints);
    XFree(hints);
    windows[id] = XWindow{xid, POINT{frame.left, frame.top}, size, serial};
  }

  void Destroy(ScreenWindowId id) {
    if (XWindow* window = Find(id)) {
      XDestroyWindow(display, window->xid);
      windows.erase(id);
    }
  }

  // The serial of the request that changes the geometry: events older than it are stale.
  void Move(ScreenWindowId id, POINT origin) {
    if (XWindow* window = Find(id)) {
      // Must be read before the move is sent, as it is the number the next request will get.
      window->configureSerial = NextRequest(display);
      // Recorded at once, so the server's report of this same position raises no Moved event.
      window->origin = origin;
      XMoveWindow(display, window->xid, origin.x * scale, origin.y * scale);
    }
  }

  void Resize(ScreenWindowId id, POINT size) {
    if (XWindow* window = Find(id)) {
      window->configureSerial = NextRequest(display);
      // Recorded so that the echo of this size is not delivered as a user's resize. The picture
      // has already been resized on the calling thread.
      window->size = size;
      XResizeWindow(display, window->xid, static_cast<unsigned>(std::max(size.x, 1) * scale),
                    static_cast<unsigned>(std::max(size.y, 1) * scale));
    }
  }

  void Show(ScreenWindowId id, bool visible) {
    if (XWindow* window = Find(id)) {
      if (visible) XMapRaised(display, window->xid);
      else XUnmapWindow(display, window->xid);
    }
  }

  void Title(ScreenWindowId id, const std::string& latin1) {
    // STRING properties are Latin-1, which is what the programs' strings are.
    if (XWindow* window = Find(id)) XStoreName(display, window->xid, latin1.c_str());
  }

  // Runs on the calling thread for a program's resize and on the display thread for a user's.
  // Until the next Present the picture counts as stale, so exposures ask the program to paint.
  void ResizePicture(ScreenWindowId id, POINT size) {
    std::lock_guard lock(mutex);
    if (auto it = pictures.find(id); it != pictures.end()) {
      ResizeImage(it->second.image, size.x, size.y);
      it->second.stale = true;
      it->second.dirty = RECT{};
    }
  }

  // ---- Pixels -----------------------------------------------------------------------------

  struct PendingPut {
    // Holds its own enlarged copy of the pixels, so it can be sent after the mutex is released and
    // the picture may change meanwhile.
    Window xid;
    RECT area;  // program pixels
    std::vector<std::uint32_t> scaled;
  };

  std::vector<std::uint32_t> ScaledCopy(const Image& image, const RECT& area) const {
    int width = (area.right - area.left) * scale;
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(width) * (area.bottom - area.top) * scale);
    auto out = scaled.begin();
    for (int y = area.top; y < area.bottom; ++y) {
      auto rowStart = out;
      // Writes each pixel scale times, then the next line repeats the finished row scale - 1
      // times. One row A B at scale 2 becomes A A B B twice, 8 words in all.
      for (int x = area.left; x < area.right; ++x) out = std::fill_n(out, scale, image.At(x, y));
      for (int copy = 1; copy < scale; ++copy) out = std::copy(rowStart, rowStart + width, out);
    }
    return scaled;
  }

  // Copies under the lock and sends after it, so a Present on another thread waits for the copying
  // but not for the X connection.
  void FlushPictures() {
    std::vector<PendingPut> puts;
    {
      std::lock_guard lock(mutex);
      for (auto& [id, picture] : pictures) {
        // Exposed areas can reach past the picture: a window 101 screen pixels wide at scale 2 has
        // a picture 50 wide, yet its exposure rounds up to 51.
        RECT area = ClipToWindow(picture.dirty, picture.image.width, picture.image.height);
        // Cleared even when there is no window yet. Left dirty, it would keep HasWork true and the
        // loop would spin instead of sleeping.
        picture.dirty = RECT{};
        // A window not made yet is drawn whole when it is first exposed.
        XWindow* window = Find(id);
        if (!IsEmpty(area) && window) puts.push_back(PendingPut{window->xid, area, ScaledCopy(picture.image, area)});
      }
    }
    for (auto& put : puts) PutPixels(put);
  }

  void PutPixels(PendingPut& put) {
    unsigned width = static_cast<unsigned>((put.area.right - put.area.left) * scale);
    unsigned height = static_cast<unsigned>((put.area.bottom - put.area.top) * scale);
    // The image borrows the vector's memory without copying. Rows follow each other without
    // padding: 10 program pixels at scale 2 make 20 words, 80 bytes a row.
    XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                                 reinterpret_cast<char*>(put.scaled.data()), width, height, 32,
                                 static_cast<int>(width * sizeof(std::uint32_t)));
    if (!image) return;
    // Our words are in host order; Xlib converts to the server's.
    image->byte_order = std::endian::native == std::endian::little ? LSBFirst : MSBFirst;
    XPutImage(display, put.xid, DefaultGC(display, screen), image, 0, 0, put.area.left * scale,
              put.area.top * scale, width, height);
    image->data = nullptr;  // the vector owns the pixels
    // Would free the pixel memory as well if data still pointed to it.
    XDestroyImage(image);
  }

  std::optional<Image> Read(ScreenWindowId id) {
    // Makes the server finish all earlier requests, so the geometry and pixels read below include
    // them.
    XSync(display, False);
    XWindow* window = Find(id);
    if (!window) return std::nullopt;
    XWindowAttributes attributes;
    // XGetImage is an error on a window that is not viewable, so a hidden one gives null.
    if (!XGetWindowAttributes(display, window->xid, &attributes) || attributes.map_state != IsViewable) {
      return std::nullopt;
    }
    XImage* image = XGetImage(display, window->xid, 0, 0, static_cast<unsigned>(attributes.width),
                              static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (!image) return std::nullopt;
    Image raw = BlankImage(attributes.width, attributes.height);
    for (int y = 0; y < raw.height; ++y) {
      for (int x = 0; x < raw.width; ++x) {
        // XGetPixel copes with the image's byte order; the mask drops the top byte, which holds no
        // colour.
        raw.pixels[static_cast<std::size_t>(y) * raw.width + x] =
            static_cast<std::uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
      }
    }
    XDestroyImage(image);
    return Unscale(raw, scale);
  }

  // ---- Cursors ----------------------------------------------------------------------------

  // X draws a picture cursor in two colours: dark pixels black, the others white.
  Cursor PictureCursor(const CursorPicture& picture) {
    const Image& image = picture.image;
    // A bitmap without width or height cannot be made, so an empty picture shows the arrow.
    if (image.width <= 0 || image.height <= 0) return XCreateFontCursor(display, XC_left_ptr);
    const auto width = static_cast<unsigned>(image.width * scale);
    const auto height = static_cast<unsigned>(image.height * scale);
    // A set bit in shape is drawn black and a clear one white, but only where mask is set.
    // Transparent pixels are clear in mask, so their shape bit has no effect.
    auto shape = ScaledBits(image, scale, IsDark);
    auto mask = ScaledBits(image, scale, [](std::uint32_t rgb) { return rgb != CursorPicture::kTransparentCursorPixel; });
    Pixmap shapeMap = XCreateBitmapFromData(display, root, shape.data(), width, height);
    Pixmap maskMap = XCreateBitmapFromData(display, root, mask.data(), width, height);
    XColor black{}, white{};
    white.red = white.green = white.blue = 0xFFFF;
    // X rejects a hot spot outside the bitmap. For a picture 16 wide at scale 2, a hot spot at 20
    // is pulled back to 15 and becomes 30.
    const auto hotX = static_cast<unsigned>(std::clamp(picture.hotSpot.x, 0, image.width - 1) * scale);
    const auto hotY = static_cast<unsigned>(std::clamp(picture.hotSpot.y, 0, image.height - 1) * scale);
    Cursor cursor = XCreatePixmapCursor(display, shapeMap, maskMap, &black, &white, hotX, hotY);
    // The finished cursor no longer needs the bitmaps, so they can go at once.
    XFreePixmap(display, shapeMap);
    XFreePixmap(display, maskMap);
    return cursor;
  }

  void Define(CursorId id, const ScreenCursor& shape) {
    Cursor cursor = std::holds_alternative<StandardCursor>(shape)
                        ? XCreateFontCursor(display, FontGlyphOf(std::get<StandardCursor>(shape)))
                        : PictureCursor(std::get<CursorPicture>(shape));
    // Windows showing the old cursor keep it until told otherwise: the server holds it for them.
    if (auto old = cursors.find(id); old != cursors.end()) XFreeCursor(display, old->second);
    cursors[id] = cursor;
  }

  void ShowCursor(ScreenWindowId id, CursorId cursorId) {
    XWindow* window = Find(id);
    auto cursor = cursors.find(cursorId);
    if (window && cursor != cursors.end()) XDefineCursor(display, window->xid, cursor->second);
  }

  void Warp(ScreenWindowId id, POINT pos) {
    if (XWindow* window = Find(id)) {
      XWarpPointer(display, None, window->xid, 0, 0, 0, 0, pos.x * scale, pos.y * scale);
      // Updates the recorded pointer position now, without waiting for the motion event. With the
      // window at 100,50 a warp to 10,5 records 110,55.
      owner->State().MoveCursor(POINT{window->origin.x + pos.x, window->origin.y + pos.y});
    }
  }

  // ---- Speaker ----------------------------------------------------------------------------

  void Ring(unsigned hertz) {
    // Asking again for the pitch already on does not ring again; a ring needs a new pitch or a
    // SpeakerOff in between.
    if (hertz == speakerHertz) return;
    speakerHertz = hertz;
    if (hertz == 0) return;  // a bell already ringing cannot be cut short
    XKeyboardControl control{};
    control.bell_pitch = static_cast<int>(hertz);
    control.bell_duration = kBellMilliseconds;
    XChangeKeyboardControl(display, KBBellPitch | KBBellDuration, &control);
    // The volume is relative to the keyboard's base volume, so zero rings at that volume and is
    // not silence.
    XBell(display, 0);
  }

  // ---- Events -----------------------------------------------------------------------------

  // The server's time of an input event on our clock. Taken from the server, the spacing of
  // clicks survives a display thread that read them late (double clicks depend on it).
  DWORD EventTime(Time serverTime) const {
    // CurrentTime is zero and stands for no time stamp, so our own clock is used.
    if (serverTime == CurrentTime) return GetTickCount();
    // The sum may wrap, and that is what makes it right: with our clock at 5000 when the server's
    // was 900000, an event at 900250 comes out as 5250.
    return static_cast<DWORD>(serverTime) + serverClockOffset;
  }

  InputEvent MouseEvent(EventKind kind, ScreenWindowId id, Time time, int x, int y, int xRoot, int yRoot,
                        unsigned state) {
    // Each event carries the modifier state, so a Shift or Control changed while another window
    // had the focus is put right before this event is delivered.
    owner->State().SyncModifiers(state & ShiftMask, state & ControlMask, state & Mod1Mask);
    InputEvent event{kind, id, EventTime(time)};
    event.pos = POINT{FloorDiv(x, scale), FloorDiv(y, scale)};
    event.screen = POINT{FloorDiv(xRoot, scale), FloorDiv(yRoot, scale)};
    return event;
  }

  // ---- Clipboard ----------------------------------------------------------------------------

  Atom AtomNamed(const char* name) const { return XInternAtom(display, name, False); }

  void OwnClipboard(std::string text) {
    // Made on the first offer, never mapped, and kept for the connection's life. Zero means
    // nothing has been offered yet.
    if (!selectionWindow) selectionWindow = XCreateSimpleWindow(display, root, 0, 0, 1, 1, 0, 0, 0);
    // Stored before ownership is claimed, so a request that follows finds the new text.
    clipboardText = std::move(text);
    XSetSelectionOwner(display, AtomNamed("CLIPBOARD"), selectionWindow, CurrentTime);
  }

  static std::string Utf8FromLatin1(const std::string& latin1) {
    std::string utf8;
    // Unsigned, or bytes from 0x80 up could be negative and pass for ASCII.
    for (unsigned char c : latin1) {
      if (c < 0x80) {
        utf8 += static_cast<char>(c);
      } else {
        // Two bytes are enough for all of Latin-1: 0xE9 has top bits 3 and low bits 0x29, giving
        // 0xC3 0xA9.
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return utf8;
  }

  // Another client asks for the text: TARGETS, UTF8_STRING or STRING; anything else is refused.
  void OnSelectionRequest(const XSelectionRequestEvent& request) {
    XSelectionEvent reply{};
    reply.type = SelectionNotify;
    reply.display = display;
    reply.requestor = request.requestor;
    reply.selection = request.selection;
    reply.target = request.target;
    reply.time = request.time;
    // Older clients name no property; by convention the target's name is then used.
    reply.property = request.property ? request.property : request.target;
    const Atom utf8 = AtomNamed("UTF8_STRING"), targets = AtomNamed("TARGETS");
    if (request.target == targets) {
      const Atom offered[] = {targets, utf8, XA_STRING};
      // For format 32 Xlib expects an array of longs even where a long has 64 bits, and an Atom is
      // that wide.
      XChangeProperty(display, request.requestor, reply.property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(offered), 3);
    } else if (request.target == utf8 || request.target == XA_STRING) {
      const std::string bytes = request.target == utf8 ? Utf8FromLatin1(clipboardText) : clipboardText;
      XChangeProperty(display, request.requestor, reply.property, request.target, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    } else {
      // A reply without a property is how a refusal is told.
      reply.property = None;
    }
    XSendEvent(display, request.requestor, False, 0, reinterpret_cast<XEvent*>(&reply));
  }

  // True means the event belonged to the selection window and is finished with, whatever its type.
  bool HandleSelectionEvent(const XEvent& event) {
    if (!selectionWindow || event.xany.window != selectionWindow) return false;
    if (event.type == SelectionRequest) OnSelectionRequest(event.xselectionrequest);
    // Another client has taken the clipboard, so our text will not be asked for again.
    if (event.type == SelectionClear) clipboardText.clear();
    return true;
  }

  void HandleEvent(XEvent& event) {
    if (HandleSelectionEvent(event)) return;
    auto id = IdOf(event.xany.window);
    if (!id) return;
    switch (event.type) {
      case Expose: OnExpose(*id, event.xexpose); break;
      case MotionNotify: OnMotion(*id, event); break;
      case ButtonPress:
      case ButtonRelease: OnButton(*id, event.xbutton); break;
      case KeyPress:
      case KeyRelease: OnKey(*id, event.xkey); break;
      case FocusIn:
      case FocusOut: OnFocus(*id, event.xfocus); break;
      case ConfigureNotify: OnConfigure(*id, event.xconfigure); break;
      case ClientMessage: OnClientMessage(*id, event.xclient); break;
      default: break;
    }
  }

  void OnExpose(ScreenWindowId id, const XExposeEvent& expose) {
    // Rounds outwards so that partly exposed program pixels are redrawn whole: at scale 2, x 3
    // with width 2 covers program pixels 1 up to 3, which is 2 up to 6 on the screen.
    RECT area{FloorDiv(expose.x, scale), FloorDiv(expose.y, scale), CeilDiv(expose.x + expose.width, scale),
              CeilDiv(expose.y + expose.height, scale)};
    bool stale;
    {
      std::lock_guard lock(mutex);
      auto it = pictures.find(id);
      if (it == pictures.end()) return;
      // The stored picture repairs the area in the next flush, without involving the program.
      it->second.dirty = Union(it->second.dirty, area);
      stale = it->second.stale;
    }
    // Nothing useful is stored, so the program must paint. Delivered after the unlock, since
    // painting ends in Present, which takes the same mutex.
    if (stale) {
      InputEvent event{EventKind::Exposed, id, GetTickCount()};
      event.area = area;
      owner->Deliver(event);
    }
  }

  void OnMotion(ScreenWindowId id, XEvent& event) {
    // Only the latest of a run of moves matters; a move after a button change stays after it.
    XEvent next;
    // Looks only at events already read, so it does not wait for more. Each later move overwrites
    // the event, and anything else in between ends the run.
    while (XEventsQueued(display, QueuedAlready) > 0) {
      XPeekEvent(display, &next);
      if (next.type != MotionNotify || next.xmotion.window != event.xmotion.window) break;
      XNextEvent(display, &event);
    }
    const XMotionEvent& motion = event.xmotion;
    owner->Deliver(MouseEvent(EventKind::MouseMove, id, motion.time, motion.x, motion.y, motion.x_root, motion.y_root, motion.state));
  }

  void OnButton(ScreenWindowId id, const XButtonEvent& press) {
    auto button = ButtonOf(press.button);
    if (!button) return;
    EventKind kind = press.type == ButtonPress ? EventKind::ButtonDown : EventKind::ButtonUp;
    InputEvent event = MouseEvent(kind, id, press.time, press.x, press.y, press.x_root, press.y_root, press.state);
    event.button = *button;
    owner->Deliver(event);
  }

  void OnKey(ScreenWindowId id, XKeyEvent& key) {
    owner->State().SyncModifiers(key.state & ShiftMask, key.state & ControlMask, key.state & Mod1Mask);
    char text[8] = {};
    KeySym typed = NoSymbol;
    // Applies Shift, Lock and Control to give both the Latin-1 character and the resulting keysym.
    // Keys such as the arrows give length 0.
    int length = XLookupString(&key, text, sizeof text, &typed, nullptr);
    // The key itself, not what Shift makes of it; but the keypad's meaning follows Num Lock.
    KeySym plain = XLookupKeysym(&key, 0);
    InputEvent event{key.type == KeyPress ? EventKind::KeyDown : EventKind::KeyUp, id, EventTime(key.time)};
    // Shift with 1 is still looked up as the key 1, not as the exclamation mark. A keypad key goes
    // by the typed keysym, so the keypad's 7 is a digit with Num Lock on and Home with it off.
    event.vk = VirtualKeyOfKeysym(static_cast<std::uint32_t>(IsKeypadKey(plain) ? typed : plain));
    // X reports a character, 0x7F, for Delete too, so it is left out here. Releases carry no
    // character.
    if (key.type == KeyPress && length == 1 && event.vk != VK_DELETE) {
      event.character = static_cast<unsigned char>(text[0]);
    }
    owner->Deliver(event);
  }

  void OnFocus(ScreenWindowId id, const XFocusChangeEvent& focus) {
    // Grabs, such as a window manager's shortcuts, move the focus only for a moment, and
    // NotifyInferior means it went to or came from a child window. Neither is a change for the
    // program.
    if (focus.mode == NotifyGrab || focus.mode == NotifyUngrab || focus.detail == NotifyInferior) return;
    owner->Deliver(InputEvent{focus.type == FocusIn ? EventKind::FocusGained : EventKind::FocusLost, id, GetTickCount()});
  }

  void OnConfigure(ScreenWindowId id, const XConfigureEvent& configure) {
    XWindow* window = Find(id);
    // After two quick moves the report of the first has a lower serial than the second request.
    // Believing it would set the window's origin back and send a false Moved event.
    if (!window || configure.serial < window->configureSerial) return;
    // Under a window manager the event is relative to its frame; ask where we really are.
    int rootX = configure.x, rootY = configure.y;
    Window child;
    // An event sent by the window manager already has root coordinates. For the server's own, this
    // asks and waits for the answer.
    if (!configure.send_event) XTranslateCoordinates(display, window->xid, root, 0, 0, &rootX, &rootY, &child);
    POINT size{configure.width / scale, configure.height / scale};
    POINT origin{FloorDiv(rootX, scale), FloorDiv(rootY, scale)};
    // Reports also come for our own changes and for mere moves, so only a real difference is
    // passed on. One event can lead to both Resized and Moved.
    if (size.x != window->size.x || size.y != window->size.y) {
      window->size = size;
      // Must come before the Resized event, so that what the program presents in answer lands in a
      // picture of the new size.
      ResizePicture(id, size);
      InputEvent event{EventKind::Resized, id, GetTickCount()};
      event.size = size;
      owner->Deliver(event);
    }
    if (origin.x != window->origin.x || origin.y != window->origin.y) {
      window->origin = origin;
      InputEvent event{EventKind::Moved, id, GetTickCount()};
      event.screen = origin;
      owner->Deliver(event);
    }
  }

  void OnClientMessage(ScreenWindowId id, const XClientMessageEvent& message) {
    if (message.message_type == wmProtocols && message.format == 32 &&
        static_cast<Atom>(message.data.l[0]) == wmDeleteWindow) {
      // Only a request: the window stays until the program destroys it.
      owner->Deliver(InputEvent{EventKind::CloseRequest, id, GetTickCount()});
    }
  }
};

std::unique_ptr<X11Backend> X11Backend::Open(const std::string& displayName, std::optional<int> scale) {
  // Must come before any other Xlib call, because the connection is opened on this thread and used
  // on another.
  XInitThreads();
  auto connection = std::make_unique<Connection>();
  connection->display = XOpenDisplay(displayName.c_str());
  if (!connection->display) return nullptr;
  Display* display = connection->display;
  XSetErrorHandler(ReportXError);
  connection->screen = DefaultScreen(display);
  connection->root = RootWindow(display, connection->screen);
  connection->visual = DefaultVisual(display, connection->screen);
  connection->depth = DefaultDepth(display, connection->screen);
  if (!IsStandardTrueColour(connection->visual, connection->depth)) return nullptr;
  int widthMm = DisplayWidthMM(display, connection->screen);
  // Some servers report no physical width, and 96 dpi is assumed then. Otherwise 1920 pixels over
  // 508 mm make 1920 * 25.4 / 508 = 96.
  double dpi = widthMm > 0 ? DisplayWidth(display, connection->screen) * 25.4 / widthMm : 96.0;
  connection->scale = scale.value_or(ScaleForDpi(dpi));
  // Whole program pixels only: a screen 1366 wide at scale 4 counts as 341.
  connection->screenSize = POINT{DisplayWidth(display, connection->screen) / connection->scale,
                                 DisplayHeight(display, connection->screen) / connection->scale};
  connection->wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
  connection->wmDeleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  // Measured once; EventTime adds it to the time stamp of each input event.
  connection->serverClockOffset = GetTickCount() - static_cast<DWORD>(ServerTime(display, connection->root));
  // Held keys repeat as presses alone, so a repeat can be told from a new press.
  XkbSetDetectableAutoRepeat(display, True, nullptr);
  connection->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (connection->wakeFd < 0) return nullptr;
  return std::unique_ptr<X11Backend>(new X11Backend(std::move(connection)));
}

X11Backend::X11Backend(std::unique_ptr<Connection> connection) : connection_(std::move(connection)) {
  // Must be set before the thread starts, since its first event may already be delivered through
  // it.
  connection_->owner = this;
  connection_->thread = std::thread([c = connection_.get()] { c->Run(); });
}

// The flag is set before the wake, or the thread could wake, see it unset and sleep again.
// Commands still queued when the loop ends are dropped. It must not run on the display thread,
// which cannot join itself.
X11Backend::~X11Backend() {
  connection_->stopping.store(true);
  connection_->Wake();
  connection_->thread.join();
}

void X11Backend::CreateWindow(ScreenWindowId id, const RECT& frame) {
  {
    std::lock_guard lock(connection_->mutex);
    // The picture exists as soon as this returns, so the program may present at once, before the X
    // window has been made.
    connection_->pictures[id] = Connection::Picture{BlankImage(frame.right - frame.left, frame.bottom - frame.top)};
  }
  connection_->Post([c = connection_.get(), id, frame] { c->Create(id, frame); });
}

void X11Backend::DestroyWindow(ScreenWindowId id) {
  {
    std::lock_guard lock(connection_->mutex);
    // Erased at once, so a later Present for this id does nothing even while the X window still
    // exists.
    connection_->pictures.erase(id);
  }
  connection_->Post([c = connection_.get(), id] { c->Destroy(id); });
}

void X11Backend::MoveWindow(ScreenWindowId id, POINT origin) {
  connection_->Post([c = connection_.get(), id, origin] { c->Move(id, origin); });
}

void X11Backend::ResizeWindow(ScreenWindowId id, int width, int height) {
  POINT size{width, height};
  // Resized before returning, so the next Present already copies into the new size while the X
  // window follows in its turn.
  connection_->ResizePicture(id, size);
  connection_->Post([c = connection_.get(), id, size] { c->Resize(id, size); });
}

void X11Backend::ShowWindow(ScreenWindowId id, bool visible) {
  connection_->Post([c = connection_.get(), id, visible] { c->Show(id, visible); });
}

void X11Backend::SetTitle(ScreenWindowId id, std::string_view title) {
  // Copies the text, because the caller's view may be gone by the time the command runs.
  connection_->Post([c = connection_.get(), id, text = std::string(title)] { c->Title(id, text); });
}

void X11Backend::Present(ScreenWindowId id, const PixelView& source, const RECT& area) {
  {
    std::lock_guard lock(connection_->mutex);
    auto it = connection_->pictures.find(id);
    if (it == connection_->pictures.end()) return;
    RECT copied = CopyArea(it->second.image, source, area);
    if (IsEmpty(copied)) return;
    // Areas presented before the thread gets to them merge into one rectangle and go out in a
    // single put.
    it->second.dirty = Union(it->second.dirty, copied);
    it->second.stale = false;
  }
  // No command is needed: the thread finds the dirty area itself in its next round.
  connection_->Wake();
}

void X11Backend::SpeakerOn(unsigned hertz) {
  connection_->Post([c = connection_.get(), hertz] { c->Ring(hertz); });
}

void X11Backend::OfferClipboardText(std::string_view latin1) {
  connection_->Post([c = connection_.get(), text = std::string(latin1)] { c->OwnClipboard(text); });
}

void X11Backend::SpeakerOff() {
  // Zero makes no sound but forgets the pitch, so the same tone can ring again.
  connection_->Post([c = connection_.get()] { c->Ring(0); });
}

POINT X11Backend::ScreenSize() const {
  return connection_->screenSize;  // fixed for the connection's life
}

void X11Backend::DefineCursor(CursorId cursor, const ScreenCursor& shape) {
  connection_->Post([c = connection_.get(), cursor, shape] { c->Define(cursor, shape); });
}

void X11Backend::SetWindowCursor(ScreenWindowId id, CursorId cursor) {
  connection_->Post([c = connection_.get(), id, cursor] { c->ShowCursor(id, cursor); });
}

void X11Backend::WarpPointer(ScreenWindowId id, POINT pos) {
  connection_->Post([c = connection_.get(), id, pos] { c->Warp(id, pos); });
}

int X11Backend::Scale() const { return connection_->scale; }

void X11Backend::Sync() {
  connection_->Call<bool>([c = connection_.get()] {
    for (int round = 0; round < 2; ++round) {  // the second puts up what events exposed
      c->FlushPictures();
      // Waits until the server has handled the puts, which also brings in the events sent up to
      // then for the next line to handle.
      XSync(c->display, False);
      c->HandlePendingEvents();
    }
    return true;
  });
}

std::optional<Image> X11Backend::ReadBack(ScreenWindowId id) {
  // Sees the effect of commands posted before it, but not necessarily of the latest Present, since
  // commands run before the flush. Call Sync first when those pixels matter.
  return connection_->Call<std::optional<Image>>([c = connection_.get(), id] { return c->Read(id); });
}

unsigned long X11Backend::XWindowOf(ScreenWindowId id) {
  // Going through the queue means a window created just before from the same thread is already
  // made. Zero stands for an unknown id.
  return connection_->Call<unsigned long>([c = connection_.get(), id]() -> unsigned long {
    const Connection::XWindow* window = c->Find(id);
    return window ? window->xid : 0;
  });
}

}  // namespace platform::display
