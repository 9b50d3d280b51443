// The dialog-editor interface: class list, information records and style texts.
#include "ovctrl_fixture.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include <win16/resource.h>
#include <string>

namespace {

using ovctrl::CLASSLIST;
using ovctrl::CTLINFO;
using ovctrl_test::LibraryTest;

using InfoFn = HGLOBAL();
using FlagsFn = HINSTANCE(DWORD, LPSTR, WORD);
using ListFn = HGLOBAL(LPCSTR, WORD, RESOURCELOADPROC, FARPROC);

// Tests fetch each exported function from the library by name, so the alias given to lib_.Get has
// to match the real signature; a string lookup leaves nothing for the compiler to check.
class EditorTest : public LibraryTest {
 protected:
  // Fills the buffer with '#' and returns the text up to the first zero, so a function that writes
  // nothing comes back as 127 '#' characters. The final zero bounds that case. The default size of
  // 64 is half the real buffer, and every call also checks that the function answers the library's
  // instance.
  std::string Flags(const char* function, DWORD style, WORD size = 64) {
    char buffer[128];
    std::memset(buffer, '#', sizeof buffer);
    buffer[sizeof buffer - 1] = '\0';
    const HINSTANCE answer = lib_.Get<FlagsFn>(function)(style, buffer, size);
    EXPECT_EQ(answer, lib_.Instance());
    return buffer;
  }
};

TEST_F(EditorTest, ClassListNamesElevenClassesAndTheirFunctions) {
  const HGLOBAL block = lib_.Get<ListFn>("LISTCLASSES")("rwswnd", 0x100, nullptr, nullptr);
  ASSERT_NE(block, 0);
  // 354 is 2 + 11 * 32: a word for the count and 32 bytes for each class.
  EXPECT_EQ(GlobalSize(block), 354u);
  const auto* list = static_cast<const CLASSLIST*>(GlobalLock(block));
  EXPECT_EQ(list->wCount, 11);
  EXPECT_STREQ(list->stClass[0].szClass, "OVIncButton");
  EXPECT_STREQ(list->stClass[7].szClass, "OVSMouseText");
  // The scrolling text shares the click text's style and flags functions (ordinals 41, 42).
  EXPECT_EQ(LOWORD(list->stClass[7].lpfnStyle), 41);
  EXPECT_EQ(LOWORD(list->stClass[7].lpfnFlags), 42);
  // Unlike the style and flags functions, the information function is the class's own.
  EXPECT_EQ(LOWORD(list->stClass[7].lpfnInfo), 46);
  // The pointer fields hold an ordinal in the low word and the library's instance in the high
  // word, so they can't be called as addresses.
  EXPECT_EQ(HIWORD(list->stClass[7].lpfnInfo), lib_.Instance());
  EXPECT_STREQ(list->stClass[10].szClass, "OVChkRadioButton");
  GlobalUnlock(block);
  GlobalFree(block);
}

// types is the number of filled stType entries, while the fields ending in 0 describe the first
// entry only. Some sizes carry the top bit: 0x803F by 0x8027 is 63 by 39 with 0x8000 added to
// each.
struct InfoCase {
  const char* function;
  const char* className;
  const char* title;
  WORD types;
  WORD width0, height0;
  DWORD style0;
  const char* descr0;
};

TEST_F(EditorTest, InformationRecords) {
  const InfoCase cases[] = {
      {"INCBUTTONINFO", "OVIncButton", "", 2, 6, 6, 0x50000000, "IncButton"},
      {"OVFADERINFO", "OVFaderScroll", "", 2, 16, 36, 0x50000001, "OVFaderVert"},
      {"OVPOTINFO", "OVRotaryPot", "", 1, 16, 16, 0x50000000, "Potentiometer"},
      {"OVSWITCHINFO", "OVSwitch", "", 3, 16, 8, 0x500000C0, "Push Switch"},
      {"OVLEDINFO", "OVLed", "", 2, 6, 6, 0x50000001, "Round Led"},
      {"OVMETERINFO", "OVMeter", "", 2, 20, 5, 0x50000000, "Horizontal Meter"},
      {"OVMOUSETXTINFO", "OVMouseText", "", 1, 24, 12, 0x50000000, "ClickText"},
      {"OVSMOUSETXTINFO", "OVSMouseText", "", 1, 24, 12, 0x50000000, "ScrollText"},
      {"OVBITRCBTNINFO", "OVBitRadioButton", "Bit Buttons", 4, 0x803F, 0x8027, 0x50000009, "Bit Radio"},
      {"OVGROUPINFO", "OVGroup", "Group/Line Ctrl", 3, 0x8018, 0x8018, 0x50000001, ""},
      {"OVCHKRCBTNINFO", "OVChkRadioButton", "Radio/Check", 2, 0x8018, 0x8018, 0x50000009, "Radio"},
  };
  for (const InfoCase& c : cases) {
    SCOPED_TRACE(c.function);
    const HGLOBAL block = lib_.Get<InfoFn>(c.function)();
    ASSERT_NE(block, 0);
    // The size is the same for one type or four, because the block has a fixed number of type
    // slots.
    EXPECT_EQ(GlobalSize(block), 560u);
    const auto* info = static_cast<const CTLINFO*>(GlobalLock(block));
    EXPECT_EQ(info->wVersion, 0x100);
    EXPECT_EQ(info->wCtlTypes, c.types);
    EXPECT_STREQ(info->szClass, c.className);
    EXPECT_STREQ(info->szTitle, c.title);
    EXPECT_EQ(info->stType[0].wWidth, c.width0);
    EXPECT_EQ(info->stType[0].wHeight, c.height0);
    // The braces make a temporary copy, so EXPECT_EQ binds its reference to that and not to the
    // field inside the record.
    EXPECT_EQ(DWORD{info->stType[0].dwStyle}, c.style0);
    EXPECT_STREQ(info->stType[0].szDescr, c.descr0);
    // Entries count from zero, so index c.types is the first unused one; for OVBitRadioButton with
    // four types that is stType[4].
    EXPECT_EQ(DWORD{info->stType[c.types].dwStyle}, 0u);  // the rest of the block stays zero
    GlobalUnlock(block);
    GlobalFree(block);
  }
}

// The vertical rocker comes before the horizontal one, although its style is the higher: bit 0
// makes 0xD1 vertical and 0xD0 horizontal.
TEST_F(EditorTest, SwitchInformationSwapsTheRockerPictures) {
  const HGLOBAL block = lib_.Get<InfoFn>("OVSWITCHINFO")();
  const auto* info = static_cast<const CTLINFO*>(GlobalLock(block));
  EXPECT_STREQ(info->stType[1].szDescr, "Vertical Rocker");
  EXPECT_EQ(DWORD{info->stType[1].dwStyle}, 0x500000D1u);
  EXPECT_STREQ(info->stType[2].szDescr, "Horizontal Rocker");
  EXPECT_EQ(DWORD{info->stType[2].dwStyle}, 0x500000D0u);
  GlobalUnlock(block);
  GlobalFree(block);
}

struct FlagsCase {
  const char* function;
  DWORD style;
  const char* text;
};

// Each text is compared whole, so the order of names and the separators count. For the fader,
// 0x141 splits into 1 for SBS_VERT, 0x40 for FS_RULER and 0x100 for OVC_FROZEN. Window style bits
// are ignored, as 0x50000000 giving IB_UP shows. The group kind is the low four bits, so 0x1F
// gives 15.
TEST_F(EditorTest, FlagsTexts) {
  const FlagsCase cases[] = {
      {"OVFADERFLAGS", 0x141, "SBS_VERT | FS_RULER | OVC_FROZEN"},
      {"OVFADERFLAGS", 0, "SBS_HORZ"},
      {"OVSWITCHFLAGS", 0x191, "SW_MOMENTARY | OVC_FROZEN | SW_ROCKERVT"},
      {"OVSWITCHFLAGS", 0xD0, "SW_TOGGLE | SW_ROCKERHZ"},
      {"OVSWITCHFLAGS", 0xC0, "SW_TOGGLE"},
      {"INCBUTTONFLAGS", 1, "IB_DOWN"},
      {"INCBUTTONFLAGS", 0x50000000, "IB_UP"},
      {"OVLEDFLAGS", 1, "LED_ROUND"},
      {"OVLEDFLAGS", 0, "LED_SQUARE"},
      {"OVMETERFLAGS", 0x11, "MET_VERT | MET_SEGMENTED"},
      {"OVMETERFLAGS", 0, "MET_HORZ | MET_FLAT"},
      {"OVPOTFLAGS", 0x100, "OVC_FROZEN"},
      {"OVPOTFLAGS", 0, ""},
      {"OVGROUPFLAGS", 1, "OVS_GROUP"},
      {"OVGROUPFLAGS", 4, "OVS_HBUMP"},
      {"OVGROUPFLAGS", 5, "OVS_VBUMP"},
      {"OVGROUPFLAGS", 0, "0"},  // kinds without a name keep their number
      {"OVGROUPFLAGS", 7, "7"},
      {"OVGROUPFLAGS", 0x1F, "15"},
      {"OVBITRCBTNFLAG", 0, "BS_PUSHBUTTON"},
      {"OVBITRCBTNFLAG", 0x8000, "BBS_BITMAP"},
      {"OVBITRCBTNFLAG", 9, "BS_AUTORADIOBUTTON"},
      {"OVBITRCBTNFLAG", 5, "BS_CHECKBOX"},
      {"OVCHKRCBTNFLAG", 3, "BS_AUTOCHECKBOX"},
      {"OVCHKRCBTNFLAG", 0x14, "BS_RADIOBUTTON"},
      {"OVCHKRCBTNFLAG", 2, "BS_CHECKBOX"},
  };
  for (const FlagsCase& c : cases) EXPECT_EQ(Flags(c.function, c.style), c.text) << c.function << " " << c.style;
}

// The size counts the closing zero: 9 leaves room for the eight letters of SBS_VERT. With size 0
// not even a zero may be written, which is why the four letters are compared by length.
TEST_F(EditorTest, FlagsNeverWritePastTheBufferSize) {
  EXPECT_EQ(Flags("OVFADERFLAGS", 0x141, 9), "SBS_VERT");
  char buffer[4] = {'a', 'b', 'c', 'd'};
  lib_.Get<FlagsFn>("OVSWITCHFLAGS")(0x191, buffer, 0);
  EXPECT_EQ(std::string(buffer, 4), "abcd");
  // The mouse texts leave the buffer as it was.
  EXPECT_EQ(Flags("OVMOUSETXTFLAGS", 0), std::string(127, '#'));
}

}  // namespace

namespace {

// Picture numbers in the order asked. The callback is a plain function without a context argument,
// so the test shares this and the two settings below with it through globals.
std::vector<WORD> gAsked;
// Changes only the size field; the picture data stays laid out for a 40-byte header.
DWORD gHeaderSize = 40;
WORD gBits = 8;

// A 30 x 20 red picture with two palette entries, as the editor would hand it over: 8 bits per
// pixel of colour 1, or 24 bits per pixel after the palette the used-colours field announces.
HGLOBAL EditorPicture(LPCSTR type, LPCSTR name) {
  if (type != RT_BITMAP) return 0;
  // The name is a number carried in a pointer, as MAKEINTRESOURCE makes it, not a string to read.
  const auto number = static_cast<WORD>(reinterpret_cast<std::uintptr_t>(name));
  gAsked.push_back(number);
  // Other numbers are recorded first and then refused, so the test sees requests that got no
  // picture.
  if (number != 1400) return 0;
  constexpr int w = 30, h = 20;
  // Rows are padded to four bytes: 30 pixels take 32 bytes at 8 bits and 92 at 24 bits.
  const int stride = (w * gBits / 8 + 3) / 4 * 4;
  const DWORD size = 40 + 2 * 4 + stride * h;
  // Zeroed memory supplies the header fields not set below, including no compression, and makes
  // colour 0 black.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
  auto* dib = static_cast<BYTE*>(GlobalLock(block));
  const auto put32 = [dib](int at, DWORD v) { std::memcpy(dib + at, &v, 4); };
  put32(0, gHeaderSize);
  put32(4, w);
  put32(8, h);
  dib[12] = 1;
  dib[14] = static_cast<BYTE>(gBits);
  put32(32, 2);  // colours used
  dib[40 + 4 + 2] = 0xFF;  // colour 1: red
  // The pixels follow the 40-byte header and two palette entries of 4 bytes, at 24 bits too.
  BYTE* bits = dib + 48;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      if (gBits == 8) bits[y * stride + x] = 1;
      else bits[y * stride + 3 * x + 2] = 0xFF;  // blue, green, red
    }
  }
  GlobalUnlock(block);
  return block;
}

LRESULT EditorWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(wnd, message, wParam, lParam);
}

TEST_F(EditorTest, BitmapButtonInsideTheEditorAsksItForPictures) {
  WNDCLASS wc{};
  wc.lpfnWndProc = EditorWindowProc;
  wc.lpszClassName = "RwsWnd";
  ASSERT_NE(RegisterClass(&wc), 0);
  // The callback has to be handed over before a button exists, since buttons ask for their
  // pictures while CreateWindow runs. The name differs from the registered class only in case,
  // which window class names ignore.
  lib_.Get<ListFn>("LISTCLASSES")("rwswnd", 0x100, EditorPicture, nullptr);
  const HWND editor = CreateWindow("RwsWnd", "Editor", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 300, 200, 0, 0, 0, nullptr);
  const HWND page = CreateWindow("RwsWnd", "", WS_CHILD | WS_VISIBLE, 0, 0, 280, 180, editor, 1, 0, nullptr);
  struct PictureCase {
    DWORD dwHeader;
    WORD wBits;
    bool bPicture;
  };
  for (const PictureCase& c : {PictureCase{40, 8, true}, PictureCase{12, 8, false}, PictureCase{40, 24, true}}) {
    SCOPED_TRACE(std::to_string(c.dwHeader) + " " + std::to_string(c.wBits));
    // These must be set before CreateWindow, because the callback reads them during the call.
    gHeaderSize = c.dwHeader;
    gBits = c.wBits;
    gAsked.clear();
    const HWND button = CreateWindow("OVBitRadioButton", "Mine", WS_CHILD | WS_VISIBLE, 5, 5, 10, 10, page, 400, 0,
                                     nullptr);
    // The numbers are the control id 400 plus 1000, 3000 and 5000; all three are asked for even
    // when the first picture is unusable.
    EXPECT_EQ(gAsked, (std::vector<WORD>{1400, 3400, 5400}));
    RECT rc{};
    GetClientRect(button, &rc);
    // 32 by 22 is the 30 by 20 picture with a pixel on each side. The fallback is the 63 by 39
    // face with the same border, and the 10 by 10 passed to CreateWindow is overridden.
    EXPECT_EQ(rc.right, c.bPicture ? 32 : 65);  // a header that is not 40 bytes gives no picture
    EXPECT_EQ(rc.bottom, c.bPicture ? 22 : 41);
    EXPECT_EQ((GetWindowWord(button, 2) & 0x0800) != 0, !c.bPicture);
    if (c.bPicture) {
      // Paints at once; otherwise GetPixel could read the window before its picture is drawn.
      UpdateWindow(button);
      const HDC dc = GetDC(button);
      EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 0, 0));
      ReleaseDC(button, dc);
    }
    DestroyWindow(button);
  }
  // This also destroys the page, and a class can be unregistered only when none of its windows are
  // left.
  DestroyWindow(editor);
  UnregisterClass("RwsWnd", 0);
}

}  // namespace
