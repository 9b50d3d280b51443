// A song whose MCI events open and play a WAV file beside it, saved and opened again as a
// musician would: the question whether its commands may run is answered at the load, the sound
// reaches a JACK client of the test while the song plays, and nothing after Stop. Without a JACK
// server it skips (tools/dev test starts one and sets LINKORA_REQUIRE_JACK=1).
#include "program_fixture.h"

#include "mci_event.h"
#include "song.h"
#include "tivrel_ids.h"
#include "toolbar_ids.h"

#include "wave_fixture.h"
#include "wave_listener.h"

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace program_test;
using platform::test::JackRequired;
using platform::test::Listener;
using platform::test::ScratchDirectory;
using platform::test::WriteWave;

constexpr const char* MCI_QUESTION =
    "This song holds MCI commands, which can play media and open files.\nLet this song run its MCI commands?";

// Track 1 opens and plays the sound at the start and holds a note four measures on, so that the
// song lasts well beyond the sound.
void GiveTrackTheSound(TRACK& stTrack) {
  const std::vector<EVENT> stEvents{MciEvent(0, "open tone.wav type waveaudio alias tone"), MciEvent(0, "play tone"),
                                    MakeEvent(0x90, 7680, 60, 100), MakeEvent(EV_END, 7700)};
  const auto lCount = static_cast<LONG>(stEvents.size());
  const HGLOBAL hList = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, ListBytes(lCount));
  auto* lpList = static_cast<EVENTLIST*>(GlobalLock(hList));
  lpList->lCapacity = lpList->lCount = lCount;
  std::memcpy(ListEvents(lpList), stEvents.data(), stEvents.size() * sizeof(EVENT));
  ListEvents(lpList)[2].lOffTime = 7690;
  ListEvents(lpList)[2].cOffVel = OFFVEL_NONE;
  GlobalUnlock(hList);
  stTrack.hEvents = hList;
  stTrack.lEvents = lCount;
}

class ProgramMciJack : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!listener_.Running()) {
      if (JackRequired()) FAIL() << "LINKORA_REQUIRE_JACK=1 but no JACK server answers";
      GTEST_SKIP() << "no JACK server runs: start one (tools/dev test does) to play through JACK";
    }
    WriteWave(scratch_.Path() / "tone.wav", 48000, 2, 3 * 48000, [](long, int) { return 0.25f; });
    before_ = listener_.WavePorts("L");
  }

  void SaveTheSong() {
    UseTestPortDriver();
    RunTivrel("", [this] {
      const HWND hFrame = WaitForFrame();
      ASSERT_NE(hFrame, 0);
      GiveTrackTheSound(Global<SONGBLOCK>("stSong").stTracks[0]);
      Global<SONGBLOCK>("stSong").stHeader.lSongLength = 7700;
      PostMessage(hFrame, WM_COMMAND, IDM_SAVEAS, 0);
      EXPECT_TRUE(ChooseInDialog("Save Song", song_));
      EXPECT_TRUE(WaitFor([&] { return TextOf(hFrame) == "Tivrel - sound.tvq"; }));
      CloseFrame(hFrame);
    });
  }

  // Connects the suite's wave ports once both have come.
  bool Connect() {
    if (listener_.WavePorts("L") == before_ || listener_.WavePorts("R").size() != listener_.WavePorts("L").size()) return false;
    return listener_.ConnectNew(before_, "L", 0) && listener_.ConnectNew(before_, "R", 1);
  }
  // Gives the program its turns for a while.
  static void Pass(DWORD dwMs) {
    const DWORD dwEnd = GetTickCount() + dwMs;
    WaitFor([dwEnd] { return static_cast<LONG>(GetTickCount() - dwEnd) >= 0; });
  }
  // What is heard once the period in progress is over.
  long HeardAfterAWhile() {
    Pass(100);
    listener_.Reset();
    Pass(300);
    return listener_.Heard(0) + listener_.Heard(1);
  }

  ScratchDirectory scratch_{"program-mci"};
  const std::string song_ = (scratch_.Path() / "sound.tvq").string();
  Listener listener_;
  std::set<std::string> before_;
};

TEST_F(ProgramMciJack, ASongsSoundPlaysWithItOnceAgreedAndStopsWithIt) {
  SaveTheSong();
  RunTivrel(song_, [this] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    EXPECT_EQ(AnswerBox(IDYES), MCI_QUESTION);
    EXPECT_EQ(HeardAfterAWhile(), 0) << "nothing before Play";

    PostMessage(hFrame, WM_COMMAND, IDC_PLAY, 0);
    ASSERT_TRUE(WaitFor([&] { return Global<BOOL16>("bPlaying") && Connect(); }, 10));
    EXPECT_TRUE(WaitFor([&] { return listener_.Heard(0) > 4800 && listener_.Heard(1) > 4800; }, 10));
    EXPECT_FLOAT_EQ(listener_.Last(0), 0.25f);

    PostMessage(hFrame, WM_COMMAND, IDC_STOP, 0);
    EXPECT_TRUE(WaitFor([] { return !Global<BOOL16>("bPlaying"); }, 10));
    EXPECT_EQ(HeardAfterAWhile(), 0) << "nothing after Stop";
    EXPECT_TRUE(WaitFor([&] { return listener_.WavePorts("L") == before_; }, 10)) << "the device closed";
    CloseFrame(hFrame);
  });
}

TEST_F(ProgramMciJack, ARefusedSongPlaysWithoutItsSound) {
  SaveTheSong();
  RunTivrel(song_, [this] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    EXPECT_EQ(AnswerBox(IDNO), MCI_QUESTION);
    PostMessage(hFrame, WM_COMMAND, IDC_PLAY, 0);
    ASSERT_TRUE(WaitFor([] { return Global<BOOL16>("bPlaying") != 0; }, 10));
    Pass(1000);  // the start's commands would have run by now
    EXPECT_EQ(listener_.WavePorts("L"), before_) << "no device opened";
    PostMessage(hFrame, WM_COMMAND, IDC_STOP, 0);
    EXPECT_TRUE(WaitFor([] { return !Global<BOOL16>("bPlaying"); }, 10));
    CloseFrame(hFrame);
  });
}

}  // namespace
