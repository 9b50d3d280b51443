// Printer device contexts, documents and pages into PDF, and the print dialog, driven as a user
// would on the headless display.
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/print.h>
#include <win16/screen.h>
#include <win16/session.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace screen = platform::screen;

// ---- A script of steps, one per timer tick, inside whatever modal loop is open ----------------
using Step = std::function<bool()>;  // false: try again on the next tick
// The running script, shared by Play and Tick. nextStep is the step to run next and equals the
// size once the script is done; timer is 0 when no script is running.
std::vector<Step> steps;
std::size_t nextStep = 0;
UINT timer = 0;

void Tick(HWND, UINT, UINT, DWORD) {
  // A step that answers false stays current and runs again on the next tick. The tick that
  // finishes the last step also stops the timer.
  if (nextStep < steps.size() && steps[nextStep]()) ++nextStep;
  if (nextStep == steps.size() && timer) {
    KillTimer(0, timer);
    timer = 0;
  }
}

// Call this before the call that opens a dialog: that call does not return until the dialog
// closes, and its message loop delivers the ticks that work the dialog. A new script replaces the
// old one.
void Play(std::vector<Step> script) {
  steps = std::move(script);
  nextStep = 0;
  timer = SetTimer(0, 0, 20, Tick);
}

// Whatever window is active when a step runs, so a message box over a form counts as the dialog
// too.
HWND Dialog() { return GetActiveWindow(); }

std::string Caption(HWND wnd) {
  char text[256] = "";
  GetWindowText(wnd, text, sizeof text);
  return text;
}

Step WaitFor(const char* caption) {
  // Compares the whole caption, so "Print" does not match "Print Setup". The lambda keeps the bare
  // pointer, so the caption has to outlive the script, as a string literal does.
  return [caption] { return Caption(Dialog()) == caption; };
}

Step Click(int id) {
  return [id] {
    // Looked up when the step runs, since the dialog does not exist yet when the script is built.
    // A click that answers false is tried again on the next tick.
    const HWND item = GetDlgItem(Dialog(), id);
    RECT r;
    GetClientRect(item, &r);
    return screen::Click(item, POINT{r.right / 2, r.bottom / 2}, VK_LBUTTON);
  };
}

Step Type(int id, std::string text) {
  return [id, text] {
    // Replaces the control's whole text in one go, without key strokes, so a default such as the
    // suggested file name needs no clearing first.
    SetDlgItemText(Dialog(), id, text.c_str());
    return true;
  };
}

// Turns an action into a step that runs once: a failed expectation inside it is reported, but the
// script goes on and the dialog still gets closed.
Step Do(std::function<void()> action) {
  return [action] {
    action();
    return true;
  };
}

std::string OutputDir() {
  // Pictures go to the directory the environment names, or to the current one, and not into the
  // fixture's directory, which TearDown deletes.
  const char* dir = std::getenv("LINKORA_TEST_OUTPUT");
  const fs::path path = fs::path(dir ? dir : ".") / "print";
  fs::create_directories(path);
  return path.string();
}

Step Picture(const char* name) {
  return Do([name] { EXPECT_TRUE(screen::SaveWindowPng(Dialog(), OutputDir() + "/" + name)); });
}

std::string Contents(const fs::path& path) {
  // A file that cannot be opened reads as an empty string, so a missing PDF shows up as a page
  // count of 0.
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The document's text as pdftotext reads it back; nullopt without pdftotext.
std::optional<std::string> TextOf(const std::string& pdf) {
  const std::string out = pdf + ".txt";
  char* const argv[] = {const_cast<char*>("pdftotext"), const_cast<char*>(pdf.c_str()), const_cast<char*>(out.c_str()), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, "pdftotext", nullptr, nullptr, argv, environ) != 0) return std::nullopt;
  int status = 0;
  waitpid(pid, &status, 0);
  // A missing program can show in two ways: the spawn call itself fails, or the child starts and
  // exits with 127. Both count as having no pdftotext, and the caller then leaves out its text
  // checks.
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return std::nullopt;
  return Contents(out);
}

int PageCount(const std::string& pdf) {
  // The last part asks for one more character that is not "s", which keeps the page tree's "/Type
  // /Pages" out of the count while "/Type /Page" followed by a line break is counted.
  const std::regex page("/Type\\s*/Page[^s]");
  return static_cast<int>(std::distance(std::sregex_iterator(pdf.begin(), pdf.end(), page), std::sregex_iterator()));
}

// The controls' numbers in the print forms. They have to agree with the forms themselves, because
// the steps find each control by its number alone.
constexpr int IDC_PRINTER = 1136, IDC_PAPER = 1137, IDC_PAGES = 1058, IDC_FROM = 1152, IDC_TO = 1153,
              IDC_COPIES = 1154, IDC_LANDSCAPE = 1061, IDC_FILENAME = 1160;

class PrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process number in the name keeps test processes that run at the same time out of each
    // other's files.
    dir_ = fs::temp_directory_path() / ("lk-print-" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // A null value removes the one entry and a null key the whole section, so neither a default
    // printer nor a paper choice left by an earlier test reaches this one.
    WriteProfileString("windows", "device", nullptr);
    WriteProfileString(kPdfFilePrinter, nullptr, nullptr);
  }
  void TearDown() override {
    // A failed ASSERT leaves a test early, perhaps with its script still running. Those steps may
    // refer to locals of that test, so they must not get another tick.
    if (timer) KillTimer(0, timer);
    timer = 0;
    fs::remove_all(dir_);
  }
  HDC PdfPrinter(const DEVMODE* mode = nullptr) { return CreateDC("PDF", kPdfFilePrinter, "FILE:", mode); }
  std::string File(const char* name) const { return (dir_ / name).string(); }

  platform::ScopedTask task_;
  fs::path dir_;
};

TEST_F(PrintTest, APrinterAnswersItsPaperAt300DotsPerInch) {
  struct Case {
    short paper, orientation;
    int width, height, widthMm, heightMm;
  };
  // Sizes start as tenths of a millimetre. A4 is 2970 on its long side: (2970 * 300 + 127) / 254 =
  // 3508 dots, which is the width here because landscape swaps the sides. Millimetres are cut, not
  // rounded: Letter's 2159 gives 215.
  for (const Case& c : {Case{DMPAPER_LETTER, DMORIENT_PORTRAIT, 2550, 3300, 215, 279},
                        Case{DMPAPER_A4, DMORIENT_LANDSCAPE, 3508, 2480, 297, 210},
                        Case{DMPAPER_LEGAL, DMORIENT_PORTRAIT, 2550, 4200, 215, 355}}) {
    DEVMODE mode{};
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_PAPERSIZE | DM_ORIENTATION;
    mode.dmPaperSize = c.paper;
    mode.dmOrientation = c.orientation;
    const HDC hdc = PdfPrinter(&mode);
    ASSERT_NE(hdc, 0);
    EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), c.width) << c.paper;
    EXPECT_EQ(GetDeviceCaps(hdc, VERTRES), c.height) << c.paper;
    EXPECT_EQ(GetDeviceCaps(hdc, HORZSIZE), c.widthMm) << c.paper;
    EXPECT_EQ(GetDeviceCaps(hdc, VERTSIZE), c.heightMm) << c.paper;
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(hdc, LOGPIXELSY), 300);
    DeleteDC(hdc);
  }
  // Without a device mode: Letter, portrait. The screen keeps its own answers.
  const HDC hdc = PdfPrinter();
  // Tenths of an inch in whole numbers: 2550 * 10 / 300 = 85, which is 8.5 inches.
  EXPECT_EQ(GetDeviceCaps(hdc, HORZRES) * 10 / GetDeviceCaps(hdc, LOGPIXELSX), 85);
  DeleteDC(hdc);
  const HDC screenDC = GetDC(0);
  EXPECT_EQ(GetDeviceCaps(screenDC, LOGPIXELSX), 96);
  ReleaseDC(0, screenDC);
  // CreateDC looks the device name up before it makes anything, so an unknown printer gives no DC
  // at all.
  EXPECT_EQ(CreateDC("CUPS", "No Such Printer", "CUPS:", nullptr), 0);
}

TEST_F(PrintTest, EachPageIsDrawnByTheScreensRulesAndBecomesOnePdfPage) {
  const HDC hdc = PdfPrinter();
  const std::string infoPath = File("two.pdf");
  const DOCINFO info{sizeof(DOCINFO), "Song", infoPath.c_str()};
  ASSERT_GT(StartDoc(hdc, &info), 0);
  for (int page = 0; page < 2; ++page) {
    ASSERT_GT(StartPage(hdc), 0);
    // A line leaves out its end point and a rectangle its right and bottom edges, as on the screen.
    MoveTo(hdc, 100, 100);
    LineTo(hdc, 200, 100);
    // The page is an ordinary surface until EndPage, so its pixels can be read back. StartPage
    // fills it with white each time, so the second round sees nothing of the first page's line.
    EXPECT_EQ(GetPixel(hdc, 199, 100), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(hdc, 200, 100), RGB(255, 255, 255));
    const std::string words = "Page " + std::to_string(page + 1) + " caf\xE9";
    EXPECT_TRUE(TextOut(hdc, 300, 300, words.c_str(), static_cast<int>(words.size())));
    ASSERT_GT(EndPage(hdc), 0);
  }
  ASSERT_GT(EndDoc(hdc), 0);
  DeleteDC(hdc);
  const std::string pdf = Contents(File("two.pdf"));
  EXPECT_EQ(pdf.rfind("%PDF", 0), 0u);
  EXPECT_EQ(PageCount(pdf), 2);
  // The words lie over the picture as text.
  if (const auto text = TextOf(infoPath)) {
    // The Latin-1 byte E9 went in and two UTF-8 bytes come out: 0xC0 | (0xE9 >> 6) is C3 and 0x80
    // | (0xE9 & 0x3F) is A9.
    EXPECT_NE(text->find("Page 1 caf\xC3\xA9"), std::string::npos) << *text;
    EXPECT_NE(text->find("Page 2"), std::string::npos) << *text;
  }
}

TEST_F(PrintTest, DocumentAndPageCallsOutOfOrderFail) {
  const HDC hdc = PdfPrinter();
  EXPECT_EQ(StartPage(hdc), SP_ERROR);  // no document
  EXPECT_EQ(EndPage(hdc), SP_ERROR);
  EXPECT_EQ(EndDoc(hdc), SP_ERROR);
  EXPECT_EQ(AbortDoc(hdc), SP_ERROR);
  const std::string infoPath = File("order.pdf");
  const DOCINFO info{sizeof(DOCINFO), "Song", infoPath.c_str()};
  ASSERT_GT(StartDoc(hdc, &info), 0);
  EXPECT_EQ(StartDoc(hdc, &info), SP_ERROR);  // one job at a time
  EXPECT_EQ(EndPage(hdc), SP_ERROR);          // no page started
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_EQ(StartPage(hdc), SP_ERROR);
  EXPECT_GT(EndDoc(hdc), 0);  // ends the open page with it
  EXPECT_EQ(PageCount(Contents(File("order.pdf"))), 1);
  DeleteDC(hdc);

  const HDC screenDC = GetDC(0);
  // A screen DC has no printer behind it, so the print calls find none and answer SP_ERROR without
  // touching the document name.
  EXPECT_EQ(SetAbortProc(screenDC, nullptr), SP_ERROR);
  EXPECT_EQ(StartDoc(screenDC, &info), SP_ERROR);
  ReleaseDC(0, screenDC);
  const std::string nowherePath = File("missing-dir/x.pdf");
  const DOCINFO nowhere{sizeof(DOCINFO), "Song", nowherePath.c_str()};
  const HDC other = PdfPrinter();
  // Cairo returns a surface in an error state when it cannot create the file. StartDoc checks that
  // state at once, so the failure shows here and not at the first page.
  EXPECT_EQ(StartDoc(other, &nowhere), SP_ERROR);
  DeleteDC(other);
}

int abortCalls = 0;
// Counts its calls: the first makes 1 and answers true, the second makes 2 and answers false.
// EndPage asks once for each page, so the second page is the one that stops.
BOOL StopOnSecondPage(HDC, int) { return ++abortCalls < 2; }

TEST_F(PrintTest, AnAbortProcedureThatAnswersFalseStopsTheJobAndAbortDeletesThePartialFile) {
  abortCalls = 0;
  const HDC hdc = PdfPrinter();
  EXPECT_GT(SetAbortProc(hdc, StopOnSecondPage), 0);
  const std::string infoPath = File("aborted.pdf");
  const DOCINFO info{sizeof(DOCINFO), "Song", infoPath.c_str()};
  ASSERT_GT(StartDoc(hdc, &info), 0);
  ASSERT_GT(StartPage(hdc), 0);
  EXPECT_GT(EndPage(hdc), 0);
  ASSERT_GT(StartPage(hdc), 0);
  // EndPage closes the page before it asks the procedure, so after this answer the document is
  // still open but has no page. It takes AbortDoc to close it and remove the file.
  EXPECT_EQ(EndPage(hdc), SP_USERABORT);
  EXPECT_EQ(abortCalls, 2);
  EXPECT_GT(AbortDoc(hdc), 0);
  EXPECT_FALSE(fs::exists(File("aborted.pdf")));
  // The DC can start again; deleting it with a document open drops that document too.
  ASSERT_GT(StartDoc(hdc, &info), 0);
  // The file is there before any page is drawn, because Cairo creates it when StartDoc makes the
  // PDF surface.
  EXPECT_TRUE(fs::exists(File("aborted.pdf")));
  DeleteDC(hdc);
  EXPECT_FALSE(fs::exists(File("aborted.pdf")));
}

TEST_F(PrintTest, ThePdfFilePrinterAsksForTheFileWhenTheDocumentNamesNone) {
  const HDC hdc = PdfPrinter();
  // Without an output name, the PDF file printer asks for one inside StartDoc, so the script has
  // to be set up before that call.
  const DOCINFO info{sizeof(DOCINFO), "My Song", nullptr};
  const std::string path = File("asked.pdf");
  std::string suggested;
  // The steps hold the test's locals by reference. That works because StartDoc returns after the
  // box is closed, while the locals still exist.
  Play({WaitFor("Print To File"), Do([&] {
          char text[256];
          GetDlgItemText(Dialog(), IDC_FILENAME, text, sizeof text);
          suggested = text;
        }),
        Picture("print-to-file.png"), Type(IDC_FILENAME, path), Click(IDOK)});
  ASSERT_GT(StartDoc(hdc, &info), 0);
  // No character of this title needs replacing in a file name, so the suggestion is the title with
  // ".pdf" added.
  EXPECT_EQ(suggested, "My Song.pdf");
  ASSERT_GT(StartPage(hdc), 0);
  ASSERT_GT(EndPage(hdc), 0);
  ASSERT_GT(EndDoc(hdc), 0);
  EXPECT_EQ(PageCount(Contents(path)), 1);

  Play({WaitFor("Print To File"), Click(IDCANCEL)});
  // Cancel gives an empty path, and StartDoc gives up before it opens a PDF. The DC itself is the
  // one that printed the document above, so it can be used again after EndDoc.
  EXPECT_EQ(StartDoc(hdc, &info), SP_ERROR);
  DeleteDC(hdc);
}

std::string DeviceOf(HGLOBAL names) {
  const auto* block = static_cast<const DEVNAMES*>(GlobalLock(names));
  // The offset counts bytes from the start of the block, hence the cast before adding. The name is
  // copied out while the block is still locked.
  std::string device = reinterpret_cast<const char*>(block) + block->wDeviceOffset;
  GlobalUnlock(names);
  return device;
}

DEVMODE ModeOf(HGLOBAL mode) {
  DEVMODE out;
  // Takes a copy under the lock, so callers can look at the fields without holding the block.
  std::memcpy(&out, GlobalLock(mode), sizeof out);
  GlobalUnlock(mode);
  return out;
}

TEST_F(PrintTest, TheDefaultIsTheDeviceLineWhenItsPrinterIsThereElseThePdfFile) {
  // Three cases with one outcome: no device line at all, a line for a printer that is not there,
  // and the PDF printer's own line with blanks after its commas.
  for (const char* line : {static_cast<const char*>(nullptr), "Nowhere,CUPS,CUPS:", "PDF file, PDF, FILE:"}) {
    WriteProfileString("windows", "device", line);
    // PD_RETURNDEFAULT fills both blocks without showing a form, so no script is played. Both
    // handles go in as 0, and the caller frees what comes back. PD_RETURNDC is not set, so hDC
    // stays 0.
    PRINTDLG pd{sizeof(PRINTDLG), 0, 0, 0, 0, PD_RETURNDEFAULT, 0, 0, 0, 0, 1, 0};
    ASSERT_TRUE(PrintDlg(&pd)) << (line ? line : "none");
    EXPECT_EQ(DeviceOf(pd.hDevNames), kPdfFilePrinter);
    EXPECT_EQ(ModeOf(pd.hDevMode).dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(pd.hDC, 0);
    GlobalFree(pd.hDevNames);
    GlobalFree(pd.hDevMode);
  }
}

TEST_F(PrintTest, TheSetupFormChoosesPaperAndOrientationAndKeepsThemForTheNextCall) {
  PRINTDLG pd{sizeof(PRINTDLG), 0, 0, 0, 0, PD_PRINTSETUP | PD_RETURNDC, 0, 0, 0, 0, 1, 0};
  Play({WaitFor("Print Setup"), Picture("print-setup.png"), Do([] {
          EXPECT_EQ(SendDlgItemMessage(Dialog(), IDC_PRINTER, CB_GETCURSEL, 0, 0), 0);
          SendDlgItemMessage(Dialog(), IDC_PAPER, CB_SETCURSEL, 2, 0);  // A4
        }),
        Click(IDC_LANDSCAPE), Click(IDOK)});
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(DeviceOf(pd.hDevNames), kPdfFilePrinter);
  EXPECT_EQ(ModeOf(pd.hDevMode).dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(ModeOf(pd.hDevMode).dmOrientation, DMORIENT_LANDSCAPE);
  char line[81] = "";
  GetProfileString("windows", "device", "", line, sizeof line);
  EXPECT_STREQ(line, "PDF file,PDF,FILE:");  // the picked printer is the default from now on
  ASSERT_NE(pd.hDC, 0);
  // A4's long side lies across the page, which shows that the DC was made from the mode just
  // chosen and not from the Letter default.
  EXPECT_EQ(GetDeviceCaps(pd.hDC, HORZRES), 3508);
  DeleteDC(pd.hDC);

  // Shown again with the same blocks: the earlier choice; Cancel leaves them as they were.
  Play({WaitFor("Print Setup"), Do([] {
          EXPECT_EQ(SendDlgItemMessage(Dialog(), IDC_PAPER, CB_GETCURSEL, 0, 0), 2);
          EXPECT_EQ(IsDlgButtonChecked(Dialog(), IDC_LANDSCAPE), 1u);
        }),
        Click(IDCANCEL)});
  // Clears the line that the first OK wrote. Otherwise the check after Cancel could not tell an
  // old entry from a new one.
  WriteProfileString("windows", "device", nullptr);
  EXPECT_FALSE(PrintDlg(&pd));
  EXPECT_EQ(ModeOf(pd.hDevMode).dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(GetProfileString("windows", "device", "", line, sizeof line), 0);  // Cancel picks none
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

TEST_F(PrintTest, ThePrintFormTakesCopiesAndAPageRangeAndRefusesCopiesOutOfRange) {
  // The numbers after the flags are the page range to show, 1 to 9, the range allowed, also 1 to
  // 9, and one copy.
  PRINTDLG pd{sizeof(PRINTDLG), 0, 0, 0, 0, PD_NOSELECTION, 1, 9, 1, 9, 1, 0};
  bool refused = false;
  HWND form = 0;
  // Keeps the form's handle first, so that the step after OK can tell the form from the message
  // box that covers it.
  Play({WaitFor("Print"), Do([&] { form = Dialog(); }), Click(IDC_PAGES), Picture("print.png"), Type(IDC_COPIES, "0"),
        Click(IDOK),
        [&] {  // the message box over the dialog
          // The form is still the active window until the box appears; answering false waits for
          // it.
          if (Dialog() == form) return false;
          refused = true;
          return screen::PressKey(VK_RETURN);
        },
        WaitFor("Print"), Type(IDC_COPIES, "2"), Type(IDC_FROM, "2"), Type(IDC_TO, "3"), Click(IDOK)});
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_TRUE(refused);
  EXPECT_EQ(pd.nCopies, 2);
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 3);
  // The count comes back in two places, in the dialog's structure and in the device mode, and both
  // have to agree.
  EXPECT_EQ(ModeOf(pd.hDevMode).dmCopies, 2);
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

// The player and the librarian load the device line's driver by name for its own set-up.
TEST_F(PrintTest, TheDriversSetupMakesItsChoiceThePrintersOwn) {
  const HINSTANCE driver = LoadLibrary("PDF.DRV");
  // LoadLibrary of 16-bit Windows answers an error code below 32 when it fails, so a check against
  // 0 would not be enough.
  ASSERT_GE(driver, 32);
  using DeviceMode = int (*)(HWND, HINSTANCE, LPCSTR, LPCSTR);
  const auto entry = reinterpret_cast<DeviceMode>(GetProcAddress(driver, "DEVICEMODE"));
  ASSERT_NE(entry, nullptr);
  Play({WaitFor("Print Setup"), Do([] { SendDlgItemMessage(Dialog(), IDC_PAPER, CB_SETCURSEL, 2, 0); }),
        Click(IDC_LANDSCAPE), Click(IDOK)});
  EXPECT_EQ(entry(0, driver, kPdfFilePrinter, "FILE:"), IDOK);
  // No script is running at this point, so an unknown printer has to be turned down without a
  // form; an open one would wait for input that never comes.
  EXPECT_EQ(entry(0, driver, "No Such Printer", "CUPS:"), IDCANCEL);
  FreeLibrary(driver);
  const HDC hdc = PdfPrinter();
  // No device mode is passed here, so CreateDC takes the printer's defaults from WIN.INI, where
  // the set-up stored A4 and landscape.
  EXPECT_EQ(GetDeviceCaps(hdc, HORZRES), 3508);  // A4 across
  DeleteDC(hdc);
  PRINTDLG pd{sizeof(PRINTDLG), 0, 0, 0, 0, PD_RETURNDEFAULT, 0, 0, 0, 0, 1, 0};
  ASSERT_TRUE(PrintDlg(&pd));
  EXPECT_EQ(ModeOf(pd.hDevMode).dmPaperSize, DMPAPER_A4);
  GlobalFree(pd.hDevNames);
  GlobalFree(pd.hDevMode);
}

}  // namespace
