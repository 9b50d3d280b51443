// The frame window with its tool bar as the user sees it: saved as a PNG, and the same pixels on
// a real X server (a private Xvfb) as on the headless display.
#include "program_fixture.h"

#include "display/headless.h"
#include "display/x11.h"
#include "user/screen.h"
#include "xvfb.h"

#include <win16/screen.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using namespace program_test;
using platform::display::Image;
using platform::display::testing::XvfbServer;

constexpr int FRAME_WIDTH = 640;
constexpr int FRAME_HEIGHT = 400;

std::string OutputPath(const std::string& sName) {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path stDir = lpDir ? lpDir : ".";
  std::filesystem::create_directories(stDir);
  return (stDir / sName).string();
}

// The frame at a fixed size once the program is up, as the screen shows it; the rows above its
// MDI client (caption, menu bar, tool bar) into nTopRows.
std::optional<Image> ShownFrame(const std::string& sPng, int* lpTopRows = nullptr) {
  UseNoPortDriver();
  std::optional<Image> stShown;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    MoveWindow(hFrame, 0, 0, FRAME_WIDTH, FRAME_HEIGHT, TRUE);
    // Painted when two looks a moment apart see the same.
    WaitFor([&] {
      std::optional<Image> stBefore = platform::user::ShownPixels(hFrame);
      WaitFor([] { return false; }, 1);
      stShown = platform::user::ShownPixels(hFrame);
      return stBefore == stShown;
    });
    EXPECT_TRUE(platform::screen::SaveWindowPng(hFrame, OutputPath(sPng)));
    RECT rcFrame{}, rcClient{};
    GetWindowRect(hFrame, &rcFrame);
    GetWindowRect(Global<HWND>("hMDIClient"), &rcClient);
    if (lpTopRows) *lpTopRows = rcClient.top - rcFrame.top;
    CloseFrame(hFrame);
  });
  return stShown;
}

TEST(ProgramPictureTest, TheFrameWithItsToolBarIsSavedAsAPicture) {
  const std::optional<Image> stShown = ShownFrame("tivrel_frame.png");
  ASSERT_TRUE(stShown);
  EXPECT_EQ(stShown->width, FRAME_WIDTH);
  EXPECT_EQ(stShown->height, FRAME_HEIGHT);
  EXPECT_TRUE(std::filesystem::exists(OutputPath("tivrel_frame.png")));
}

// The frame's own rows, caption, menu bar and tool bar: the editor windows below them paint
// on their own terms.
TEST(ProgramPictureTest, AnXServerShowsTheSamePixels) {
  LK_NEED_XVFB();
  int nTopRows = 0;
  const std::optional<Image> stHeadless = ShownFrame("tivrel_frame_headless.png", &nTopRows);
  ASSERT_TRUE(stHeadless);
  auto stServer = XvfbServer::Start(96);
  ASSERT_TRUE(stServer) << "Xvfb would not start";
  platform::user::UseDisplay(platform::display::X11Backend::Open(stServer->DisplayName(), 1));
  const std::optional<Image> stX11 = ShownFrame("tivrel_frame_x11.png");
  // The X connection closes before its server goes.
  platform::user::UseDisplay(std::make_unique<platform::display::HeadlessBackend>());
  ASSERT_TRUE(stX11);
  ASSERT_EQ(stX11->width, stHeadless->width);
  ASSERT_EQ(stX11->height, stHeadless->height);
  int nDiffering = 0;
  ASSERT_GT(nTopRows, 40);
  // Inside the sizing border, whose corner marks depend on how the window was sized.
  const int nBorder = GetSystemMetrics(SM_CXFRAME);
  for (int y = nBorder; y < nTopRows; ++y)
    for (int x = nBorder; x < stX11->width - nBorder; ++x)
      if ((stX11->At(x, y) & 0xFFFFFF) != (stHeadless->At(x, y) & 0xFFFFFF)) ++nDiffering;
  EXPECT_EQ(nDiffering, 0);
}

}  // namespace
