// The MCI's commands and errors without a JACK server: every command gets MCI's own error,
// which has its text, and file names are confined to the song's directory. The JACK server's
// name is pointed at one that does not exist, so a file that passes every check reaches the
// device and is answered "cannot load driver".
#include <win16/mmsystem.h>
#include <win16/session.h>

#include "wave_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using platform::test::ScratchDirectory;
using platform::test::WriteWave;

namespace {

// Builds one scratch tree of real, broken and linked sound files for the suite, then sends command
// strings at it and compares each answer with an expected code. The tables go through
// ExpectAnswers, which also checks the return buffer and the error text. The song directory is
// state that outlives a command, so the fixture sets it again before each test and closes every
// device afterwards. The last tests use no files and check null arguments and the buffer rules of
// mciGetErrorString.
float Silence(long, int) { return 0; }

class Mci : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The process id keeps the server name from matching one that runs. Both variables must be set
    // before the first open, since the expected "cannot load driver" depends on finding no server.
    setenv("JACK_DEFAULT_SERVER", ("linkora-no-server-" + std::to_string(::getpid())).c_str(), 1);
    setenv("JACK_NO_START_SERVER", "1", 1);
    scratch_ = new ScratchDirectory("mci");
    const fs::path root = scratch_->Path();
    fs::create_directories(root / "song" / "Sub");
    WriteWave(root / "song" / "in.wav", 8000, 1, 800, Silence);
    // The capitals matter: a later case opens this file as sub\deep.wav, so both the case and the
    // backslash have to be resolved.
    WriteWave(root / "song" / "Sub" / "Deep.wav", 8000, 2, 800, Silence);
    WriteWave(root / "outside.wav", 8000, 1, 800, Silence);
    // Just over ten minutes, at a low rate so that the file stays small.
    WriteWave(root / "song" / "long.wav", 1000, 1, 601 * 1000, Silence, SF_FORMAT_PCM_U8);
    // The name passes as a wave file and only the contents fail, which separates "invalid file"
    // from "file not found".
    std::ofstream(root / "song" / "notes.wav") << "not a sound\n";
    // The three links differ in where they end: link.wav and up lead out of the song directory and
    // must be refused, while alias.wav ends inside it and must open.
    fs::create_symlink(root / "outside.wav", root / "song" / "link.wav");
    fs::create_symlink(root, root / "song" / "up");
    fs::create_symlink(root / "song" / "in.wav", root / "song" / "alias.wav");
  }
  static void TearDownTestSuite() {
    delete scratch_;
    unsetenv("JACK_DEFAULT_SERVER");
  }
  // Repeated for each test because NoFileOpensWithoutASongDirectory changes the directory.
  void SetUp() override { platform::mci::SetSongDirectory((scratch_->Path() / "song").c_str()); }
  void TearDown() override { mciSendString("close all", nullptr, 0, 0); }

  static std::string Root() { return scratch_->Path().string(); }
  // Shared by the whole suite: made in SetUpTestSuite and deleted in TearDownTestSuite. Being
  // static, it can be used in a task's lambda without a capture.
  static ScratchDirectory* scratch_;
};

ScratchDirectory* Mci::scratch_ = nullptr;

struct CommandCase {
  std::string command;  // "<root>" stands for the scratch directory
  MCIERROR expected;
};

// Replaces the first "<root>" only; the 6 is the length of that marker. A command without it comes
// back unchanged.
std::string WithRoot(std::string command, const std::string& root) {
  if (auto at = command.find("<root>"); at != std::string::npos) command.replace(at, 6, root);
  return command;
}

void ExpectAnswers(const std::vector<CommandCase>& cases, const std::string& root) {
  for (const auto& c : cases) {
    const std::string command = WithRoot(c.command, root);
    // Filled beforehand so that a command which leaves the buffer untouched fails the check for an
    // empty string.
    char returned[16] = "stale";
    EXPECT_EQ(mciSendString(command.c_str(), returned, sizeof returned, 0), c.expected) << command;
    EXPECT_STREQ(returned, "") << command;
    char text[128];
    // Success is looked up as well, so MMSYSERR_NOERROR needs a text just like the errors.
    EXPECT_TRUE(mciGetErrorString(c.expected, text, sizeof text)) << c.expected;
  }
}

TEST_F(Mci, CommandsGetTheStandardErrors) {
  // Some rows fix which check comes first. No song.mid exists, yet the answer concerns its
  // extension; "record ding" is unsupported although ding is not open, whereas "stop ding" reports
  // the device. "close all" succeeds with nothing open, but "play all" is refused.
  ExpectAnswers({{"play cdaudio from 1 to 2", MCIERR_INVALID_DEVICE_NAME},
                 {"open cdaudio", MCIERR_INVALID_DEVICE_NAME},
                 {"open in.wav type sequencer", MCIERR_INVALID_DEVICE_NAME},
                 {"open song.mid", MCIERR_EXTENSION_NOT_FOUND},
                 {"open in.wav alias", MCIERR_MISSING_STRING_ARGUMENT},
                 {"open in.wav shareable", MCIERR_UNRECOGNIZED_KEYWORD},
                 {"open in.wav alias a alias b", MCIERR_DUPLICATE_FLAGS},
                 {"open all", MCIERR_CANNOT_USE_ALL},
                 {"open in.wav alias all", MCIERR_CANNOT_USE_ALL},
                 {"open \"c:\\my sounds\\ding.wav type waveaudio", MCIERR_NO_CLOSING_QUOTE},
                 {"open \"my sounds\\ding.wav\"alias x", MCIERR_EXTRA_CHARACTERS},
                 {"\"play cdaudio", MCIERR_NO_CLOSING_QUOTE},
                 {"rm -rf /", MCIERR_UNRECOGNIZED_COMMAND},
                 {"play", MCIERR_MISSING_DEVICE_NAME},
                 {"  stop \t ", MCIERR_MISSING_DEVICE_NAME},
                 {"", MCIERR_MISSING_COMMAND_STRING},
                 {" \r\n", MCIERR_MISSING_COMMAND_STRING},
                 {"stop ding", MCIERR_INVALID_DEVICE_NAME},
                 {"status ding mode", MCIERR_INVALID_DEVICE_NAME},
                 {"record ding", MCIERR_UNSUPPORTED_FUNCTION},
                 {"save ding c:\\take.wav", MCIERR_UNSUPPORTED_FUNCTION},
                 {"delete ding from 0 to 100", MCIERR_UNSUPPORTED_FUNCTION},
                 {"close all", MMSYSERR_NOERROR},
                 {"close all wait", MMSYSERR_NOERROR},
                 {"close all now", MCIERR_UNRECOGNIZED_KEYWORD},
                 {"play all", MCIERR_CANNOT_USE_ALL}},
                Root());
}

// Only what lies below the song's directory opens; what passes reaches the device, and without
// a server that answers "cannot load driver".
TEST_F(Mci, FilesOpenOnlyBelowTheSongsDirectory) {
  // The path is judged by where it ends, not by its spelling: Sub/../in.wav stays inside and
  // passes, Sub/../../outside.wav climbs out and does not. A directory is answered like a missing
  // file. The last two rows are found but fail on their contents or length before the device is
  // tried.
  ExpectAnswers({{"open in.wav", MCIERR_CANNOT_LOAD_DRIVER},
                 {"open \"in.wav\" type waveaudio alias tune wait", MCIERR_CANNOT_LOAD_DRIVER},
                 {"open sub\\deep.wav", MCIERR_CANNOT_LOAD_DRIVER},
                 {"open <root>/song/Sub/Deep.wav", MCIERR_CANNOT_LOAD_DRIVER},
                 {"open alias.wav", MCIERR_CANNOT_LOAD_DRIVER},
                 {"open Sub/../in.wav", MCIERR_CANNOT_LOAD_DRIVER},
                 {"open ..\\outside.wav", MCIERR_FILE_NOT_FOUND},
                 {"open ../outside.wav", MCIERR_FILE_NOT_FOUND},
                 {"open Sub/../../outside.wav", MCIERR_FILE_NOT_FOUND},
                 {"open <root>/outside.wav", MCIERR_FILE_NOT_FOUND},
                 {"open link.wav", MCIERR_FILE_NOT_FOUND},
                 {"open up/outside.wav", MCIERR_FILE_NOT_FOUND},
                 {"open c:\\windows\\ding.wav", MCIERR_FILE_NOT_FOUND},
                 {"open missing.wav", MCIERR_FILE_NOT_FOUND},
                 {"open Sub type waveaudio", MCIERR_FILE_NOT_FOUND},
                 {"open /etc/passwd type waveaudio", MCIERR_FILE_NOT_FOUND},
                 {"open notes.wav", MCIERR_INVALID_FILE},
                 {"open long.wav", MCIERR_OUT_OF_MEMORY}},
                Root());
}

TEST_F(Mci, NoFileOpensWithoutASongDirectory) {
  platform::mci::SetSongDirectory("");
  // The same command reaches the device when the song directory is set, so the directory alone
  // makes the difference here.
  EXPECT_EQ(mciSendString("open in.wav", nullptr, 0, 0), MCIERR_FILE_NOT_FOUND);
  // Each task has a directory of its own.
  platform::StartTask([] {
    platform::mci::SetSongDirectory((scratch_->Path() / "song").c_str());
    // The answer becomes the task's result, which WaitForSessionEnd hands back to the test below.
    return int(mciSendString("open in.wav", nullptr, 0, 0));
  });
  EXPECT_EQ(platform::WaitForSessionEnd(), int(MCIERR_CANNOT_LOAD_DRIVER));
  // Asked again after the task has set its own directory, to show that the setting did not leak
  // into this task.
  EXPECT_EQ(mciSendString("open in.wav", nullptr, 0, 0), MCIERR_FILE_NOT_FOUND);
}

TEST(MciTest, TakesNoCommandAndNoReturnBuffer) {
  EXPECT_EQ(mciSendString(nullptr, nullptr, 0, 0), MCIERR_MISSING_COMMAND_STRING);
  EXPECT_EQ(mciSendString("play cdaudio", nullptr, 0, 0), MCIERR_INVALID_DEVICE_NAME);
}

TEST(MciTest, ErrorTextsComeWholeOrCut) {
  char text[128];
  ASSERT_TRUE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, text, sizeof text));
  EXPECT_STREQ(text, "The specified device is not open or is not recognized by MCI.");
  ASSERT_TRUE(mciGetErrorString(MMSYSERR_NOERROR, text, sizeof text));
  EXPECT_STREQ(text, "The specified command was carried out.");
  // Every text fits whole in the 128-byte buffer the event dialog gives.
  for (MCIERROR code = MCIERR_BASE; code < MCIERR_BASE + 256; ++code)
    if (mciGetErrorString(code, text, sizeof text)) {
      // A cut text would fill the buffer with 127 characters and the terminator, so fewer than 127
      // proves that it came whole.
      EXPECT_LT(std::strlen(text), sizeof text - 1) << code;
    }

  char shortText[8];
  ASSERT_TRUE(mciGetErrorString(MCIERR_UNRECOGNIZED_COMMAND, shortText, sizeof shortText));
  // Eight bytes hold seven characters and the terminating null.
  EXPECT_STREQ(shortText, "The dri");
}

TEST(MciTest, CodesWithoutTextAnswerFalse) {
  char text[16] = "stale";
  // An unknown code still empties the buffer, so a caller that ignores the result does not show
  // old text.
  EXPECT_FALSE(mciGetErrorString(12345, text, sizeof text));
  EXPECT_STREQ(text, "");
  // A known code also answers false when there is no room to write, be it a zero length or a null
  // buffer.
  EXPECT_FALSE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, text, 0));
  EXPECT_FALSE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, nullptr, 16));
}

}  // namespace
