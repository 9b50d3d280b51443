// The system-exclusive editor: ".SXD" files read, refused and written back, and bytes typed into
// the hexadecimal editor of the dialog.
#include "editing_fixture.h"
#include "eventedit.h"
#include "sxdfile.h"
#include "sysex.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/screen.h>
#include <win16/keys.h>
#include <win16/user.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace editing_test;
using Bytes = std::vector<BYTE>;

// Exercises the system-exclusive code along two paths. The file tests import text into a data
// block, export it again and compare bytes, file text and reported errors. The dialog tests put an
// event on track 0, open its dialog with a list of steps that press keys, click, scroll or look at
// the state, and then check the event that was stored. OK is expected to answer 1 and Cancel 0.
// The hexadecimal editor has to be registered before a dialog opens, and the error list starts
// empty, so a test can compare it exactly.
class SysexTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    RegisterHexEditor();
    stServices.errors.clear();
  }
  void TearDown() override {
    UnregisterHexEditor();
    EditingTest::TearDown();
  }
  // LINKORA_HOME has to be set, as a std::string cannot be made from a null pointer. The stream is
  // a temporary that closes at the end of its statement, so the text is on disk before the path is
  // handed to an import. Binary mode keeps CR LF as given.
  static std::string Write(const std::string& sName, const std::string& sText) {
    const std::string sPath = std::string(std::getenv("LINKORA_HOME")) + "/" + sName;
    std::ofstream(sPath, std::ios::binary) << sText;
    return sPath;
  }
  // Runs the steps in the dialog of track 0's first event; what EditEvent answered.
  static std::int16_t EditFirst(std::vector<Step> stSteps) {
    // The list stays locked while the dialog runs and is released by track number, not through
    // lpList. The answer stays 0 if the edit never runs.
    EVENTLIST* lpList = Lock(0);
    std::int16_t nResult = 0;
    RunWith(std::move(stSteps), [&] { nResult = EditEvent(hFrameWnd, 0, 1, lpList, 0); });
    Unlock(0);
    return nResult;
  }
  static HWND Hex() { return GetDlgItem(ActiveDialog(), 200); }
  // A key pressed while the others are held.
  static Step Key(UINT wKey, std::vector<UINT> awHeld = {}) {
    // The lambda copies its arguments because the step runs long after Key has returned. Held keys
    // go down and up within the one step, so no Shift or Ctrl leaks into the next.
    return [wKey, awHeld] {
      if (!ActiveDialog()) return false;
      for (UINT wHeld : awHeld) platform::screen::KeyDown(wHeld);
      platform::screen::PressKey(wKey);
      for (UINT wHeld : awHeld) platform::screen::KeyUp(wHeld);
      return true;
    };
  }
  static Step ScrollBar(WPARAM wCode, int nThumb = 0) {
    return [wCode, nThumb] {
      const HWND hDlg = ActiveDialog();
      if (!hDlg) return false;
      // The message goes to the dialog, as a scroll bar control reports to its parent. The 16-bit
      // packing puts the thumb position in the low word and the bar's handle in the high word.
      SendMessage(hDlg, WM_VSCROLL, wCode, MAKELONG(static_cast<WORD>(nThumb), GetDlgItem(hDlg, 201)));
      return true;
    };
  }
  static Step ExpectTop(LONG lTop) {
    // The unary plus makes a copy of the value, so the macro binds its reference to that and not
    // to the field.
    return Check([lTop] { EXPECT_EQ(+GetHexView(Hex()).lTop, lTop); });
  }
  static std::string Bytes600() {
    std::string s(600, '\0');
    // The remainder keeps each byte at 127 or less: byte 128 is 0 again and byte 599 is 87. At 16
    // to a row, 600 bytes fill 37 rows and half of another, so the end of the data does not fall
    // on a row boundary.
    for (int i = 0; i < 600; ++i) s[static_cast<std::size_t>(i)] = static_cast<char>(i % 128);
    return s;
  }
  static std::string Read(const std::string& sPath) {
    std::ifstream stFile(sPath, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(stFile)), std::istreambuf_iterator<char>());
  }
};

TEST_F(SysexTest, AFileOfPairsIsReadWithoutItsF0AndF7AndWrittenBackToTheSameBytes) {
  const HGLOBAL hBlock = NewSysexBlock(nullptr, 0, 512);
  ASSERT_TRUE(ImportSxdFile(Write("dx.sxd", "F0 43 10 4C 00 00 7E 00 F7").c_str(), hBlock));
  const Bytes abRead = SysexBytes(hBlock);
  EXPECT_EQ(abRead, (Bytes{0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00}));
  const std::string sOut = std::string(std::getenv("LINKORA_HOME")) + "/out.sxd";
  ASSERT_TRUE(ExportSxdFile(sOut.c_str(), hBlock));
  EXPECT_EQ(Read(sOut), "F0 43 10 4C 00 00 7E 00 F7\n");
  // Emptied first, so that the bytes compared below can only have come from the second import.
  SysexRemove(hBlock, 0, SysexLength(hBlock));
  ASSERT_TRUE(ImportSxdFile(sOut.c_str(), hBlock));
  EXPECT_EQ(SysexBytes(hBlock), abRead);
  EXPECT_TRUE(stServices.errors.empty());
  GlobalFree(hBlock);
}

TEST_F(SysexTest, ABadHeaderKeepsTheDataAndABadPairKeepsWhatCameBefore) {
  struct Case {
    // The text serves twice: directly for the header check and as the content of the imported
    // file.
    const char* szText;
    bool bHeaderOk;
    Bytes abAfter;  // the block after the import, which held 01 02
    bool bRefused;
  };
  // The header check looks at the form of the first pairs only: 4G as the third pair fails it, 4G
  // as the fifth does not, and 80 passes because it is a proper pair. The reader then stops at 80
  // for its high bit. Once the header has passed, the old 01 02 is replaced and not added to.
  const Case cases[] = {
      {"F043 10 F7", false, {0x01, 0x02}, true},
      {"F0 43 80 10 F7", true, {0x43}, true},
      {"F0 43 4G 10 F7", false, {0x01, 0x02}, true},
      {"F0 43 10 4C 4G F7", true, {0x43, 0x10, 0x4C}, true},  // no pair: refused, not read as 40
      {"F0\t43\r\n10 F7", true, {0x43, 0x10}, false},  // tabs and CR LF pass the check as the reader takes them
      {"F0 7f 0a", true, {0x7F, 0x0A}, false},    // lower case, no F7 at the end
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSxdHeader(c.szText), c.bHeaderOk) << c.szText;
    const Bytes abOld{0x01, 0x02};
    // A new block for each case, so the 01 02 found afterwards is data that was kept and not left
    // by the case before.
    const HGLOBAL hBlock = NewSysexBlock(abOld.data(), 2, 512);
    stServices.errors.clear();
    ImportSxdFile(Write("case.sxd", c.szText).c_str(), hBlock);
    EXPECT_EQ(SysexBytes(hBlock), c.abAfter) << c.szText;
    EXPECT_EQ(stServices.errors, c.bRefused ? std::vector<int>{IDS_SXDFORMAT} : std::vector<int>{}) << c.szText;
    GlobalFree(hBlock);
  }
}

TEST_F(SysexTest, AnEmptyEventHasNothingToExport) {
  const HGLOBAL hBlock = NewSysexBlock(nullptr, 0, 512);
  // The refusal shows twice, as a FALSE result and as exactly one message.
  EXPECT_FALSE(ExportSxdFile((std::string(std::getenv("LINKORA_HOME")) + "/none.sxd").c_str(), hBlock));
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_SXDNOTHING});
  GlobalFree(hBlock);
}

TEST_F(SysexTest, DigitsTypedIntoAnEmptyEventMakeOneByteAndAHighFirstDigitIsRefused) {
  AddEvents(0, {WithData(EV_SYSEX, 0, "")});
  EVENTLIST* lpList = Lock(0);
  std::int16_t nResult = 0;
  // The counter runs on from earlier beeps, so only the difference is compared.
  const int nBeepsBefore = platform::dialog::BeepCount();
  // The 8 is refused with the one beep, since a data byte must stay below 80. Then 4 3 makes 43
  // and 1 F makes 1F; Left steps back onto 1F and Delete removes it. One byte, 43, is left.
  RunWith({Click(200), Press('8'), Press('4'), Press('3'), Press('1'), Press('F'), Press(VK_LEFT), Press(VK_DELETE),
           Check([] { EXPECT_EQ(ItemText(202), "     1"); }), Picture("sysex.png"), Click(IDOK)},
          [&] { nResult = EditEvent(hFrameWnd, 0, 1, lpList, 0); });
  Unlock(0);
  EXPECT_EQ(nResult, 1);
  EXPECT_EQ(DataOf(Events(0)[0]), "\x43");
  EXPECT_EQ(platform::dialog::BeepCount() - nBeepsBefore, 1);
}

TEST_F(SysexTest, ThreeBytesCopiedArePastedInFrontAtOffsetZero) {
  AddEvents(0, {WithData(EV_SYSEX, 0, "\x01\x02\x03\x04\x05")});
  // Right moves the caret to offset 1, and three shifted steps select 02 03 04. Pasted at offset
  // 0, they make eight bytes out of five.
  EXPECT_EQ(EditFirst({Click(200), Key(VK_HOME, {VK_CONTROL}), Key(VK_RIGHT), Key(VK_RIGHT, {VK_SHIFT}), Key(VK_RIGHT, {VK_SHIFT}),
                       Key(VK_RIGHT, {VK_SHIFT}), Key('C', {VK_CONTROL}), Key(VK_HOME, {VK_CONTROL}), Key('V', {VK_CONTROL}),
                       Check([] { EXPECT_EQ(ItemText(202), "     8"); }), Click(IDOK)}),
            1);
  EXPECT_EQ(DataOf(Events(0)[0]), std::string("\x02\x03\x04\x01\x02\x03\x04\x05"));
  // Cut takes them out again.
  EXPECT_EQ(EditFirst({Click(200), Key(VK_HOME, {VK_CONTROL}), Key(VK_RIGHT, {VK_SHIFT}), Key(VK_RIGHT, {VK_SHIFT}),
                       Key(VK_RIGHT, {VK_SHIFT}), Key('X', {VK_CONTROL}), Click(IDOK)}),
            1);
  EXPECT_EQ(DataOf(Events(0)[0]), std::string("\x01\x02\x03\x04\x05"));
}

TEST_F(SysexTest, SixHundredBytesCutToTenAreStoredInABlockOfTen) {
  AddEvents(0, {WithData(EV_SYSEX, 0, Bytes600())});
  // Ten steps right put the caret at offset 10. Selecting from there to the end and deleting
  // leaves bytes 0 to 9.
  std::vector<Step> stSteps{Click(200), Key(VK_HOME, {VK_CONTROL})};
  for (int i = 0; i < 10; ++i) stSteps.push_back(Key(VK_RIGHT));
  stSteps.insert(stSteps.end(), {Key(VK_END, {VK_SHIFT, VK_CONTROL}), Key(VK_DELETE), Click(IDOK)});
  EXPECT_EQ(EditFirst(stSteps), 1);
  const EVENT e = Events(0)[0];
  EXPECT_EQ(DataOf(e), Bytes600().substr(0, 10));
  LONG lCapacity = 0;
  auto* lpBlock = static_cast<const BYTE*>(GlobalLock(EventData(e)));
  // The capacity is held in the first four bytes of the block. It is copied out, which needs no
  // alignment of the pointer.
  std::memcpy(&lCapacity, lpBlock, 4);
  GlobalUnlock(EventData(e));
  // OK has to fit the block to the ten bytes left; a block still sized for 600 would fail here and
  // in the size check below.
  EXPECT_EQ(lCapacity, 10);
  EXPECT_EQ(GlobalSize(EventData(e)), 10u + 9u);
}

TEST_F(SysexTest, TheScrollBarMovesTheViewByLinesPagesAndItsThumb) {
  AddEvents(0, {WithData(EV_SYSEX, 0, Bytes600())});
  // The number of rows is known only once the dialog is open, so the first step fills in a shared
  // value that the later steps read.
  auto nRows = std::make_shared<int>(0);
  // The last top leaves a full page and need not be a multiple of 16: with 10 rows it is 440,
  // which shows bytes 440 to 599.
  const auto LastTop = [nRows] { return 600 - 16 * *nRows; };
  EXPECT_EQ(EditFirst({Check([nRows] {
                         *nRows = GetHexView(Hex()).nRows;
                         ASSERT_GT(*nRows, 2);
                       }),
                       ScrollBar(SB_LINEDOWN), ExpectTop(16), Check([] { EXPECT_EQ(ItemText(100), "    16"); }),
                       ScrollBar(SB_LINEUP), ScrollBar(SB_LINEUP), ExpectTop(0),
                       ScrollBar(SB_THUMBPOSITION, 1000), Check([LastTop] { EXPECT_EQ(+GetHexView(Hex()).lTop, LastTop()); }),
                       ScrollBar(SB_LINEDOWN), Check([LastTop] { EXPECT_EQ(+GetHexView(Hex()).lTop, LastTop()); }),
                       ScrollBar(SB_THUMBPOSITION, 0), ExpectTop(0),
                       // A page down keeps the caret's row.
                       ScrollBar(SB_PAGEDOWN), Check([nRows] {
                         // Holds while two pages fit into the data, 32 * nRows <= 600, so for at
                         // most 18 rows; in a taller editor the last top would come first.
                         EXPECT_EQ(+GetHexView(Hex()).lTop, 16 * *nRows);
                         EXPECT_EQ(+GetHexView(Hex()).lCaret, 16 * *nRows);
                       }),
                       Key(VK_NEXT), Key(VK_NEXT), Key(VK_NEXT), Key(VK_NEXT),
                       Check([LastTop] {
                         // The caret has gone down five pages by now, to 80 * nRows, and is held
                         // at the last byte. That takes at least 8 rows, as 7 would only reach
                         // 560.
                         EXPECT_EQ(+GetHexView(Hex()).lCaret, 599);
                         EXPECT_EQ(+GetHexView(Hex()).lTop, LastTop());  // the last page, full
                       }),
                       Picture("sysex_scrolled.png"),
                       Click(IDCANCEL)}),
            0);
}

TEST_F(SysexTest, ADragBelowTheEditorScrollsAndExtendsTheSelectionUntilReleased) {
  AddEvents(0, {WithData(EV_SYSEX, 0, Bytes600())});
  auto rc = std::make_shared<RECT>();
  EXPECT_EQ(EditFirst({[rc] {
                         if (!ActiveDialog()) return false;
                         GetClientRect(Hex(), rc.get());
                         // Two pixels inside the lower left corner is the first cell of the last
                         // visible row, offset 16 * (nRows - 1).
                         return platform::screen::Press(Hex(), POINT{2, rc->bottom - 2}, VK_LBUTTON);
                       },
                       [rc] { return platform::screen::MoveMouse(Hex(), POINT{2, rc->bottom + 8}); },
                       // The timer scrolls a row every 120 ms while the pointer stays below.
                       [] { return GetHexView(Hex()).lTop >= 32; },
                       [rc] { return platform::screen::Release(Hex(), POINT{2, rc->bottom + 8}, VK_LBUTTON); },
                       Check([] {
                         // With 10 rows the press was at 144, and two rows of scrolling bring the
                         // caret to 176 or beyond.
                         const HEXVIEW v = GetHexView(Hex());
                         EXPECT_GE(+v.lCaret, 16 * (v.nRows - 1) + 32);
                       }),
                       // The selection runs from the pressed cell at the last row on.
                       Key(VK_DELETE), Check([] {
                         // Deleting puts the caret back on the pressed cell and takes out at least
                         // the 32 bytes scrolled over, so at most 568 remain. std::stoi skips the
                         // blanks that pad the count.
                         const HEXVIEW v = GetHexView(Hex());
                         EXPECT_EQ(+v.lCaret, 16 * (v.nRows - 1));
                         EXPECT_LE(std::stoi(ItemText(202)), 600 - 32);
                       }),
                       Click(IDCANCEL)}),
            0);
}

}  // namespace
