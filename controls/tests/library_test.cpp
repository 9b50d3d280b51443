// Library start, the classes it registers, the parameter messages and the value functions.
#include "ovctrl_fixture.h"

#include <win16/gdi.h>
#include <win16/resource.h>

#include <cstdint>

namespace {

using ovctrl_test::LibraryTest;

using SetPosFn = std::int16_t(HWND, std::int16_t, BOOL);
using GetPosFn = std::int16_t(HWND);
using SetRangeFn = void(HWND, std::int16_t, std::int16_t, BOOL);
using GetRangeFn = std::int16_t(HWND, std::int16_t*, std::int16_t*);
using SetColorFn = std::int16_t(HWND, COLORREF, BOOL);
using SetParamFn = LONG(HWND, LONG, WORD, WORD, BOOL);
using GetParamFn = LONG(HWND, WORD, WORD);
using LibMainFn = int(HINSTANCE, WORD, WORD, LPSTR);

// Gives each test a hidden parent window of the library's own dialog class and the exported
// functions as ready pointers. Controls made in a test are children of hDlg, so destroying it in
// TearDown removes them as well.
class ControlsTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    hDlg = CreateWindow("OrvnDlg", "Test", WS_OVERLAPPED, 0, 0, 300, 200, 0, 0, 0, nullptr);
    ASSERT_NE(hDlg, 0);
  }
  // The windows go before the library that holds their procedures.
  void TearDown() override { DestroyWindow(hDlg); }
  // Leaves the returned handle unchecked. The fixed 20 by 60 size suits tests that look at values
  // and messages, so tests that need another size or position call CreateWindow themselves.
  HWND Make(const char* className, const char* caption = "", DWORD style = 0, WORD id = 100) {
    return CreateWindow(className, caption, WS_CHILD | WS_VISIBLE | style, 10, 10, 20, 60, hDlg, id, 0, nullptr);
  }

  // These initialisers run before SetUp, which works because lib_ belongs to the base class and is
  // built first.
  SetPosFn* setPos = lib_.Get<SetPosFn>("OVCSETPOS");
  GetPosFn* getPos = lib_.Get<GetPosFn>("OVCGETPOS");
  SetRangeFn* setRange = lib_.Get<SetRangeFn>("OVCSETRANGE");
  GetRangeFn* getRange = lib_.Get<GetRangeFn>("OVCGETRANGE");
  SetColorFn* setColor = lib_.Get<SetColorFn>("OVCSETCOLOR");
  // The last WORD picks the field: 2 is the minimum, 4 the maximum, 6 the value and 8 the colour.
  // The meter adds 12, 16 and 18.
  SetParamFn* setParam = lib_.Get<SetParamFn>("OVCSETCONTROLPARAM");
  GetParamFn* getParam = lib_.Get<GetParamFn>("OVCGETCONTROLPARAM");
  HWND hDlg = 0;
};

// 0x400B combines CS_GLOBALCLASS, CS_DBLCLKS, CS_HREDRAW and CS_VREDRAW; the two mouse text
// classes have 0x4003, without CS_DBLCLKS. The extra bytes hold per-window state, so a changed
// count means a changed layout.
TEST_F(ControlsTest, ClassesAreGlobalWithTheirStylesAndExtraBytes) {
  struct Expected {
    const char* name;
    UINT style;
    int extra;
  };
  const Expected classes[] = {
      {"OVIncButton", 0x400B, 6},  {"OVFaderScroll", 0x400B, 12},   {"OVRotaryPot", 0x400B, 12},
      {"OVSwitch", 0x400B, 12},    {"OVLed", 0x400B, 12},           {"OVMeter", 0x400B, 22},
      {"OVMouseText", 0x4003, 2},  {"OVSMouseText", 0x4003, 2},     {"OVBitRadioButton", 0x400B, 10},
      {"OVGroup", 0x400B, 4},      {"OVChkRadioButton", 0x400B, 6}, {"OrvnDlg", 0x400B, 30},
  };
  for (const Expected& e : classes) {
    WNDCLASS wc{};
    ASSERT_TRUE(GetClassInfo(0, e.name, &wc)) << e.name;
    EXPECT_EQ(wc.style, e.style) << e.name;
    EXPECT_EQ(wc.cbWndExtra, e.extra) << e.name;
    EXPECT_EQ(wc.cbClsExtra, 0) << e.name;
  }
  WNDCLASS dlg{};
  GetClassInfo(0, "OrvnDlg", &dlg);
  EXPECT_EQ(dlg.hbrBackground, 15);
}

TEST_F(ControlsTest, SecondStartAnswersSuccessWithoutRegisteringAgain) {
  EXPECT_EQ(lib_.Get<LibMainFn>("LibMain")(lib_.Instance(), 0, 0, nullptr), 1);
}

// Colours are COLORREF values with red in the low byte: 255 is red, 65280 green and 0xFFFF yellow.
struct Defaults {
  const char* name;
  std::int16_t min, max, value;
  COLORREF colour;
};

TEST_F(ControlsTest, DefaultsOfEveryValueClass) {
  const Defaults cases[] = {
      {"OVFaderScroll", 0, 127, 0, 255}, {"OVRotaryPot", 0, 127, 0, 0xFFFF}, {"OVSwitch", 0, 1, 0, 0xFFFF},
      {"OVLed", 0, 1, 1, 65280},         {"OVMeter", 0, 5, 3, 65280},
  };
  for (const Defaults& d : cases) {
    SCOPED_TRACE(d.name);
    const HWND wnd = Make(d.name);
    // Starting at -1 shows that the call really wrote the minimum, since the expected value is 0.
    std::int16_t min = -1, max = -1;
    EXPECT_EQ(getRange(wnd, &min, &max), d.max);
    EXPECT_EQ(min, d.min);
    EXPECT_EQ(getPos(wnd), d.value);
    EXPECT_EQ(static_cast<COLORREF>(getParam(wnd, 0, 8)), d.colour);
    // Reading and writing an unknown index both answer 1, which a caller can't tell from a stored
    // 1.
    EXPECT_EQ(getParam(wnd, 0, 10), 1);  // an index the class lacks
    EXPECT_EQ(setParam(wnd, 5, 0, 10, FALSE), 1);
    // 0x100 is DLGC_STATIC, so a dialog treats these controls as static text.
    EXPECT_EQ(SendMessage(wnd, WM_GETDLGCODE, 0, 0), 0x100);
    // Answering 1 tells Windows the background is done, which leaves the control to paint its
    // whole area.
    EXPECT_EQ(SendMessage(wnd, WM_ERASEBKGND, 0, 0), 1);
  }
}

TEST_F(ControlsTest, ValueFunctionsOnEveryValueClass) {
  for (const char* name : {"OVFaderScroll", "OVRotaryPot", "OVSwitch", "OVLed", "OVMeter"}) {
    SCOPED_TRACE(name);
    const HWND wnd = Make(name);
    setRange(wnd, -10, 50, FALSE);
    // setPos limits the value to the range, so 80 becomes 50 and -20 becomes -10. The 1 means the
    // handle was a window, not that the value was taken unchanged.
    EXPECT_EQ(setPos(wnd, 80, FALSE), 1);
    EXPECT_EQ(getPos(wnd), 50);
    setPos(wnd, -20, TRUE);
    EXPECT_EQ(getPos(wnd), -10);
    setPos(wnd, 40, FALSE);
    setRange(wnd, 0, 30, FALSE);  // above the new maximum: the new minimum
    EXPECT_EQ(getPos(wnd), 0);
    EXPECT_EQ(setColor(wnd, 0x123456, TRUE), 0);
    EXPECT_EQ(static_cast<COLORREF>(getParam(wnd, 0, 8)), 0x123456u);
    // The old value is 0 because the range change above moved 40 there, not to the nearer limit
    // 30.
    EXPECT_EQ(setParam(wnd, 7, 0, 6, FALSE), 0);  // answers the old value
    EXPECT_EQ(getParam(wnd, 0, 6), 7);
    EXPECT_EQ(setParam(wnd, 200, 0, 6, FALSE), 7);  // the message stores outside the range
    EXPECT_EQ(getPos(wnd), 200);
  }
}

// Storing the limits one at a time does not put them in order. 50 is then below the minimum 100
// and also above the maximum 10, and the upper limit decides.
TEST_F(ControlsTest, MinimumAboveMaximumSetPosTakesTheMaximum) {
  const HWND fader = Make("OVFaderScroll");
  setParam(fader, 100, 0, 2, FALSE);
  setParam(fader, 10, 0, 4, FALSE);
  setPos(fader, 50, FALSE);
  EXPECT_EQ(getPos(fader), 10);
}

// 0x7777 is no window handle. Zero is also a valid position, so getPos alone can't show that a
// handle is bad.
TEST_F(ControlsTest, NotAWindowAnswersZero) {
  EXPECT_EQ(setPos(0x7777, 5, TRUE), 0);
  EXPECT_EQ(getPos(0x7777), 0);
  EXPECT_EQ(getParam(0x7777, 0, 6), 0);
  EXPECT_EQ(setParam(0x7777, 1, 0, 6, FALSE), 0);
}

TEST_F(ControlsTest, MeterParameters) {
  // The caption holds decimal numbers separated by spaces: 255 lands at index 12, 10 at index 16
  // and 8 at index 18.
  const HWND meter = Make("OVMeter", "65280 255 10 8");
  EXPECT_EQ(getParam(meter, 0, 16), 10);
  EXPECT_EQ(getParam(meter, 0, 18), 8);
  EXPECT_EQ(static_cast<COLORREF>(getParam(meter, 0, 12)), 255u);
  EXPECT_EQ(setParam(meter, 7, 0, 16, FALSE), 10);
  EXPECT_EQ(getParam(meter, 0, 16), 7);
  const HWND fader = Make("OVFaderScroll");
  EXPECT_EQ(getParam(fader, 0, 16), 1);  // only the meter has segments
}

TEST_F(ControlsTest, CaptionGivesTheColour) {
  // 16711680 is 0xFF0000, pure blue. An empty caption keeps the fader's default, red.
  EXPECT_EQ(static_cast<COLORREF>(getParam(Make("OVFaderScroll", "16711680"), 0, 8)), 16711680u);
  EXPECT_EQ(static_cast<COLORREF>(getParam(Make("OVFaderScroll", ""), 0, 8)), 255u);
}

// The arrow button has no range or value: other indexes read as 0, not the 1 that value classes
// answer, and writes to them are dropped. Without a caption its colour follows the system's button
// text. 0x2000 is DLGC_BUTTON.
TEST_F(ControlsTest, ArrowButtonKeepsOnlyItsColour) {
  const HWND empty = Make("OVIncButton");
  EXPECT_EQ(static_cast<COLORREF>(getParam(empty, 0, 8)), GetSysColor(COLOR_BTNTEXT));
  EXPECT_EQ(getParam(empty, 0, 10), 0);
  EXPECT_EQ(getParam(empty, 0, 4), 0);
  setParam(empty, 99, 0, 4, FALSE);
  EXPECT_EQ(getParam(empty, 0, 4), 0);
  EXPECT_EQ(SendMessage(empty, WM_GETDLGCODE, 0, 0), 0x2000);
  EXPECT_EQ(static_cast<COLORREF>(getParam(Make("OVIncButton", "255"), 0, 8)), 255u);
}

TEST_F(ControlsTest, GroupFrameIsTransparentToTheMouse) {
  const HWND frame = Make("OVGroup", "", 1);
  // HTTRANSPARENT passes the mouse on to windows beneath, so controls inside the frame still get
  // their clicks.
  EXPECT_EQ(SendMessage(frame, WM_NCHITTEST, 0, 0), HTTRANSPARENT);
  EXPECT_EQ(SendMessage(frame, WM_GETDLGCODE, 0, 0), 0x100);
}

TEST_F(ControlsTest, DialogProcedureColoursButtonsStaticsAndTheDialogOnly) {
  const HDC hdc = GetDC(hDlg);
  // WM_CTLCOLOR carries the control type in the high word of lParam: 3 is a button, 4 the dialog
  // and 6 a static.
  const auto answer = [&](WPARAM type) { return SendMessage(hDlg, WM_CTLCOLOR, hdc, MAKELONG(0, type)); };
  const LRESULT face = answer(4);
  EXPECT_NE(face, 0);
  EXPECT_EQ(answer(3), face);
  EXPECT_EQ(answer(6), face);
  // Read before the other types are tried, since their handling may set another background colour
  // in the same device context.
  EXPECT_EQ(GetBkColor(hdc), GetSysColor(COLOR_BTNFACE));
  for (WPARAM other : {0, 1, 2, 5}) EXPECT_NE(answer(other), face) << other;
  ReleaseDC(hDlg, hdc);
}

}  // namespace

namespace {

// Window word 2 holds flags, with 0x0800 for a button that found no picture; words 4, 6 and 8 hold
// picture handles. Id 1 has pictures in the library, while id 400 has none and gets a face in word
// 6 but nothing in word 4.
TEST_F(ControlsTest, BitmapButtonTakesItsPicturesByIdAndFitsItsWindowToThem) {
  const HWND ok = CreateWindow("OVBitRadioButton", "OK", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, hDlg, 1, 0, nullptr);
  RECT rc{};
  GetClientRect(ok, &rc);
  EXPECT_EQ(rc.right, 65);  // the 63 x 39 face and a pixel on each side
  EXPECT_EQ(rc.bottom, 41);
  EXPECT_EQ(GetWindowWord(ok, 2) & 0x0800, 0);
  EXPECT_NE(GetWindowWord(ok, 4), 0);  // pressed
  EXPECT_NE(GetWindowWord(ok, 8), 0);  // focus
  // 0x2020 is DLGC_BUTTON with DLGC_UNDEFPUSHBUTTON, so the dialog manager handles it as an
  // ordinary push button.
  EXPECT_EQ(SendMessage(ok, WM_GETDLGCODE, 0, 0), 0x2020);
  const HWND none = CreateWindow("OVBitRadioButton", "Mine", WS_CHILD | 0x8000, 5, 60, 10, 10, hDlg, 400, 0, nullptr);
  EXPECT_NE(GetWindowWord(none, 2) & 0x0800, 0);  // the blank face with the caption on it
  EXPECT_NE(GetWindowWord(none, 6), 0);
  EXPECT_EQ(GetWindowWord(none, 4), 0);
  EXPECT_EQ(SendMessage(none, WM_GETDLGCODE, 0, 0), 0x100);  // a splash panel
}

TEST_F(ControlsTest, ToolboxPicturesAndCursorsComeFromTheLibrary) {
  const HGLOBAL block = lib_.Get<HGLOBAL()>("OVSWITCHINFO")();
  const auto* info = static_cast<const ovctrl::CTLINFO*>(GlobalLock(block));
  // OVSWITCHINFO fills three types, and each needs its own toolbox picture and drop cursor.
  for (int i = 0; i < 3; ++i) {
    EXPECT_NE(info->stType[i].hToolBit, 0) << i;
    EXPECT_NE(info->stType[i].hDropCurs, 0) << i;
  }
  GlobalUnlock(block);
  GlobalFree(block);
  const HWND text = Make("OVSMouseText");
  // Loading the same cursor again gives the same handle, so comparing handles proves which
  // resource the class uses.
  EXPECT_EQ(GetClassWord(text, GCW_HCURSOR), LoadCursor(lib_.Instance(), MAKEINTRESOURCE(900)));
}

}  // namespace
