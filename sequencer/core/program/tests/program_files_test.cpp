// Files named on the command line (command 710) are read by their extension; what is read joins
// the recent files of the File menu, whose items open them again.
#include "program_fixture.h"
#include "song.h"

#include "backup.h"

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace program_test;

// A format-0 file with one note.
const std::vector<unsigned char> kSmallMidiFile = {
    'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,                                    //
    'M', 'T', 'r', 'k', 0, 0, 0, 13, 0, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 64, 0, 0xFF, 0x2F, 0};

std::string WriteFile(const std::string& sName, const std::vector<unsigned char>& abBytes) {
  const std::string sPath = TestDir() + "/" + sName;
  std::ofstream(sPath, std::ios::binary).write(reinterpret_cast<const char*>(abBytes.data()),
                                                static_cast<std::streamsize>(abBytes.size()));
  return sPath;
}

std::string WriteJunk(const std::string& sName) {
  const std::string sText = "this is no file of any kind the sequencer reads";
  return WriteFile(sName, std::vector<unsigned char>(sText.begin(), sText.end()));
}

void ClearRecentFiles() { WritePrivateProfileString("Tivrel.FileList", nullptr, nullptr, "LINKORA.INI"); }

struct BYEXTENSION {
  const char* szFile;
  std::vector<std::string> asBoxes;  // what the reader that the extension chose says of the junk in it
};

const char* const kSongHeader = "File Header is Corrupt!";
const char* const kSongRead = "Problem Reading Sequence File!";
const char* const kQuickLoad = "Vinolia Quickload  File Read Error";
const char* const kMidiHeader = "Invalid MIDI File - Can't Find MIDIFile Header.";

class StartFileTest : public ::testing::TestWithParam<BYEXTENSION> {};

TEST_P(StartFileTest, IsReadByItsExtension) {
  const BYEXTENSION& c = GetParam();
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sPath = WriteJunk(c.szFile);
  std::vector<std::string> asBoxes;
  std::string sTitle;
  std::int16_t nFileType = -1;
  RunTivrel(sPath, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    asBoxes = AnswerBoxes(IDOK);
    sTitle = TextOf(hFrame);
    nFileType = Global<std::int16_t>("nFileType");
    CloseFrame(hFrame);
  });
  EXPECT_EQ(asBoxes, c.asBoxes);
  EXPECT_EQ(nFileType, 0) << "the song that was there stays, and so does its kind of file";
  EXPECT_EQ(sTitle, "Tivrel2 - Untitled");
  char szEntry[128] = "";
  EXPECT_EQ(GetPrivateProfileString("Tivrel.FileList", "File1", "", szEntry, sizeof szEntry, "LINKORA.INI"), 0)
      << "a file that could not be read is no recent file";
}

INSTANTIATE_TEST_SUITE_P(
    Extensions, StartFileTest,
    ::testing::Values(BYEXTENSION{"junk.TVQ", {kSongHeader, kSongRead}},
                      BYEXTENSION{"junk.tvq", {kSongHeader, kSongRead}},
                      BYEXTENSION{"junk.SNG", {kQuickLoad}},
                      // Only the two spellings count: this one is taken for a MIDI file.
                      BYEXTENSION{"junk.Tvq", {kMidiHeader}},
                      BYEXTENSION{"junk.mid", {kMidiHeader}},
                      // The extension is the name's last: ".tvq" before it says nothing.
                      BYEXTENSION{"junk.tvq.mid", {kMidiHeader}}),
    [](const auto& info) {
      std::string sName = info.param.szFile;
      std::replace(sName.begin(), sName.end(), '.', '_');
      return sName;
    });

// A file of a newer version is refused, and the box says no more than that.
TEST(StartFileTest, ANewerSongFileIsRefusedWithoutAHopeOfReadingIt) {
  UseNoPortDriver();
  const std::string sText = "TivrelSong\x04";
  const std::string sPath = WriteFile("newer.tvq", std::vector<unsigned char>(sText.begin(), sText.end()));
  std::vector<std::string> asBoxes;
  RunTivrel(sPath, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    asBoxes = AnswerBoxes(IDOK);
    CloseFrame(hFrame);
  });
  EXPECT_EQ(asBoxes, (std::vector<std::string>{"File Version is newer than this version is designed to read.", kSongRead}));
}

// A file that cannot be read leaves the song that was loaded as it was: its events, its file,
// its title.
TEST(StartFileTest, AFileThatCannotBeReadKeepsTheLoadedSong) {
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sGood = WriteFile("good.mid", kSmallMidiFile);
  const std::string sJunk = WriteJunk("junk.tvq");
  std::vector<std::string> asBoxes;
  std::string sTitle;
  std::int16_t nFileType = -1;
  LONG lEvents = -1;
  RunTivrel(sGood, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - good.mid"; }));
    std::strcpy(Global<char[121]>("szOpenPath"), sJunk.c_str());
    PostMessage(hFrame, WM_COMMAND, 710, 0);
    asBoxes = AnswerBoxes(IDOK);
    sTitle = TextOf(hFrame);
    nFileType = Global<std::int16_t>("nFileType");
    lEvents = Global<SONGBLOCK>("stSong").stTracks[0].lEvents;
    CloseFrame(hFrame);
  });
  EXPECT_EQ(asBoxes, (std::vector<std::string>{kSongHeader, kSongRead}));
  EXPECT_EQ(sTitle, "Tivrel - good.mid");
  EXPECT_EQ(nFileType, 1);
  EXPECT_EQ(lEvents, 2);
}

TEST(StartFileTest, AFileThatIsNotThereIsNamedInABoxWithoutCaption) {
  UseNoPortDriver();
  const std::string sPath = TestDir() + "/nowhere.mid";
  std::filesystem::remove(sPath);
  std::string sBox, sCaption;
  RunTivrel(sPath, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    WaitFor([] { return NewestBox() != 0; });
    sCaption = TextOf(NewestBox());
    sBox = AnswerBox(IDOK);
    CloseFrame(hFrame);
  });
  EXPECT_EQ(sBox, "Can't Open '" + sPath + "'!");
  EXPECT_EQ(sCaption, "");
}

// "tivrel song.mid" from the song's directory: the song and the recent list know the whole path.
TEST(StartFileTest, ANameRelativeToTheCurrentDirectoryIsMadeWhole) {
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sDir = TestDir();
  WriteFile("here.mid", kSmallMidiFile);
  const std::filesystem::path stWasIn = std::filesystem::current_path();
  std::filesystem::current_path(sDir);
  std::string sTitle, sSongDir, sEntry;
  RunTivrel("here.mid", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    WaitFor([&] { return TextOf(hFrame) == "Tivrel - here.mid"; });
    sTitle = TextOf(hFrame);
    sSongDir = Global<char[256]>("szSongDir");
    sEntry = MenuText(hFrame, 700);
    CloseFrame(hFrame);
  });
  std::filesystem::current_path(stWasIn);
  EXPECT_EQ(sTitle, "Tivrel - here.mid");
  EXPECT_EQ(sSongDir, sDir);
  EXPECT_EQ(sEntry, "&1 " + sDir + "\\here.mid");
}

TEST(RecentFilesTest, OpenedFilesJoinTheMenuAndItsItemsOpenThemAgain) {
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sFirst = WriteFile("first.mid", kSmallMidiFile);
  const std::string sSecond = WriteFile("second.mid", kSmallMidiFile);
  const std::string sDir = TestDir();
  RunTivrel(sFirst, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    EXPECT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - first.mid"; })) << TextOf(hFrame);
    EXPECT_EQ(MenuText(hFrame, 700), "&1 " + sDir + "\\first.mid");

    std::strcpy(Global<char[256]>("szOpenPath"), sSecond.c_str());
    PostMessage(hFrame, WM_COMMAND, 710, 0);
    EXPECT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - second.mid"; })) << TextOf(hFrame);
    EXPECT_EQ(MenuText(hFrame, 700), "&1 " + sDir + "\\second.mid");
    EXPECT_EQ(MenuText(hFrame, 701), "&2 " + sDir + "\\first.mid");

    PostMessage(hFrame, WM_COMMAND, 701, 0);
    EXPECT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - first.mid"; })) << TextOf(hFrame);
    EXPECT_EQ(Global<BOOL16>("bSongChanged"), 0);
    EXPECT_EQ(MenuText(hFrame, 700), "&1 " + sDir + "\\second.mid") << "a recent file opened keeps its place";
    EXPECT_EQ(Global<std::int16_t>("nFileType"), 1);
    CloseFrame(hFrame);
  });
}

// A changed song is offered for saving before a recent file replaces it.
TEST(RecentFilesTest, AChangedSongIsOfferedForSavingFirst) {
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sFile = WriteFile("third.mid", kSmallMidiFile);
  WritePrivateProfileString("Tivrel.FileList", "File1", sFile.c_str(), "LINKORA.INI");
  std::string sQuestion, sTitle;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    Global<BOOL16>("bSongChanged") = 1;
    PostMessage(hFrame, WM_COMMAND, 700, 0);
    sQuestion = AnswerBox(IDNO);
    WaitFor([&] { return TextOf(hFrame) == "Tivrel - third.mid"; });
    sTitle = TextOf(hFrame);
    CloseFrame(hFrame);
  });
  EXPECT_EQ(sQuestion, "Sequence has changed ...\nSave it?");
  EXPECT_EQ(sTitle, "Tivrel - third.mid");
}

}  // namespace

namespace {

// Host directories are often longer than the 79 characters the dialog once kept: the song's
// directory reaches the dialog whole.
TEST(OpenDialogTest, TheDialogStartsInTheSongsDirectoryHoweverLong) {
  UseNoPortDriver();
  const std::string sLongDir = TestDir() + "/" + std::string(120, 'd');
  std::filesystem::create_directories(sLongDir);
  std::string sStartDir;
  std::string sCaption;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    std::strcpy(Global<char[256]>("szSongDir"), sLongDir.c_str());
    PostMessage(hFrame, WM_COMMAND, 101, 0);
    WaitFor([] { return FindWindow(nullptr, "Open Song") != 0; });
    sStartDir = Global<char[256]>("szFileDir");
    sCaption = CancelDialog("Open Song");
    CloseFrame(hFrame);
  });
  EXPECT_EQ(sCaption, "Open Song");
  EXPECT_EQ(sStartDir, sLongDir);
}

}  // namespace

namespace {

// A song saved under a name becomes that file; a song read from a MIDI file is saved as a song
// file of its own, never over the MIDI file.
TEST(SaveSongTest, SavingNamesTheSongAndNeverWritesOverAnImportedFile) {
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sDir = TestDir();
  const std::string sMidi = WriteFile("keep.mid", kSmallMidiFile);
  const std::string sSaved = sDir + "/saved.tvq";
  std::filesystem::remove(sSaved);
  std::string sTitle;
  BOOL16 bChanged = 1;
  RunTivrel(sMidi, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - keep.mid"; }));
    Global<BOOL16>("bSongChanged") = 1;
    PostMessage(hFrame, WM_COMMAND, 102, 0);
    EXPECT_TRUE(ChooseInDialog("Save Song", "saved.tvq"));  // in the song's directory
    WaitFor([&] { return TextOf(hFrame) == "Tivrel - saved.tvq"; });
    sTitle = TextOf(hFrame);
    bChanged = Global<BOOL16>("bSongChanged");
    EXPECT_EQ(MenuText(hFrame, 700), "&1 " + sDir + "\\saved.tvq");
    CloseFrame(hFrame);
  });
  EXPECT_EQ(sTitle, "Tivrel - saved.tvq");
  EXPECT_EQ(bChanged, 0);
  std::ifstream stSaved(sSaved, std::ios::binary);
  std::string sMagic(10, '\0');
  stSaved.read(sMagic.data(), 10);
  EXPECT_EQ(sMagic, "TivrelSong");
  EXPECT_EQ(std::filesystem::file_size(sMidi), kSmallMidiFile.size()) << "the MIDI file is untouched";
}

// Saving a song read from a MIDI file proposes a song file of the same name: accepting the
// proposal must not put the song over the MIDI file.
TEST(SaveSongTest, ASongFromAMidiFileIsProposedAsASongFileOfItsName) {
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sMidi = WriteFile("proposal.mid", kSmallMidiFile);
  std::string sProposed;
  RunTivrel(sMidi, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - proposal.mid"; }));
    PostMessage(hFrame, WM_COMMAND, 103, 0);
    HWND hDialog = 0;
    ASSERT_TRUE(WaitFor([&] { return (hDialog = FindWindow(nullptr, "Save Song")) != 0; }));
    char szName[96] = "";
    GetDlgItemText(hDialog, 801, szName, sizeof szName);
    sProposed = szName;
    PostMessage(hDialog, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hDialog); }));
    CloseFrame(hFrame);
  });
  EXPECT_EQ(sProposed, "proposal.tvq");
}

// A song saved with its comments and "Show Comments on Sequence Load" shows them when opened.
TEST(SaveSongTest, ASongThatAsksForItsCommentsShowsThemWhenOpened) {
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sMidi = WriteFile("commented.mid", kSmallMidiFile);
  std::filesystem::remove(TestDir() + "/commented.tvq");
  std::string sShown;
  RunTivrel(sMidi, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    ASSERT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - commented.mid"; }));
    PostMessage(hFrame, WM_COMMAND, 361, 0);
    HWND hComments = 0;
    ASSERT_TRUE(WaitFor([&] { return (hComments = FindWindow(nullptr, "Comments")) != 0; }));
    SetDlgItemText(hComments, 100, "Count in twice.");
    CheckDlgButton(hComments, 103, 1);
    PostMessage(hComments, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hComments); }));
    PostMessage(hFrame, WM_COMMAND, 103, 0);
    EXPECT_TRUE(ChooseInDialog("Save Song", "commented.tvq"));
    ASSERT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - commented.tvq"; }));
    PostMessage(hFrame, WM_COMMAND, 700, 0);  // the song again, from the recent files
    ASSERT_TRUE(WaitFor([&] { return (hComments = FindWindow(nullptr, "Comments")) != 0; }));
    char szText[64] = "";
    GetDlgItemText(hComments, 100, szText, sizeof szText);
    sShown = szText;
    PostMessage(hComments, WM_COMMAND, IDCANCEL, 0);
    ASSERT_TRUE(WaitFor([&] { return !IsWindow(hComments); }));
    CloseFrame(hFrame);
  });
  EXPECT_EQ(sShown, "Count in twice.");
}

}  // namespace

namespace {

// An import that does not replace the song (here the merge, cancelled in its track chooser)
// leaves the song its name, its directory and its kind of file.
TEST(ImportTest, AnImportThatKeepsTheSongKeepsItsFile) {
  UseNoPortDriver();
  WriteFile("merge.mid", kSmallMidiFile);
  std::vector<std::string> asBoxes;
  std::string sTitle, sName;
  std::int16_t nType = -1;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    std::strcpy(Global<char[80]>("szSongName"), "mine.tvq");
    std::strcpy(Global<char[256]>("szSongDir"), TestDir().c_str());
    SetWindowText(hFrame, "Tivrel - mine.tvq");
    PostMessage(hFrame, WM_COMMAND, 107, 0);
    EXPECT_TRUE(ChooseInDialog("Import a MIDI File", "merge.mid"));
    asBoxes.push_back(AnswerBox(IDNO));
    asBoxes.push_back(CancelDialog("Select First Destination Track"));
    sTitle = TextOf(hFrame);
    sName = Global<char[80]>("szSongName");
    nType = Global<std::int16_t>("nFileType");
    CloseFrame(hFrame);
  });
  EXPECT_EQ(asBoxes, (std::vector<std::string>{"Replace Current Song with MIDI File?", "Select First Destination Track"}));
  EXPECT_EQ(sTitle, "Tivrel - mine.tvq");
  EXPECT_EQ(sName, "mine.tvq");
  EXPECT_EQ(nType, 0);
}

}  // namespace

namespace {

// Host paths are often longer than the 120 characters the start file and the recent files once
// kept: a file named on the command line, one on the recent list and one chosen in the dialog
// are opened by their whole paths, which the list keeps whole.
TEST(RecentFilesTest, LongHostPathsAreKeptWhole) {
  UseNoPortDriver();
  ClearRecentFiles();
  const std::string sDir = TestDir() + "/" + std::string(130, 'p');
  std::filesystem::create_directories(sDir);
  for (const char* szName : {"start.mid", "recent.mid", "chosen.mid"})
    std::filesystem::copy_file(WriteFile(szName, kSmallMidiFile), sDir + "/" + szName,
                               std::filesystem::copy_options::overwrite_existing);
  std::vector<std::string> asBoxes;
  RunTivrel(sDir + "/start.mid", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    // The title the open leaves, or the boxes that came instead.
    const auto Opened = [&](const std::string& sTitle) {
      WaitFor([&] { return TextOf(hFrame) == sTitle || NewestBox() != 0; });
      if (TextOf(hFrame) == sTitle) return true;
      for (const std::string& sBox : AnswerBoxes(IDOK, 1)) asBoxes.push_back(sBox);
      return false;
    };
    EXPECT_TRUE(Opened("Tivrel - start.mid"));
    EXPECT_EQ(std::string(Global<char[256]>("szSongDir")), sDir);
    EXPECT_EQ(MenuText(hFrame, 700), "&1 " + sDir + "\\start.mid");

    WritePrivateProfileString("Tivrel.FileList", "File2", (sDir + "\\recent.mid").c_str(), "LINKORA.INI");
    PostMessage(hFrame, WM_COMMAND, 701, 0);
    EXPECT_TRUE(Opened("Tivrel - recent.mid"));

    PostMessage(hFrame, WM_COMMAND, 107, 0);
    EXPECT_TRUE(ChooseInDialog("Import a MIDI File", "chosen.mid"));  // in the song's directory
    EXPECT_EQ(AnswerBox(IDYES), "Replace Current Song with MIDI File?");
    EXPECT_TRUE(Opened("Tivrel - chosen.mid"));
    EXPECT_EQ(MenuText(hFrame, 700), "&1 " + sDir + "\\chosen.mid");
    CloseFrame(hFrame);
  });
  EXPECT_EQ(asBoxes, std::vector<std::string>{});
}

// A path longer than any the program holds is not cut into the name of another file: the box
// names it whole.
TEST(StartFileTest, APathTooLongToHoldIsNamedWholeInTheBox) {
  UseNoPortDriver();
  const std::string sPath = TestDir() + "/" + std::string(200, 'q') + "/" + std::string(100, 'r') + ".mid";
  std::string sBox;
  RunTivrel(sPath, [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    sBox = AnswerBox(IDOK);
    CloseFrame(hFrame);
  });
  EXPECT_EQ(sBox, "Can't Open '" + sPath + "'!");
}

}  // namespace

namespace {

// The first bytes of a file, "" when it is missing or empty.
std::string FileStart(const std::string& sPath, std::size_t nBytes) {
  std::ifstream stFile(sPath, std::ios::binary);
  std::string sStart(nBytes, '\0');
  stFile.read(sStart.data(), static_cast<std::streamsize>(nBytes));
  sStart.resize(static_cast<std::size_t>(stFile.gcount()));
  return sStart;
}

// The interval stored by the backup dialog is read at start; each of its minutes is one tick of
// the frame's backup timer. A changed song goes into this copy's backup file once the interval
// has passed and the song is stopped; an unchanged one is not written, and the backup is no save.
TEST(AutoBackupTest, AChangedSongIsWrittenIntoTheBackupFileOnceAnIntervalHasPassed) {
  UseNoPortDriver();
  WritePrivateProfileString("Backup", "Tivrel", "2", "LINKORA.INI");
  std::string sBackup;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    EXPECT_EQ(Global<std::int16_t>("nBackupMinutes"), 2);
    sBackup = Global<char[256]>("szBackupFile");
    ASSERT_FALSE(sBackup.empty());
    const auto Minutes = [&](int n) {
      for (int i = 0; i < n; ++i) SendMessage(hFrame, WM_TIMER, IDT_AUTOBACKUP, 0);
    };
    Minutes(2);
    EXPECT_EQ(FileStart(sBackup, 10), "") << "an unchanged song";
    Global<BOOL16>("bSongChanged") = 1;
    Global<BOOL16>("bPlaying") = 1;
    Minutes(2);
    EXPECT_EQ(FileStart(sBackup, 10), "") << "while the song plays";
    Global<BOOL16>("bPlaying") = 0;
    Minutes(1);
    EXPECT_EQ(FileStart(sBackup, 10), "TivrelSong") << "once stopped";
    EXPECT_EQ(Global<BOOL16>("bSongChanged"), 1);
    EXPECT_EQ(TextOf(hFrame), "Tivrel2 - Untitled");
    Global<BOOL16>("bSongChanged") = 0;
    CloseFrame(hFrame);
  });
  EXPECT_FALSE(std::filesystem::exists(sBackup)) << "the backup file goes with the program";
  WritePrivateProfileString("Backup", nullptr, nullptr, "LINKORA.INI");
}

}  // namespace
