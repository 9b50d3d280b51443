/*
 * Drives the headless display from both sides: as the program that draws, and as the user who
 * clicks and types. The fixture shows one window and then attaches an event log, so that each test
 * starts with an empty log. Most checks read the delivered events with Take, which also empties
 * the log, and then compare order, window and chosen fields. Others read back pixels, window state
 * or a saved PNG file.
 */
#include "display/headless.h"

#include "event_log.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace platform::display {
namespace {

using testing::EventLog;
using testing::TestPattern;

constexpr ScreenWindowId kMain = 7;
// The fixture does not create this window: tests either create it themselves or use it as an
// unknown id.
constexpr ScreenWindowId kOther = 8;

std::string OutputPath(const std::string& name) {
  const char* dir = std::getenv("LINKORA_TEST_OUTPUT");
  // Without the environment variable the files go to the system's temporary directory.
  std::filesystem::path path = dir ? dir : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(path);
  return (path / name).string();
}

std::optional<Image> LoadPng(const std::string& path) {
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  std::optional<Image> image;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    int width = cairo_image_surface_get_width(surface);
    int height = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Stays none when the file cannot be read, so a comparison with a picture then fails instead
    // of crashing.
    image = Image{width, height, {}};
    for (int y = 0; y < height; ++y) {
      auto row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
      // The top byte is not colour and is masked off, so that the result can equal a TestPattern,
      // whose top bytes are 0.
      for (int x = 0; x < width; ++x) image->pixels.push_back(row[x] & 0xFFFFFF);
    }
  }
  cairo_surface_destroy(surface);
  return image;
}

// What a test asserts about an event; fields it leaves at their defaults are not compared.
struct Expected {
  // The defaults from pos on are marks for "do not compare". An explicit {} for pos is not the
  // default: it makes the point {0, 0}, which is compared.
  EventKind kind;
  ScreenWindowId window;
  POINT pos{-1, -1};
  WORD keyState = 0xFFFF;
  UINT vk = 0xFFFF;
  std::uint32_t character = 0xFFFFFFFF;
};

void ExpectEvents(const std::vector<InputEvent>& events, const std::vector<Expected>& expected) {
  // Guards the indexing of expected below. A failure here leaves only this function, and the
  // calling test goes on.
  ASSERT_EQ(events.size(), expected.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    const InputEvent& e = events[i];
    const Expected& x = expected[i];
    EXPECT_EQ(e.kind, x.kind);
    EXPECT_EQ(e.window, x.window);
    if (x.pos.x >= 0) {
      EXPECT_EQ(e.pos.x, x.pos.x);
      EXPECT_EQ(e.pos.y, x.pos.y);
    }
    if (x.keyState != 0xFFFF) {
      EXPECT_EQ(e.keyState, x.keyState);
    }
    if (x.vk != 0xFFFF) {
      EXPECT_EQ(e.vk, x.vk);
    }
    if (x.character != 0xFFFFFFFF) {
      EXPECT_EQ(e.character, x.character);
    }
  }
}

class HeadlessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The window is 40 by 30 with its origin at (100, 50); the screen positions expected below
    // follow from that.
    backend.CreateWindow(kMain, RECT{100, 50, 140, 80});
    backend.ShowWindow(kMain, true);
    log.Attach(backend);  // after showing: its focus and expose events are not the test's
  }

  HeadlessBackend backend;
  EventLog log;
};

TEST_F(HeadlessTest, PresentedPixelsAreKeptAndSavedAsPng) {
  Image pattern = TestPattern(40, 30);
  // The picture covers the whole window, so the images can be compared as a whole, size included.
  backend.Present(kMain, pattern.View(), RECT{0, 0, 40, 30});
  EXPECT_EQ(backend.Pixels(kMain), pattern);

  std::string path = OutputPath("headless_present.png");
  ASSERT_TRUE(backend.SavePng(kMain, path));
  EXPECT_EQ(LoadPng(path), pattern);
  // An unknown window has no pixels to save, so the call reports failure.
  EXPECT_FALSE(backend.SavePng(kOther, OutputPath("headless_missing.png")));
}

TEST_F(HeadlessTest, PresentCopiesOnlyTheAreaFromAStridedSource) {
  // A 50-pixel-wide buffer whose left 40 columns are the window; high bytes are noise.
  std::vector<std::uint32_t> buffer(50 * 30, 0xFF123456);
  // The area reaches past the right edge and is clipped from 60 to 40, leaving columns 10 to 39
  // and rows 5 to 11. The stride of 50 differs from the width of 40, so mixing them up would shift
  // the rows.
  backend.Present(kMain, PixelView{buffer.data(), 40, 30, 50}, RECT{10, 5, 60, 12});
  Image shown = *backend.Pixels(kMain);
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      bool inside = x >= 10 && y >= 5 && y < 12;
      // Inside, 0xFF123456 has lost its top byte; outside, the window is still the white it was
      // created with.
      ASSERT_EQ(shown.At(x, y), inside ? 0x123456u : 0xFFFFFFu) << x << "," << y;
    }
  }
}

TEST_F(HeadlessTest, ResizeKeepsTheTopLeftAndAsksForDrawing) {
  Image pattern = TestPattern(40, 30);
  backend.Present(kMain, pattern.View(), RECT{0, 0, 40, 30});
  // Narrower but taller, so that one call both cuts and extends: 20 columns and 30 rows survive,
  // and rows 30 to 39 are new.
  backend.ResizeWindow(kMain, 20, 40);
  backend.MoveWindow(kMain, POINT{5, 6});
  Image shown = *backend.Pixels(kMain);
  ASSERT_EQ(shown.width, 20);
  ASSERT_EQ(shown.height, 40);
  // The last pixel that is kept, next to the first new row below.
  EXPECT_EQ(shown.At(19, 29), pattern.At(19, 29));
  EXPECT_EQ(shown.At(0, 30), 0xFFFFFFu);
  EXPECT_EQ(backend.StateOf(kMain)->frame.left, 5);
  // The move keeps the new height: 6 + 40 is 46.
  EXPECT_EQ(backend.StateOf(kMain)->frame.bottom, 46);

  // Asked for drawing at once, and again when shown while nothing was presented since.
  backend.ShowWindow(kMain, false);
  backend.ShowWindow(kMain, true);
  ExpectEvents(log.Take(), {{EventKind::Exposed, kMain},
                            {EventKind::FocusLost, kMain},
                            {EventKind::FocusGained, kMain},
                            {EventKind::Exposed, kMain}});
  // After this the window counts as drawn, so hiding and showing it brings focus events but no
  // Exposed.
  backend.Present(kMain, pattern.View(), RECT{0, 0, 20, 40});
  backend.ShowWindow(kMain, false);
  backend.ShowWindow(kMain, true);
  ExpectEvents(log.Take(), {{EventKind::FocusLost, kMain}, {EventKind::FocusGained, kMain}});
}

TEST_F(HeadlessTest, ClickIsDownThenUpAtTheWindowPoint) {
  backend.Click(kMain, POINT{3, 4});
  auto events = log.Take();
  // The key state already includes the event's own change: the button is set on the way down and
  // gone on the way up.
  ExpectEvents(events, {{EventKind::ButtonDown, kMain, {3, 4}, MK_LBUTTON},
                        {EventKind::ButtonUp, kMain, {3, 4}, 0}});
  // The window's origin plus the click: 100 + 3 and 50 + 4.
  EXPECT_EQ(events[0].screen.x, 103);
  EXPECT_EQ(events[0].screen.y, 54);
  EXPECT_EQ(backend.CursorPos().x, 103);
  EXPECT_FALSE(backend.IsKeyDown(VK_LBUTTON));

  backend.Click(kMain, POINT{1, 1}, MouseButton::Right);
  ExpectEvents(log.Take(), {{EventKind::ButtonDown, kMain, {1, 1}, MK_RBUTTON},
                            {EventKind::ButtonUp, kMain, {1, 1}, 0}});
}

TEST_F(HeadlessTest, DoubleClickIsTwoClicksCloseInTimeAndPlace) {
  backend.DoubleClick(kMain, POINT{10, 12});
  auto events = log.Take();
  ExpectEvents(events, {{EventKind::ButtonDown, kMain, {10, 12}, MK_LBUTTON},
                        {EventKind::ButtonUp, kMain, {10, 12}, 0},
                        {EventKind::ButtonDown, kMain, {10, 12}, MK_LBUTTON},
                        {EventKind::ButtonUp, kMain, {10, 12}, 0}});
  // Well inside the usual double-click time.
  EXPECT_LT(events[2].time - events[0].time, 500u);
}

TEST_F(HeadlessTest, DragHoldsTheButtonThroughItsMoves) {
  std::vector<bool> heldDuringMoves;
  backend.SetEventSink([&](const InputEvent& event) {
    // Asks from inside the sink, so the button must already be recorded as held when the move is
    // delivered.
    if (event.kind == EventKind::MouseMove) heldDuringMoves.push_back(backend.IsKeyDown(VK_LBUTTON));
  });
  backend.Drag(kMain, POINT{2, 2}, POINT{22, 12}, MouseButton::Left, 2);
  EXPECT_EQ(heldDuringMoves, (std::vector<bool>{true, true}));

  // Puts the log in place of the sink above, so that the same drag can be checked event by event.
  log.Attach(backend);
  backend.Drag(kMain, POINT{2, 2}, POINT{22, 12}, MouseButton::Left, 2);
  // The first of two steps is halfway: 2 + 20 / 2 is 12 and 2 + 10 / 2 is 7.
  ExpectEvents(log.Take(), {{EventKind::ButtonDown, kMain, {2, 2}, MK_LBUTTON},
                            {EventKind::MouseMove, kMain, {12, 7}, MK_LBUTTON},
                            {EventKind::MouseMove, kMain, {22, 12}, MK_LBUTTON},
                            {EventKind::ButtonUp, kMain, {22, 12}, 0}});
  // The pointer stays where the drag ended: 100 + 22 and 50 + 12.
  EXPECT_EQ(backend.CursorPos().x, 122);
  EXPECT_EQ(backend.CursorPos().y, 62);
}

TEST_F(HeadlessTest, TypedTextBecomesKeysAndCharacters) {
  // Covers four cases: a small letter, a capital that needs Shift around it, a digit, and a sign
  // with no virtual key, which arrives as key 0 with its character.
  backend.TypeText("aB1!");
  ExpectEvents(log.Take(), {{EventKind::KeyDown, kMain, {}, 0, 'A', 'a'},
                            {EventKind::KeyUp, kMain, {}, 0, 'A', 0},
                            {EventKind::KeyDown, kMain, {}, MK_SHIFT, VK_SHIFT, 0},
                            {EventKind::KeyDown, kMain, {}, MK_SHIFT, 'B', 'B'},
                            {EventKind::KeyUp, kMain, {}, MK_SHIFT, 'B', 0},
                            {EventKind::KeyUp, kMain, {}, 0, VK_SHIFT, 0},
                            {EventKind::KeyDown, kMain, {}, 0, '1', '1'},
                            {EventKind::KeyUp, kMain, {}, 0, '1', 0},
                            {EventKind::KeyDown, kMain, {}, 0, 0, '!'},
                            {EventKind::KeyUp, kMain, {}, 0, 0, 0}});
}

TEST_F(HeadlessTest, KeysTypeTheirCharactersWithModifiersAndRepeat) {
  backend.PressKey(VK_RETURN);
  backend.KeyDown(VK_CONTROL);
  // With Control held the letter types 'c' & 0x1F, which is 3.
  backend.PressKey('C');
  backend.KeyUp(VK_CONTROL);
  backend.KeyDown(VK_MENU);
  // Two downs with no up between them are what a held key sends when it repeats.
  backend.KeyDown(VK_F4);
  backend.KeyDown(VK_F4);
  auto events = log.Take();
  ExpectEvents(events, {{EventKind::KeyDown, kMain, {}, 0, VK_RETURN, '\r'},
                        {EventKind::KeyUp, kMain, {}, 0, VK_RETURN, 0},
                        {EventKind::KeyDown, kMain, {}, MK_CONTROL, VK_CONTROL, 0},
                        {EventKind::KeyDown, kMain, {}, MK_CONTROL, 'C', 3},
                        {EventKind::KeyUp, kMain, {}, MK_CONTROL, 'C', 0},
                        {EventKind::KeyUp, kMain, {}, 0, VK_CONTROL, 0},
                        {EventKind::KeyDown, kMain, {}, 0, VK_MENU, 0},
                        {EventKind::KeyDown, kMain, {}, 0, VK_F4, 0},
                        {EventKind::KeyDown, kMain, {}, 0, VK_F4, 0}});
  // Alt leaves keyState at 0 and shows in its own field. Events 7 and 8 are the two F4 downs, and
  // only the second is a repeat.
  EXPECT_TRUE(events[7].alt);
  EXPECT_FALSE(events[7].repeat);
  EXPECT_TRUE(events[8].repeat);
  EXPECT_TRUE(backend.IsKeyDown(VK_F4));
}

TEST_F(HeadlessTest, FocusFollowsShowingAndClickingAndKeysGoToIt) {
  backend.CreateWindow(kOther, RECT{0, 0, 10, 10});
  backend.ShowWindow(kOther, true);
  backend.PressKey(VK_SPACE);
  // Clicking takes the focus back before the button goes down. No Exposed follows, as this window
  // was visible all along.
  backend.Click(kMain, POINT{0, 0});
  // Hiding the focused window passes the focus to no other, so the list ends with FocusLost.
  backend.ShowWindow(kMain, false);
  ExpectEvents(log.Take(), {{EventKind::FocusLost, kMain},
                            {EventKind::FocusGained, kOther},
                            {EventKind::Exposed, kOther},
                            {EventKind::KeyDown, kOther, {}, 0, VK_SPACE, ' '},
                            {EventKind::KeyUp, kOther},
                            {EventKind::FocusLost, kOther},
                            {EventKind::FocusGained, kMain},
                            {EventKind::ButtonDown, kMain},
                            {EventKind::ButtonUp, kMain},
                            {EventKind::FocusLost, kMain}});
}

TEST_F(HeadlessTest, KeysHeldWhenFocusLeavesAreLetGo) {
  backend.KeyDown(VK_SHIFT);
  backend.Press(kMain, POINT{0, 0});
  backend.CreateWindow(kOther, RECT{0, 0, 10, 10});
  // Showing the second window takes the focus from the first; no KeyUp is injected for Shift.
  backend.ShowWindow(kOther, true);
  EXPECT_FALSE(backend.IsKeyDown(VK_SHIFT));
  EXPECT_TRUE(backend.IsKeyDown(VK_LBUTTON));  // the mouse is not the keyboard
}

TEST_F(HeadlessTest, TheUserResizesAndMovesTheWindow) {
  // The window is visible, so Resized is followed by a request to draw.
  backend.UserResize(kMain, 60, 20);
  backend.UserMove(kMain, POINT{7, 9});
  auto events = log.Take();
  ExpectEvents(events, {{EventKind::Resized, kMain}, {EventKind::Exposed, kMain}, {EventKind::Moved, kMain}});
  EXPECT_EQ(events[0].size.x, 60);
  EXPECT_EQ(events[0].size.y, 20);
  EXPECT_EQ(events[2].screen.x, 7);
  EXPECT_EQ(events[2].screen.y, 9);
  EXPECT_EQ(backend.Pixels(kMain)->width, 60);
  RECT frame = backend.StateOf(kMain)->frame;
  // The move keeps the size the user gave: 7 + 60 is 67 and 9 + 20 is 29.
  EXPECT_EQ(frame.right, 67);
  EXPECT_EQ(frame.bottom, 29);
}

TEST_F(HeadlessTest, CloseBoxTitleAndSpeaker) {
  // The literal is split because a hex escape takes in every hex digit that follows, and 'c' is
  // one.
  backend.SetTitle(kMain, "Untitled - Tr\xE4" "ck");
  backend.RequestClose(kMain);
  backend.RequestClose(kOther);  // no such window: nothing
  ExpectEvents(log.Take(), {{EventKind::CloseRequest, kMain}});
  EXPECT_EQ(backend.StateOf(kMain)->title, "Untitled - Tr\xE4" "ck");
  // The request is only an event; the window stays open until DestroyWindow is called.
  EXPECT_TRUE(backend.StateOf(kMain)->visible);

  backend.SpeakerOn(440);
  EXPECT_EQ(backend.SpeakerHertz(), 440u);
  backend.SpeakerOff();
  EXPECT_EQ(backend.SpeakerHertz(), 0u);

  backend.DestroyWindow(kMain);
  EXPECT_FALSE(backend.StateOf(kMain));
  // Neither the destruction nor a click on the destroyed window sends anything, so the log stays
  // empty.
  backend.Click(kMain, POINT{1, 1});
  EXPECT_TRUE(log.Take().empty());
}

TEST_F(HeadlessTest, AHandlerMayDrawFromInsideTheSink) {
  Image pattern = TestPattern(40, 30);
  backend.SetEventSink([&](const InputEvent& event) {
    // Present locks the same mutex on the same thread, so this would hang if the click still held
    // it while delivering.
    if (event.kind == EventKind::ButtonDown) backend.Present(event.window, pattern.View(), RECT{0, 0, 40, 30});
  });
  backend.Click(kMain, POINT{5, 5});
  EXPECT_EQ(backend.Pixels(kMain), pattern);
}

}  // namespace
}  // namespace platform::display
