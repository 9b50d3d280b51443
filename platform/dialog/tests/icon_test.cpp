// Icons: the standard symbols, a module's icon in an SS_ICON static, and a dialog template's
// ICON items and MENU.
#include "dialog_test_support.h"

#include <win16/menu.h>

namespace {

class IconTest : public ::testing::Test {
 protected:
  platform::ScopedTask task_;
};

// Answers TRUE to WM_INITDIALOG, which leaves the first focus to the dialog manager, and FALSE to
// the rest so that default handling applies.
BOOL PlainProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

COLORREF PixelOf(HWND wnd, int x, int y) {
  const HDC dc = GetDC(wnd);
  const COLORREF colour = GetPixel(dc, x, y);
  ReleaseDC(wnd, dc);
  return colour;
}

// Adds 1 for each exact match in the 32 x 32 square at the origin, so the result runs from 0 to
// 1024.
int CountOf(HDC dc, COLORREF colour) {
  int count = 0;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) count += GetPixel(dc, x, y) == colour;
  return count;
}

TEST_F(IconTest, StandardIconsAreDrawnInTheirColours) {
  const struct {
    LPCSTR id;
    COLORREF colour;
  } cases[] = {{IDI_APPLICATION, RGB(0, 0, 128)}, {IDI_HAND, RGB(255, 0, 0)},      {IDI_QUESTION, RGB(0, 0, 255)},
               {IDI_EXCLAMATION, RGB(255, 255, 0)}, {IDI_ASTERISK, RGB(0, 0, 255)}};
  const HWND dialog = platform::dialog::CreateDialogFromTemplate(0, dialog_test::Template("Icons", 60, 40, {}), 0, PlainProc, 0);
  ASSERT_NE(dialog, 0);
  for (const auto& c : cases) {
    const HICON icon = LoadIcon(0, c.id);
    ASSERT_NE(icon, 0);
    EXPECT_EQ(LoadIcon(0, c.id), icon);  // the same handle each time
    const HDC dc = GetDC(dialog);
    const RECT square{0, 0, 32, 32};
    // Wipes the icon of the previous round; its pixels would otherwise remain around the next one
    // and be counted.
    FillRect(dc, &square, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_TRUE(DrawIcon(dc, 0, 0, icon));
    EXPECT_GT(CountOf(dc, c.colour), 20) << reinterpret_cast<std::uintptr_t>(c.id);
    ReleaseDC(dialog, dc);
  }
  EXPECT_EQ(LoadIcon(0, MAKEINTRESOURCE(32600)), 0);
  EXPECT_EQ(LoadIcon(0, "NoSuchIcon"), 0);
  EXPECT_FALSE(DrawIcon(GetDC(dialog), 0, 0, 0));
  DestroyWindow(dialog);
}

TEST_F(IconTest, ADialogShowsItsMenuBarAndItsIconItems) {
  const HWND dialog = CreateDialog(0, "IconDialog", 0, PlainProc);
  ASSERT_NE(dialog, 0);
  // The pixel checks below need the painting done, so pending paint work runs first.
  UpdateWindow(dialog);
  dialog_test::Pump();

  const HMENU menu = GetMenu(dialog);
  ASSERT_NE(menu, 0);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), 100u);
  RECT frame, client;
  GetWindowRect(dialog, &frame);
  GetClientRect(dialog, &client);
  POINT origin{0, 0};
  ClientToScreen(dialog, &origin);
  const HDC window = GetWindowDC(dialog);
  // The client origin less the frame corner is the border's width; adding the client width gives
  // its right edge in window coordinates. With a border of 1 and a client width of 200 this is
  // 199. The row read lies 9 pixels above the client area.
  const int barRight = origin.x - frame.left + client.right - 2;
  EXPECT_EQ(GetPixel(window, barRight, origin.y - frame.top - 9), GetSysColor(COLOR_MENU));
  ReleaseDC(dialog, window);

  for (int id : {10, 11}) {
    const HWND item = GetDlgItem(dialog, id);
    ASSERT_NE(item, 0);
    RECT size;
    GetClientRect(item, &size);
    EXPECT_EQ(size.right, 32);
    EXPECT_EQ(size.bottom, 32);
    EXPECT_EQ(PixelOf(item, 1, 1), GetSysColor(COLOR_WINDOW)) << "the magenta corner is see-through";
    EXPECT_EQ(PixelOf(item, 8, 20), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(item, 24, 20), RGB(0, 0, 255));
  }
  // Comparing handles works because repeated loads of one icon are expected to give the same
  // handle. One item's icon is loaded by name, the other's by number.
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, 10), STM_GETICON, 0, 0), LoadIcon(0, "Meter"));
  EXPECT_EQ(SendMessage(GetDlgItem(dialog, 11), STM_GETICON, 0, 0), LoadIcon(0, MAKEINTRESOURCE(7)));
  DestroyWindow(dialog);
}

TEST_F(IconTest, StmSetIconSwapsThePictureAndAnswersThePreviousOne) {
  const HWND dialog = CreateDialog(0, "IconDialog", 0, PlainProc);
  const HWND item = GetDlgItem(dialog, 10);
  const HICON meter = LoadIcon(0, "Meter");
  EXPECT_EQ(SendMessage(item, STM_SETICON, LoadIcon(0, IDI_HAND), 0), meter);
  EXPECT_EQ(SendMessage(item, STM_GETICON, 0, 0), LoadIcon(0, IDI_HAND));
  // No messages are pumped after STM_SETICON, so the new picture has to show by the time the send
  // returns.
  EXPECT_EQ(PixelOf(item, 16, 4), RGB(255, 0, 0));
  EXPECT_EQ(PixelOf(item, 1, 1), GetSysColor(COLOR_WINDOW));  // outside the disc
  DestroyWindow(dialog);
}

TEST_F(IconTest, AMinimizedWindowShowsItsClassIcon) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.hIcon = LoadIcon(0, IDI_HAND);
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  wc.lpszClassName = "IconicTest";
  ASSERT_TRUE(RegisterClass(&wc));
  const HWND wnd = CreateWindow("IconicTest", "Iconic", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 150, 0, 0, 0,
                                nullptr);
  ShowWindow(wnd, SW_SHOWMINNOACTIVE);
  UpdateWindow(wnd);
  dialog_test::Pump();
  // The window DC starts at the window's corner, so (16, 4) is the same spot of the hand icon that
  // the STM_SETICON test reads.
  const HDC dc = GetWindowDC(wnd);
  EXPECT_EQ(GetPixel(dc, 16, 4), RGB(255, 0, 0));
  ReleaseDC(wnd, dc);
  DestroyWindow(wnd);
  // A class cannot be unregistered while a window of it exists, so the window goes first.
  UnregisterClass("IconicTest", 0);
}

}  // namespace
