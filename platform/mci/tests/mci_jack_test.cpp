// The waveaudio device through a real JACK server (its dummy back end in CI): a client of the
// test, connected to the suite's "wave out" ports, hears a WAV file while it plays and nothing
// after stop or close. tools/dev test starts a server and sets LINKORA_REQUIRE_JACK=1; without a
// server these tests skip.
#include <win16/mmsystem.h>
#include <win16/session.h>

#include "wave_fixture.h"
#include "wave_listener.h"

#include <jack/jack.h>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>

using namespace std::chrono_literals;
using platform::test::JackRequired;
using platform::test::Listener;
using platform::test::ScratchDirectory;
using platform::test::WriteWave;

namespace {

// Polls every 5 ms and returns as soon as the condition holds, so the limit is only spent on a
// failure.
template <class Condition>
bool WaitFor(Condition condition, std::chrono::seconds limit = 10s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

std::string Status(const std::string& alias, const char* item) {
  // The filler shows up in a failed comparison if a successful command leaves the buffer
  // untouched. Errors come back as text as well, so a test can compare either outcome with one
  // string.
  char answer[32] = "stale";
  const std::string command = "status " + alias + " " + item;
  if (MCIERROR error = mciSendString(command.c_str(), answer, sizeof answer, 0)) return "error " + std::to_string(error);
  return answer;
}

// Each test gets its own scratch directory, listener and port snapshot. The interpreter behind
// mciSendString is shared by the whole process, so devices must not be left open between tests.
class MciJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!listener_.Running()) {
      if (JackRequired()) FAIL() << "LINKORA_REQUIRE_JACK=1 but no JACK server answers";
      GTEST_SKIP() << "no JACK server runs: start one (tools/dev test does) to play through JACK";
    }
    // Three seconds of a steady tone, a quarter on the left and minus a half on the right.
    WriteWave(scratch_.Path() / "tone.wav", 48000, 2, 3 * 48000, [](long, int c) { return c ? -0.5f : 0.25f; });
    // One second at a rate other than the usual output rates, to exercise resampling.
    WriteWave(scratch_.Path() / "mono.wav", 22050, 1, 22050, [](long, int) { return 0.5f; });
    // The directory belongs to the calling task, so this covers the commands a test sends itself
    // but not those of a task it starts.
    platform::mci::SetSongDirectory(scratch_.Path().c_str());
    // Has to be taken before the first open, as WavePortsGone compares the later set of ports with
    // this one.
    before_ = listener_.WavePorts("L");
  }
  // Runs after a skipped or failed SetUp too, when nothing is open; the command then finds no
  // device and does nothing.
  void TearDown() override { mciSendString("close all", nullptr, 0, 0); }

  bool Connect() { return listener_.ConnectNew(before_, "L", 0) && listener_.ConnectNew(before_, "R", 1); }
  bool WavePortsGone() { return listener_.WavePorts("L") == before_; }
  // What is heard once the period in progress is over.
  long HeardAfterAWhile() {
    // The first pause lets sound already under way pass. The reset then discards it, so that only
    // the following 300 ms count, summed over both sides.
    std::this_thread::sleep_for(100ms);
    listener_.Reset();
    std::this_thread::sleep_for(300ms);
    return listener_.Heard(0) + listener_.Heard(1);
  }

  ScratchDirectory scratch_{"mci-jack"};
  Listener listener_;
  std::set<std::string> before_;
};

TEST_F(MciJack, PlaysAFileAndIsSilentAfterStopAndClose) {
  ASSERT_EQ(mciSendString("open tone.wav type waveaudio alias tone", nullptr, 0, 0), MMSYSERR_NOERROR);
  // Connecting has to follow the open, because the ports exist only while some device is open.
  ASSERT_TRUE(Connect());
  // The three seconds hold at any server rate, since frames and rate are scaled alike: 144000
  // frames at 48000 Hz give 3000 ms.
  EXPECT_EQ(Status("tone", "length"), "3000");
  EXPECT_EQ(Status("tone", "mode"), "stopped");
  EXPECT_EQ(Status("tone", "position"), "0");
  EXPECT_EQ(HeardAfterAWhile(), 0) << "nothing before play";

  ASSERT_EQ(mciSendString("play tone wait", nullptr, 0, 0), MMSYSERR_NOERROR);  // returns at once
  EXPECT_EQ(Status("tone", "mode"), "playing");
  // Both sides must have been heard before their last values are read below.
  ASSERT_TRUE(WaitFor([&] { return listener_.Heard(0) > 4800 && listener_.Heard(1) > 4800; }));
  // The tone is constant, so interpolating between equal neighbours gives the same value at any
  // output rate.
  EXPECT_FLOAT_EQ(listener_.Last(0), 0.25f);
  EXPECT_FLOAT_EQ(listener_.Last(1), -0.5f);

  ASSERT_EQ(mciSendString("pause tone", nullptr, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(Status("tone", "mode"), "paused");
  // The position is read twice with a wait between, to show that a paused device does not creep
  // forward.
  const std::string paused = Status("tone", "position");
  EXPECT_EQ(HeardAfterAWhile(), 0) << "nothing while paused";
  EXPECT_EQ(Status("tone", "position"), paused);
  ASSERT_EQ(mciSendString("resume tone", nullptr, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(Status("tone", "mode"), "playing");

  ASSERT_EQ(mciSendString("stop tone", nullptr, 0, 0), MMSYSERR_NOERROR);
  // "stopped" and not "paused" shows that stop also clears the pause flag.
  EXPECT_EQ(Status("tone", "mode"), "stopped");
  EXPECT_EQ(HeardAfterAWhile(), 0) << "nothing after stop";

  // A short play from near the end runs out by itself and stays at the end.
  ASSERT_EQ(mciSendString("seek tone to 2900", nullptr, 0, 0), MMSYSERR_NOERROR);
  // Reads back exactly because seeking rounds up to a frame and the status rounds down to a
  // millisecond.
  EXPECT_EQ(Status("tone", "position"), "2900");
  // Without "from", play starts where the seek left the device, so about 100 ms remain.
  ASSERT_EQ(mciSendString("play tone", nullptr, 0, 0), MMSYSERR_NOERROR);
  ASSERT_TRUE(WaitFor([&] { return Status("tone", "mode") == "stopped"; }));
  EXPECT_EQ(Status("tone", "position"), "3000");

  // The device is closed in the middle of a play, so silence afterwards comes from the close and
  // not from the sound running out.
  ASSERT_EQ(mciSendString("play tone from 0 to 1000", nullptr, 0, 0), MMSYSERR_NOERROR);
  ASSERT_EQ(mciSendString("close tone", nullptr, 0, 0), MMSYSERR_NOERROR);
  EXPECT_EQ(HeardAfterAWhile(), 0) << "nothing after close";
  EXPECT_EQ(Status("tone", "mode"), "error " + std::to_string(MCIERR_INVALID_DEVICE_NAME));
  EXPECT_TRUE(WavePortsGone()) << "the ports go with the last device";
}

TEST_F(MciJack, AnswersBadArgumentsOfAnOpenDevice) {
  // No type is named here, so the .wav extension selects waveaudio.
  ASSERT_EQ(mciSendString("open tone.wav alias tone", nullptr, 0, 0), MMSYSERR_NOERROR);
  // The rows share one open device and run in order. Just the seeks to the end and to the start
  // succeed; the other rows are refused without changing the device, so it is still stopped after
  // the loop.
  const struct {
    const char* command;
    MCIERROR expected;
  } cases[] = {
      {"open mono.wav alias TONE", MCIERR_DUPLICATE_ALIAS},
      {"play tone from 3001", MCIERR_OUTOFRANGE},
      {"play tone from 2000 to 1000", MCIERR_OUTOFRANGE},
      {"play tone from", MCIERR_BAD_INTEGER},
      {"play tone from -5", MCIERR_BAD_INTEGER},
      {"play tone from 1 from 2", MCIERR_DUPLICATE_FLAGS},
      {"play tone repeat", MCIERR_UNRECOGNIZED_KEYWORD},
      {"seek tone", MCIERR_MISSING_PARAMETER},
      {"seek tone to", MCIERR_MISSING_PARAMETER},
      {"seek tone to 3001", MCIERR_OUTOFRANGE},
      {"seek tone to middle", MCIERR_BAD_INTEGER},
      {"seek tone to end", MMSYSERR_NOERROR},
      {"seek tone to start notify", MMSYSERR_NOERROR},
      {"status tone", MCIERR_MISSING_PARAMETER},
      {"status tone volume", MCIERR_UNRECOGNIZED_KEYWORD},
      {"status tone mode length", MCIERR_FLAGS_NOT_COMPATIBLE},
      {"stop tone now", MCIERR_UNRECOGNIZED_KEYWORD},
      {"set tone time format milliseconds", MCIERR_UNSUPPORTED_FUNCTION},
      {"record tone", MCIERR_UNSUPPORTED_FUNCTION},
      {"save tone take.wav", MCIERR_UNSUPPORTED_FUNCTION},
  };
  // The command is printed with a failure to tell which row it was.
  for (const auto& c : cases) EXPECT_EQ(mciSendString(c.command, nullptr, 0, 0), c.expected) << c.command;

  // An answer longer than its buffer is refused and leaves the buffer terminated.
  char small[5] = "xxxx";
  // "stopped" needs 8 bytes with its NUL and the buffer has 5.
  EXPECT_EQ(mciSendString("status tone mode", small, sizeof small, 0), MCIERR_PARAM_OVERFLOW);
  EXPECT_STREQ(small, "");
  // With no buffer there is nothing to overflow, so the same query succeeds and its text is
  // dropped.
  EXPECT_EQ(mciSendString("status tone mode", nullptr, 0, 0), MMSYSERR_NOERROR);
}

TEST_F(MciJack, AMonoFileAtAnotherRatePlaysOnBothPorts) {
  // No alias is given, so the commands below address the device by its file name.
  ASSERT_EQ(mciSendString("open mono.wav", nullptr, 0, 0), MMSYSERR_NOERROR);
  ASSERT_TRUE(Connect());
  // The length is still one second after resampling: 22050 frames at 22050 Hz become as many
  // frames as the output plays in a second.
  EXPECT_EQ(Status("mono.wav", "length"), "1000");
  ASSERT_EQ(mciSendString("play mono.wav", nullptr, 0, 0), MMSYSERR_NOERROR);
  ASSERT_TRUE(WaitFor([&] { return listener_.Heard(0) > 4800 && listener_.Heard(1) > 4800; }));
  // The single channel has to arrive on both ports at its full level, not halved between them.
  EXPECT_NEAR(listener_.Last(0), 0.5f, 1e-3);
  EXPECT_NEAR(listener_.Last(1), 0.5f, 1e-3);
}

// Stop and a song change close what the task opened; so does the end of the task.
TEST_F(MciJack, EverythingATaskOpenedClosesWithIt) {
  ASSERT_EQ(mciSendString("open tone.wav alias one", nullptr, 0, 0), MMSYSERR_NOERROR);
  // The same file may be open twice under different aliases; each device has its own voice, and
  // both play through the one output connected below.
  ASSERT_EQ(mciSendString("open tone.wav alias two", nullptr, 0, 0), MMSYSERR_NOERROR);
  ASSERT_TRUE(Connect());
  ASSERT_EQ(mciSendString("play two", nullptr, 0, 0), MMSYSERR_NOERROR);
  ASSERT_TRUE(WaitFor([&] { return listener_.Heard(0) > 0; }));
  // Closes the silent device as well as the playing one, and with the last voice gone the output's
  // ports go too.
  platform::mci::CloseTaskDevices();
  EXPECT_EQ(HeardAfterAWhile(), 0);
  EXPECT_EQ(Status("one", "mode"), "error " + std::to_string(MCIERR_INVALID_DEVICE_NAME));
  EXPECT_TRUE(WavePortsGone());

  const std::string directory = scratch_.Path().string();
  // The string is captured by value so the task has its own copy. The directory must be set inside
  // the task, because it is stored for the task that makes the call.
  platform::StartTask([directory] {
    platform::mci::SetSongDirectory(directory.c_str());
    // A failed open ends the task with 1; otherwise its result is the play's error code, which is
    // 0 on success.
    if (mciSendString("open tone.wav alias song", nullptr, 0, 0)) return 1;
    return int(mciSendString("play song", nullptr, 0, 0));
  });
  EXPECT_EQ(platform::WaitForSessionEnd(), 0);
  // The task sends no close, so the ports can only vanish through the callback that runs when a
  // task ends.
  EXPECT_TRUE(WavePortsGone()) << "the ended task's device is closed";
}

}  // namespace
