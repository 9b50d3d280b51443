// The print dialog's two forms, the box that asks for a PDF file's name and the printing abort
// dialog as the user sees them: saved as PNGs, and the same pixels on a real X server (a private
// Xvfb) as on the headless display.
#include "shared_fixture.h"

#include "abortdlg.h"
#include "program.h"

#include "user/screen.h"
#include "differing_pixels.h"
#include "xvfb_display.h"

#include <win16/gdi.h>
#include <win16/print.h>

#include <map>
#include <optional>
#include <string>

namespace {

using namespace shared_test;
using platform::display::Image;
using platform::display::testing::ShowOnXvfb;

class Environment : public ProgramTest {
 public:
  void TestBody() override {}
  void Open() { SetUp(); }
  void Close() { TearDown(); }
};

// The window of that caption once two looks a moment apart see the same pixels; its picture
// is saved and kept, and the window is cancelled.
Step ShowAndCancel(const char* szCaption, const std::string& sName, std::map<std::string, Image>& aShown) {
  auto stLast = std::make_shared<std::optional<Image>>();
  return [=, &aShown] {
    const HWND hWnd = FindWindow(nullptr, szCaption);
    if (!hWnd) return false;
    std::optional<Image> stNow = platform::user::ShownPixels(hWnd);
    const bool bSettled = stNow && *stLast && *stNow == **stLast;
    *stLast = std::move(stNow);
    if (!bSettled) return false;
    EXPECT_TRUE(SavePicture(hWnd, sName + ".png")) << sName;
    aShown[sName] = **stLast;
    PostMessage(hWnd, WM_COMMAND, IDCANCEL, 0);
    return true;
  };
}

std::map<std::string, Image> ShowDialogs(const std::string& sSuffix) {
  std::map<std::string, Image> aShown;
  Environment stEnvironment;
  stEnvironment.Open();
  for (DWORD dwFlags : {DWORD{PD_PRINTSETUP}, DWORD{PD_NOSELECTION}}) {
    PRINTDLG pd{sizeof(PRINTDLG), hFrameWnd, 0, 0, 0, dwFlags, 1, 1, 1, 999, 1, 0};
    const bool bSetup = dwFlags & PD_PRINTSETUP;
    StartScript({ShowAndCancel(bSetup ? "Print Setup" : "Print", (bSetup ? "print_setup" : "print") + sSuffix, aShown)});
    EXPECT_FALSE(PrintDlg(&pd));
  }
  const HDC hdc = CreateDC("PDF", kPdfFilePrinter, "FILE:", nullptr);
  const DOCINFO stInfo{sizeof(DOCINFO), "Tivrel - SONG.SNG", nullptr};
  StartScript({ShowAndCancel("Print To File", "print_to_file" + sSuffix, aShown)});
  EXPECT_EQ(StartDoc(hdc, &stInfo), SP_ERROR);
  DeleteDC(hdc);

  hAbortDlg = CreateDialog(hInst, "ABORTDLG", hFrameWnd, ABORTDLG);
  ShowWindow(hAbortDlg, SW_SHOWNORMAL);
  StartScript({ShowAndCancel("Printing ...", "abortdlg" + sSuffix, aShown)});
  bPrintAbort = FALSE;
  while (!bPrintAbort) {
    WaitMessage();
    ABORTPROC(0, 0);
  }
  DestroyWindow(hAbortDlg);
  hAbortDlg = 0;
  stEnvironment.Close();
  return aShown;
}

TEST(PrintPictureTest, AnXServerShowsTheSamePixelsAsTheHeadlessDisplay) {
  const std::map<std::string, Image> aHeadless = ShowDialogs("");
  EXPECT_EQ(aHeadless.size(), 4u);
  LK_NEED_XVFB();
  std::map<std::string, Image> aX11;
  ASSERT_TRUE(ShowOnXvfb([&] {
    for (auto& [sName, stImage] : ShowDialogs("_x11")) aX11[sName.substr(0, sName.size() - 4)] = stImage;
  })) << "Xvfb would not start";
  ASSERT_EQ(aX11.size(), aHeadless.size());
  for (const auto& [sName, stHeadless] : aHeadless) {
    const Image& stX11 = aX11.at(sName);
    ASSERT_EQ(stX11.width, stHeadless.width) << sName;
    ASSERT_EQ(stX11.height, stHeadless.height) << sName;
    EXPECT_EQ(platform::display::testing::DifferingPixels(stX11, stHeadless), 0) << sName;
  }
}

}  // namespace
