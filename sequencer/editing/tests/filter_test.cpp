// The event filter: which events pass, the kinds' switches from a show mask, and the ".TVE"
// set-up files.
#include "editing_fixture.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

using namespace editing_test;

// Joined without a separator, so szSettingsDir has to end in one.
std::string SetupPath(const char* szName) { return std::string(szSettingsDir) + szName; }

class FilterTest : public EditingTest {};

TEST_F(FilterTest, TheDefaultsPassEveryKindButTheEndAndDeletedEvents) {
  struct Case {
    EVENT stEvent;
    int nPasses;
  };
  // The channel messages come on several channels, since the default setting admits them all. The
  // last two status bytes, 0xF2 and 0x40, belong to no kind the filter passes.
  const Case cases[] = {
      {Note(0, 60, 100, 480), 1},          {Channel(0xA3, 0, 60, 10), 1},  {Channel(0xB2, 0, 7, 100), 1},
      {Channel(0xC0, 0, 5), 1},            {Channel(0xD0, 0, 40), 1},     {Channel(0xEF, 0, 0, 64), 1},
      {Channel(EV_SYSEX, 0, 0), 1},        {Channel(EV_LYRIC, 0, 0), 1},  {Channel(EV_MARK, 0, 0), 1},
      {Channel(EV_SYMBOL, 0, 40), 1},      {Channel(EV_MCI, 0, 0), 1},    {Channel(EV_END, 0, 0), 0},
      {Channel(EV_DELETED, 0, 0), 0},      {Channel(0xF2, 0, 0), 0},      {Channel(0x40, 0, 0), 0},
      {Note(0, 60, 0, 480), 0},  // velocity 0 is below the window
  };
  // The unary plus makes a failing status print as a hex number instead of a character.
  for (const Case& c : cases) EXPECT_EQ(MatchEventFilter(c.stEvent), c.nPasses) << std::hex << +c.stEvent.cStatus;
}

TEST_F(FilterTest, ChannelAppliesToChannelMessagesOnlyAndKindSwitchesStandAlone) {
  // The setting counts from 0 like the low four bits of a status byte, so 1 matches 0xB1 and
  // refuses 0xB2.
  stEventFilter.cChannel = 1;  // shown as channel 2
  EXPECT_EQ(MatchEventFilter(Channel(0xB2, 0, 7, 100)), 0);
  EXPECT_EQ(MatchEventFilter(Channel(0xB1, 0, 7, 100)), 1);
  for (BYTE cStatus : {EV_SYSEX, EV_LYRIC, EV_MARK, EV_SYMBOL, EV_MCI}) EXPECT_EQ(MatchEventFilter(Channel(cStatus, 0, 0)), 1);
  stEventFilter.wLyric = 0;
  EXPECT_EQ(MatchEventFilter(Channel(EV_LYRIC, 0, 0)), 0);
  EXPECT_EQ(MatchEventFilter(Channel(EV_MARK, 0, 0)), 1);
}

TEST_F(FilterTest, MatchFromValuesComparesForEqualityAndIgnoresDuration) {
  EVENTFILTER& f = stEventFilter;
  // With ranges off, each low field is the one value to equal and the high fields are not
  // consulted. Duration is not compared at all: the first note passes with 5000 although lDurHi is
  // 10.
  f.wMatchRange = 0;
  f.cNoteLo = 60;
  f.cVelLo = 100;
  f.lDurHi = 10;
  f.nBendLo = 8192;
  f.cCtrlNum = 7;
  f.cCtrlValLo = 64;
  EXPECT_EQ(MatchEventFilter(Note(0, 60, 100, 5000)), 1);
  EXPECT_EQ(MatchEventFilter(Note(0, 61, 100, 5)), 0);
  EXPECT_EQ(MatchEventFilter(Note(0, 60, 101, 5)), 0);
  EXPECT_EQ(MatchEventFilter(Channel(0xE0, 0, 0, 64)), 1);  // 64 x 128 = 8192
  // 64 x 128 + 1 = 8193, one off the wanted value.
  EXPECT_EQ(MatchEventFilter(Channel(0xE0, 0, 1, 64)), 0);
  EXPECT_EQ(MatchEventFilter(Channel(0xB0, 0, 7, 64)), 1);
  EXPECT_EQ(MatchEventFilter(Channel(0xB0, 0, 10, 64)), 0);  // another controller, in both modes
  f.wMatchRange = 1;
  EXPECT_EQ(MatchEventFilter(Channel(0xB0, 0, 10, 64)), 0);
}

TEST_F(FilterTest, RangesIncludeTheirEndsAndDurationIsUnsigned) {
  EVENTFILTER& f = stEventFilter;
  f.cNoteLo = 60;
  f.cNoteHi = 62;
  f.lDurLo = 100;
  f.lDurHi = 200;
  EXPECT_EQ(MatchEventFilter(Note(0, 60, 1, 100)), 1);
  EXPECT_EQ(MatchEventFilter(Note(0, 62, 127, 200)), 1);
  EXPECT_EQ(MatchEventFilter(Note(0, 63, 64, 150)), 0);
  EXPECT_EQ(MatchEventFilter(Note(0, 61, 64, 201)), 0);
  // Duration is the off time less the start: 900 - 1000 = -100, which is 4294967196 unsigned and
  // far above the high end of 200. Only the largest possible high end lets it in.
  EVENT stBackwards = Note(1000, 61, 64, 0);
  stBackwards.lOffTime = 900;  // ends before it starts: a huge unsigned duration
  EXPECT_EQ(MatchEventFilter(stBackwards), 0);
  f.lDurHi = 0xFFFFFFFF;
  EXPECT_EQ(MatchEventFilter(stBackwards), 1);
}

TEST_F(FilterTest, BendWindowIsSignedOverTheFourteenBitValue) {
  EVENTFILTER& f = stEventFilter;
  f.nBendLo = 8192;  // the upper half only
  // The second data byte carries the upper seven bits: 127 x 128 + 127 = 16383, while 63 x 128 +
  // 127 = 8191 falls just short of the low end.
  EXPECT_EQ(MatchEventFilter(Channel(0xE0, 0, 0x7F, 0x7F)), 1);  // 16383
  EXPECT_EQ(MatchEventFilter(Channel(0xE0, 0, 0x7F, 0x3F)), 0);  // 8191
  // Read as an unsigned 16-bit number, -5 would be 65531 and would refuse a bend of 0.
  f.nBendLo = -5;  // a signed low end lets the bottom through
  f.nBendHi = 0;
  EXPECT_EQ(MatchEventFilter(Channel(0xE0, 0, 0, 0)), 1);
  EXPECT_EQ(MatchEventFilter(Channel(0xE0, 0, 1, 0)), 0);
}

TEST_F(FilterTest, SetFilterTypesTakesOneBitPerKindAndLeavesTheWindows) {
  stEventFilter.cNoteLo = 30;
  // 0x85 sets bits 0, 2 and 7. The top bit alone switches MCI, lyric, mark and symbol together,
  // which is why their sum is 4 below.
  SetFilterTypes(0x85, 3);  // notes, controllers, the specials
  // A reference to the global record, so the checks after the second call see its new values.
  const EVENTFILTER& f = stEventFilter;
  EXPECT_EQ(+f.cChannel, 3);
  EXPECT_EQ(+f.wNotes, 1);
  EXPECT_EQ(+f.wKeyPress, 0);
  EXPECT_EQ(+f.wControl, 1);
  EXPECT_EQ(+f.wProgram + f.wAftertouch + f.wBend + f.wSysex, 0);
  EXPECT_EQ(+f.wMCI + f.wLyric + f.wMark + f.wSymbol, 4);
  EXPECT_EQ(+f.cNoteLo, 30);
  SetFilterTypes(255, 128);
  EXPECT_EQ(+f.wSysex + f.wBend + f.wKeyPress, 3);
  EXPECT_EQ(+f.cNoteLo, 30);
}

TEST_F(FilterTest, TheDefaultRecordMakesA54ByteSetupThatReadsBack) {
  ASSERT_TRUE(WriteFilterFile("DEFAULT.TVE"));
  std::ifstream in(SetupPath("DEFAULT.TVE"), std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 54u);
  // The rows hold 19, 19 and 16 bytes, 54 in all. A field added, widened, moved or padded in the
  // record changes the file format and fails here.
  const std::vector<unsigned char> expected = {
      128, 1, 0, 1, 0, 0, 127, 1, 127, 0, 127, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x0F,  // channel .. durations
      1, 0, 0, 127, 0, 127, 1, 0, 128, 0, 127, 1, 0, 0, 127, 1, 0, 0, 127,        // key pressure .. aftertouch
      1, 0, 0, 0, 0x00, 0x40, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0};                      // bend, the specials
  // Compared as unsigned bytes, because 0xFF held in a signed char is -1 and would not equal 255.
  EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reinterpret_cast<const unsigned char*>(bytes.data())));
  // Two fields are spoiled so that only a real read can bring the record back to the defaults.
  stEventFilter.wNotes = 0;
  stEventFilter.cChannel = 9;
  ReadFilterFile("DEFAULT.TVE");
  EXPECT_EQ(std::memcmp(&stEventFilter, &stDefaultFilter, sizeof(EVENTFILTER)), 0);
}

TEST_F(FilterTest, AMissingSetupChangesNothingAndAShortOneSays1041) {
  stEventFilter.cChannel = 5;
  ReadFilterFile("NOSUCH.TVE");
  EXPECT_EQ(+stEventFilter.cChannel, 5);
  EXPECT_TRUE(stServices.errors.empty());
  // One byte short of a full record. Every byte is 1, so a partly applied read would turn the
  // channel from 5 into 1.
  std::ofstream(SetupPath("SHORT.TVE"), std::ios::binary) << std::string(53, '\1');
  ReadFilterFile("SHORT.TVE");
  EXPECT_EQ(+stEventFilter.cChannel, 5);
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_FILTERREAD});
  ReadFilterFile("../SHORT.TVE");  // a plain name only, no way out of the directory
  // The count stays at the one error from the short file: a name with a path in it is turned down
  // without a message.
  EXPECT_EQ(stServices.errors.size(), 1u);
}

}  // namespace
