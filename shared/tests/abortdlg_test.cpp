// The printing abort dialog over a real print job on the PDF file printer: Cancel makes the
// next abort procedure call answer FALSE, and the job is aborted, its file gone.
#include "shared_fixture.h"

#include "abortdlg.h"
#include "program.h"

#include <win16/gdi.h>
#include <win16/print.h>

#include <filesystem>
#include <string>

namespace {

using namespace shared_test;
namespace fs = std::filesystem;

class AbortDialogTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    path_ = (fs::temp_directory_path() / ("lk-abort-" + std::to_string(getpid()) + ".pdf")).string();
    hdc_ = CreateDC("PDF", kPdfFilePrinter, "FILE:", nullptr);
    ASSERT_NE(hdc_, 0);
  }
  void TearDown() override {
    DeleteDC(hdc_);
    fs::remove(path_);
    ProgramTest::TearDown();
  }

  // Prints up to `pages` pages in the calling order of a program's print job; the number of
  // pages ended, and whether the document was ended (else aborted).
  std::pair<int, bool> PrintJob(int pages, std::vector<Step> steps) {
    SetAbortProc(hdc_, ABORTPROC);
    bPrintAbort = FALSE;
    const DOCINFO info{sizeof(DOCINFO), "Tivrel", path_.c_str()};
    EXPECT_GT(StartDoc(hdc_, &info), 0);
    hAbortDlg = CreateDialog(hInst, "ABORTDLG", hFrameWnd, ABORTDLG);
    EXPECT_NE(hAbortDlg, 0);
    ShowWindow(hAbortDlg, SW_SHOWNORMAL);
    EnableWindow(hFrameWnd, FALSE);
    dialog_ = hAbortDlg;
    StartScript(std::move(steps));
    int ended = 0, result = 1;
    while (ended < pages && result > 0) {
      StartPage(hdc_);
      TextOut(hdc_, 300, 300, "Page", 4);
      result = EndPage(hdc_);
      if (result > 0) ++ended;
    }
    const bool endedDoc = result > 0 && !bPrintAbort;
    if (endedDoc) EndDoc(hdc_);
    else AbortDoc(hdc_);
    EnableWindow(hFrameWnd, TRUE);
    DestroyWindow(hAbortDlg);
    hAbortDlg = 0;
    return {ended, endedDoc};
  }

  std::string path_;
  HDC hdc_ = 0;
  static HWND dialog_;
};
HWND AbortDialogTest::dialog_ = 0;

TEST_F(AbortDialogTest, CancelDuringAJobAbortsTheDocumentAndItsFileIsGone) {
  const auto [ended, endedDoc] = PrintJob(
      1000, {Check([] {
               EXPECT_EQ(TextOf(dialog_), "Printing ...");
               char text[64];
               GetDlgItemText(dialog_, IDC_ABORTTEXT, text, sizeof text);
               EXPECT_STREQ(text, "PRINTING");
               EXPECT_EQ(GetFocus(), GetDlgItem(dialog_, IDCANCEL));
               EXPECT_FALSE(IsWindowEnabled(hFrameWnd));
               EXPECT_TRUE(SavePicture(dialog_, "abortdlg.png"));
             }),
             [] { return ClickItem(dialog_, IDCANCEL); }});
  EXPECT_FALSE(endedDoc);
  EXPECT_LT(ended, 1000);
  EXPECT_TRUE(bPrintAbort);
  EXPECT_FALSE(fs::exists(path_));
}

TEST_F(AbortDialogTest, AJobNobodyCancelsEndsAndWithoutTheDialogTheProcedureGoesOn) {
  const auto [ended, endedDoc] = PrintJob(2, {});
  EXPECT_EQ(ended, 2);
  EXPECT_TRUE(endedDoc);
  EXPECT_TRUE(fs::exists(path_));
  EXPECT_TRUE(ABORTPROC(hdc_, 0));  // no abort dialog open
}

}  // namespace
