// The style dialogs driven through the style functions as the dialog editor calls them: a
// record in a global block, the editor's two callbacks, and a user acting in the dialog.
#include "ovctrl_fixture.h"

#include "../styles.h"

#include <win16/dialog.h>
#include <win16/keys.h>
#include <win16/screen.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using ovctrl::CTLSTYLE;
using ovctrl_test::LibraryTest;
namespace screen = platform::screen;

using StyleFn = BOOL(HWND, HGLOBAL, STRTOIDPROC, IDTOSTRPROC);
using Step = std::function<void(HWND dialog)>;

// The editor's callbacks: a decimal text is an id; anything else is not.
DWORD EditorStringToId(LPCSTR text) {
  // strtol stops at the first character it cannot use, so "12x" fails on the leftover x, and an
  // empty text fails because nothing was consumed. Both give 0, the answer for a text that is no
  // id.
  char* end = nullptr;
  const long id = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || id < 0 || id > 0xFFFF) return 0;
  // The low word 1 marks success and the high word carries the id, so the text "0" yields 1 and
  // stays distinct from a failure.
  return MAKELONG(1, static_cast<WORD>(id));
}
WORD EditorIdToString(WORD id, LPSTR buffer, WORD size) {
  return static_cast<WORD>(std::snprintf(buffer, size, "%u", id));
}

// The user's steps, one per tick of a timer that runs inside the dialogs' own loops, each on
// the dialog active at that moment; when they are done, whatever is still open is cancelled.
struct Walk {
  std::vector<Step> vSteps;
  std::size_t nNext = 0;
  std::vector<HWND> vSeen;  // the dialog of each step
};
Walk gWalk;

// Called by the timer that SetUp starts. The active window is looked up afresh on each tick, so a
// step queued after one that opens a second dialog acts on that second dialog.
void TakeStep(HWND, UINT, UINT, DWORD) {
  const HWND dialog = GetActiveWindow();
  if (gWalk.nNext < gWalk.vSteps.size()) {
    // One entry is added per step, before it runs, so an index in vSeen equals the index of the
    // step in vSteps. Tests compare entries to see whether two steps met the same dialog.
    gWalk.vSeen.push_back(dialog);
    // The index moves on before the step is called. A step that opens a modal dialog may not
    // return until that dialog closes, and the ticks inside it must go on with the next step
    // instead of repeating this one.
    gWalk.vSteps[gWalk.nNext++](dialog);
  } else if (dialog != 0 && GetDlgItem(dialog, IDCANCEL) != 0) {
    // Keeps a dialog that no step closes from holding up the test. The IDCANCEL check leaves the
    // plain editor window alone, as it has no such child.
    SendMessage(dialog, WM_COMMAND, IDCANCEL, 0);
  }
}

LRESULT EditorWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(wnd, message, wParam, lParam);
}

// Queues the click for a later tick; nothing is pressed yet. The id is captured by value because
// the step runs after this function has returned.
void Click(int id) {
  gWalk.vSteps.push_back([id](HWND dialog) { screen::Click(GetDlgItem(dialog, id), {4, 4}, VK_LBUTTON); });
}
// Selecting the whole text first makes the typed characters replace it. An empty text types
// nothing, which would leave the old text selected but present, so that case presses Backspace
// instead.
void Type(int id, std::string text) {
  gWalk.vSteps.push_back([id, text](HWND dialog) {
    SetFocus(GetDlgItem(dialog, id));
    SendDlgItemMessage(dialog, id, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    if (text.empty()) screen::PressKey(VK_BACK);
    screen::TypeText(text.c_str());
  });
}
void Focus(int id) {
  gWalk.vSteps.push_back([id](HWND dialog) { SetFocus(GetDlgItem(dialog, id)); });
}
// Queues a check between user actions; its place in the queue decides which state of the dialog it
// sees.
void Look(Step step) { gWalk.vSteps.push_back(std::move(step)); }

// Does nothing unless the environment variable names a folder. UpdateWindow finishes pending
// painting first, so the picture shows the state the preceding steps produced.
void SavePicture(HWND dialog, const std::string& name) {
  const char* dir = std::getenv("LINKORA_TEST_OUTPUT");
  if (dir == nullptr) return;
  std::filesystem::create_directories(dir);
  UpdateWindow(dialog);
  EXPECT_TRUE(screen::SaveWindowPng(dialog, std::string(dir) + "/" + name + ".png"));
}

class StyleTest : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    // The walk is a global, so steps and the position left by an earlier test must be dropped
    // before new ones are queued.
    gWalk = Walk{};
    WNDCLASS wc{};
    wc.lpfnWndProc = EditorWindowProc;
    wc.lpszClassName = "StyleEditor";
    RegisterClass(&wc);
    hEditor = CreateWindow("StyleEditor", "Editor", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 400, 300, 0, 0, 0, nullptr);
    ASSERT_NE(hEditor, 0);
    SetTimer(hEditor, 1, 5, TakeStep);
  }
  // The timer goes first so that no tick reaches a window being destroyed, and the class goes
  // after its window, since a class in use cannot be unregistered. A test that has freed its
  // record sets hStyle to 0 to keep it from being freed twice.
  void TearDown() override {
    KillTimer(hEditor, 1);
    DestroyWindow(hEditor);
    UnregisterClass("StyleEditor", 0);
    if (hStyle != 0) GlobalFree(hStyle);
  }

  // A record as the editor keeps it, followed by guard bytes that no dialog may touch.
  CTLSTYLE& Record(const char* className, DWORD style, WORD id, const char* caption) {
    // Overwrites hStyle without freeing an earlier block, so a test that calls this in a loop
    // frees the record and zeroes the handle at the end of each pass.
    hStyle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CTLSTYLE) + kGuard);
    auto* record = static_cast<CTLSTYLE*>(GlobalLock(hStyle));
    GlobalUnlock(hStyle);
    std::snprintf(record->szClass, sizeof record->szClass, "%s", className);
    // The + 1 copies the terminating zero when the caption fits; a longer caption is cut at the
    // field's size.
    std::memcpy(record->szTitle, caption, std::min(std::strlen(caption) + 1, sizeof record->szTitle));
    // The pattern is not zero, so even a single terminating zero written past the record shows up
    // in GuardIntact.
    std::memset(reinterpret_cast<BYTE*>(record) + sizeof(CTLSTYLE), 0x5A, kGuard);
    record->dwStyle = style;
    record->wId = id;
    return *record;
  }
  CTLSTYLE& Current() const { return *static_cast<CTLSTYLE*>(GlobalLock(hStyle)); }  // fixed in this layer
  bool GuardIntact() const {
    const BYTE* guard = reinterpret_cast<const BYTE*>(&Current()) + sizeof(CTLSTYLE);
    GlobalUnlock(hStyle);
    for (int i = 0; i < kGuard; ++i) {
      if (guard[i] != 0x5A) return false;
    }
    return true;
  }
  // Steps must be queued before this call, because the style function returns when its dialog has
  // ended and the walk runs inside it.
  BOOL Run(const char* function, STRTOIDPROC strToId = EditorStringToId, IDTOSTRPROC idToStr = EditorIdToString) {
    const BOOL answer = lib_.Get<StyleFn>(function)(hEditor, hStyle, strToId, idToStr);
    GlobalUnlock(hStyle);
    return answer;
  }
  // Static, so that step lambdas without a capture can call it.
  static void ExpectText(HWND dialog, int id, const char* text) {
    char got[128] = {};
    GetDlgItemText(dialog, id, got, sizeof got);
    EXPECT_STREQ(got, text) << "item " << id;
  }

  static constexpr int kGuard = 16;
  HWND hEditor = 0;
  HGLOBAL hStyle = 0;
};

struct SwitchCase {
  DWORD dwBefore;
  std::vector<int> vClicks;
  WORD wLowAfter;
};

TEST_F(StyleTest, SwitchDialogReplacesTheLowWordByItsBoxes) {
  // The low word is compared whole, so leftovers of the old style fail the case: 0x091 must end as
  // 0x1C0, with neither its 0x10 nor its 0x01 remaining.
  const SwitchCase cases[] = {
      {0xD0, {101, 105}, 0x90},        // Momentary, Horizontal Rocker
      {0x091, {102, 103, 400}, 0x1C0},  // Toggle, Push; Frozen ticked (it was clear)
      {0x1D1, {}, 0x1D1},              // the boxes as the style set them
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.dwBefore);
    gWalk = Walk{};
    Record("", WS_CHILD | WS_VISIBLE | c.dwBefore, 12, "");
    // Queued ahead of the clicks, so it sees the Frozen box as the style set it and not as the
    // later click leaves it.
    if (c.dwBefore == 0x091) Look([](HWND d) { EXPECT_FALSE(IsDlgButtonChecked(d, 400)); });
    for (int id : c.vClicks) Click(id);
    Look([](HWND d) { SavePicture(d, "controls_switch_style"); });
    Click(IDOK);
    EXPECT_EQ(Run("OVSWITCHSTYLE"), static_cast<BOOL>(hStyle));  // confirmed: the record's handle
    EXPECT_EQ(LOWORD(Current().dwStyle), c.wLowAfter);
    EXPECT_EQ(HIWORD(Current().dwStyle), HIWORD(WS_CHILD | WS_VISIBLE));
    EXPECT_STREQ(Current().szTitle, "65535");  // the class's yellow, written with "%ld"
    EXPECT_STREQ(Current().szClass, "OVSwitch");
    EXPECT_EQ(Current().wId, 12);
    GlobalUnlock(hStyle);
    GlobalFree(hStyle);
    hStyle = 0;
  }
}

TEST_F(StyleTest, FaderDialogShowsTheStyleAndTheSystemBits) {
  // 0x141 is 0x100 + 0x40 + 1: the 1 shows as button 101 instead of 102, 0x40 as box 103, 0x100 as
  // box 400, and WS_TABSTOP as box 200.
  Record("OVFaderScroll", WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x141, 7, "16711680");
  Look([](HWND d) {
    ExpectText(d, 100, "7");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
    for (int id : {101, 103, 400, 200}) EXPECT_TRUE(IsDlgButtonChecked(d, id)) << id;
    for (int id : {102, 201, 202}) EXPECT_FALSE(IsDlgButtonChecked(d, id)) << id;
  });
  Type(100, "");  // an empty id leaves nothing to confirm
  Look([](HWND d) { EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK))); });
  // The new id also enables OK again, which the click on IDOK below depends on.
  Type(100, "33");
  Click(102);
  Click(103);
  Click(200);
  Click(202);
  Click(IDOK);
  EXPECT_EQ(Run("OVFADERSTYLE"), 1);
  // Button 102 clears the 1, the click on 103 clears 0x40, 200 drops WS_TABSTOP and 202 adds
  // WS_DISABLED. Box 400 was not touched, so 0x100 stays.
  EXPECT_EQ(DWORD{Current().dwStyle}, WS_CHILD | WS_VISIBLE | WS_DISABLED | 0x100);
  EXPECT_EQ(Current().wId, 33);
  EXPECT_STREQ(Current().szTitle, "16711680");
}

TEST_F(StyleTest, AnIdTheEditorCannotConvertKeepsTheDialogOpen) {
  Record("OVLed", WS_CHILD | WS_VISIBLE | 1, 5, "");
  Type(100, "ID_NOTHING");
  Click(IDOK);
  // EditorStringToId answers 0 for this text, so OK must neither close the dialog nor alter what
  // was typed.
  Look([](HWND d) { EXPECT_TRUE(IsWindowVisible(d)); ExpectText(d, 100, "ID_NOTHING"); });
  Type(100, "44");
  Click(101);
  Click(IDOK);
  EXPECT_EQ(Run("OVLEDSTYLE"), 1);
  EXPECT_EQ(gWalk.vSeen[2], gWalk.vSeen[0]);  // the same dialog after the refused OK
  EXPECT_EQ(Current().wId, 44);
  EXPECT_EQ(LOWORD(Current().dwStyle), 0);
  // 65280 is RGB(0, 255, 0), the colour an LED also takes at creation when its caption is empty.
  EXPECT_STREQ(Current().szTitle, "65280");
}

TEST_F(StyleTest, CancelAndNoStringToIdChangeNothing) {
  const char* functions[] = {"INCBUTTONSTYLE", "OVPOTSTYLE", "OVMETERSTYLE"};
  for (const char* function : functions) {
    SCOPED_TRACE(function);
    gWalk = Walk{};
    Record("Mine", WS_CHILD | WS_VISIBLE | 1, 9, "123");
    Click(102);
    Click(IDCANCEL);
    EXPECT_EQ(Run(function), 0);
    // The queue continues after the first run: two steps are used up, so this third one is the
    // first to act in the second dialog.
    Click(IDOK);
    // Without a string-to-id callback OK still answers 1, yet style and caption must stay as they
    // were.
    EXPECT_EQ(Run(function, nullptr, EditorIdToString), 1);
    EXPECT_EQ(DWORD{Current().dwStyle}, WS_CHILD | WS_VISIBLE | 1);
    EXPECT_STREQ(Current().szTitle, "123");
    GlobalUnlock(hStyle);
    GlobalFree(hStyle);
    hStyle = 0;
  }
  // No record, or one that cannot be locked: the dialog ends at once.
  EXPECT_EQ(lib_.Get<StyleFn>("OVFADERSTYLE")(hEditor, 0, EditorStringToId, EditorIdToString), 0);
  // A freed handle stands in for a record that cannot be locked.
  const HGLOBAL gone = GlobalAlloc(GMEM_MOVEABLE, sizeof(CTLSTYLE));
  GlobalFree(gone);
  EXPECT_EQ(lib_.Get<StyleFn>("OVFADERSTYLE")(hEditor, gone, EditorStringToId, EditorIdToString), 0);
}

TEST_F(StyleTest, WithoutIdToStringTheIdEditIsDisabled) {
  Record("OVRotaryPot", WS_CHILD | WS_VISIBLE, 9, "");
  Look([](HWND d) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 100)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, IDOK)));
  });
  // No step closes this dialog. Once the queue is empty, TakeStep cancels it, hence the answer 0.
  EXPECT_EQ(Run("OVPOTSTYLE", EditorStringToId, nullptr), 0);
}

TEST_F(StyleTest, MeterDialogProposesTenSegmentsAndBreakpointSixForAnEmptyCaption) {
  // A live meter with an empty caption shows that the control's own defaults, 5 segments and
  // breakpoint 3, differ from the 10 and 6 that the dialog proposes.
  const HWND meter = CreateWindow("OVMeter", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 10, hEditor, 50, 0, nullptr);
  Record("OVMeter", WS_CHILD | WS_VISIBLE, 50, "");
  Look([meter](HWND d) {
    ExpectText(d, 106, "10");
    ExpectText(d, 105, "6");
    EXPECT_TRUE(IsDlgButtonChecked(d, 102));  // horizontal
    EXPECT_TRUE(IsDlgButtonChecked(d, 104));  // flat
    EXPECT_EQ(SendMessage(meter, OVC_GETPARAM, OVC_SEGMENTS, 0), 5);
    EXPECT_EQ(SendMessage(meter, OVC_GETPARAM, OVC_BREAK, 0), 3);
  });
  Click(101);
  Click(103);
  Type(105, "7");
  Click(IDOK);
  EXPECT_EQ(Run("OVMETERSTYLE"), 1);
  // The order is low colour, high colour, segments, breakpoint, as MeterCaption reads it. Only the
  // breakpoint was typed; the other three are the dialog's proposals.
  EXPECT_STREQ(Current().szTitle, "65280 255 10 7");
  EXPECT_EQ(LOWORD(Current().dwStyle), 0x11);
}

TEST_F(StyleTest, MeterCaptionThatFillsTheWholeFieldIsReadWithinIt) {
  CTLSTYLE& record = Record("OVMeter", WS_CHILD | WS_VISIBLE, 50, "");
  // The guard bytes behind the record are not zero either, so a read that ran past the field would
  // not find an end there.
  std::memset(record.szTitle, '7', sizeof record.szTitle);  // no terminating zero
  Look([](HWND d) { ExpectText(d, 106, "10"); });
  Click(IDOK);
  EXPECT_EQ(Run("OVMETERSTYLE"), 1);
  EXPECT_TRUE(GuardIntact());
}

TEST_F(StyleTest, MouseTextDisabledKeepsChildAndVisibleAndTheCaptionIsBounded) {
  Record("OVSMouseText", WS_CHILD | WS_VISIBLE | WS_TABSTOP | 0x21, 3, "Level");
  Look([](HWND d) { ExpectText(d, 101, "Level"); });
  Click(202);
  Click(200);  // the template's tab-stop box is not read
  Type(101, std::string(120, 'x'));
  Click(IDOK);
  EXPECT_EQ(Run("OVMOUSETXTSTYLE"), static_cast<BOOL>(hStyle));
  EXPECT_EQ(DWORD{Current().dwStyle}, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED | 0x21);
  EXPECT_STREQ(Current().szClass, "OVSMouseText");  // the dialog serves both classes
  // Of the 120 characters typed 93 are kept, and the guard check below shows that the rest did not
  // spill past the record.
  EXPECT_EQ(std::string(Current().szTitle), std::string(93, 'x'));
  EXPECT_TRUE(GuardIntact());
}

TEST_F(StyleTest, ColourPickerReplacesANumberAbove255AndFollowsItsScrollBars) {
  Record("OVFaderScroll", WS_CHILD | WS_VISIBLE | 1, 7, "");  // red, 255
  Click(800);
  Look([](HWND d) {
    char caption[40] = {};
    GetWindowText(d, caption, sizeof caption);
    EXPECT_STREQ(caption, "Set Control Colors");
    ExpectText(d, 200, "255");
    EXPECT_EQ(GetScrollPos(GetDlgItem(d, 300), SB_CTL), 255);
  });
  // 300 does not fit a colour channel. It stays in the edit until the focus leaves, which is why
  // the check comes after the Focus step.
  Type(200, "300");
  Focus(201);  // leaving the red edit reads it
  Look([](HWND d) { ExpectText(d, 200, "255"); });
  Look([](HWND d) {
    // The high word of lParam names the scroll bar and so the channel. Red going from 255 to 254
    // shows a line is 1, so green's 21 is a page of 20 plus a line.
    SendMessage(d, WM_HSCROLL, SB_PAGEDOWN, MAKELONG(0, GetDlgItem(d, 301)));
    SendMessage(d, WM_HSCROLL, SB_LINEDOWN, MAKELONG(0, GetDlgItem(d, 301)));
    SendMessage(d, WM_HSCROLL, SB_THUMBTRACK, MAKELONG(64, GetDlgItem(d, 302)));
    SendMessage(d, WM_HSCROLL, SB_LINEUP, MAKELONG(0, GetDlgItem(d, 300)));
    ExpectText(d, 201, "21");
    EXPECT_EQ(GetScrollPos(GetDlgItem(d, 302), SB_CTL), 64);
    // The swatch must be painted before its pixel is read below.
    UpdateWindow(d);
    const HWND swatch = GetDlgItem(d, 100);
    const HDC dc = GetDC(swatch);
    EXPECT_EQ(GetPixel(dc, 5, 5), RGB(254, 21, 64));
    ReleaseDC(swatch, dc);
    SavePicture(d, "controls_color_picker");
  });
  Look([](HWND d) { SendMessage(d, WM_HSCROLL, SB_BOTTOM, MAKELONG(0, GetDlgItem(d, 301))); });
  Look([](HWND d) { ExpectText(d, 201, "255"); });
  Look([](HWND d) { SendMessage(d, WM_HSCROLL, SB_PAGEDOWN, MAKELONG(0, GetDlgItem(d, 301))); });
  Look([](HWND d) { ExpectText(d, 201, "255"); });  // clamped
  // Puts green back to 21 after the clamping checks, so the confirmed colour is again RGB(254, 21,
  // 64), written as 4199934.
  Look([](HWND d) { SendMessage(d, WM_HSCROLL, SB_THUMBTRACK, MAKELONG(21, GetDlgItem(d, 301))); });
  Click(IDOK);  // the picker's
  Click(IDOK);  // the fader dialog's
  EXPECT_EQ(Run("OVFADERSTYLE"), 1);
  EXPECT_STREQ(Current().szTitle, std::to_string(RGB(254, 21, 64)).c_str());
  EXPECT_NE(gWalk.vSeen[1], gWalk.vSeen[0]);  // the picker over the fader dialog
}

// Enter in a channel edit gives OK with the focus still there: the typed number counts.
TEST_F(StyleTest, ColourPickerTakesANumberTypedJustBeforeOk) {
  Record("OVFaderScroll", WS_CHILD | WS_VISIBLE | 1, 7, "");  // red, 255
  Click(800);
  // No Focus step follows, so the edit has not been left when Enter arrives and the picker must
  // read it on OK.
  Type(200, "100");
  gWalk.vSteps.push_back([](HWND) { screen::PressKey(VK_RETURN); });  // the picker's OK, from the edit
  Click(IDOK);  // the fader dialog's
  EXPECT_EQ(Run("OVFADERSTYLE"), 1);
  EXPECT_STREQ(Current().szTitle, std::to_string(RGB(100, 0, 0)).c_str());
}

// ---- The second family ----------------------------------------------------------------------

HGLOBAL gBlock = 0;  // the shared block, as the dialog keeps it

// The handle is a property of the dialog window, so it has to be fetched while the dialog is open;
// the tests look at the block after it has closed.
void NoteBlock(HWND dialog) { gBlock = GetProp(dialog, "Prop"); }

// One round trip: the type in the record, the radio button that must show it, the one then
// clicked, and the whole low word expected afterwards.
struct TypeCase {
  const char* szFunction;
  DWORD dwType;
  int nRadioShown;
  int nRadioChosen;
  WORD wTypeAfter;
};

TEST_F(StyleTest, SecondFamilyShowsTheTypeAndSetsTheChosenOne) {
  // A type number belongs to its dialog: 9 shows as button 106 in the first two but as 107 in
  // OVGROUPSTYLE.
  const TypeCase cases[] = {
      {"OVBITRCBTNSTYLE", 1, 102, 104, 0x8000},  {"OVBITRCBTNSTYLE", 0x8000, 104, 103, 0},
      {"OVBITRCBTNSTYLE", 9, 106, 107, 2},       {"OVBITRCBTNSTYLE", 7, 107, 108, 3},
      {"OVCHKRCBTNSTYLE", 4, 105, 106, 9},       {"OVCHKRCBTNSTYLE", 9, 106, 105, 4},
      {"OVCHKRCBTNSTYLE", 3, 108, 102, 3},       {"OVCHKRCBTNSTYLE", 2, 107, 107, 2},
      {"OVGROUPSTYLE", 3, 105, 106, 4},          {"OVGROUPSTYLE", 9, 107, 103, 1},
  };
  for (const TypeCase& c : cases) {
    SCOPED_TRACE(std::string(c.szFunction) + " " + std::to_string(c.dwType));
    gWalk = Walk{};
    Record("OVBitRadioButton", WS_CHILD | WS_VISIBLE | WS_GROUP | c.dwType, 400, "Play");
    // Capturing the case by reference works because Run finishes within the same pass of the loop.
    Look([&c](HWND d) {
      EXPECT_TRUE(IsDlgButtonChecked(d, c.nRadioShown));
      ExpectText(d, 100, "400");
      ExpectText(d, 101, "Play");
    });
    Click(c.nRadioChosen);
    Click(IDOK);
    EXPECT_EQ(Run(c.szFunction), 1);
    EXPECT_EQ(LOWORD(Current().dwStyle), c.wTypeAfter);
    EXPECT_EQ(HIWORD(Current().dwStyle), HIWORD(WS_CHILD | WS_VISIBLE | WS_GROUP));
    GlobalUnlock(hStyle);
    GlobalFree(hStyle);
    hStyle = 0;
  }
}

TEST_F(StyleTest, BitButtonDialogSetsCaptionIdAndSystemBitsAndFreesItsBlock) {
  // Gives the focus a known owner before the dialog opens, so that its return can be checked
  // afterwards.
  const HWND focus = CreateWindow("StyleEditor", "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, hEditor, 3, 0, nullptr);
  SetFocus(focus);
  Record("OVBitRadioButton", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 400, "Play");
  Look(NoteBlock);
  Look([](HWND d) {
    EXPECT_TRUE(IsDlgButtonChecked(d, 200));
    EXPECT_FALSE(IsDlgButtonChecked(d, 202));
    SavePicture(d, "controls_bitbutton_style");
  });
  Click(200);
  Click(201);
  Click(202);
  Type(101, std::string(100, 'c'));
  Type(100, "1401");
  Click(IDOK);
  EXPECT_EQ(Run("OVBITRCBTNSTYLE"), 1);
  // The click on 200 clears WS_TABSTOP, 201 adds WS_GROUP and 202 adds WS_DISABLED.
  EXPECT_EQ(DWORD{Current().dwStyle}, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_DISABLED);
  EXPECT_EQ(Current().wId, 1401);
  EXPECT_EQ(std::string(Current().szTitle), std::string(93, 'c'));
  EXPECT_TRUE(GuardIntact());
  EXPECT_EQ(GetFocus(), focus);  // given back
  // GlobalSize also gives 0 for a null handle, so the next check proves something only if a block
  // was noted.
  ASSERT_NE(gBlock, 0);
  EXPECT_EQ(GlobalSize(gBlock), 0u);  // freed
}

TEST_F(StyleTest, SecondFamilyBlockIsFreedWhenCancelledOrWhenTheRecordCannotBeLocked) {
  Record("OVGroup", WS_CHILD | WS_VISIBLE | 1, 9, "Frame");
  Look(NoteBlock);
  Type(101, "Changed");
  Click(IDCANCEL);
  EXPECT_EQ(Run("OVGROUPSTYLE"), 0);
  EXPECT_STREQ(Current().szTitle, "Frame");
  EXPECT_EQ(GlobalSize(gBlock), 0u);
  GlobalUnlock(hStyle);
  // A record that can no longer be locked when OK is pressed: nothing to write, the block goes.
  gWalk = Walk{};
  // Forgets the first dialog's block, so the checks below cannot pass on the old handle.
  gBlock = 0;
  Look(NoteBlock);
  Look([this](HWND) {
    GlobalFree(hStyle);
    hStyle = 0;
  });
  Click(IDOK);
  // The handle is passed before the step frees it, so the dialog opens normally and meets the loss
  // at OK.
  EXPECT_EQ(lib_.Get<StyleFn>("OVCHKRCBTNSTYLE")(hEditor, hStyle, EditorStringToId, EditorIdToString), 0);
  ASSERT_NE(gBlock, 0);
  EXPECT_EQ(GlobalSize(gBlock), 0u);
  // One that cannot be locked at all: no dialog stays open.
  const HGLOBAL gone = GlobalAlloc(GMEM_MOVEABLE, sizeof(CTLSTYLE));
  GlobalFree(gone);
  EXPECT_EQ(lib_.Get<StyleFn>("OVGROUPSTYLE")(hEditor, gone, EditorStringToId, EditorIdToString), 0);
}

}  // namespace
