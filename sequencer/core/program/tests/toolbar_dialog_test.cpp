// The tool bar from its template: its controls, its look, its labels and its clicks.
#include "toolbar_fixture.h"

#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/resource.h>
#include <win16/screen.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using toolbar_test::ItemText;
using toolbar_test::Pump;
using toolbar_test::ToolBarTest;
namespace screen = platform::screen;

struct CONTROLPLACE {
  int nId;
  const char* szClass;
  const char* szText;
  RECT rcUnits;  // left, top, right, bottom in dialog units
  bool bOwnSize;  // a bitmap button takes its picture's size
};

// The client area's pixels, row by row, once pending paints are done.
std::vector<COLORREF> ClientPixels(HWND h) {
  UpdateWindow(h);
  RECT rc;
  GetClientRect(h, &rc);
  const HDC hdc = GetDC(h);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < rc.bottom; ++y)
    for (int x = 0; x < rc.right; ++x) pixels.push_back(GetPixel(hdc, x, y));
  ReleaseDC(h, hdc);
  return pixels;
}

// Every colour the window's client area shows.
std::set<COLORREF> ColoursOf(HWND h) {
  const std::vector<COLORREF> pixels = ClientPixels(h);
  return std::set<COLORREF>(pixels.begin(), pixels.end());
}

// The client area painted afresh.
std::vector<COLORREF> PixelsOf(HWND h) {
  InvalidateRect(h, nullptr, TRUE);
  return ClientPixels(h);
}

COLORREF PixelAt(HWND h, int x, int y) {
  UpdateWindow(h);
  const HDC hdc = GetDC(h);
  const COLORREF c = GetPixel(hdc, x, y);
  ReleaseDC(h, hdc);
  return c;
}

RECT Units(int x, int y, int cx, int cy) { return RECT{x, y, x + cx, y + cy}; }

HWND ChildOfClass(HWND hParent, const char* szClass) {
  for (HWND h = GetWindow(hParent, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    char szName[32] = {};
    GetClassName(h, szName, sizeof szName);
    if (lstrcmpi(szName, szClass) == 0) return h;
  }
  return 0;
}

RECT PlaceInParent(HWND h) {
  RECT rc;
  GetWindowRect(h, &rc);
  POINT tl{rc.left, rc.top}, br{rc.right, rc.bottom};
  ScreenToClient(GetParent(h), &tl);
  ScreenToClient(GetParent(h), &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

TEST_F(ToolBarTest, TheTemplateHasEveryControlInPlace) {
  const CONTROLPLACE aPlaces[] = {
      {IDC_RECORD, "OVBitRadioButton", "&Record", Units(1, 2, 28, 25), true},
      {IDC_PLAY, "OVBitRadioButton", "&Play", Units(28, 2, 28, 25), true},
      {IDC_STOP, "OVBitRadioButton", "&Stop", Units(55, 2, 28, 24), true},
      {IDC_REWIND, "OVBitRadioButton", "Re&wind", Units(82, 2, 28, 24), true},
      {IDC_FASTFORWARD, "OVBitRadioButton", "&FF", Units(109, 2, 28, 24), true},
      {IDC_SMALLDISPLAY, "OVMouseText", "000:00:00:00", Units(140, 4, 45, 9), false},
      {IDC_SYNCMODE, "OVMouseText", "Internal Sync", Units(140, 15, 45, 10), false},
      {IDC_BIGDISPLAY, "TvrlDigitalText", "0000:00:000", Units(187, 2, 126, 25), false},
      {IDC_TEMPO, "OVMouseText", "Tempo\n120", Units(339, 6, 25, 15), false},
      {IDC_METER, "TvrlMeterText", "4\n4", Units(313, 1, 25, 26), false},
  };
  for (const CONTROLPLACE& c : aPlaces) {
    SCOPED_TRACE(c.nId);
    const HWND h = GetDlgItem(hToolBar, c.nId);
    ASSERT_NE(h, 0);
    char szClass[32] = {};
    GetClassName(h, szClass, sizeof szClass);
    EXPECT_STREQ(szClass, c.szClass);
    EXPECT_EQ(ItemText(hToolBar, c.nId), c.szText);
    RECT rcExpected = c.rcUnits;
    MapDialogRect(hToolBar, &rcExpected);
    const RECT rc = PlaceInParent(h);
    EXPECT_EQ(rc.left, rcExpected.left);
    EXPECT_EQ(rc.top, rcExpected.top);
    if (!c.bOwnSize) {
      EXPECT_EQ(rc.right, rcExpected.right);
      EXPECT_EQ(rc.bottom, rcExpected.bottom);
    }
  }
  const HWND hSeparator = ChildOfClass(hToolBar, "OVGroup");
  ASSERT_NE(hSeparator, 0);
  EXPECT_EQ(GetWindowLong(hSeparator, GWL_STYLE) & 0xF, 3);
  RECT rcSeparator = Units(139, -1, 3, 29);
  MapDialogRect(hToolBar, &rcSeparator);
  EXPECT_EQ(PlaceInParent(hSeparator).left, rcSeparator.left);

  RECT rcBar = Units(0, 0, 365, 28), rcClient;
  MapDialogRect(hToolBar, &rcBar);
  GetClientRect(hToolBar, &rcClient);
  EXPECT_EQ(rcClient.right, rcBar.right);
  EXPECT_EQ(rcClient.bottom, rcBar.bottom);

  // The pictures were found: no button shows the library's blank face with its caption.
  for (int nId = IDC_RECORD; nId <= IDC_FASTFORWARD; ++nId) {
    const RECT rc = PlaceInParent(GetDlgItem(hToolBar, nId));
    EXPECT_EQ(rc.right - rc.left, 46) << nId;
  }
  const char* szOut = std::getenv("LINKORA_TEST_OUTPUT");
  ASSERT_NE(szOut, nullptr);
  std::filesystem::create_directories(szOut);
  ShowPosition(0);  // as the frame shows it at start
  CheckTransportButton(IDC_STOP);
  UpdateWindow(hToolBar);
  EXPECT_TRUE(screen::SaveWindowPng(hToolBar, std::string(szOut) + "/tivrel_toolbar.png"));
}

// A white outline, the button face inside, a 2-pixel shadow along the bottom and right edges.
TEST_F(ToolBarTest, TheBackgroundIsAButtonFaceWithAShadowBelowAndRight) {
  RECT rc;
  GetClientRect(hToolBar, &rc);
  InvalidateRect(hToolBar, nullptr, TRUE);
  const COLORREF face = GetSysColor(COLOR_BTNFACE), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(PixelAt(hToolBar, 0, 10), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(hToolBar, 200, 0), RGB(255, 255, 255));
  EXPECT_EQ(PixelAt(hToolBar, 2, 2), face);
  // Between the small and the big display, and above the tempo, no control covers the edges.
  RECT rcFree = Units(186, 3, 0, 0);
  MapDialogRect(hToolBar, &rcFree);
  for (int y : {rc.bottom - 1, rc.bottom - 2}) EXPECT_EQ(PixelAt(hToolBar, rcFree.left, y), shadow) << y;
  for (int x : {rc.right - 1, rc.right - 2}) EXPECT_EQ(PixelAt(hToolBar, x, rcFree.top), shadow) << x;
}

TEST_F(ToolBarTest, TheToolBarNeverKeepsTheFocus) {
  SetFocus(hToolBar);
  EXPECT_EQ(GetFocus(), hFrameWnd);
  screen::Click(Item(IDC_STOP), {10, 10}, VK_LBUTTON);
  Pump();
  EXPECT_EQ(GetFocus(), hFrameWnd);
  EXPECT_EQ(CheckedTransport(), IDC_STOP);  // Stop with the clock stopped checks its button
  EXPECT_TRUE(bStopRequested);
}

TEST_F(ToolBarTest, ClosingDestroysItAndForgetsItsHandle) {
  const HWND hBar = hToolBar;
  SendMessage(hBar, WM_CLOSE, 0, 0);
  EXPECT_EQ(hToolBar, 0);
  EXPECT_FALSE(IsWindow(hBar));
  ShowPosition(1920);  // the texts go nowhere once it is gone
  CheckTransportButton(IDC_PLAY);
}

TEST_F(ToolBarTest, ClickingTheSyncLabelThreeTimesReturnsToTheFirstMode) {
  EXPECT_EQ(ItemText(hToolBar, IDC_SYNCMODE), "Internal Sync");
  for (const char* szNext : {"MIDI Sync", "SMPTE/MTC", "Internal Sync"}) {
    screen::Click(Item(IDC_SYNCMODE), {5, 5}, VK_LBUTTON);
    Pump();
    EXPECT_EQ(ItemText(hToolBar, IDC_SYNCMODE), szNext);
    EXPECT_EQ(INFOMIDI(II_SYNCMODE), nSyncMode);
  }
  EXPECT_EQ(nSyncMode, 0);
}

// The display showing measure:beat:tick asks for Goto Position, the time code for Goto Time.
TEST_F(ToolBarTest, ADisplayClickAsksTheFrameToGoToWhatItShows) {
  struct CASE {
    BOOL16 bBig;
    int nDisplay;
    WPARAM wCommand;
  };
  for (const CASE& c : {CASE{0, IDC_BIGDISPLAY, 203}, CASE{0, IDC_SMALLDISPLAY, 204}, CASE{1, IDC_BIGDISPLAY, 204},
                        CASE{1, IDC_SMALLDISPLAY, 203}}) {
    bBigDisplay = c.bBig;
    stProgram.frameCommands.clear();
    screen::Click(Item(c.nDisplay), {5, 5}, VK_LBUTTON);
    Pump();
    EXPECT_EQ(stProgram.frameCommands, std::vector<WPARAM>{c.wCommand}) << c.bBig << " " << c.nDisplay;
  }
}

// The caption of the dialog a click opened, which the timer then cancels.
std::string szOpened;
void CancelOpenDialog(HWND, UINT, UINT wTimer, DWORD) {
  const HWND hDialog = GetActiveWindow();
  char szCaption[64] = "";
  GetWindowText(hDialog, szCaption, sizeof szCaption);
  szOpened = szCaption;
  KillTimer(0, wTimer);
  SendMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
}

TEST_F(ToolBarTest, TheTempoAndMeterDisplaysOpenTheirDialogs) {
  for (auto [nId, szCaption] : {std::pair{IDC_TEMPO, "Set Initial Tempo"}, {IDC_METER, "Set Initial Meter and Key"}}) {
    szOpened.clear();
    SetTimer(0, 0, 20, CancelOpenDialog);
    screen::Click(Item(nId), {5, 5}, VK_LBUTTON);
    Pump();
    EXPECT_EQ(szOpened, szCaption);
  }
  EXPECT_EQ(stProgram.nNotImplemented, 0);
}

// Green while stopped or playing, red while recording, blue while recording outside the punch
// range, the grey text colour while disabled.
TEST_F(ToolBarTest, TheDigitsAreColouredByTheTransportState) {
  struct CASE {
    const char* szWhat;
    BOOL16 bRecord, bPunch, bEnabled;
    LONG lPosition;
    COLORREF colour;
  };
  stSongHdr.lPunchIn = 1920;
  stSongHdr.lPunchOut = 3840;
  const CASE aCases[] = {
      {"playing", 0, 0, 1, 0, RGB(0, 255, 0)},
      {"recording", 1, 0, 1, 0, RGB(255, 0, 0)},
      {"before the punch-in", 1, 1, 1, 960, RGB(0, 0, 255)},
      {"inside the punch range", 1, 1, 1, 2000, RGB(255, 0, 0)},
      {"after the punch-out", 1, 1, 1, 4000, RGB(0, 0, 255)},
      {"disabled", 1, 1, 0, 2000, GetSysColor(COLOR_GRAYTEXT)},
  };
  const HWND hDigits = Item(IDC_BIGDISPLAY);
  SetWindowText(hDigits, "8888:88:888");
  for (const CASE& c : aCases) {
    bRecording = c.bRecord;
    stSongHdr.bPunch = c.bPunch;
    SETMIDITICKPOSITION(c.lPosition);
    EnableWindow(hDigits, c.bEnabled);
    InvalidateRect(hDigits, nullptr, TRUE);
    EXPECT_EQ(ColoursOf(hDigits), (std::set<COLORREF>{RGB(0, 0, 0), c.colour})) << c.szWhat;
  }
}

// Its background picture is combined with the button face; the text is in the button-text
// colour.
TEST_F(ToolBarTest, TheMeterShowsItsPictureOnTheButtonFace) {
  const HWND hMeter = Item(IDC_METER);
  InvalidateRect(hMeter, nullptr, TRUE);
  const std::set<COLORREF> colours = ColoursOf(hMeter);
  EXPECT_TRUE(colours.count(GetSysColor(COLOR_BTNFACE)));
  EXPECT_TRUE(colours.count(RGB(0x80, 0x80, 0x80)));  // the bar between the numbers
  EXPECT_TRUE(colours.count(GetSysColor(COLOR_BTNTEXT)));
  EXPECT_FALSE(colours.count(RGB(255, 255, 255)));     // white shows as the face
  EnableWindow(hMeter, FALSE);
  EXPECT_TRUE(ColoursOf(hMeter).count(GetSysColor(COLOR_GRAYTEXT)));
}

// The class's font stays while another window of the class paints with it.
TEST_F(ToolBarTest, ClosingOneDisplayLeavesTheOthersTheirFont) {
  const HWND hDigits = Item(IDC_BIGDISPLAY);
  SetWindowText(hDigits, "12:03:456");
  const std::vector<COLORREF> before = PixelsOf(hDigits);
  for (const char* szClass : {"TvrlDigitalText", "TvrlMeterText"}) {
    const HWND hOther = CreateWindow(szClass, "1", WS_CHILD | WS_VISIBLE, 0, 0, 60, 30, hToolBar, 999, hInst, nullptr);
    ASSERT_NE(hOther, 0);
    DestroyWindow(hOther);
  }
  EXPECT_EQ(PixelsOf(hDigits), before);
  EXPECT_TRUE(stServices.errors.empty());
}

TEST_F(ToolBarTest, TheTextsGoWhereBigDisplaySaysAndFollowReachesTheEditors) {
  stSongHdr.bFollow = 0;
  SETMIDITICKPOSITION(1920);
  char szTime[POSITION_TEXT_SIZE];
  TimeCodeText(static_cast<DWORD>(INFOMIDI(II_MSECPOS)), 30, szTime);
  ShowPosition(1920);
  EXPECT_EQ(ItemText(hToolBar, IDC_BIGDISPLAY), "2:01:000");
  EXPECT_EQ(ItemText(hToolBar, IDC_SMALLDISPLAY), szTime);
  bBigDisplay = 1;
  ShowPosition(1920);
  EXPECT_EQ(ItemText(hToolBar, IDC_SMALLDISPLAY), "2:01:000");
  EXPECT_EQ(ItemText(hToolBar, IDC_BIGDISPLAY), szTime);
  EXPECT_TRUE(stProgram.followMessages.empty());

  stSongHdr.bFollow = 1;
  nLastMeasure = -1;
  ShowPosition(1920);
  ShowPosition(2000);
  ShowPosition(3840);
  EXPECT_EQ(stProgram.followMessages, (std::vector<UINT>{UM_FOLLOWMEASURE, UM_FOLLOWPOS, UM_FOLLOWMEASURE}));

  ShowTempo(96);
  EXPECT_EQ(ItemText(hToolBar, IDC_TEMPO), "Tempo\n96");
  ShowSyncMode(2);
  EXPECT_EQ(ItemText(hToolBar, IDC_SYNCMODE), "SMPTE/MTC");
}

// A beat unit of 0 divides nothing: the count-in keeps the last beat length, the fill-ahead
// window its last value.
TEST_F(ToolBarTest, ABeatUnitOfZeroKeepsTheLastGoodValues) {
  SETMIDITICKPOSITION(960);
  ShowPosition(0);  // 4/4: a beat of 480 ticks
  stSongHdr.nBeatUnit = 0;
  ShowBeatCount();
  EXPECT_EQ(ItemText(hToolBar, IDC_BIGDISPLAY), "   3");

  nMeterBeats = 3;
  nMeterUnit = 8;
  ShowMeter();
  EXPECT_EQ(ItemText(hToolBar, IDC_METER), "3\n8");
  const LONG lWindow = lFillWindow;
  EXPECT_EQ(lWindow, nFillSeconds * (240 * INFOMIDI(II_TEMPO) / 60));
  nMeterUnit = 0;
  ShowMeter();
  EXPECT_EQ(lFillWindow, lWindow);
}

// Every picture the frame and the buttons name: both screen sizes of the buttons, up and
// pressed; the meter's two backgrounds; the class icons; the cursors.
TEST_F(ToolBarTest, EveryPictureOfTheProgramIsThere) {
  for (int nBase : {1300, 2300, 3300, 4300}) {
    for (int nId = nBase; nId < nBase + 5; ++nId) {
      const HBITMAP hPicture = LoadBitmap(hInst, MAKEINTRESOURCE(nId));
      BITMAP stInfo{};
      EXPECT_NE(GetObject(hPicture, sizeof stInfo, &stInfo), 0) << nId;
      EXPECT_EQ(stInfo.bmWidth, 44) << nId;
      EXPECT_EQ(stInfo.bmHeight, nBase % 2000 == 1300 ? 40 : 30) << nId;
      DeleteObject(hPicture);
    }
  }
  for (const char* szName : {"METERBIT", "METERBITEGA"}) {
    const HBITMAP hPicture = LoadBitmap(hInst, szName);
    EXPECT_NE(hPicture, 0) << szName;
    DeleteObject(hPicture);
  }
  for (const char* szName : {"AATivrel", "TRACKICON", "SONGICON", "MIXICON", "STAFFICON", "GRAPHICON", "EVENTICON",
                             "TEMPOICON", "PATICON"})
    EXPECT_NE(LoadIcon(hInst, szName), 0) << szName;
  for (const char* szName : {"MOUSE", "SPLITHORZ", "PLAYNOTES"}) EXPECT_NE(LoadCursor(hInst, szName), 0) << szName;
}

}  // namespace
