/*
 * Tests the X11 back end against a real Xvfb server, with a second X client playing the user, the
 * window manager or another program. A test opens the back end at a chosen scale, usually shows
 * one window, and then acts either through the back end or through the peer. Results come back
 * through the event log, by reading pixels back, or by asking the server from the peer's side. The
 * two clients have separate connections, so each must be synced before the other can rely on what
 * it did. Positions on the peer's side are X pixels, those on the back end's side program pixels.
 */
#include "display/x11.h"

#include "event_log.h"
#include "scoped_env.h"
#include "xvfb.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

// After GoogleTest: Xlib's macros (None, Bool, ...) would break its headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "shown_cursor.h"

namespace platform::display {
namespace {

using testing::CursorShownBy;
using testing::EventLog;
using testing::ScopedEnv;
using testing::TestPattern;
using testing::XvfbServer;

constexpr ScreenWindowId kMain = 3;
// An upper bound and not a delay: AwaitReadBack returns as soon as the pixels match.
constexpr auto kPatience = std::chrono::seconds(10);

// Used in failure messages only, to tell a server that refuses connections from a back end that
// would not open on a working one.
std::string Reachability(const std::string& name) {
  Display* display = XOpenDisplay(name.c_str());
  if (!display) return name + " takes no connections";
  XCloseDisplay(display);
  return name + " takes connections";
}

// The server is shared by the tests of a suite, since starting one is slow, while the back end,
// the log and the peer are new for each test.
class X11Test : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Without Xvfb installed server_ stays null, and SetUp deals with that for each test.
    if (XvfbServer::Installed()) server_ = XvfbServer::Start(96);
  }
  static void TearDownTestSuite() { server_.reset(); }

  void SetUp() override {
    LK_NEED_XVFB();
    ASSERT_TRUE(server_) << "Xvfb would not start";
  }

  void TearDown() override {
    // The back end must go while the log attached to it still exists. Members are destroyed in
    // reverse order, so without this reset log_ would go before backend_.
    backend_.reset();
    if (peer_) XCloseDisplay(peer_);
  }

  // False, with the reason, when it would not open.
  ::testing::AssertionResult Open(std::optional<int> scale) {
    backend_ = X11Backend::Open(server_->DisplayName(), scale);
    if (!backend_) return ::testing::AssertionFailure() << "no x11 back end: " << Reachability(server_->DisplayName());
    // Attached before any window is created, so the events of showing the first window are logged
    // too.
    log_.Attach(*backend_);
    return ::testing::AssertionSuccess();
  }

  // A second client of the server, standing in for the user and the window manager.
  Display* Peer() {
    // Opened on first use and kept until TearDown.
    if (!peer_) peer_ = XOpenDisplay(server_->DisplayName().c_str());
    return peer_;
  }

  // Presented pixels must reach the server on their own: nothing here flushes them.
  std::optional<Image> AwaitReadBack(ScreenWindowId id, const Image& expected) {
    auto deadline = std::chrono::steady_clock::now() + kPatience;
    std::optional<Image> shown;
    // Reads at least once, and on a timeout returns the last picture seen, so the caller's
    // comparison can show how it differs.
    do {
      shown = backend_->ReadBack(id);
      if (shown == expected) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < deadline);
    return shown;
  }

  // The event stays in the log, where a later Take still finds it. An older event of the same kind
  // would therefore satisfy the wait, so tests that repeat a kind empty the log first.
  std::optional<InputEvent> AwaitEvent(EventKind kind) {
    return log_.WaitFor([kind](const InputEvent& e) { return e.kind == kind; }, kPatience);
  }

  // Fills in the window, which the event builders below leave unset. On return the server has
  // handled the request, but the back end may not have read the event yet, so callers wait for its
  // effect.
  void Send(Window xid, long mask, XEvent& event) {
    event.xany.window = xid;
    XSendEvent(Peer(), xid, False, mask, &event);
    XSync(Peer(), False);
  }

  // Positions in X pixels, on a window whose top-left corner is at (40, 60) on the screen.
  XEvent ButtonEvent(int type, int x, int y, unsigned state) {
    XEvent event{};
    XButtonEvent& b = event.xbutton;
    b.type = type;
    b.root = DefaultRootWindow(Peer());
    b.x = x;
    b.y = y;
    b.x_root = x + 40;
    b.y_root = y + 60;
    // X gives the state just before the event: a press of button 1 comes without Button1Mask, its
    // release with it.
    b.state = state;
    b.button = Button1;
    b.same_screen = True;
    return event;
  }

  XEvent KeyEvent(int type, KeySym keysym, unsigned state) {
    XEvent event{};
    XKeyEvent& k = event.xkey;
    k.type = type;
    k.root = DefaultRootWindow(Peer());
    // Key events carry a keycode and not a keysym, so the back end has to translate it back
    // through the server's keyboard map.
    k.keycode = XKeysymToKeycode(Peer(), keysym);
    k.state = state;
    k.same_screen = True;
    return event;
  }

  // A shown window at (20, 30) program pixels, 64 x 48, and its X window.
  Window ShowMainWindow() {
    backend_->CreateWindow(kMain, RECT{20, 30, 84, 78});
    backend_->ShowWindow(kMain, true);
    // The window must exist on the server before the peer can use its id.
    backend_->Sync();
    return backend_->XWindowOf(kMain);
  }

  static std::unique_ptr<XvfbServer> server_;
  std::unique_ptr<X11Backend> backend_;
  EventLog log_;
  Display* peer_ = nullptr;
};

std::unique_ptr<XvfbServer> X11Test::server_;

// The parameter is the scale to open the back end with.
class X11ScaleTest : public X11Test, public ::testing::WithParamInterface<int> {};

TEST_P(X11ScaleTest, PresentedPixelsReadBackEnlargedPixelForPixel) {
  ASSERT_TRUE(Open(GetParam()));
  X11Backend& backend = *backend_;
  ASSERT_EQ(backend.Scale(), GetParam());
  backend.CreateWindow(kMain, RECT{20, 20, 84, 68});
  backend.SetTitle(kMain, "Pattern");
  backend.ShowWindow(kMain, true);
  Image pattern = TestPattern(64, 48);
  backend.Present(kMain, pattern.View(), RECT{0, 0, 64, 48});
  EXPECT_EQ(AwaitReadBack(kMain, pattern), pattern);

  // A later present of part of the window changes that part only.
  Image second = TestPattern(64, 48);
  // Inverts every colour bit, so each pixel differs from the first pattern and a change outside
  // the presented area would show.
  for (auto& pixel : second.pixels) pixel ^= 0xFFFFFF;
  // Right and bottom are exclusive: columns 8 to 23 and rows 4 to 39 change. The area picks the
  // same place in the image and in the window.
  backend.Present(kMain, second.View(), RECT{8, 4, 24, 40});
  Image expected = pattern;
  for (int y = 4; y < 40; ++y) {
    for (int x = 8; x < 24; ++x) expected.pixels[static_cast<std::size_t>(y) * 64 + x] = second.At(x, y);
  }
  EXPECT_EQ(AwaitReadBack(kMain, expected), expected);
}

INSTANTIATE_TEST_SUITE_P(Scales, X11ScaleTest, ::testing::Values(1, 2));

TEST_F(X11Test, CursorsAndWarpsReachTheServerEnlarged) {
  ASSERT_TRUE(Open(2));
  const Window xid = ShowMainWindow();
  Image picture{8, 8, std::vector<std::uint32_t>(64, 0)};
  picture.pixels[0] = CursorPicture::kTransparentCursorPixel;
  backend_->DefineCursor(1, CursorPicture{picture, POINT{3, 4}});
  backend_->DefineCursor(2, StandardCursor::Cross);
  backend_->SetWindowCursor(kMain, 1);
  // The server shows the cursor of the window under the pointer, so the pointer has to be inside
  // for the checks on the cursor. At scale 2 the point (10, 12) is (20, 24) in X pixels.
  backend_->WarpPointer(kMain, POINT{10, 12});
  backend_->Sync();

  Window rootReturn, child;
  int rootX, rootY, x, y;
  unsigned mask;
  ASSERT_TRUE(XQueryPointer(Peer(), xid, &rootReturn, &child, &rootX, &rootY, &x, &y, &mask));
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 24);
  EXPECT_EQ(backend_->CursorPos().x, 20 + 10) << "the program's own pixels on the screen";
  EXPECT_EQ(backend_->CursorPos().y, 30 + 12);

  auto own = CursorShownBy(Peer());
  ASSERT_TRUE(own);
  // The 8 x 8 picture doubles to 16 x 16, and its hot spot moves from (3, 4) to (6, 8).
  EXPECT_EQ(own->width, 16);
  EXPECT_EQ(own->height, 16);
  EXPECT_EQ(own->hotX, 6);
  EXPECT_EQ(own->hotY, 8);

  backend_->SetWindowCursor(kMain, 2);
  backend_->Sync();
  auto cross = CursorShownBy(Peer());
  ASSERT_TRUE(cross);
  EXPECT_NE(cross->serial, own->serial) << "the standard cross replaced the picture";
  EXPECT_GT(cross->width, 0);
}

TEST_F(X11Test, MouseEventsMapBackToProgramPixels) {
  ASSERT_TRUE(Open(2));
  X11Backend& backend = *backend_;
  Window xid = ShowMainWindow();
  ASSERT_NE(xid, 0u);
  // Odd positions show the rounding: (21, 33) becomes (10, 16), and the root position (61, 93)
  // becomes (30, 46).
  XEvent press = ButtonEvent(ButtonPress, 21, 33, ShiftMask);
  Send(xid, ButtonPressMask, press);
  auto down = AwaitEvent(EventKind::ButtonDown);
  ASSERT_TRUE(down);
  EXPECT_EQ(down->window, kMain);
  EXPECT_EQ(down->pos.x, 10);
  EXPECT_EQ(down->pos.y, 16);
  EXPECT_EQ(down->screen.x, 30);
  EXPECT_EQ(down->screen.y, 46);
  EXPECT_EQ(down->button, MouseButton::Left);
  // The event's state held Shift only; the back end adds the button that has just gone down.
  EXPECT_EQ(down->keyState, MK_LBUTTON | MK_SHIFT);
  EXPECT_TRUE(backend.IsKeyDown(VK_LBUTTON));

  // Rounding is downwards and not towards zero: -3 becomes -2, where plain integer division would
  // give -1. The root position (37, 67) becomes (18, 33).
  XEvent release = ButtonEvent(ButtonRelease, -3, 7, Button1Mask);
  Send(xid, ButtonReleaseMask, release);
  auto up = AwaitEvent(EventKind::ButtonUp);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->pos.x, -2);  // left of the window while the button was held
  EXPECT_EQ(up->pos.y, 3);
  EXPECT_EQ(up->keyState, 0);
  EXPECT_FALSE(backend.IsKeyDown(VK_LBUTTON));
  EXPECT_EQ(backend.CursorPos().x, 18);
  EXPECT_EQ(backend.CursorPos().y, 33);
}

TEST_F(X11Test, ClicksKeepTheServersSpacingInTime) {
  ASSERT_TRUE(Open(1));
  Window xid = ShowMainWindow();
  const Time kStart = 5000;
  for (Time time : {kStart, kStart + 600}) {
    XEvent press = ButtonEvent(ButtonPress, 5, 5, 0);
    press.xbutton.time = time;
    press.xany.window = xid;
    // Sent without a sync in between, unlike with Send, so the back end can find both presses
    // waiting at once.
    XSendEvent(Peer(), xid, False, ButtonPressMask, &press);
  }
  XSync(Peer(), False);
  backend_->Sync();
  std::vector<DWORD> times;
  for (const InputEvent& event : log_.Take()) {
    if (event.kind == EventKind::ButtonDown) times.push_back(event.time);
  }
  ASSERT_EQ(times.size(), 2u);
  // Read in one go, they are still 600 ms apart: too slow for a double click.
  EXPECT_EQ(times[1] - times[0], 600u);
}

TEST_F(X11Test, MovesStayInOrderWithButtonChanges) {
  ASSERT_TRUE(Open(1));
  Window xid = ShowMainWindow();
  // Drops the events of showing the window, so that index 0 below is the first move.
  log_.Take();
  // The state stays 0 even for the moves after the press, so the MK_LBUTTON expected there must
  // come from the back end's own record of the button.
  auto motion = [&](int x) {
    XEvent event{};
    event.xmotion.type = MotionNotify;
    event.xmotion.x = x;
    event.xmotion.x_root = x + 20;
    event.xmotion.same_screen = True;
    event.xany.window = xid;
    XSendEvent(Peer(), xid, False, PointerMotionMask, &event);
  };
  motion(1);
  XEvent press = ButtonEvent(ButtonPress, 2, 0, 0);
  press.xany.window = xid;
  XSendEvent(Peer(), xid, False, ButtonPressMask, &press);
  motion(3);
  motion(4);
  XSync(Peer(), False);
  // Waits for the last position and not for a number of events, which may vary.
  ASSERT_TRUE(log_.WaitFor([](const InputEvent& e) { return e.kind == EventKind::MouseMove && e.pos.x == 4; }, kPatience));
  auto events = log_.Take();
  // The moves to 3 and 4 may be merged into one, giving three events or four. A move must not be
  // merged across the press, as it would then report the wrong buttons.
  ASSERT_GE(events.size(), 3u);
  EXPECT_EQ(events[0].kind, EventKind::MouseMove);
  EXPECT_EQ(events[0].pos.x, 1);
  EXPECT_EQ(events[0].keyState, 0);
  EXPECT_EQ(events[1].kind, EventKind::ButtonDown);
  for (std::size_t i = 2; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, EventKind::MouseMove);
    EXPECT_EQ(events[i].keyState, MK_LBUTTON);
  }
  EXPECT_EQ(events.back().pos.x, 4);
  EXPECT_EQ(events.back().screen.x, 24);
}

TEST_F(X11Test, ChosenWhenThereIsADisplayAndScaledAsAsked) {
  ScopedEnv display("DISPLAY", server_->DisplayName().c_str());
  ScopedEnv scale("LINKORA_SCALE", "3");
  // Unset, so that a choice in the caller's environment cannot decide the test.
  ScopedEnv choice("LINKORA_DISPLAY", nullptr);
  auto backend = OpenBackend();
  ASSERT_EQ(backend->Name(), "x11");
  // The server runs at 96 dpi, which alone would give 1, so 3 can only come from the override.
  EXPECT_EQ(dynamic_cast<X11Backend&>(*backend).Scale(), 3);
}

TEST_F(X11Test, KeysBecomeVirtualKeysAndCharacters) {
  ASSERT_TRUE(Open(1));
  X11Backend& backend = *backend_;
  Window xid = ShowMainWindow();
  struct Case {
    KeySym keysym;
    unsigned state;
    UINT vk;
    std::uint32_t character;
  };
  // Modifiers change the character but not the virtual key: A gives 'a', with Shift 'A' and with
  // Control 1. Keys that type nothing have character 0.
  const Case cases[] = {{XK_a, 0, 'A', 'a'},           {XK_a, ShiftMask, 'A', 'A'},
                        {XK_a, ControlMask, 'A', 1},   {XK_Return, 0, VK_RETURN, '\r'},
                        {XK_F5, 0, VK_F5, 0},          {XK_Delete, 0, VK_DELETE, 0},
                        {XK_Left, 0, VK_LEFT, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(XKeysymToString(c.keysym));
    // Without this the wait below could be satisfied by the KeyDown of the case before.
    log_.Take();
    XEvent key = KeyEvent(KeyPress, c.keysym, c.state);
    Send(xid, KeyPressMask, key);
    auto down = AwaitEvent(EventKind::KeyDown);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->vk, c.vk);
    EXPECT_EQ(down->character, c.character);
    XEvent keyUp = KeyEvent(KeyRelease, c.keysym, c.state);
    Send(xid, KeyReleaseMask, keyUp);
    // The key state is checked only after this event, since the peer's sync does not show that the
    // back end has read the release.
    ASSERT_TRUE(AwaitEvent(EventKind::KeyUp));
    EXPECT_FALSE(backend.IsKeyDown(c.vk));
  }
}

TEST_F(X11Test, UserResizeMoveAndCloseBecomeEventsButTheProgramsOwnDoNot) {
  ASSERT_TRUE(Open(2));
  X11Backend& backend = *backend_;
  Window xid = ShowMainWindow();
  backend.ResizeWindow(kMain, 50, 40);
  backend.MoveWindow(kMain, POINT{10, 12});
  // Completes the program's own resize and move before the peer makes its changes, so the two
  // cannot mix.
  backend.Sync();
  // 201 x 120 X pixels at scale 2 make 100 x 60 program pixels.
  XResizeWindow(Peer(), xid, 201, 120);  // not a whole number of program pixels: rounded down
  XSync(Peer(), False);
  auto resized = AwaitEvent(EventKind::Resized);
  ASSERT_TRUE(resized);
  EXPECT_EQ(resized->size.x, 100);
  EXPECT_EQ(resized->size.y, 60);

  XMoveWindow(Peer(), xid, 80, 90);
  XSync(Peer(), False);
  auto moved = AwaitEvent(EventKind::Moved);
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->screen.x, 40);
  EXPECT_EQ(moved->screen.y, 45);

  XEvent close{};
  // A window manager asks a window to close with this message: type WM_PROTOCOLS, format 32 and
  // WM_DELETE_WINDOW as the first value.
  close.xclient.type = ClientMessage;
  close.xclient.message_type = XInternAtom(Peer(), "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = static_cast<long>(XInternAtom(Peer(), "WM_DELETE_WINDOW", False));
  // With an empty mask the server delivers the event to the client that created the window,
  // whatever events it selected.
  Send(xid, NoEventMask, close);
  ASSERT_TRUE(AwaitEvent(EventKind::CloseRequest));

  // Lets late events arrive before the count. Had the program's own resize to 50 x 40 or move to
  // (10, 12) been reported, the counts would be 2.
  backend.Sync();
  int resizes = 0, moves = 0;
  for (const InputEvent& event : log_.Take()) {
    resizes += event.kind == EventKind::Resized;
    moves += event.kind == EventKind::Moved;
  }
  EXPECT_EQ(resizes, 1);
  EXPECT_EQ(moves, 1);

  // After the user's resize the window shows whole program pixels at its new size.
  Image pattern = TestPattern(100, 60);
  backend.Present(kMain, pattern.View(), RECT{0, 0, 100, 60});
  backend.Sync();
  // Takes away the odd column left by the width of 201; the size in program pixels stays 100 x 60.
  XResizeWindow(Peer(), xid, 200, 120);
  XSync(Peer(), False);
  EXPECT_EQ(AwaitReadBack(kMain, pattern), pattern);
}

TEST_F(X11Test, ExposureAsksForDrawingOnlyUntilSomethingIsPresented) {
  ASSERT_TRUE(Open(2));
  X11Backend& backend = *backend_;
  ShowMainWindow();
  // Nothing has been presented yet, so the back end has no pixels of its own to show and asks for
  // the whole window, in program pixels.
  auto exposed = AwaitEvent(EventKind::Exposed);
  ASSERT_TRUE(exposed);
  EXPECT_EQ(exposed->area.left, 0);
  EXPECT_EQ(exposed->area.top, 0);
  EXPECT_EQ(exposed->area.right, 64);
  EXPECT_EQ(exposed->area.bottom, 48);

  Image pattern = TestPattern(64, 48);
  backend.Present(kMain, pattern.View(), RECT{0, 0, 64, 48});
  ASSERT_EQ(AwaitReadBack(kMain, pattern), pattern);
  // Drops the first request for drawing, so the loop at the end sees only what hiding and showing
  // caused.
  log_.Take();
  // Shown again, the window is drawn from what was presented, without asking the program.
  backend.ShowWindow(kMain, false);
  backend.ShowWindow(kMain, true);
  backend.Sync();
  EXPECT_EQ(AwaitReadBack(kMain, pattern), pattern);
  for (const InputEvent& event : log_.Take()) EXPECT_NE(event.kind, EventKind::Exposed);
}

TEST_F(X11Test, TheSpeakerRingsTheBellAtItsPitch) {
  ASSERT_TRUE(Open(1));
  X11Backend& backend = *backend_;
  backend.SpeakerOn(880);
  backend.SpeakerOff();
  backend.Sync();
  XKeyboardState keyboard;
  // The pitch is a keyboard setting of the server, so another client can read it after the bell.
  // The sound itself is not checked.
  XGetKeyboardControl(Peer(), &keyboard);
  EXPECT_EQ(keyboard.bell_pitch, 880);
}

// The resolution is fixed when a server starts, so each case runs its own instead of the fixture's
// shared one. With no scale given the back end derives it: 200 dpi gives 2, and the 1024 x 768
// screen then measures 512 x 384 program pixels.
TEST(X11ScreenTest, ScaleFollowsTheScreenResolution) {
  LK_NEED_XVFB();
  for (auto [dpi, scale] : {std::pair{96, 1}, std::pair{200, 2}}) {
    auto server = XvfbServer::Start(dpi);
    ASSERT_TRUE(server) << "Xvfb would not start";
    auto backend = X11Backend::Open(server->DisplayName(), std::nullopt);
    ASSERT_TRUE(backend) << Reachability(server->DisplayName()) << ", at " << dpi << " dpi";
    EXPECT_EQ(backend->Scale(), scale) << dpi;
    EXPECT_EQ(backend->ScreenSize().x, 1024 / scale);
    EXPECT_EQ(backend->ScreenSize().y, 768 / scale);
  }
}

TEST_F(X11Test, ClipboardTextIsOfferedAsUtf8ToOtherClients) {
  ASSERT_TRUE(Open(1));
  backend_->OfferClipboardText("caf\xE9");
  // The back end must own the clipboard on the server before the peer asks for it.
  backend_->Sync();
  Display* peer = Peer();
  // Never shown: it only gives the answer a window to arrive at and a place for the property.
  const Window requestor = XCreateSimpleWindow(peer, DefaultRootWindow(peer), 0, 0, 1, 1, 0, 0, 0);
  const Atom property = XInternAtom(peer, "LK_PASTE", False);
  // The server passes the request to the clipboard's owner, which stores the text in the property
  // and answers with SelectionNotify. The back end therefore has to handle it while this test
  // polls.
  XConvertSelection(peer, XInternAtom(peer, "CLIPBOARD", False), XInternAtom(peer, "UTF8_STRING", False), property,
                    requestor, CurrentTime);
  XFlush(peer);
  const auto deadline = std::chrono::steady_clock::now() + kPatience;
  XEvent event{};
  bool answered = false;
  while (!answered && std::chrono::steady_clock::now() < deadline) {
    // Checks without blocking, so a missing answer ends at the deadline instead of hanging the
    // test.
    if (XCheckTypedWindowEvent(peer, requestor, SelectionNotify, &event)) answered = true;
    else std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(answered);
  // A refused conversion is answered too, but with no property.
  ASSERT_EQ(event.xselection.property, property);
  Atom type = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(peer, requestor, property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after, &data);
  ASSERT_NE(data, nullptr);
  // The single byte E9 that was offered arrives as the two bytes C3 A9, so count is 5 for four
  // characters.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "caf\xC3\xA9");
  XFree(data);
}

}  // namespace
}  // namespace platform::display
