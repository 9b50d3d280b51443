// ifc_timepiece against the MIDI Time Piece model.
#include "dialog_script.h"
#include "driver_test_util.h"

#include <win16/resource.h>

using namespace drivertest;
using platform::cards::TimePieceCard;

namespace {

constexpr WORD kBase = 0x340;
constexpr int kIrq = 7;

// The card model stands for two units, so sixteen outputs are recorded, even in tests that install
// the driver for one unit. Received is shared between tests, hence the clearing before each.
struct TimePieceTest : ::testing::Test {
  void SetUp() override {
    Received::Clear();
    for (int n = 0; n < 16; ++n) card.ConnectOut(n, &cables[n]);
  }
  // Driver input n is given the global number 20 + n, so a byte from cable 3 is expected as coming
  // from 23. The callback call comes first because it ties the global number to the input that the
  // activation then names.
  void OpenInputs(LoadedDriver& driver, int count) {
    for (int n = 0; n < count; ++n) {
      driver.entries.lpfnSetInCallBack(&Received::STOREINBYTES, INT16(20 + n), INT16(n));
      driver.entries.lpfnActivateIn(INT16(20 + n), 1);
    }
  }
  TimePieceCard card{kBase, 2};
  CableRecorder cables[16];
};

// Builds a message that starts with the F0 00 00 33 shared by the driver's system-exclusive
// messages; the caller supplies the rest, including the closing F7.
Bytes Header(std::initializer_list<BYTE> rest) {
  Bytes bytes{0xF0, 0x00, 0x00, 0x33};
  bytes.insert(bytes.end(), rest);
  return bytes;
}

TEST_F(TimePieceTest, InstallFindsTheBoxAndSetsUpEachUnitAndTheLine) {
  for (int extra : {1, 2}) {
    // The card outlives both rounds, so its log is emptied before the second install; otherwise
    // the first round's messages would be counted again.
    card.messages.clear();
    LoadedDriver driver("ifc_timepiece.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, extra), 1);
    const int units = extra;
    EXPECT_STREQ(driver.record.szPortName, "MOTU MTP");
    EXPECT_EQ(driver.record.nInPorts, 8 * units);
    EXPECT_EQ(driver.record.nOutPorts, 8 * units);
    // The bitwise AND gives 1 only if all three flags have their lowest bit set.
    EXPECT_EQ(driver.record.bCap1 & driver.record.bCap2 & driver.record.bNoThru, 1);
    // One inquiry, one setup per unit and one interrupt message: three for one unit, four for two.
    ASSERT_EQ(card.messages.size(), size_t(2 + units));
    EXPECT_EQ(card.messages[0], (Header({0x04, 0x02, 0x00, 0xF7})));
    for (int u = 0; u < units; ++u) {
      const Bytes& setup = card.messages[1 + u];
      // The length follows from the driver's blocks: 7 leading bytes, 2 x 128 routing bytes, 256
      // zeros, 8 + 8 + 24, then 7 + 6 and the F7, which makes 573.
      ASSERT_EQ(setup.size(), 573u);
      EXPECT_EQ(Bytes(setup.begin(), setup.begin() + 8), (Header({0x02, 0x20, BYTE(8 * u), BYTE(8 * u)})));
      // Index 119 is the start of the eighth run of sixteen, which holds the unit's last cable: 7
      // for the first unit, 15 for the second.
      EXPECT_EQ(setup[7 + 16 * 7], BYTE(8 * u + 7));
    }
    EXPECT_EQ(card.messages.back(), (Header({0x04, 0x01, 0x00, 0x06, 0xF7})));
    EXPECT_EQ(card.interruptLine, kIrq);
  }
}

TEST_F(TimePieceTest, CableChangesPrecedeBytesForAnotherCable) {
  LoadedDriver driver("ifc_timepiece.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 2), 1);
  // Installing writes the inquiry, setup and interrupt messages, so the byte log is cleared to
  // leave just what the sends below produce.
  card.written.clear();
  ASSERT_TRUE(driver.Send(2, {0x92}));
  ASSERT_TRUE(driver.Send(2, {0x3C}));
  ASSERT_TRUE(driver.Send(5, {0x40}));
  // Output 2 is announced as F5 03 and output 5 as F5 06, numbers on the wire starting at 1. The
  // 3C has no announcement in front because output 2 is still current.
  EXPECT_EQ(card.written, (Bytes{0xF5, 0x03, 0x92, 0x3C, 0xF5, 0x06, 0x40}));
  ASSERT_TRUE(SendScriptsInTurn(driver, 16));
  for (int n = 0; n < 16; ++n) {
    Bytes expected = ScriptBytes(n);
    // Cables 2 and 5 already hold the bytes sent above, which come before their scripts.
    if (n == 2) expected.insert(expected.begin(), {0x92, 0x3C});
    if (n == 5) expected.insert(expected.begin(), BYTE(0x40));
    EXPECT_EQ(cables[n].Bytes_(), expected) << n;
  }
}

TEST_F(TimePieceTest, InputGoesToItsCableAndTimeCodeToTheSyncInput) {
  LoadedDriver driver("ifc_timepiece.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 2), 1);
  OpenInputs(driver, 16);
  // Time code is now expected on input 9, whose global number is 29.
  ASSERT_EQ(driver.entries.lpfnSetSync(2, 9), 1);
  Feed(card, 3, {0x90, 0x3C, 0x40});
  // F1 moves to the sync input and takes its data byte 21 along. The status byte 80 brings
  // delivery back to cable 12, so 80 and 3C arrive as 32.
  Feed(card, 12, {0xF1, 0x21, 0x80, 0x3C});
  EXPECT_EQ(Received::Wait(7), (std::vector<std::pair<int, int>>{
                                   {0x90, 23}, {0x3C, 23}, {0x40, 23}, {0xF1, 29}, {0x21, 29},
                                   {0x80, 32}, {0x3C, 32}}));
}

TEST_F(TimePieceTest, ABadCableNumberOrAStalledCableChangeHarmsNothing) {
  LoadedDriver driver("ifc_timepiece.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 1), 1);
  OpenInputs(driver, 8);
  // F5 04 selects cable 3, global 23. The numbers 00, 10 and FF lie outside 1 to 8 for one unit,
  // so the status byte after each of them still goes to 23.
  UnderBus([&] { card.Transmit({0xF5, 0x04, 0x90, 0xF5, 0x00, 0x91, 0xF5, 0x10, 0x92, 0xF5, 0xFF, 0x93}); });
  EXPECT_EQ(Received::Wait(4), OnInput(23, {0x90, 0x91, 0x92, 0x93}));
  Received::Clear();
  {
    std::lock_guard lock(platform::hw::PortBus::Get().Lock());
    card.Transmit({0xF5});  // and nothing after it
  }
  // The handler must give up its wait for the cable number before more is fed; a byte arriving
  // earlier would be read as that number.
  platform::test::SettleInterrupts();
  Feed(card, 1, {0xF8});
  EXPECT_EQ(Received::Wait(1), OnInput(21, {0xF8}));
}

// Inputs 7 and 8 sit on either side of the unit boundary, giving 00 and 08. Modes 0 and 1 produce
// the same m and t bytes; mode 2 alone sets them to 01 and 10.
TEST_F(TimePieceTest, SyncMessagesNameTheUnitOfTheSyncInput) {
  LoadedDriver driver("ifc_timepiece.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 2), 1);
  struct Case {
    int mode, input;
    BYTE u, m, t;
  };
  for (const Case& c : {Case{2, 8, 0x08, 0x01, 0x10}, Case{1, 7, 0x00, 0x00, 0x00}, Case{0, 15, 0x08, 0x00, 0x00}}) {
    card.messages.clear();
    ASSERT_EQ(driver.entries.lpfnSetSync(INT16(c.mode), INT16(c.input)), 1);
    Bytes expected = Header({0x02, 0x0D, c.u, c.m, 0x03, 0x01});
    // Eight unused time bytes and the two fixed zeros behind them.
    expected.insert(expected.end(), 10, 0x00);
    expected.insert(expected.end(), {c.t, 0xF7});
    ASSERT_EQ(card.messages.size(), 1u);
    EXPECT_EQ(card.messages[0], expected);
  }
  // A box that stays busy makes the first byte time out, so the call reports 0.
  UnderBus([&] { card.busy = true; });
  EXPECT_EQ(driver.entries.lpfnSetSync(2, 0), 0);
}

TEST_F(TimePieceTest, InstallAndRemoveRestoreTheControllerAndSwitchTheBoxOff) {
  // Taken before the driver loads, so the comparison after removal covers whatever installing
  // changed on the controller.
  const InterruptState before(kIrq);
  {
    LoadedDriver driver("ifc_timepiece.dll");
    ASSERT_EQ(driver.Install(kIrq, kBase, 1), 1);
    EXPECT_FALSE(LineMasked(kIrq));
    driver.entries.lpfnRemoveMIDIPort();
    EXPECT_EQ(InterruptState(kIrq), before);
    EXPECT_EQ(card.interruptLine, 0);
  }
}

// This test does without the fixture because its first attempt needs a machine with no card at the
// port.
TEST(TimePiece, InstallFailsWithoutAnAnswerOrOnALineTheBoxCannotUse) {
  platform::ScopedTask task;
  const InterruptState before(kIrq);
  std::string text, caption;
  {
    DialogScript::Start({AnswerBox(&text, &caption)});
    LoadedDriver driver("ifc_timepiece.dll");
    EXPECT_EQ(driver.Install(kIrq, kBase, 1), 0);  // no card
    EXPECT_EQ(text, "Can't Find MIDI Time Piece");
    EXPECT_EQ(caption, "Error");
  }
  TimePieceCard card(kBase, 1);
  card.answersInquiry = false;
  {
    // Emptied so that the text left by the first attempt cannot pass for the second one's message.
    text.clear();
    DialogScript::Start({AnswerBox(&text, &caption)});
    LoadedDriver driver("ifc_timepiece.dll");
    EXPECT_EQ(driver.Install(kIrq, kBase, 1), 0);
    EXPECT_EQ(text, "Can't Find MIDI Time Piece");
  }
  card.answersInquiry = true;
  {
    LoadedDriver driver("ifc_timepiece.dll");
    // The box answers here, so the refusal comes from the line check, which runs before any line
    // is selected or hooked.
    EXPECT_EQ(driver.Install(9, kBase, 1), 0);  // without a box
  }
  EXPECT_EQ(InterruptState(kIrq), before);
}

// Missing times are filled with zeros up to eight, so {} means no times, and {1, 2, 3, 4, 5} means
// a start of 01:02:03:04 and a stop of 05:00:00:00.
Bytes SyncMessage(BYTE u, BYTE m, BYTE a, BYTE b, Bytes times, BYTE t) {
  Bytes bytes = Header({0x02, 0x0D, u, m, a, b});
  times.resize(8);
  bytes.insert(bytes.end(), times.begin(), times.end());
  bytes.insert(bytes.end(), {0x00, 0x00, t, 0xF7});
  return bytes;
}

// A MIDI time code full frame. The hours byte also carries the frame rate above its low five bits:
// 21 is hour 1 with the rate bits for 25 fps.
Bytes FullFrame(BYTE hours, BYTE minutes, BYTE seconds, BYTE frames) {
  return {0xF0, 0x7F, 0x7F, 0x01, 0x01, hours, minutes, seconds, frames, 0xF7};
}

constexpr const char* kStripeDial = "Stripe SMPTE";
constexpr const char* kStatusDial = "SMPTE Striping Status";

// Texts go to start hours, minutes, seconds and frames, then to the stop fields; a shorter list
// leaves the later fields as they are.
void FillTimes(HWND dialog, std::vector<const char*> texts) {
  const int fields[] = {400, 401, 402, 403, 410, 411, 412, 413};
  for (size_t n = 0; n < texts.size(); ++n) SetDlgItemText(dialog, fields[n], texts[n]);
}

// The user stripes from 00:59:58:00 to 01:00:02:10 at 25 fps, level -3, after one refused try;
// the status dialog follows the full frames the box reports and stops at or after the stop time.
TEST_F(TimePieceTest, StripingRunsTheDialogsAndStopsAtTheStopTime) {
  LoadedDriver driver("ifc_timepiece.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 2), 1);
  // Input 9 belongs to the second unit, which is why the sync messages expected below carry 08.
  ASSERT_EQ(driver.entries.lpfnSetSync(2, 9), 1);
  card.messages.clear();
  platform::ScopedTask task;
  std::string refusal, caption, rateShown, levelShown;
  bool defaultsShown = false;
  int lineWhileStriping = -1;
  std::vector<std::string> positions;
  auto stripe = [] { return DialogNamed(kStripeDial); };
  auto status = [] { return DialogNamed(kStatusDial); };
  // The steps run while lpfnStripeTape is inside its dialogs. A step returns false while the
  // window or text it needs is not there yet.
  DialogScript::Start({
      [&] {
        if (!stripe()) return false;
        defaultsShown = IsDlgButtonChecked(stripe(), 203) && IsDlgButtonChecked(stripe(), 101) &&
                        ItemText(stripe(), 400) == "0" && ItemText(stripe(), 413) == "0";
        // The stop frame 30 is beyond the last frame of 25 fps, 24, so the first OK brings up the
        // refusal.
        FillTimes(stripe(), {"0", "59", "58", "0", "1", "0", "2", "30"});
        // Radio buttons picked with the keyboard, one key per tick, each on its focus.
        return PressItem(stripe(), 201);
      },
      [&] { return PressItem(stripe(), 103); },
      [&] { return ClickItem(stripe(), IDOK); },
      AnswerBox(&refusal, &caption),
      [&] {
        if (!stripe()) return false;
        // The dialog stays open after a refusal with its fields intact, so correcting the frames
        // is enough.
        SetDlgItemText(stripe(), 413, "10");
        return ClickItem(stripe(), IDOK);
      },
      [&] {
        if (!status()) return false;
        rateShown = ItemText(status(), 102);
        levelShown = ItemText(status(), 103);
        lineWhileStriping = card.interruptLine;
        // 01:00:02:05 lies before the stop at 01:00:02:10, so the status dialog has to stay open
        // and show it.
        UnderBus([&] { card.Transmit(FullFrame(0x21, 0, 2, 5)); });
        return true;
      },
      [&] {
        if (ItemText(status(), 101) != "01:00:02:05") return false;
        positions.push_back(ItemText(status(), 101));
        // 01:00:02:10 itself is never reported.
        UnderBus([&] { card.Transmit(FullFrame(0x21, 0, 2, 12)); });
        return true;
      },
  });
  EXPECT_EQ(driver.entries.lpfnStripeTape(), 1);
  EXPECT_TRUE(DialogScript::Done());
  EXPECT_EQ(status(), 0);
  EXPECT_TRUE(defaultsShown);
  EXPECT_EQ(refusal, "Stop Frames are set too high");
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(rateShown, "25 fps");
  EXPECT_EQ(levelShown, "-3");
  EXPECT_EQ(lineWhileStriping, 0);
  // The whole exchange in order: interrupt off, start with rate index 1 and level index 2, stop,
  // interrupt on, and the earlier sync mode 2 sent again.
  EXPECT_EQ(card.messages, (std::vector<Bytes>{
                               Header({0x04, 0x01, 0x00, 0x02, 0xF7}),  // unhooked
                               SyncMessage(0x08, 0x03, 0x01, 0x02, {0, 59, 58, 0, 1, 0, 2, 10}, 0x10),
                               SyncMessage(0x08, 0x00, 0x03, 0x01, {}, 0x00),
                               Header({0x04, 0x01, 0x00, 0x06, 0xF7}),  // hooked again
                               SyncMessage(0x08, 0x01, 0x03, 0x01, {}, 0x10),
                           }));
  EXPECT_EQ(card.interruptLine, kIrq);
}

// A frame number is refused when the checked rate has no such frame.
TEST_F(TimePieceTest, StripeFramesAreCheckedAgainstTheFrameRate) {
  LoadedDriver driver("ifc_timepiece.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 1), 1);
  platform::ScopedTask task;
  auto stripe = [] { return DialogNamed(kStripeDial); };
  auto status = [] { return DialogNamed(kStatusDial); };
  struct Case {
    int rate;
    const char* startFrames;
    const char* stopFrames;
    const char* refusal;
  };
  // Both sides of the limits are tried: 23 passes and 24 fails at 24 fps, 24 passes and 25 fails
  // at 25 fps. An empty refusal means striping starts.
  for (const Case& c : {Case{200, "27", "0", "Start Frames are set too high"},
                        Case{200, "23", "24", "Stop Frames are set too high"},
                        Case{200, "23", "23", ""}, Case{201, "25", "0", "Start Frames are set too high"},
                        Case{201, "24", "0", ""}, Case{202, "29", "29", ""}, Case{203, "29", "29", ""}}) {
    std::string refusal, caption;
    DialogScript::Start({
        [&] {
          if (!stripe()) return false;
          // A stop time one hour on keeps the status dialog from ending by itself before the
          // script cancels it.
          FillTimes(stripe(), {"0", "0", "0", c.startFrames, "1", "0", "0", c.stopFrames});
          return PressItem(stripe(), c.rate);
        },
        [&] { return ClickItem(stripe(), IDOK); },
        [&] {
          // Accepted times lead to the status dialog, which is cancelled; refused ones lead to the
          // error box, after which the stripe dialog must be left too.
          if (status()) return ClickItem(status(), IDCANCEL);
          return AnswerBox(&refusal, &caption)() && ClickItem(stripe(), IDCANCEL);
        },
    });
    EXPECT_EQ(driver.entries.lpfnStripeTape(), 1);
    EXPECT_TRUE(DialogScript::Done());
    EXPECT_EQ(refusal, c.refusal) << c.rate << " " << c.startFrames << " " << c.stopFrames;
  }
}

// "&Exit" sends nothing and keeps what was typed; "&Cancel" stops a running stripe.
TEST_F(TimePieceTest, ExitAndCancelLeaveTheStripe) {
  LoadedDriver driver("ifc_timepiece.dll");
  ASSERT_EQ(driver.Install(kIrq, kBase, 1), 1);
  card.messages.clear();
  platform::ScopedTask task;
  auto stripe = [] { return DialogNamed(kStripeDial); };
  auto status = [] { return DialogNamed(kStatusDial); };
  DialogScript::Start({[&] {
    if (!stripe()) return false;
    FillTimes(stripe(), {"1", "2", "3", "4", "5"});
    return ClickItem(stripe(), IDCANCEL);
  }});
  EXPECT_EQ(driver.entries.lpfnStripeTape(), 1);
  EXPECT_TRUE(card.messages.empty());
  // What was typed is kept only when read by "&Stripe".
  EXPECT_EQ(card.interruptLine, kIrq);

  std::string shownAgain;
  DialogScript::Start({[&] {
                         if (!stripe()) return false;
                         // Fields 403 and 410 were given 4 and 5 before the exit; both show 0
                         // again, which makes "00".
                         shownAgain = ItemText(stripe(), 403) + ItemText(stripe(), 410);
                         FillTimes(stripe(), {"1", "2", "3", "4", "5"});
                         return ClickItem(stripe(), IDOK);
                       },
                       [&] { return status() && ClickItem(status(), IDCANCEL); }});
  EXPECT_EQ(driver.entries.lpfnStripeTape(), 1);
  EXPECT_EQ(shownAgain, "00");
  ASSERT_EQ(card.messages.size(), 5u);
  // Rate index 3 and level index 0 are the driver's starting values, since no button was picked.
  EXPECT_EQ(card.messages[1], SyncMessage(0x00, 0x03, 0x03, 0x00, {1, 2, 3, 4, 5}, 0x10));
  EXPECT_EQ(card.messages[2], SyncMessage(0x00, 0x00, 0x03, 0x01, {}, 0x00));
}

// The driver opens its dialogs by these two names, so both templates have to be in its module.
TEST(TimePiece, CarriesItsDialogTemplates) {
  LoadedDriver driver("ifc_timepiece.dll");
  EXPECT_NE(FindResource(driver.hModule, "StripeDial", RT_DIALOG), 0);
  EXPECT_NE(FindResource(driver.hModule, "StatusDial", RT_DIALOG), 0);
}

}  // namespace
