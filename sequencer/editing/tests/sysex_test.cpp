// The system-exclusive editor: ".SXD" files read, refused and written back, and bytes typed into
// the hexadecimal editor of the dialog.
#include "editing_fixture.h"
#include "eventedit.h"
#include "sxdfile.h"
#include "sysex.h"

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/user.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

namespace {

using namespace editing_test;
using Bytes = std::vector<BYTE>;

class SysexTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    WNDCLASS wc{};
    wc.lpfnWndProc = TVRLHEXEDITPROC;
    wc.cbWndExtra = 26;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    wc.lpszClassName = "TVHexEditWClass";
    RegisterClass(&wc);
    stServices.errors.clear();
  }
  void TearDown() override {
    UnregisterClass("TVHexEditWClass", 0);
    EditingTest::TearDown();
  }
  static std::string Write(const std::string& sName, const std::string& sText) {
    const std::string sPath = std::string(std::getenv("LINKORA_HOME")) + "/" + sName;
    std::ofstream(sPath, std::ios::binary) << sText;
    return sPath;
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
  SysexRemove(hBlock, 0, SysexLength(hBlock));
  ASSERT_TRUE(ImportSxdFile(sOut.c_str(), hBlock));
  EXPECT_EQ(SysexBytes(hBlock), abRead);
  EXPECT_TRUE(stServices.errors.empty());
  GlobalFree(hBlock);
}

TEST_F(SysexTest, ABadHeaderKeepsTheDataAndABadPairKeepsWhatCameBefore) {
  struct Case {
    const char* szText;
    bool bHeaderOk;
    Bytes abAfter;  // the block after the import, which held 01 02
    bool bRefused;
  };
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
  EXPECT_FALSE(ExportSxdFile((std::string(std::getenv("LINKORA_HOME")) + "/none.sxd").c_str(), hBlock));
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_SXDNOTHING});
  GlobalFree(hBlock);
}

TEST_F(SysexTest, DigitsTypedIntoAnEmptyEventMakeOneByteAndAHighFirstDigitIsRefused) {
  AddEvents(0, {WithData(EV_SYSEX, 0, "")});
  EVENTLIST* lpList = Lock(0);
  std::int16_t nResult = 0;
  const int nBeepsBefore = platform::dialog::BeepCount();
  RunWith({Click(200), Press('8'), Press('4'), Press('3'), Press('1'), Press('F'), Press(VK_LEFT), Press(VK_DELETE),
           Check([] { EXPECT_EQ(ItemText(202), "     1"); }), Picture("sysex.png"), Click(IDOK)},
          [&] { nResult = EditEvent(hFrameWnd, 0, 1, lpList, 0); });
  Unlock(0);
  EXPECT_EQ(nResult, 1);
  EXPECT_EQ(DataOf(Events(0)[0]), "\x43");
  EXPECT_EQ(platform::dialog::BeepCount() - nBeepsBefore, 1);
}

}  // namespace
