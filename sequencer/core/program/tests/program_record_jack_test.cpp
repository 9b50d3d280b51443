// A keyboard on JACK plays into the sequencer while it records, through the multimedia port
// driver and the manager, and the saved song holds what was played. The test holds the manager's
// clock (its timer removed) and moves it between the keyboard's messages, so that the tick each
// message was sent at is known exactly: a running clock stamps at its 6 ms tick and JACK delivers
// a period late, which no check of one tick could see through.
#include "program_fixture.h"

#include "song.h"
#include "opendlg.h"
#include "toolbar_ids.h"

#include <win16/mmsystem.h>

#include <jack/jack.h>
#include <jack/midiport.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <vector>

namespace {

using namespace program_test;

using MESSAGE = std::array<BYTE, 3>;

// The musician's keyboard: a JACK client whose output plays into the suite's input, and whose
// input takes what the suite plays.
class Keyboard {
 public:
  Keyboard() {
    jack_status_t eStatus{};
    lpClient_ = jack_client_open(sClient_.c_str(), JackNoStartServer, &eStatus);
    if (!lpClient_) return;
    lpOut_ = jack_port_register(lpClient_, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    lpIn_ = jack_port_register(lpClient_, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(lpClient_, &Keyboard::Process, this);
    if (!lpOut_ || !lpIn_ || jack_activate(lpClient_) != 0) Close();
  }
  ~Keyboard() { Close(); }
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;

  bool Ready() const { return lpClient_ != nullptr; }
  bool Connected() const { return jack_port_connected(lpOut_) > 0; }
  std::string PortName(const char* szPort) const { return sClient_ + ":" + szPort; }
  // Sent in the next period, in this order.
  void Play(const std::vector<MESSAGE>& stMessages) {
    const std::lock_guard stLock(mutex_);
    queued_.insert(queued_.end(), stMessages.begin(), stMessages.end());
  }

 private:
  static int Process(jack_nframes_t nFrames, void* lpSelf) {
    auto* self = static_cast<Keyboard*>(lpSelf);
    void* lpBuffer = jack_port_get_buffer(self->lpOut_, nFrames);
    jack_midi_clear_buffer(lpBuffer);
    const std::unique_lock stLock(self->mutex_, std::try_to_lock);
    if (!stLock.owns_lock()) return 0;  // the next period takes them
    for (const MESSAGE& m : self->queued_) jack_midi_event_write(lpBuffer, 0, m.data(), m.size());
    self->queued_.clear();
    return 0;
  }
  void Close() {
    if (!lpClient_) return;
    jack_deactivate(lpClient_);
    jack_client_close(lpClient_);
    lpClient_ = nullptr;
  }

  const std::string sClient_ = "kbd" + std::to_string(::getpid());
  jack_client_t* lpClient_ = nullptr;
  jack_port_t* lpOut_ = nullptr;
  jack_port_t* lpIn_ = nullptr;
  std::mutex mutex_;
  std::vector<MESSAGE> queued_;
};

bool JackRequired() {
  const char* lpRequired = std::getenv("LINKORA_REQUIRE_JACK");
  return lpRequired && std::string(lpRequired) == "1";
}

// The device whose host name is the port's, or -1.
template <class CAPS, class GETCAPS>
int DeviceNamed(UINT nCount, GETCAPS lpfnGetCaps, const std::string& sName) {
  for (UINT n = 0; n < nCount; ++n) {
    CAPS stCaps{};
    if (lpfnGetCaps(n, &stCaps, sizeof stCaps) == MMSYSERR_NOERROR && sName.rfind(stCaps.szPname, 0) == 0) return static_cast<int>(n);
  }
  return -1;
}

// The manager's one output and one input are the keyboard's ports.
void UseOnly(int nOutput, int nInput) {
  UseNoPortDriver();
  WritePrivateProfileString("Linkora.Ports", "ifc_mmsystem.dll", "0, 0, 0", "LINKORA.INI");
  for (int n = 0; n < 64; ++n) {
    const std::string sKey = "MMDExclude" + std::to_string(n);
    WritePrivateProfileString("Linkora.MMOutputs", sKey.c_str(), n == nOutput ? "1" : "0", "LINKORA.INI");
    WritePrivateProfileString("Linkora.MMInputs", sKey.c_str(), n == nInput ? "1" : "0", "LINKORA.INI");
  }
}

// A note as the song keeps it.
struct NOTE {
  LONG lTime;
  BYTE cNote;
  LONG lOffTime;
  bool operator==(const NOTE&) const = default;
};

constexpr int CLOCK_TICKS_PER_STEP = 4;  // manager ticks of 6 ms between two steps
constexpr BYTE VELOCITY = 100;
constexpr BYTE RELEASE = 64;
constexpr DWORD RECORD_SIZE = 12;  // an event in the song file
constexpr std::size_t TRACK_EVENTS_AT = 10 + 1 + 118 + 67;
constexpr std::size_t EVENTS_AT = 10 + 1 + sizeof(SONGBLOCK);

// The notes of track 0 in a saved song file, in the file's order.
std::vector<NOTE> SavedNotes(const std::string& sPath) {
  std::ifstream stFile(sPath, std::ios::binary);
  const std::vector<char> ac((std::istreambuf_iterator<char>(stFile)), std::istreambuf_iterator<char>());
  std::vector<NOTE> stNotes;
  LONG lEvents = 0;
  if (ac.size() < EVENTS_AT) return stNotes;
  std::memcpy(&lEvents, ac.data() + TRACK_EVENTS_AT, 4);
  for (LONG i = 0; i < lEvents && EVENTS_AT + (i + 1) * RECORD_SIZE <= ac.size(); ++i) {
    const char* lpRecord = ac.data() + EVENTS_AT + i * RECORD_SIZE;
    NOTE n{};
    const auto cStatus = static_cast<BYTE>(lpRecord[0]);
    std::memcpy(&n.lTime, lpRecord + 1, 4);
    n.cNote = static_cast<BYTE>(lpRecord[5]);
    std::memcpy(&n.lOffTime, lpRecord + 8, 4);
    if ((cStatus & 0xF0) == 0x90) stNotes.push_back(n);
  }
  return stNotes;
}

// The sequencer's side: the program's state and its transport, the manager's clock in the test's
// hand.
class Session {
 public:
  explicit Session(Keyboard& stKeyboard) : stKeyboard_(stKeyboard) {
    stSong_.stHeader.bLeadInRecord = 0;
    stSong_.stHeader.bMetroRecord = 0;
    stSong_.stHeader.bAutoRewind = 1;
    Global<std::int16_t[NUM_TRACKS]>("stSelected")[0] = 1;  // the track sheet's choice at start
  }

  // A step of the take: the messages are sent at the clock's position, the take has them when
  // the manager has written them all into the main ring, and then the clock moves on.
  LONG Step(const std::vector<MESSAGE>& stMessages, int nClockTicks = CLOCK_TICKS_PER_STEP) {
    const LONG lSent = INFOMIDI(II_TICKPOS);
    MIDIRING* lpRing = Global<MIDIRING*>("lpMainIn");
    const WORD wExpected = static_cast<WORD>((lpRing->wWrite + 8 * stMessages.size()) % lpRing->wSize);
    stKeyboard_.Play(stMessages);
    EXPECT_TRUE(WaitFor([&] { return __atomic_load_n(&lpRing->wWrite, __ATOMIC_ACQUIRE) == wExpected; }, 10))
        << "at tick " << lSent;
    for (int i = 0; i < nClockTicks; ++i) MYTICKCALLBACK();
    return lSent;
  }
  void Record() {
    SendMessage(Global<HWND>("hToolBar"), WM_COMMAND, IDC_RECORD, 0);
    EXPECT_TRUE(bRecording_ && bPlaying_) << "recording " << bRecording_ << ", playing " << bPlaying_;
  }
  void Stop() {
    SendMessage(Global<HWND>("hToolBar"), WM_COMMAND, IDC_STOP, 0);
    EXPECT_TRUE(WaitFor([&] { return !bRecording_ && !bPlaying_; }));
  }
  // Saves the song; the first time under the name, in the test's directory.
  void Save(HWND hFrame, const std::string& sName) {
    if (!bSaved_) std::snprintf(Global<char[FILEDIR_BUFFER]>("szSongDir"), FILEDIR_BUFFER, "%s", TestDir().c_str());
    bSongChanged_ = 1;
    PostMessage(hFrame, WM_COMMAND, 102, 0);
    if (!bSaved_) {
      EXPECT_TRUE(ChooseInDialog("Save Song", sName));
    }
    bSaved_ = true;
    EXPECT_TRUE(WaitFor([&] { return bSongChanged_ == 0; }));
  }
  // One note a step: on at its step, off at the next.
  std::vector<NOTE> PlayMelody(const std::vector<BYTE>& acNotes, int nClockTicks) {
    std::vector<NOTE> stPlayed;
    for (std::size_t i = 0; i <= acNotes.size(); ++i) {
      std::vector<MESSAGE> stMessages;
      if (i > 0) stMessages.push_back({0x80, acNotes[i - 1], RELEASE});
      if (i < acNotes.size()) stMessages.push_back({0x90, acNotes[i], VELOCITY});
      const LONG lSent = Step(stMessages, nClockTicks);
      if (i > 0) stPlayed.back().lOffTime = lSent;
      if (i < acNotes.size()) stPlayed.push_back({lSent, acNotes[i], 0});
    }
    return stPlayed;
  }

  SONGHDR& Header() { return stSong_.stHeader; }

 private:
  Keyboard& stKeyboard_;
  SONGBLOCK& stSong_ = Global<SONGBLOCK>("stSong");
  BOOL16& bRecording_ = Global<BOOL16>("bRecording");
  BOOL16& bPlaying_ = Global<BOOL16>("bPlaying");
  BOOL16& bSongChanged_ = Global<BOOL16>("bSongChanged");
  bool bSaved_ = false;
};

// Every note where it was sent, within a tick, in the order it was sent.
void ExpectNotes(const std::vector<NOTE>& stSaved, const std::vector<NOTE>& stPlayed) {
  ASSERT_EQ(stSaved.size(), stPlayed.size());
  for (std::size_t i = 0; i < stSaved.size(); ++i) {
    EXPECT_EQ(stSaved[i].cNote, stPlayed[i].cNote) << "note " << i;
    EXPECT_LE(std::abs(stSaved[i].lTime - stPlayed[i].lTime), 1) << "note " << i;
    EXPECT_LE(std::abs(stSaved[i].lOffTime - stPlayed[i].lOffTime), 1) << "note " << i;
  }
}

// The song's notes in time order, equal times in the order they came.
std::vector<NOTE> Merged(std::vector<NOTE> stFirst, const std::vector<NOTE>& stSecond) {
  for (const NOTE& n : stSecond) {
    auto it = stFirst.begin();
    while (it != stFirst.end() && it->lTime <= n.lTime) ++it;
    stFirst.insert(it, n);
  }
  return stFirst;
}

constexpr int CHORDS = 250;
constexpr int CHORD_NOTES = 4;

TEST(RecordThroughJackTest, EveryNotePlayedIsSavedWhereItWasPlayed) {
  Keyboard stKeyboard;
  if (!stKeyboard.Ready()) {
    if (JackRequired()) FAIL() << "LINKORA_REQUIRE_JACK=1 but no JACK server answers";
    GTEST_SKIP() << "no JACK server runs";
  }
  int nOutput = -1, nInput = -1;
  ASSERT_TRUE(WaitFor([&] {
    nOutput = DeviceNamed<MIDIOUTCAPS>(midiOutGetNumDevs(), midiOutGetDevCaps, stKeyboard.PortName("in"));
    nInput = DeviceNamed<MIDIINCAPS>(midiInGetNumDevs(), midiInGetDevCaps, stKeyboard.PortName("out"));
    return nOutput >= 0 && nInput >= 0;
  }));
  UseOnly(nOutput, nInput);
  const std::string sSong = TestDir() + "/played.tvq";
  std::remove(sSong.c_str());
  std::vector<NOTE> stTake, stOverdub, stPunched, stReplaced;
  RunTivrel("", [&] {
    const HWND hFrame = WaitForFrame();
    ASSERT_NE(hFrame, 0);
    ASSERT_EQ(INFOMIDI(II_INPUTS), 1);
    ASSERT_TRUE(WaitFor([&] { return stKeyboard.Connected(); }, 10)) << "the suite's input listens to the keyboard";
    MIDIREMOVETIMER();
    Session s(stKeyboard);

    // A thousand notes, four at a time, each chord let go as the next is struck.
    s.Record();
    std::vector<NOTE> stHeld;
    for (int nChord = 0; nChord <= CHORDS; ++nChord) {
      std::vector<MESSAGE> stMessages;
      for (const NOTE& n : stHeld) stMessages.push_back({0x80, n.cNote, RELEASE});
      const bool bStrike = nChord < CHORDS;
      for (int j = 0; bStrike && j < CHORD_NOTES; ++j)
        stMessages.push_back({0x90, static_cast<BYTE>(30 + (nChord % 20) * 4 + j), VELOCITY});
      const LONG lSent = s.Step(stMessages);
      for (NOTE& n : stHeld) n.lOffTime = lSent;
      stTake.insert(stTake.end(), stHeld.begin(), stHeld.end());
      stHeld.clear();
      for (int j = 0; bStrike && j < CHORD_NOTES; ++j) stHeld.push_back({lSent, stMessages[stMessages.size() - CHORD_NOTES + j][1], 0});
    }
    s.Stop();
    s.Save(hFrame, "played.tvq");
    const std::vector<NOTE> stSavedTake = SavedNotes(sSong);

    // Overdub: a melody over the start of the take.
    s.Header().bOverdub = 1;
    s.Record();
    stOverdub = s.PlayMelody({120, 121, 122, 123, 124, 125, 126, 127}, CLOCK_TICKS_PER_STEP);
    s.Stop();
    s.Save(hFrame, "played.tvq");
    const std::vector<NOTE> stSavedOverdub = SavedNotes(sSong);

    // Punch replace between the 50th and the 100th chord: a melody across the whole take, of
    // which only what lies between counts.
    s.Header().bOverdub = 0;
    s.Header().bPunch = 1;
    s.Header().lPunchIn = stTake[50 * CHORD_NOTES].lTime;
    s.Header().lPunchOut = stTake[100 * CHORD_NOTES].lTime;
    s.Record();
    stPunched = s.PlayMelody({10, 11, 12, 13, 14, 15, 16, 17}, 30 * CLOCK_TICKS_PER_STEP);
    s.Stop();
    s.Save(hFrame, "played.tvq");
    const std::vector<NOTE> stSavedPunch = SavedNotes(sSong);

    // Replace: the track is the new take alone.
    s.Header().bPunch = 0;
    s.Record();
    stReplaced = s.PlayMelody({60, 62, 64}, CLOCK_TICKS_PER_STEP);
    s.Stop();
    s.Save(hFrame, "played.tvq");
    const std::vector<NOTE> stSavedReplace = SavedNotes(sSong);
    CloseFrame(hFrame);

    ASSERT_EQ(stTake.size(), std::size_t{CHORDS * CHORD_NOTES});
    {
      SCOPED_TRACE("the take");
      ExpectNotes(stSavedTake, stTake);
    }
    const std::vector<NOTE> stWithOverdub = Merged(stTake, stOverdub);
    {
      SCOPED_TRACE("overdub");
      ExpectNotes(stSavedOverdub, stWithOverdub);
    }
    std::vector<NOTE> stWithPunch, stInWindow;
    const LONG lIn = stTake[50 * CHORD_NOTES].lTime, lOut = stTake[100 * CHORD_NOTES].lTime;
    for (const NOTE& n : stWithOverdub)
      if (n.lTime < lIn || n.lTime > lOut) stWithPunch.push_back(n);
    for (const NOTE& n : stPunched)
      if (n.lTime >= lIn && n.lTime <= lOut) stInWindow.push_back(n);
    EXPECT_GE(stInWindow.size(), 2u) << "the melody crosses the window";
    EXPECT_LT(stInWindow.size(), stPunched.size());
    {
      SCOPED_TRACE("punch");
      ExpectNotes(stSavedPunch, Merged(stWithPunch, stInWindow));
    }
    {
      SCOPED_TRACE("replace");
      ExpectNotes(stSavedReplace, stReplaced);
    }
  });
  WritePrivateProfileString("Linkora.MMOutputs", nullptr, nullptr, "LINKORA.INI");
  WritePrivateProfileString("Linkora.MMInputs", nullptr, nullptr, "LINKORA.INI");
}

}  // namespace
