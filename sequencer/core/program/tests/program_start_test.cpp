// The program's life: start without an interface, the frame and its tool bar, a clean exit, the
// questions of an exit with unsaved changes, and a start whose second connection is refused.
#include "program_fixture.h"

#include <win16/menu.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

using namespace program_test;

TEST(ProgramStartTest, StartsWithoutAnInterfaceShowsTheFrameAndQuitsWithoutAQuestion) {
  UseNoPortDriver();
  std::string sManagerBox, sTitle;
  bool bToolBar = false, bClient = false, bQuestion = false;
  const int nExit = RunTivrel("", [&] {
    WaitFor([&] { return NewestBox() != 0 || FindWindow("TivrelWClass", nullptr); });
    sManagerBox = AnswerBox(IDOK);
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    sTitle = TextOf(hFrame);
    bToolBar = Global<HWND>("hToolBar") && GetParent(Global<HWND>("hToolBar")) == hFrame;
    bClient = Global<HWND>("hMDIClient") && GetParent(Global<HWND>("hMDIClient")) == hFrame;
    PostMessage(hFrame, WM_CLOSE, 0, 0);
    WaitFor([&] { return !IsWindow(hFrame) || NewestBox() != 0; });
    bQuestion = NewestBox() != 0;
  });
  EXPECT_EQ(sManagerBox, NO_INTERFACE_TEXT);
  EXPECT_EQ(sTitle, "Tivrel2 - Untitled");
  EXPECT_TRUE(bToolBar);
  EXPECT_TRUE(bClient);
  EXPECT_FALSE(bQuestion);
  EXPECT_EQ(nExit, 0);
}

// With every slot of the manager but one taken, the second connection fails: the program says
// so, closes the first and ends.
TEST(ProgramStartTest, ARefusedSecondConnectionClosesTheFirst) {
  UseTestPortDriver();
  constexpr int OTHER_CONNECTIONS = 15;
  static WORD awRings[OTHER_CONNECTIONS][2][(64 + RING_SLACK) / 2 + 1];
  std::vector<INT16> anOthers;
  std::vector<std::string> asBoxes;
  LONG lOpenAfter = -1;
  platform::StartTask([&] {
    for (auto& aRing : awRings) {
      for (auto& awRing : aRing) reinterpret_cast<MIDIRING*>(awRing)->wSize = 64;
      anOthers.push_back(OPENMIDI(1, 0, OM_IMMEDIATE, reinterpret_cast<MIDIRING*>(aRing[0]),
                                  reinterpret_cast<MIDIRING*>(aRing[1])));
    }
    EXPECT_GE(WinExec("TIVREL.EXE", SW_SHOWNORMAL), 32u);
    asBoxes = AnswerBoxes(IDOK);
    WaitFor([] { return GetModuleHandle("TIVREL") == 0; });
    lOpenAfter = INFOMIDI(II_OPENAPPS);
    for (INT16 nId : anOthers) CLOSEMIDI(nId);
    return 0;
  });
  platform::WaitForSessionEnd();
  EXPECT_EQ(std::count_if(anOthers.begin(), anOthers.end(), [](INT16 n) { return n >= 32; }), OTHER_CONNECTIONS);
  // The manager says it has no room, then the program that it cannot go on.
  EXPECT_EQ(asBoxes, (std::vector<std::string>{"No more applications can be run.", "Couldn't Open the Linkora"}));
  EXPECT_EQ(lOpenAfter, OTHER_CONNECTIONS);
}

// What the exit asks of a changed song, and what each answer leads to.
struct EXITCASE {
  const char* szName;
  std::vector<int> anAnswers;  // the buttons pressed, one box after another; IDCANCEL in the save dialog
  std::vector<std::string> asTexts;  // the boxes' texts, or the dialog's caption
  bool bSongNamed;  // the song has a file name the save can write
  bool bEnds;
};

class ExitQuestionTest : public ::testing::TestWithParam<EXITCASE> {};

TEST_P(ExitQuestionTest, AsksAndEndsOnlyAsTheAnswersAllow) {
  const EXITCASE& c = GetParam();
  UseNoPortDriver();
  const std::string sDir = TestDir();
  const std::string sSong = sDir + "/exit.tvq";
  std::filesystem::remove(sSong);
  std::vector<std::string> asSeen;
  bool bStillOpen = false;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    Global<BOOL16>("bSongChanged") = 1;
    if (c.bSongNamed) {
      std::strcpy(Global<char[80]>("szSongName"), "exit.tvq");
      std::strcpy(Global<char[256]>("szSongDir"), sDir.c_str());
    }
    PostMessage(hFrame, WM_CLOSE, 0, 0);
    for (int nButton : c.anAnswers) asSeen.push_back(nButton == IDCANCEL ? CancelDialog("Save Song") : AnswerBox(nButton));
    WaitFor([&] { return !IsWindow(hFrame) || NewestBox() != 0; }, c.bEnds ? 30 : 1);
    bStillOpen = IsWindow(hFrame) && !NewestBox();
    if (bStillOpen) {
      Global<BOOL16>("bSongChanged") = 0;
      CloseFrame(hFrame);
    }
  });
  EXPECT_EQ(asSeen, c.asTexts);
  EXPECT_EQ(bStillOpen, !c.bEnds);
  EXPECT_EQ(std::filesystem::exists(sSong), c.bSongNamed && c.anAnswers.front() == IDYES);
}

const char* const kSave = "Sequence has changed ...\nSave it?";
const char* const kSure = "Sure you want to Exit ?";

INSTANTIATE_TEST_SUITE_P(
    Answers, ExitQuestionTest,
    ::testing::Values(EXITCASE{"YesSavesAndEnds", {IDYES}, {kSave}, true, true},
                      EXITCASE{"YesWithoutANameRunsSaveAsAndCancelKeepsTheProgram", {IDYES, IDCANCEL}, {kSave, "Save Song"}, false, false},
                      EXITCASE{"NoThenNoStays", {IDNO, IDNO}, {kSave, kSure}, false, false},
                      EXITCASE{"NoThenYesEnds", {IDNO, IDYES}, {kSave, kSure}, false, true}),
    [](const auto& info) { return std::string(info.param.szName); });

}  // namespace
