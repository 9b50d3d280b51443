/*
 * Tests the conversion between ticks and measure, beat and tick through the records of a conductor
 * block, the insertion of such records, and the tool bar texts. A conversion also leaves the
 * meter, tempo and key in force at its position in the nCur globals, so the tests check these
 * beside the result and spoil them between two calls. NewConductor builds a block, UseConductor
 * hands it to the song, and FreeSong frees it. Positions count from 0, with 480 ticks to a quarter
 * note.
 */
#include "test_services.h"
#include "timeconv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using Records = std::vector<CONDEVENT>;

// A conductor block holding the records, with room for nSpare more.
HGLOBAL NewConductor(const Records& records, int nSpare = 0) {
  // Both sizes are in bytes and leave out the header. A record takes 7 bytes, so two records with
  // room for one more give 14 used of 21.
  WORD wUsed = static_cast<WORD>(records.size() * sizeof(CONDEVENT));
  WORD wSize = static_cast<WORD>(wUsed + nSpare * sizeof(CONDEVENT));
  HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + wSize);
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(hBlock));
  lpHeader->wSize = wSize;
  lpHeader->wUsed = wUsed;
  // An empty vector may have a null data pointer, which memcpy must not get even for a length of
  // 0.
  if (wUsed) std::memcpy(lpHeader + 1, records.data(), wUsed);
  GlobalUnlock(hBlock);
  return hBlock;
}

// wUsed has to be a multiple of the record size: the division sizes the vector, but memcpy copies
// wUsed bytes.
Records ReadRecords(const CONDHEADER* lpHeader) {
  Records records(lpHeader->wUsed / sizeof(CONDEVENT));
  std::memcpy(records.data(), lpHeader + 1, lpHeader->wUsed);
  return records;
}

std::string Text(const MBT& p) {
  return std::to_string(p.nMeasure) + "," + std::to_string(p.nBeat) + "," + std::to_string(p.nTick);
}

MBT Convert(LONG lTick) {
  MBT stPosition{};
  TicksToMBT(lTick, &stPosition);
  return stPosition;
}

class TimeConvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEmptySong();
    // Both are program-wide. Left over from another test, they would switch the conversions to a
    // pattern's meter.
    bPatternWindowActive = 0;
    nSelPattern = 0;
  }
  void TearDown() override { FreeSong(); }
  // The song owns the block from here on. One already attached would be lost, so a test that
  // changes conductors calls FreeSong first.
  void UseConductor(const Records& records) { stSongHdr.hConductor = NewConductor(records); }
};

// 4/4 to 3/4 at bar 4.
const Records TO_THREE_FOUR = {{CT_BEATS, 7680, 3}, {CT_BEATLEN, 7680, 480}, {CT_END, 7680, 0}};
// 4/4 to 6/8 at bar 2, the beat length first.
const Records TO_SIX_EIGHT = {{CT_BEATLEN, 3840, 240}, {CT_BEATS, 3840, 6}, {CT_END, 3840, 0}};
// 4/4 to four eighths at bar 2 by a beat length alone.
const Records TO_FOUR_EIGHT = {{CT_BEATLEN, 3840, 240}, {CT_END, 3840, 0}};

// One tick and the position it stands for, checked in both directions. The last two fields are the
// meter that either conversion must leave in force.
struct CASE {
  const char* szName;
  const Records* lpConductor;  // null: none
  LONG lTick;
  MBT stPosition;
  std::int16_t nBeats;
  std::int16_t nBeatLen;
};

// In 6/8 a bar is 6 times 240, or 1440 ticks: tick 5290 lies 1450 after the change at bar 2, so it
// is bar 3, tick 10. With a beat length alone the 4 beats stay, a bar is 960 ticks, and 4800
// starts bar 3.
const CASE CASES[] = {
    {"no conductor, start", nullptr, 0, {0, 0, 0}, 4, 480},
    {"no conductor, last tick of bar 0", nullptr, 1919, {0, 3, 479}, 4, 480},
    {"no conductor, bar 1", nullptr, 1920, {1, 0, 0}, 4, 480},
    {"no conductor, inside", nullptr, 2405, {1, 1, 5}, 4, 480},
    {"3/4: before the change", &TO_THREE_FOUR, 7679, {3, 3, 479}, 4, 480},
    {"3/4: at the change", &TO_THREE_FOUR, 7680, {4, 0, 0}, 3, 480},
    {"3/4: after the change", &TO_THREE_FOUR, 7681, {4, 0, 1}, 3, 480},
    {"3/4: end of the first 3/4 bar", &TO_THREE_FOUR, 9119, {4, 2, 479}, 3, 480},
    {"3/4: second 3/4 bar", &TO_THREE_FOUR, 9120, {5, 0, 0}, 3, 480},
    {"6/8: before the change", &TO_SIX_EIGHT, 3839, {1, 3, 479}, 4, 480},
    {"6/8: at the change", &TO_SIX_EIGHT, 3840, {2, 0, 0}, 6, 240},
    {"6/8: inside", &TO_SIX_EIGHT, 5290, {3, 0, 10}, 6, 240},
    {"6/8: next beat", &TO_SIX_EIGHT, 5530, {3, 1, 10}, 6, 240},
    {"beat length alone: at the change", &TO_FOUR_EIGHT, 3840, {2, 0, 0}, 4, 240},
    {"beat length alone: next bar", &TO_FOUR_EIGHT, 4800, {3, 0, 0}, 4, 240},
    {"beat length alone: a beat on", &TO_FOUR_EIGHT, 5040, {3, 1, 0}, 4, 240},
};

TEST_F(TimeConvTest, ConvertsBothWaysThroughMeterChanges) {
  for (const CASE& c : CASES) {
    SCOPED_TRACE(c.szName);
    FreeSong();
    if (c.lpConductor) UseConductor(*c.lpConductor);
    MBT stPosition{};
    EXPECT_EQ(TicksToMBT(c.lTick, &stPosition), c.nBeats);
    EXPECT_EQ(Text(stPosition), Text(c.stPosition));
    EXPECT_EQ(nCurBeats, c.nBeats);
    EXPECT_EQ(nCurBeatLen, c.nBeatLen);
    // Set wrong on purpose, so that MBTToTicks has to find the meter itself and cannot pass with
    // what TicksToMBT left.
    nCurBeats = nCurBeatLen = 1;
    EXPECT_EQ(MBTToTicks(c.stPosition), c.lTick);
    EXPECT_EQ(nCurBeats, c.nBeats);
    EXPECT_EQ(nCurBeatLen, c.nBeatLen);
  }
}

TEST_F(TimeConvTest, EveryTickRoundTripsThroughBarAlignedChanges) {
  for (const Records* lpConductor : {&TO_THREE_FOUR, &TO_SIX_EIGHT, &TO_FOUR_EIGHT}) {
    FreeSong();
    UseConductor(*lpConductor);
    // Steps of 7 fall on changing places within a beat, as 7 divides neither 240 nor 480. The
    // range runs past the changes at 3840 and 7680.
    for (LONG lTick = 0; lTick < 12000; lTick += 7) {
      MBT stPosition = Convert(lTick);
      ASSERT_EQ(MBTToTicks(stPosition), lTick) << Text(stPosition);
    }
  }
}

TEST_F(TimeConvTest, MeterChangeJustBeforeBarLineBelongsToThatBar) {
  UseConductor({{CT_BEATS, 7670, 3}, {CT_BEATLEN, 7670, 480}, {CT_END, 7670, 0}});
  // The change comes 10 ticks before the bar line at 7680 and starts bar 4 itself, so bar 3 is cut
  // short. Bar 5 follows one 3/4 bar of 1440 ticks later, at 9110.
  EXPECT_EQ(MBTToTicks({5, 0, 0}), 7670 + 1440);
  EXPECT_EQ(nCurBeats, 3);
}

// A change that a key record precedes at the same tick still starts its bar there.
TEST_F(TimeConvTest, BeatLengthAfterAnotherRecordAtTheBarLine) {
  UseConductor({{CT_KEY, 3840, 2}, {CT_BEATLEN, 3840, 240}, {CT_END, 3840, 0}});
  EXPECT_EQ(MBTToTicks({2, 0, 0}), 3840);
  // Stopping at the key record, whose tick already is the bar line, would miss the beat length
  // behind it and give 3840 + 480 = 4320.
  EXPECT_EQ(MBTToTicks({2, 1, 0}), 4080);
  EXPECT_EQ(nCurBeatLen, 240);
  EXPECT_EQ(nCurKey, 2);
  EXPECT_EQ(Text(Convert(4080)), "2,1,0");
}

TEST_F(TimeConvTest, PatternMeterWhilePatternWindowActive) {
  UseConductor(TO_THREE_FOUR);
  stPatterns[3].cBeats = 6;
  stPatterns[3].cBeatUnit = 8;
  bPatternWindowActive = 1;
  nSelPattern = 3;
  MBT stPosition{};
  EXPECT_EQ(TicksToMBT(1440, &stPosition), 6);
  // The pattern's bar is 1440 ticks throughout, and the song's change at 7680 plays no part: 7680
  // is 5 bars and 480 ticks, which is beat 2 of bar 5.
  const struct {
    LONG lTick;
    MBT stPosition;
  } cases[] = {{0, {0, 0, 0}}, {1439, {0, 5, 239}}, {1440, {1, 0, 0}}, {7680, {5, 2, 0}}, {9121, {6, 2, 1}}};
  for (const auto& c : cases) {
    EXPECT_EQ(Text(Convert(c.lTick)), Text(c.stPosition)) << c.lTick;
    EXPECT_EQ(nCurBeats, 6);
    EXPECT_EQ(nCurBeatLen, 240);
    EXPECT_EQ(MBTToTicks(c.stPosition), c.lTick);
  }
  nSelPattern = 255;  // no such pattern: the song's meter
  // One 3/4 bar after the song's change at bar 4. The pattern's 6/8 would give 6,2,0 instead.
  EXPECT_EQ(Text(Convert(9120)), "5,0,0");
  nSelPattern = -1;
  EXPECT_EQ(MBTToTicks({5, 0, 0}), 9120);
}

TEST_F(TimeConvTest, LeavesTempoAndKeyInForce) {
  stSongHdr.nTempo = 120;
  stSongHdr.nInitialKey = 1;
  UseConductor({{CT_TEMPO, 0, 100},
                {CT_KEY, 1920, 3},
                {CT_TEMPOQL, 3840, 140},
                {CT_BEATS, 7680, 3},
                {CT_BEATLEN, 7680, 480},
                {CT_END, 7680, 0}});
  // The last case goes back to tick 10 after 8000: tempo, key and beats have to be worked out from
  // the start for each call, not carried over. The key 1 comes from the song header, while the
  // tempo record at tick 0 overrides the header's 120.
  const struct {
    LONG lTick;
    std::int16_t nTempo, nKey, nBeats;
  } cases[] = {{0, 100, 1, 4}, {1919, 100, 1, 4}, {1920, 100, 3, 4}, {4000, 140, 3, 4}, {8000, 140, 3, 3}, {10, 100, 1, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lTick);
    MBT stPosition = Convert(c.lTick);
    EXPECT_EQ(nCurTempo, c.nTempo);
    EXPECT_EQ(nCurKey, c.nKey);
    EXPECT_EQ(nCurBeats, c.nBeats);
    nCurTempo = nCurKey = 0;
    MBTToTicks(stPosition);
    EXPECT_EQ(nCurTempo, c.nTempo);
    EXPECT_EQ(nCurKey, c.nKey);
    EXPECT_EQ(nCurBeats, c.nBeats);
  }
}

TEST_F(TimeConvTest, UnusableValuesKeepTheLastGoodOne) {
  UseConductor({{CT_BEATS, 1920, 0},
                {CT_BEATLEN, 1920, 0},
                {CT_TEMPO, 1920, 0},
                {CT_KEY, 1920, 40},
                {CT_BEATLEN, 3840, -5},
                {CT_END, 3840, 0}});
  // With every record passed over, 4/4 stays in force and 5760 is 3 bars of 1920.
  EXPECT_EQ(Text(Convert(5760)), "3,0,0");
  EXPECT_EQ(nCurBeats, 4);
  EXPECT_EQ(nCurBeatLen, 480);
  EXPECT_EQ(nCurTempo, 120);
  EXPECT_EQ(nCurKey, stSongHdr.nInitialKey);
  EXPECT_EQ(MBTToTicks({3, 0, 0}), 5760);

  // A song header without a usable meter keeps the meter last converted through.
  stSongHdr.nBeats = 0;
  stSongHdr.nBeatUnit = 0;
  stSongHdr.nTempo = 0;
  EXPECT_EQ(Text(Convert(1920)), "1,0,0");
  // A beat is 1920 divided by the unit in whole numbers, which gives 0 here. Dividing by that
  // would fail, so the 480 of the last conversion is used.
  stSongHdr.nBeatUnit = 3000;  // a beat of 0 ticks
  EXPECT_EQ(MBTToTicks({1, 0, 0}), 1920);
  EXPECT_EQ(nCurTempo, 120);

  stPatterns[0].cBeats = 0;
  stPatterns[0].cBeatUnit = 0;
  bPatternWindowActive = 1;
  EXPECT_EQ(Text(Convert(1920)), "1,0,0");
  EXPECT_EQ(MBTToTicks({1, 0, 0}), 1920);
}

TEST_F(TimeConvTest, PositionsOutsideTheRangeDoNotOverflow) {
  EXPECT_EQ(Text(Convert(-1)), "0,0,0");
  EXPECT_EQ(Text(Convert(std::numeric_limits<LONG>::min())), "0,0,0");
  // The last tick is about 1118481 bars of 1920, too many for a 16-bit measure, so the number
  // stops at 32767 instead of wrapping.
  EXPECT_EQ(Convert(std::numeric_limits<LONG>::max()).nMeasure, std::numeric_limits<std::int16_t>::max());
  EXPECT_EQ(MBTToTicks({-1, 0, 0}), 0);
  // A beat beyond the end of the bar is simply counted on: 100 times 480.
  EXPECT_EQ(MBTToTicks({0, 100, 0}), 48000);
  UseConductor({{CT_BEATS, std::numeric_limits<LONG>::max(), 3}, {CT_END, std::numeric_limits<LONG>::max(), 0}});
  EXPECT_EQ(MBTToTicks({32767, 3, 479}), 32767 * 1920 + 3 * 480 + 479);

  // A meter of one one-tick beat from the earliest tick counts more bars than 32 bits hold.
  FreeSong();
  UseConductor({{CT_BEATLEN, std::numeric_limits<LONG>::min(), 1}, {CT_BEATS, std::numeric_limits<LONG>::min(), 1}});
  EXPECT_EQ(Convert(std::numeric_limits<LONG>::max()).nMeasure, std::numeric_limits<std::int16_t>::max());
  // Bar 32767 would begin 32767 ticks after the earliest tick, still far below 0, and a result
  // before the song's start becomes 0.
  EXPECT_EQ(MBTToTicks({32767, 0, 0}), 0);

  // Bars longer than 16 bits of ticks.
  stPatterns[0].cBeats = 255;
  stPatterns[0].cBeatUnit = 1;
  bPatternWindowActive = 1;
  // 255 beats of 1920 ticks make a bar of 489600.
  EXPECT_EQ(Text(Convert(489600)), "1,0,0");
  EXPECT_EQ(MBTToTicks({1, 0, 0}), 489600);
  // The product is about 16 billion ticks, so the result stops at the largest LONG.
  EXPECT_EQ(MBTToTicks({32767, 0, 0}), std::numeric_limits<LONG>::max());
}

TEST_F(TimeConvTest, WalkStaysInsideTheBlock) {
  UseConductor({{CT_BEATS, 1920, 3}, {CT_BEATLEN, 1920, 480}});
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  // 700 bytes would be 100 records where the block holds 2. There is no end record either, so only
  // the block's real size can stop the walk.
  lpHeader->wUsed = 700;  // more than the block holds
  GlobalUnlock(stSongHdr.hConductor);
  EXPECT_EQ(Text(Convert(3360)), "2,0,0");
  EXPECT_EQ(MBTToTicks({2, 0, 0}), 3360);
}

// ---- Conductor insertion -------------------------------------------------------------------

std::string Order(const Records& records) {
  std::string order;
  for (const CONDEVENT& r : records) order += std::to_string(r.nValue) + "@" + std::to_string(+r.lTime) + " ";
  return order;
}

TEST(InsertConductorEvent, KeepsTimeOrderAndInsertionOrderAtEqualTicks) {
  HGLOBAL hBlock = NewConductor({}, 10);
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(hBlock));
  const CONDEVENT inserts[] = {{CT_TEMPO, 100, 1}, {CT_TEMPO, 200, 2}, {CT_TEMPO, 100, 3}, {CT_TEMPO, 50, 4},
                               {CT_TEMPO, 100, 5}, {CT_TEMPO, -5, 6},  {CT_TEMPO, 300, 7}};
  for (const CONDEVENT& r : inserts) InsertConductorEvent(r, lpHeader);
  // A new record goes behind those already at its tick, so 1, 3 and 5 keep their order at 100. A
  // negative tick sorts to the front like any other number.
  EXPECT_EQ(Order(ReadRecords(lpHeader)), "6@-5 4@50 1@100 3@100 5@100 2@200 7@300 ");
  GlobalUnlock(hBlock);
  GlobalFree(hBlock);
}

TEST(InsertConductorEvent, InsertsOnlyWhileSevenMoreBytesFitBelowCapacity) {
  HGLOBAL hBlock = NewConductor({{CT_TEMPO, 10, 1}}, 2);  // capacity 21
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(hBlock));
  InsertConductorEvent({CT_TEMPO, 0, 2}, lpHeader);
  EXPECT_EQ(Order(ReadRecords(lpHeader)), "2@0 1@10 ");
  // 14 of 21 bytes are used now. Another 7 would fill the block exactly, and the used size has to
  // stay below the capacity, so the record is dropped without a message.
  InsertConductorEvent({CT_TEMPO, 5, 3}, lpHeader);
  EXPECT_EQ(Order(ReadRecords(lpHeader)), "2@0 1@10 ");
  InsertConductorEvent({CT_TEMPO, 5, 3}, nullptr);
  GlobalUnlock(hBlock);
  GlobalFree(hBlock);
}

// ---- The tool bar's texts ------------------------------------------------------------------

std::string PositionOf(const MBT& p) {
  char szText[POSITION_TEXT_SIZE];
  PositionText(p, szText);
  return szText;
}

TEST_F(TimeConvTest, PositionText) {
  // Measure and beat are shown counting from 1, the tick from 0. The padding to two and three
  // digits is a minimum: a tick of 1919 is shown whole.
  EXPECT_EQ(PositionOf({0, 0, 0}), "1:01:000");
  EXPECT_EQ(PositionOf(Convert(1920)), "2:01:000");
  EXPECT_EQ(PositionOf({99, 11, 479}), "100:12:479");
  EXPECT_EQ(PositionOf({32766, 254, 1919}), "32767:255:1919");
}

TEST_F(TimeConvTest, SongPositionUsesTheSongMeterOutsidePatternMode) {
  stPatterns[0].cBeats = 6;
  stPatterns[0].cBeatUnit = 8;
  bPatternWindowActive = 1;
  bPatternMode = 0;
  EXPECT_EQ(Text(SongPosition(1920)), "1,0,0");
  // The pattern window counts only in pattern mode, and asking for the position must leave its
  // flag as it was.
  EXPECT_EQ(bPatternWindowActive, 1);
  bPatternMode = 1;
  // The pattern's 6/8 now applies: 1920 is one bar of 1440 and two beats of 240.
  EXPECT_EQ(Text(SongPosition(1920)), "1,2,0");
  bPatternMode = 0;
}

TEST(ToolBarTexts, TimeCode) {
  // Frames are cut, not rounded: 999 ms at 30 a second is 29.97, shown as 29. Hours run on past
  // 24, the milliseconds are unsigned up to the largest DWORD, and a rate of 0 shows frame 0
  // instead of dividing by it.
  const struct {
    DWORD dwMs;
    std::int16_t nRate;
    const char* szText;
  } cases[] = {{0, 30, "00:00:00:00"},          {999, 30, "00:00:00:29"},     {3723500, 30, "01:02:03:15"},
               {500, 25, "00:00:00:12"},        {59999, 24, "00:00:59:23"},   {360000000, 30, "100:00:00:00"},
               {0xFFFFFFFF, 30, "1193:02:47:08"}, {2500, 0, "00:00:02:00"}};
  for (const auto& c : cases) {
    char szText[POSITION_TEXT_SIZE];
    TimeCodeText(c.dwMs, c.nRate, szText);
    EXPECT_STREQ(szText, c.szText) << c.dwMs;
  }
}

TEST(ToolBarTexts, CountInMeterAndFill) {
  char szText[POSITION_TEXT_SIZE];
  nCurBeatLen = 480;
  // The count starts at 1: tick 1920 is 8 eighths in, so it shows 9. A unit of 0 uses the 480 set
  // above. Shorter counts are padded to four places, and a fifth digit is not cut off.
  const struct {
    LONG lPosition;
    std::int16_t nUnit;
    const char* szText;
  } counts[] = {{0, 4, "   1"}, {1920, 4, "   5"}, {1920, 8, "   9"}, {1920, 0, "   5"}, {4800000, 4, "10001"}};
  for (const auto& c : counts) {
    BeatCountText(c.lPosition, c.nUnit, szText);
    EXPECT_STREQ(szText, c.szText);
  }
  MeterText(3, 4, szText);
  EXPECT_STREQ(szText, "3\n4");
  MeterText(12, 16, szText);
  EXPECT_STREQ(szText, "12\n16");

  EXPECT_EQ(FillAheadTicks(1, 4, 120), 960);
  // First argument times beat length times tempo over 60: 2 * 240 * 90 / 60 is 720. A tempo of 0
  // therefore gives 0.
  EXPECT_EQ(FillAheadTicks(2, 8, 90), 720);
  EXPECT_EQ(FillAheadTicks(1, 0, 120), 960);  // no unit: the beat last in force
  EXPECT_EQ(FillAheadTicks(1, 4, 0), 0);
}

TEST(ToolBarTexts, FollowAnnouncesEachNewMeasureOnce) {
  char szText[POSITION_TEXT_SIZE];
  // A count at tick 0 sets nLastMeasure back to -1, which no measure equals, so the next measure
  // is announced even if it was the last one announced.
  BeatCountText(0, 4, szText);
  EXPECT_EQ(nLastMeasure, -1);
  EXPECT_EQ(FollowMessage(0), UM_FOLLOWMEASURE);
  EXPECT_EQ(FollowMessage(0), UM_FOLLOWPOS);
  EXPECT_EQ(FollowMessage(1), UM_FOLLOWMEASURE);
  BeatCountText(0, 4, szText);
  EXPECT_EQ(FollowMessage(1), UM_FOLLOWMEASURE);
}

}  // namespace
