// Each option, comment and bookmark dialog as the user sees it: saved as a PNG, and the same
// pixels on a real X server (a private Xvfb) as on the headless display.
#include "options_fixture.h"

#include "user/screen.h"
#include "differing_pixels.h"
#include "xvfb_display.h"

#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace {

using namespace options_test;
using platform::display::Image;
using platform::display::testing::ShowOnXvfb;

struct SHOWN {
  LPCSTR szTemplate;
  DLGPROC lpfnProc;
  const char* szPicture;
  int nClose;
};
const SHOWN kDialogs[] = {
    {"INPUTDIAL", INPUTPROC, "record_input", IDCANCEL},   {"CONTROLDIAL", CONTROLPROC, "transport", IDCANCEL},
    {"METRODIAL", METROPROC, "metronome", IDCANCEL},      {"GotoTimeDial", GOTOTIMEPROC, "goto_time", IDCANCEL},
    {"GotoPosDial", GOTOTICKPROC, "goto_position", IDCANCEL}, {"CommentDial", COMMENTDLGPROC, "comments", IDCANCEL},
    {"BookmarkDial", BOOKMARKDLGPROC, "bookmarks", IDOK}, {"BookmarkEdit", BOOKMARKEDITPROC, "bookmark_edit", IDCANCEL},
};

// The test frame, the manager and the tool bar for one run of the dialogs.
class DialogEnvironment : public OptionsTest {
 public:
  void TestBody() override {}
  void Open() { SetUp(); }
  void Close() { TearDown(); }
};

// A dialog is painted when two looks a moment apart see the same.
Step WaitForPaint(std::optional<Image>& stShown) {
  return [&stShown] {
    std::optional<Image> stNow = platform::user::ShownPixels(Dialog());
    const bool bSettled = stNow && stShown && *stNow == *stShown;
    stShown = std::move(stNow);
    return bSettled;
  };
}

// Two bookmarks and a comment for the dialogs to show; FreeSong takes them away.
void FillSong() {
  const BOOKMARK aMarks[2] = {{"Intro", 0}, {"Chorus", 16 * 1920 + 480}};
  stSongHdr.hBookmarks = GlobalAlloc(GMEM_MOVEABLE, sizeof aMarks);
  std::memcpy(GlobalLock(stSongHdr.hBookmarks), aMarks, sizeof aMarks);
  GlobalUnlock(stSongHdr.hBookmarks);
  stSongHdr.wBookmarks = 2;
  const char szComment[] = "Recorded in one take.\r\nBass overdub from bar 17.";
  stSongHdr.hComments = GlobalAlloc(GMEM_MOVEABLE, sizeof szComment);
  std::memcpy(GlobalLock(stSongHdr.hComments), szComment, sizeof szComment);
  GlobalUnlock(stSongHdr.hComments);
  stSongHdr.wCommentLen = sizeof szComment - 1;
  stBookmarkEdit = aMarks[1];
}

// Every dialog shown with a song of some content; their pictures by name.
std::map<std::string, Image> ShowDialogs(const std::string& sSuffix) {
  std::map<std::string, Image> aShown;
  DialogEnvironment stEnvironment;
  stEnvironment.Open();
  SETFLAGSMIDI(II_FRAMERATE, 30);
  FillSong();
  for (const SHOWN& d : kDialogs) {
    std::optional<Image> stShown;
    RunDialog(d.szTemplate, d.lpfnProc,
              {WaitForPaint(stShown), WaitForPaint(stShown), Do([&] {
                 EXPECT_TRUE(SavePicture(Dialog(), std::string(d.szPicture) + sSuffix + ".png")) << d.szPicture;
               }),
               Press(d.nClose)});
    if (stShown) aShown[d.szPicture] = *stShown;
  }
  stEnvironment.Close();
  return aShown;
}

TEST(OptionsPictureTest, EachDialogIsSavedAsAPicture) {
  const std::map<std::string, Image> aShown = ShowDialogs("");
  EXPECT_EQ(aShown.size(), std::size(kDialogs));
  for (const auto& [sName, stImage] : aShown) {
    EXPECT_GT(stImage.width, 100) << sName;
    EXPECT_GT(stImage.height, 50) << sName;
  }
}

TEST(OptionsPictureTest, AnXServerShowsTheSamePixels) {
  LK_NEED_XVFB();
  const std::map<std::string, Image> aHeadless = ShowDialogs("_headless");
  std::map<std::string, Image> aX11;
  ASSERT_TRUE(ShowOnXvfb([&] { aX11 = ShowDialogs("_x11"); })) << "Xvfb would not start";
  ASSERT_EQ(aX11.size(), aHeadless.size());
  for (const auto& [sName, stHeadless] : aHeadless) {
    const Image& stX11 = aX11.at(sName);
    ASSERT_EQ(stX11.width, stHeadless.width) << sName;
    ASSERT_EQ(stX11.height, stHeadless.height) << sName;
    EXPECT_EQ(platform::display::testing::DifferingPixels(stX11, stHeadless), 0) << sName;
  }
}

}  // namespace
