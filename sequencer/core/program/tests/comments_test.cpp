// The comments dialog: the stored text, import from a text file and export to one.
#include "options_fixture.h"

#include "tivrel_ids.h"

#include <win16/kernel.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using namespace options_test;

constexpr int IDC_TEXT = 100, IDC_SHOWONLOAD = 103, IDC_CLEAR = 113, IDC_EXPORT = 872;

std::string StoredComment() {
  // The marker tells a song without a comment block from one whose block holds an empty text.
  if (!stSongHdr.hComments) return "<none>";
  const char* lpText = static_cast<const char*>(GlobalLock(stSongHdr.hComments));
  // The length comes from the header, not from a terminating NUL, so a wrong wCommentLen shows up
  // in the comparison.
  std::string sText(lpText, stSongHdr.wCommentLen);
  GlobalUnlock(stSongHdr.hComments);
  return sText;
}

std::string TestFile(const char* szName, const std::string& sBytes) {
  const std::filesystem::path stPath = std::filesystem::temp_directory_path() / szName;
  // The stream is a temporary: it is flushed and closed at the end of this statement, before the
  // path is handed out. Binary mode keeps the line ends as given.
  std::ofstream(stPath, std::ios::binary) << sBytes;
  return stPath.string();
}

std::string ReadAll(const std::string& sPath) {
  std::ifstream stFile(sPath, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(stFile), {});
}

// Imports the file (opened with the mode) into the open dialog's edit.
Step Import(const std::string& sPath, int nMode = OF_READ) {
  return Do([sPath, nMode] {
    const HFILE hFile = _lopen(sPath.c_str(), nMode);
    // A failed assertion leaves only this action; Do still reports the step as done, so the script
    // goes on to close the dialog.
    ASSERT_NE(hFile, HFILE_ERROR);
    // The test opens and closes the handle itself, which lets it pass one that cannot be read.
    ImportCommentText(Dialog(), hFile);
    _lclose(hFile);
  });
}

class CommentsTest : public OptionsTest {
 protected:
  // The song name is reset too, because the export test changes it and the proposed file name
  // depends on it.
  void TearDown() override {
    if (stSongHdr.hComments) GlobalFree(stSongHdr.hComments);
    stSongHdr.hComments = 0;
    stSongHdr.wCommentLen = 0;
    szSongName[0] = '\0';
    OptionsTest::TearDown();
  }
};

TEST_F(CommentsTest, OkStoresTheWholeTextAndTwiceChangesNothing) {
  bSongChanged = 0;
  EXPECT_EQ(RunDialog("CommentDial", COMMENTDLGPROC,
                      {Do([] { SendDlgItemMessage(Dialog(), IDC_TEXT, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("Take 3\r\nkeep!")); }),
                       Do([] { CheckDlgButton(Dialog(), IDC_SHOWONLOAD, 1); }), Press(IDOK)}),
            1);
  EXPECT_EQ(StoredComment(), "Take 3\r\nkeep!");
  EXPECT_EQ(stSongHdr.bShowComments, 1);
  EXPECT_EQ(bSongChanged, 1);
  bSongChanged = 0;
  std::string sShown;
  EXPECT_EQ(RunDialog("CommentDial", COMMENTDLGPROC, {Do([&] { sShown = Text(Dialog(), IDC_TEXT); }), Press(IDOK)}), 1);
  EXPECT_EQ(sShown, "Take 3\r\nkeep!");
  EXPECT_EQ(StoredComment(), "Take 3\r\nkeep!");
  // OK on an unchanged text still returns 1 but must not mark the song as changed.
  EXPECT_EQ(bSongChanged, 0);
  // Clear empties the edit; only OK empties the song's comment.
  EXPECT_EQ(RunDialog("CommentDial", COMMENTDLGPROC, {Press(IDC_CLEAR), Press(IDCANCEL)}), 0);
  EXPECT_EQ(StoredComment(), "Take 3\r\nkeep!");
  EXPECT_EQ(RunDialog("CommentDial", COMMENTDLGPROC, {Press(IDC_CLEAR), Press(IDOK)}), 1);
  EXPECT_EQ(StoredComment(), "");
  EXPECT_EQ(bSongChanged, 1);
}

TEST_F(CommentsTest, ImportAsksAboutALongFileAndTakesItsStart) {
  const std::string sLong = TestFile("tivrel_long.txt", std::string(40000, 'a'));
  struct CASE {
    BOOL bYes;
    std::size_t nLength;
  };
  // With Yes the edit ends up with 32565 characters of the 40000 in the file; with No it keeps the
  // two characters of "as".
  for (const CASE& c : {CASE{TRUE, 32565}, CASE{FALSE, 2}}) {
    // Clears the calls noted in the previous case, and comes before the answer is set so that it
    // cannot undo it.
    stServices.Reset();
    stServices.bQuestionAnswer = c.bYes;
    std::string sText;
    RunDialog("CommentDial", COMMENTDLGPROC,
              {Do([] { SetDlgItemText(Dialog(), IDC_TEXT, "as"); }), Import(sLong),
               Do([&] { sText = Text(Dialog(), IDC_TEXT); }), Press(IDCANCEL)});
    EXPECT_EQ(stServices.calls, std::vector<std::string>{"QuestionBox " + std::to_string(IDS_COMMENTTOOLONG)});
    EXPECT_EQ(sText.size(), c.nLength) << c.bYes;
  }
  std::filesystem::remove(sLong);
}

// The bare line feed after "one" becomes CR LF, while the pair after "two" is not doubled. The
// empty file leaves the text alone without an error; the handle opened for writing only leaves it
// alone and reports exactly one.
TEST_F(CommentsTest, ImportTakesLinesAndKeepsTheTextOnAnEmptyOrUnreadableFile) {
  const std::string sLines = TestFile("tivrel_lines.txt", "one\ntwo\r\nthree");
  const std::string sEmpty = TestFile("tivrel_empty.txt", "");
  std::vector<std::string> asSeen;
  // One step used three times: its copies all append to the same vector, giving one entry after
  // each import.
  const auto see = Do([&] { asSeen.push_back(Text(Dialog(), IDC_TEXT)); });
  EXPECT_EQ(RunDialog("CommentDial", COMMENTDLGPROC,
                      {Import(sLines), see, Import(sEmpty), see, Import(sLines, OF_WRITE), see, Press(IDOK)}),
            1);
  EXPECT_EQ(asSeen, (std::vector<std::string>{"one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree", "one\r\ntwo\r\nthree"}));
  // A file that cannot be read is a reading problem, not a writing one.
  EXPECT_EQ(stServices.errors, std::vector<int>{1109});
  EXPECT_EQ(bSongChanged, 1);
  std::filesystem::remove(sLines);
  std::filesystem::remove(sEmpty);
}

TEST_F(CommentsTest, ExportProposesTheSongsNameWithTxtAndWritesTheText) {
  struct CASE {
    const char* szSong;
    const char* szProposed;
  };
  // A song without a name proposes the bare extension; otherwise .TXT replaces the song's own
  // extension.
  for (const CASE& c : {CASE{"", ".TXT"}, CASE{"SONG.TVQ", "SONG.TXT"}}) {
    std::snprintf(szSongName, FILENAME_SIZE, "%s", c.szSong);
    std::string sProposed;
    RunDialog("CommentDial", COMMENTDLGPROC,
              {Press(IDC_EXPORT),
               [&] {
                 const HWND hSave = DialogNamed("Save Comment Text");
                 if (!hSave) return false;
                 sProposed = Text(hSave, 801);
                 PostMessage(hSave, WM_COMMAND, IDCANCEL, 0);
                 return true;
               },
               Press(IDCANCEL)});
    EXPECT_EQ(sProposed, c.szProposed);
  }
  const std::string sOut = (std::filesystem::temp_directory_path() / "tivrel_export.txt").string();
  // Removes what an earlier run may have left, so that the text read back must come from this
  // export.
  std::filesystem::remove(sOut);
  // The comments dialog is never closed with OK, so the exported text comes from the edit and not
  // from the song. The step before the last waits until the save dialog is gone; only then is
  // Cancel pressed and the file read.
  RunDialog("CommentDial", COMMENTDLGPROC,
            {Type(IDC_TEXT, "line 1\r\nline 2"), Press(IDC_EXPORT),
             [&] {
               const HWND hSave = DialogNamed("Save Comment Text");
               if (!hSave) return false;
               SetDlgItemText(hSave, 801, sOut.c_str());
               PostMessage(hSave, WM_COMMAND, IDOK, 0);
               return true;
             },
             [&] { return !DialogNamed("Save Comment Text"); }, Press(IDCANCEL)});
  EXPECT_EQ(ReadAll(sOut), "line 1\r\nline 2");
  EXPECT_TRUE(stServices.errors.empty());
  std::filesystem::remove(sOut);
}

}  // namespace
