// Printing the score: the page geometry and the page plan, the settings block a song brings, the
// Print Notation dialog, and print jobs of a minuet imported from a MIDI file into PDF files,
// read back with poppler (pictures by pdftoppm, text by pdftotext).
#include <abortdlg.h>
#include <editors.h>
#include <musictables.h>
#include <print_ids.h>
#include <printscore.h>

#include "editing_fixture.h"
#include "note_tracks.h"
#include "smf_bytes.h"

#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/print.h>
#include <win16/user.h>

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

namespace {

namespace fs = std::filesystem;
using namespace editing_test;

// ---- Page geometry and page plan ------------------------------------------------------------

TEST(PrintLayoutTest, TheScoreStandsCentredBelowAQuarterInchMargin) {
  struct CASE {
    const char* szPaper;
    PRINTERPAGE stPrinter;
    int nLeftMargin;
  };
  const CASE cases[] = {
      {"Letter, 85 tenths wide: one inch each side", {2550, 3300, 300, 300}, 300},
      {"A4, 82 tenths", {2480, 3508, 300, 300}, 255},
      {"Letter landscape, 110 tenths", {3300, 2550, 300, 300}, 675},
  };
  for (const CASE& c : cases) {
    SCOPED_TRACE(c.szPaper);
    const PAGEGEOMETRY g = PageGeometry(c.stPrinter, 65, 40, false);
    EXPECT_EQ(g.nPageWidth, c.stPrinter.nHorzRes);
    EXPECT_EQ(g.nLeftMargin, c.nLeftMargin);
    EXPECT_EQ(g.nTopMargin, 75);
    EXPECT_EQ(g.nBottomReserve, 75 + 40);
    EXPECT_EQ(g.nUsableHeight, c.stPrinter.nVertRes - 75 - 115);
  }
  // a footer text takes a second footer line
  EXPECT_EQ(PageGeometry({2550, 3300, 300, 300}, 65, 40, true).nBottomReserve, 75 + 80);
}

TEST(PrintLayoutTest, ARangeOfPageTwoPrintsOnePageFromMeasureThirteen) {
  PRINTSETTINGS s{};
  s.nRange = PRINT_PAGERANGE;
  s.nFirstPage = s.nLastPage = 1;  // "2 to 2"
  // three groups of 300 pixels fit in 1000; four measures a line; a song of 41 measures
  const PAGEPLAN plan = PlanPages(s, 40, 4, 1000, 300);
  EXPECT_EQ(plan.nLinesPerPage, 3);
  EXPECT_EQ(plan.nPages, 4);
  EXPECT_EQ(plan.nFirstPage, 1);
  EXPECT_EQ(plan.nLastPage, 1);
  EXPECT_EQ(plan.nFirstMeasure, 12);  // 0-based: measure 13

  s.nRange = PRINT_ALLPAGES;
  const PAGEPLAN all = PlanPages(s, 40, 4, 1000, 300);
  EXPECT_EQ(all.nFirstPage, 0);
  EXPECT_EQ(all.nLastPage, 3);
  EXPECT_EQ(all.nFirstMeasure, 0);
  // a line taller than the room still gets a page of its own; a range past the end prints none
  EXPECT_EQ(PlanPages(s, 40, 4, 200, 300).nLinesPerPage, 1);
  s.nRange = PRINT_PAGERANGE;
  s.nFirstPage = s.nLastPage = 8;
  const PAGEPLAN past = PlanPages(s, 40, 4, 1000, 300);
  EXPECT_GT(past.nFirstPage, past.nLastPage);
}

// ---- The settings block of a song file ------------------------------------------------------

TEST(PrintSettingsTest, ABlockFromAFileIsBroughtWithinWhatPrintingUses) {
  PRINTSETTINGS s;
  std::memset(&s, 'A', sizeof s);  // no terminator, every count 0x4141
  CheckPrintSettings(&s);
  EXPECT_EQ(std::strlen(s.szTitle), 79u);
  EXPECT_EQ(std::strlen(s.szAuthor), 79u);
  EXPECT_EQ(std::strlen(s.szFooter), 79u);
  EXPECT_EQ(+s.nCopies, 1);
  for (const std::int16_t n : {s.nNotePoints, s.nMarkPoints, s.nLyricPoints, s.nWidthTenths, s.nMeasures, s.nGrouping})
    EXPECT_EQ(n, 0);  // which prints with the defaults
  EXPECT_EQ(+s.nMode, PRINT_SCORE);
  EXPECT_EQ(+s.nRange, PRINT_ALLPAGES);
  EXPECT_EQ(+s.bFillBeats, 1);
  EXPECT_EQ(+s.nFirstPage, PAGE_MAX);
  EXPECT_EQ(+s.nLastPage, PAGE_MAX);
  // the stored fonts and geometry are never used
  EXPECT_EQ(+s.hTitleFont, 0);
  EXPECT_EQ(+s.hFooterFont, 0);
  EXPECT_EQ(+s.nPageHeight, 0);
  EXPECT_EQ(+s.nLeftMargin, 0);

  struct CASE {
    const char* szName;
    void (*fnSpoil)(PRINTSETTINGS&);
    bool (*fnRepaired)(const PRINTSETTINGS&);
  };
  const CASE cases[] = {
      {"no copies", [](PRINTSETTINGS& b) { b.nCopies = 0; }, [](const PRINTSETTINGS& b) { return b.nCopies == 1; }},
      {"1000 copies", [](PRINTSETTINGS& b) { b.nCopies = 1000; }, [](const PRINTSETTINGS& b) { return b.nCopies == 1; }},
      {"25 measures", [](PRINTSETTINGS& b) { b.nMeasures = 25; }, [](const PRINTSETTINGS& b) { return b.nMeasures == 0; }},
      {"grouping 65", [](PRINTSETTINGS& b) { b.nGrouping = 65; }, [](const PRINTSETTINGS& b) { return b.nGrouping == 0; }},
      {"page -5", [](PRINTSETTINGS& b) { b.nFirstPage = -5; }, [](const PRINTSETTINGS& b) { return b.nFirstPage == 0; }},
      {"last before first", [](PRINTSETTINGS& b) { b.nFirstPage = 4, b.nLastPage = 2; },
       [](const PRINTSETTINGS& b) { return b.nFirstPage == 4 && b.nLastPage == 4; }},
      {"24 measures stay", [](PRINTSETTINGS& b) { b.nMeasures = 24; }, [](const PRINTSETTINGS& b) { return b.nMeasures == 24; }},
  };
  for (const CASE& c : cases) {
    PRINTSETTINGS b{};
    b.nCopies = 1;
    c.fnSpoil(b);
    CheckPrintSettings(&b);
    EXPECT_TRUE(c.fnRepaired(b)) << c.szName;
  }
}

// ---- Print jobs -----------------------------------------------------------------------------

constexpr DWORD QUARTER = 480;
constexpr int IDC_FILENAME = 1160;  // the name field of the "Print To File" box

// A minuet in G of 32 measures in 3/4: a right hand of quarters and eighth runs, each fourth
// measure a dotted half; a left hand of a half note and a quarter. With bQuartet a flute and a
// cello double them.
Bytes Minuet(bool bQuartet = false) {
  const BYTE cScale[] = {67, 69, 71, 72, 74, 76, 78, 79};
  const int nContour[] = {4, 0, 1, 2, 3, 4, 0, 0, 5, 3, 4, 5, 6, 7, 0, 0};
  std::vector<NOTE> right, left;
  for (DWORD m = 0; m < 32; ++m) {
    const DWORD t = m * 3 * QUARTER;
    const int n = nContour[m % 16];
    if (m % 4 == 3) {
      right.push_back({t, cScale[n], 3 * QUARTER});
    } else {
      right.push_back({t, cScale[n], QUARTER});
      for (int e = 0; e < 4; ++e) right.push_back({t + QUARTER + e * QUARTER / 2, cScale[(n + e + 1) % 8], QUARTER / 2});
    }
    left.push_back({t, static_cast<BYTE>(m % 2 ? 55 : 43), 2 * QUARTER});
    left.push_back({t + 2 * QUARTER, 50, QUARTER});
  }
  const Bytes conductor = Track(Bytes{0x00} + Meta(0x51, {0x07, 0xA1, 0x20}) + Bytes{0x00} + Meta(0x58, {3, 2, 24, 8}) +
                                Bytes{0x00} + Meta(0x59, {1, 0}) + END_OF_TRACK);
  const Bytes hands = NoteTrack("Right Hand", 0, right) + NoteTrack("Left Hand", 1, left);
  if (!bQuartet) return Header(1, 3, QUARTER) + conductor + hands;
  return Header(1, 5, QUARTER) + conductor + hands + NoteTrack("Flute", 2, right) + NoteTrack("Cello", 3, left);
}

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs a poppler tool; false when it is not there or failed.
bool Poppler(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<std::string> TextOf(const std::string& pdf) {
  if (!Poppler({"pdftotext", "-layout", pdf, pdf + ".txt"})) return std::nullopt;
  return Contents(pdf + ".txt");
}

int PageCount(const std::string& pdf) {
  const std::string s = Contents(pdf);
  int n = 0;
  for (std::size_t at = 0; (at = s.find("/Type /Page", at)) != std::string::npos; at += 11)
    if (s.compare(at, 12, "/Type /Pages") != 0) ++n;
  return n;
}

// The share of pixels whose darkness differs (grey levels split at the middle).
double DifferingShare(const std::string& a, const std::string& b) {
  cairo_surface_t* sa = cairo_image_surface_create_from_png(a.c_str());
  cairo_surface_t* sb = cairo_image_surface_create_from_png(b.c_str());
  double share = 1.0;
  const int w = cairo_image_surface_get_width(sa), h = cairo_image_surface_get_height(sa);
  if (cairo_surface_status(sa) == CAIRO_STATUS_SUCCESS && cairo_surface_status(sb) == CAIRO_STATUS_SUCCESS &&
      w == cairo_image_surface_get_width(sb) && h == cairo_image_surface_get_height(sb) && w > 0) {
    cairo_surface_flush(sa);
    cairo_surface_flush(sb);
    int nDiffering = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        auto dark = [x, y](cairo_surface_t* s) {
          const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
          const std::uint32_t px = reinterpret_cast<const std::uint32_t*>(row)[x];
          return ((px >> 16 & 0xFF) + (px >> 8 & 0xFF) + (px & 0xFF)) < 3 * 128;
        };
        if (dark(sa) != dark(sb)) ++nDiffering;
      }
    share = static_cast<double>(nDiffering) / (w * h);
  }
  cairo_surface_destroy(sa);
  cairo_surface_destroy(sb);
  return share;
}

std::string OutputDir() {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const fs::path dir = fs::path(lpDir ? lpDir : ".") / "score-print";
  fs::create_directories(dir);
  return dir.string();
}

// The "Print To File" box answered with a path.
std::vector<Step> PrintToFile(const std::string& path) {
  return {[] { return ActiveDialog() && ItemText(IDC_FILENAME) != ""; }, SetText(IDC_FILENAME, path.c_str()), Click(IDOK)};
}

class PrintJobTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    StartSmfTest();
    ASSERT_TRUE(ImportBytes(Minuet()));
    stTracks[0].cClef = CLEF_TREBLE;
    stTracks[1].cClef = CLEF_BASS;
    SelectOnly({0, 1});
    SetPrintDefaults();
    TakePrintSettings();
    std::strcpy(stPrintSettings.szTitle, "Minuet in G");
    std::strcpy(stPrintSettings.szAuthor, "Anna Magdalena");
    std::strcpy(stPrintSettings.szFooter, "Practice copy");
    stPrintSettings.nNotePoints = 20;  // seven systems a page: the minuet takes two
    KeepPrintSettings();
    WriteProfileString("windows", "device", "PDF file,PDF,FILE:");
    stServices.Reset();
    pdf_ = (fs::path(OutputDir()) / (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".pdf"))
               .string();
    fs::remove(pdf_);
  }
  void TearDown() override {
    WriteProfileString("windows", "device", nullptr);
    FreeSong();
    EditingTest::TearDown();
  }
  // File > Print with the dialog's OK, the file named, and what else the steps do.
  BOOL Print(std::vector<Step> stMore = {}) {
    std::vector<Step> steps = {Click(IDOK)};
    for (Step& s : PrintToFile(pdf_)) steps.push_back(s);
    for (Step& s : stMore) steps.push_back(s);
    BOOL bPrinted = FALSE;
    RunWith(steps, [&] { bPrinted = PrintScore(); });
    return bPrinted;
  }
  std::string pdf_;
};

TEST_F(PrintJobTest, TheMinuetPrintsInScoreModeWithItsTitleAndPageNumbers) {
  ASSERT_TRUE(Print());
  EXPECT_TRUE(stServices.errors.empty());
  ASSERT_TRUE(fs::exists(pdf_));
  EXPECT_EQ(PageCount(pdf_), 3);  // three groups a page, nine lines of four measures
  const std::optional<std::string> text = TextOf(pdf_);
  if (!text) GTEST_SKIP() << "no pdftotext";
  for (const char* szWords : {"Minuet in G", "Anna Magdalena", "Practice copy", "Page 1", "Page 2"})
    EXPECT_NE(text->find(szWords), std::string::npos) << szWords;

  // the first page as poppler draws it, against the picture of it looked at and kept
  const std::string page = OutputDir() + "/minuet-page";
  ASSERT_TRUE(Poppler({"pdftoppm", "-r", "50", "-f", "1", "-l", "1", "-singlefile", "-png", pdf_, page}));
  const std::string reference = std::string(LK_SOURCE_DIR) + "/tests/reference/printed_minuet_page1.png";
  EXPECT_LT(DifferingShare(page + ".png", reference), 0.001) << page << ".png against " << reference;
}

TEST_F(PrintJobTest, ARangeOfPageTwoPrintsThatPageAloneAndNumbersIt) {
  stPrintSettings.nRange = PRINT_PAGERANGE;
  stPrintSettings.nFirstPage = stPrintSettings.nLastPage = 1;
  KeepPrintSettings();
  ASSERT_TRUE(Print());
  EXPECT_EQ(PageCount(pdf_), 1);
  const std::optional<std::string> text = TextOf(pdf_);
  if (!text) GTEST_SKIP() << "no pdftotext";
  EXPECT_NE(text->find("Page 2"), std::string::npos);
  EXPECT_EQ(text->find("Page 1"), std::string::npos);
}

TEST_F(PrintJobTest, PartsModePrintsEachTrackOnPagesOfItsOwn) {
  stPrintSettings.nMode = PRINT_PARTS;
  KeepPrintSettings();
  ASSERT_TRUE(Print());
  const std::optional<std::string> text = TextOf(pdf_);
  if (!text) GTEST_SKIP() << "no pdftotext";
  EXPECT_NE(text->find("Right Hand"), std::string::npos);
  EXPECT_NE(text->find("Left Hand"), std::string::npos);
  EXPECT_EQ(PageCount(pdf_), 4);  // two pages a track, each track's counted from 1
  auto count = [&](const std::string& s) {
    int n = 0;
    for (std::size_t at = 0; (at = text->find(s, at)) != std::string::npos; at += s.size()) ++n;
    return n;
  };
  EXPECT_EQ(count("Page 1"), 2);
  EXPECT_EQ(count("Page 2"), 2);
}

TEST_F(PrintJobTest, CancelInTheAbortDialogAbortsTheDocument) {
  stPrintSettings.nCopies = 50;  // a long job, so that Cancel comes while it runs
  KeepPrintSettings();
  bool bShown = false;
  ASSERT_TRUE(Print({[&] {
    if (!hAbortDlg) return false;
    bShown = true;
    EXPECT_FALSE(IsWindowEnabled(hFrameWnd));  // the abort dialog alone takes input
    EXPECT_TRUE(SavePicture(hAbortDlg, "score_print_abort.png"));
    PostMessage(hAbortDlg, WM_COMMAND, IDCANCEL, 0);
    return true;
  }}));
  EXPECT_TRUE(bShown);
  EXPECT_TRUE(bPrintAbort);
  EXPECT_FALSE(fs::exists(pdf_));  // AbortDoc removes the partial file
  EXPECT_TRUE(stServices.errors.empty());  // the user's own abort: no message
  EXPECT_EQ(hAbortDlg, 0);
  EXPECT_TRUE(IsWindowEnabled(hFrameWnd));
}

TEST_F(PrintJobTest, AGroupTallerThanThePageGivesItsMessageAndNoPage) {
  FreeSong();
  StartSmfTest();
  ASSERT_TRUE(ImportBytes(Minuet(true)));
  for (TRACK& t : stTracks) t.cClef = CLEF_PIANO;
  SelectOnly({0, 1, 2, 3});
  stPrintSettings.nNotePoints = 100;
  KeepPrintSettings();
  ASSERT_TRUE(Print());
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_PRINTFIT});
  EXPECT_FALSE(fs::exists(pdf_));
}

// Through the print service's queue (tools/dev test starts a private one whose queue copies each
// job into a file): skipped without one unless LINKORA_REQUIRE_CUPS is set.
TEST_F(PrintJobTest, TheScoreGoesToThePrintServicesQueue) {
  const char* lpQueue = std::getenv("LINKORA_CUPS_QUEUE");
  const char* lpOutput = std::getenv("LINKORA_CUPS_OUTPUT");
  if (!lpQueue || !lpOutput) {
    if (std::getenv("LINKORA_REQUIRE_CUPS")) FAIL() << "no private print service";
    GTEST_SKIP() << "no print service";
  }
  fs::remove(lpOutput);
  WriteProfileString("windows", "device", (std::string(lpQueue) + ",CUPS,CUPS:").c_str());
  BOOL bPrinted = FALSE;
  RunWith({Click(IDOK)}, [&] { bPrinted = PrintScore(); });  // no file to name
  EXPECT_TRUE(bPrinted);
  EXPECT_TRUE(stServices.errors.empty());
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (PageCount(lpOutput) < 3 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(Contents(lpOutput).substr(0, 4), "%PDF");
  EXPECT_EQ(PageCount(lpOutput), 3);
  const std::optional<std::string> text = TextOf(lpOutput);
  if (text) EXPECT_NE(text->find("Minuet in G"), std::string::npos);
}

TEST_F(PrintJobTest, NoPrinterGivesItsMessage) {
  WriteProfileString("windows", "device", nullptr);
  BOOL bPrinted = TRUE;
  RunWith({Click(IDOK)}, [&] { bPrinted = PrintScore(); });
  EXPECT_FALSE(bPrinted);
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_PRINTNOPRINTER});
}

// ---- The Print Notation dialog --------------------------------------------------------------

TEST_F(PrintJobTest, NoCopiesAreRefusedAndEscapeKeepsTheChangesWithoutPrinting) {
  BOOL bPrinted = FALSE;
  RunWith({Check([] {
             EXPECT_EQ(ItemText(IDC_SP_TITLE), "Minuet in G");
             EXPECT_EQ(SendDlgItemMessage(ActiveDialog(), IDC_SP_TRACKS, LB_GETSELCOUNT, 0, 0), 2);
             EXPECT_FALSE(IsWindowEnabled(GetDlgItem(ActiveDialog(), IDC_SP_FROM)));
           }),
           Picture("score_print_dialog.png"), SetText(IDC_SP_COPIES, "0"), Click(IDOK),
           Check([] {
             EXPECT_EQ(stServices.errors, std::vector<int>{IDS_PRINTRANGE});
             EXPECT_EQ(ItemText(IDC_SP_COPIES), "1");
           }),
           SetText(IDC_SP_TITLE, "Minuet in G major"), Press(VK_ESCAPE)},
          [&] { bPrinted = PrintScore(); });
  EXPECT_TRUE(bPrinted);  // nothing failed: nothing was printed
  TakePrintSettings();
  EXPECT_STREQ(stPrintSettings.szTitle, "Minuet in G major");
  EXPECT_EQ(+stPrintSettings.nCopies, 1);
  EXPECT_FALSE(fs::exists(pdf_));
}

}  // namespace
