// The parameter items and their broadcasts.
#include "fixture.h"

namespace {

using ParamsTest = ManagerTest;

// Items are set through SETFLAGSMIDI or the input setters, read back through INFOMIDI or the input
// getters, and the resulting messages are looked up in stWorld. An accepted set posts
// IM_PARAMCHANGED to the connections' windows in the order they were opened and then to hSetupWnd,
// which tests fill in when they need a receiver. Tests about inputs install the fake driver first,
// since it determines which inputs and outputs exist. LoadSetupDefaults then replaces the values
// in force at load.
TEST_F(ParamsTest, SettingAnItemBroadcastsItToEveryConnection) {
  TestRing stOut(64);
  Open(OM_TICKS, nullptr, &stOut, 0x100);
  Open(OM_IMMEDIATE, nullptr, nullptr, 0x200);
  hSetupWnd = 0x300;
  SETFLAGSMIDI(II_METRONOTE, 40);
  EXPECT_EQ(PostedOf(IM_PARAMCHANGED), (std::vector<POSTED>{{0x100, IM_PARAMCHANGED, II_METRONOTE, 40},
                                                             {0x200, IM_PARAMCHANGED, II_METRONOTE, 40},
                                                             {0x300, IM_PARAMCHANGED, II_METRONOTE, 40}}));
  EXPECT_EQ(INFOMIDI(II_METRONOTE), 40);
}

TEST_F(ParamsTest, LastErrorIsClearedWhateverTheValue) {
  hSetupWnd = 0x300;
  PostStatusError(4);
  EXPECT_EQ(INFOMIDI(II_LASTERROR), 4);
  stWorld.stPosted.clear();
  // The item is reset to 0, but the broadcast carries the 5 that was passed in.
  SETFLAGSMIDI(II_LASTERROR, 5);
  EXPECT_EQ(INFOMIDI(II_LASTERROR), 0);
  EXPECT_EQ(PostedOf(IM_PARAMCHANGED), (std::vector<POSTED>{{0x300, IM_PARAMCHANGED, II_LASTERROR, 5}}));
}

TEST_F(ParamsTest, ReadOnlyItemsAreIgnoredWithoutABroadcast) {
  hSetupWnd = 0x300;
  SETFLAGSMIDI(II_MSECPOS, 100);
  // A number that belongs to no item is treated like a read-only one: nothing is stored or posted.
  SETFLAGSMIDI(77, 1);
  EXPECT_TRUE(stWorld.stPosted.empty());
  EXPECT_EQ(INFOMIDI(II_MSECPOS), 0);
}

TEST_F(ParamsTest, FlagItemsComeBackSignExtendedOthersZeroExtended) {
  SETFLAGSMIDI(II_METRONOME, -1);
  EXPECT_EQ(INFOMIDI(II_METRONOME), -1);
  // The same 16 bits, 0xFFFF, read as -1 for a flag item and as 65535 for a length.
  SETFLAGSMIDI(II_METROLENGTH, -1);
  EXPECT_EQ(INFOMIDI(II_METROLENGTH), 65535);
}

TEST_F(ParamsTest, StartDelayInSecondsAndQuarterFrames) {
  SETFLAGSMIDI(II_STARTDELAY, 2);
  EXPECT_EQ(dwStartDelay, 2000u);
  // Two seconds at 30 frames with 4 quarter frames each give 240.
  EXPECT_EQ(wStartDelayQF, 2 * 30 * 4);
  // A negative value leaves the delay in force untouched.
  SETFLAGSMIDI(II_STARTDELAY, -1);
  EXPECT_EQ(dwStartDelay, 2000u);
}

TEST_F(ParamsTest, TheSetupDefaults) {
  LoadSetupDefaults();
  EXPECT_EQ(INFOMIDI(II_COUNTINLEN), -1);
  EXPECT_EQ(INFOMIDI(II_THRU), 1);
  EXPECT_EQ(INFOMIDI(II_METRONOME), 0);
  EXPECT_EQ(INFOMIDI(II_STARTDELAY), 0);
  EXPECT_EQ(dwStartDelay, 0u);  // the delay in force is the one the item reports
  EXPECT_EQ(wStartDelayQF, 0);
  EXPECT_EQ(INFOMIDI(II_TEMPO), 120);
  EXPECT_EQ(INFOMIDI(II_VERSION), 2);
}

TEST_F(ParamsTest, ADriverThatRefusesThruGetsNoThruTargetAtTheSetup) {
  InstallFakeDriver(2);
  // The flag has to be set before the defaults are loaded, because that is when the thru targets
  // are chosen. Without it both inputs would get output 0.
  stDrivers[0].bNoThru = 1;
  LoadSetupDefaults();
  EXPECT_EQ(GETMIDIINTHRU(0), -1);
  EXPECT_EQ(GETMIDIINTHRU(1), -1);
}

// The speed items report what the clock does: the millisecond step of one tick.
TEST_F(ParamsTest, TheSpeedItemsSetTheSpeedTheyReport) {
  InstallFakeDriver(1);
  TestRing stOut(64);
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut);
  // The 7 bytes consumed are the status, a four-byte stamp and two data bytes. The stamp is far
  // beyond the few ticks run here, so the note never comes due.
  ASSERT_EQ(STOREMIDIOUT(nId, Note(0x90, 100000, 60, 1).data(), 0), 7);  // keeps the clock running
  RunClockFromZero();
  // The tick routine is called directly, so the difference is the advance of exactly one tick.
  auto StepOfOneTick = [] {
    const DWORD dwBefore = dwMsecPos;
    TickRoutine();
    return dwMsecPos - dwBefore;
  };
  // The 0 is not taken as a speed: setting this item switches to the fast speed, 2, and doubles
  // the step from 6 to 12 milliseconds.
  SETFLAGSMIDI(II_SPEED, 0);
  EXPECT_EQ(INFOMIDI(II_SPEED), 2);
  EXPECT_EQ(StepOfOneTick(), 12u);
  // Setting this item returns to speed 1, again whatever the value passed.
  SETFLAGSMIDI(II_NORMSPEED, 0);
  EXPECT_EQ(INFOMIDI(II_SPEED), 1);
  EXPECT_EQ(StepOfOneTick(), 6u);
  nSyncMode = SYNC_MIDICLOCK;  // fast forward is for internal sync only
  SETFLAGSMIDI(II_SPEED, 0);
  EXPECT_EQ(INFOMIDI(II_SPEED), 1);
}

struct ITEMVALUE {
  INT16 nItem;
  LONG lValue;
};

TEST_F(ParamsTest, EveryItemAtLoadAndAfterTheSetup) {
  const ITEMVALUE astAtLoad[] = {{II_THRU, 0}, {II_METRONOME, 1}, {II_ACCENT, 1}, {II_FRAMERATE, 30},
                                 {II_STARTDELAY, 1}, {II_COUNTIN, 1}, {II_COUNTINLEN, 4}};
  // This has to run before LoadSetupDefaults, which changes several of these items, for example
  // the count-in length from 4 to -1. The item number is printed because the loop would otherwise
  // hide which one failed.
  for (const ITEMVALUE& st : astAtLoad) EXPECT_EQ(INFOMIDI(st.nItem), st.lValue) << st.nItem;
  // The driver comes before the defaults so that its two inputs exist when the defaults are
  // applied to them.
  InstallFakeDriver(2);
  LoadSetupDefaults();
  // The frame rate keeps 30: a rate of 0 would divide the programs' frame arithmetic by zero.
  const ITEMVALUE astAfterSetup[] = {
      {II_SYNCMODE, 0},       {II_SYNCPORT, 0},      {II_THRU, 1},          {II_TEMPO, 120},
      {II_BEATS, 4},          {II_METRONOME, 0},     {II_CLOCKOUT, 0},      {II_EXTSTART, 0},
      {II_METROCHANNEL, 9},   {II_METRONOTE, 37},    {II_METROVELOCITY, 80}, {II_ACCENTNOTE, 37},
      {II_ACCENTVELOCITY, 127}, {II_ACCENT, 0},      {II_ECHOMTC, 0},       {II_FRAMERATE, 30},
      {II_STARTDELAY, 0},     {II_OFFSETHOURS, 0},   {II_OFFSETMINUTES, 0}, {II_OFFSETSECONDS, 0},
      {II_OFFSETFRAMES, 0},   {II_METROPORT, 0},     {II_COUNTIN, 0},       {II_COUNTINLEN, -1},
      {II_METROLENGTH, 20},   {II_FASTSPEED, 2},     {II_SPEED, 1},         {II_NORMSPEED, 1},
      {II_BEATLEN, 480},      {II_METROKIND, 1},     {II_LASTERROR, 0},     {II_MTCFRAMES, 0},
      {II_MTCBASE, 0},         {II_CTRLRESET, 1},     {II_STRIPE, 0},        {II_VERSION, 2},
      {50, 0}};
  for (const ITEMVALUE& st : astAfterSetup) EXPECT_EQ(INFOMIDI(st.nItem), st.lValue) << st.nItem;
  for (INT16 nInput = 0; nInput < 2; ++nInput) {
    EXPECT_EQ(GETMIDIINTHRU(nInput), 0);
    EXPECT_EQ(GETMIDIINFILTERS(nInput), 0xFF);
    EXPECT_EQ(GETMIDIINCHANNEL(nInput), 255);
    EXPECT_EQ(ISMIDIINPUTACTIVE(nInput), 1);
  }
}

TEST_F(ParamsTest, EveryReadOnlyItemIgnoresASet) {
  hSetupWnd = 0x300;
  // Items 100 and 103 are refused here, although 100 is also the number under which
  // SETMIDIINCHANNEL broadcasts its change.
  for (int nItem : std::initializer_list<int>{II_INPUTS, II_OUTPUTS, II_MSECPOS, II_TICKPOS, II_RUNNING, II_OPENAPPS, II_MTCFRAMES, II_MTCBASE,
                   II_TEMPOMAP, II_VERSION, 100, 103})
    SETFLAGSMIDI(static_cast<INT16>(nItem), 7);
  EXPECT_TRUE(stWorld.stPosted.empty());
  EXPECT_EQ(INFOMIDI(II_VERSION), 2);
}

TEST_F(ParamsTest, InputSettersRefuseMissingInputsAndBroadcastTheirItems) {
  InstallFakeDriver(2);
  ResetInputStates();
  hSetupWnd = 0x300;
  // With two outputs the valid targets are 0 and 1, so 2 is stored as -1.
  EXPECT_EQ(SETMIDIINTHRU(0, 2), -1);  // an output equal to the count: none
  EXPECT_EQ(GETMIDIINTHRU(0), -1);
  EXPECT_EQ(SETMIDIINTHRU(1, 1), 1);
  // A channel above 15 is stored as 255.
  SETMIDIINCHANNEL(0, 20);
  EXPECT_EQ(GETMIDIINCHANNEL(0), 255);
  SETMIDIINFILTERS(1, 0x7F);
  EXPECT_EQ(GETMIDIINFILTERS(1), 0x7F);
  EXPECT_EQ(GETMIDIINFILTERS(2), -1);
  // The low word is the input and the high word the value now in force, not the one requested: the
  // refused output 2 appears as 0xFFFF and channel 20 as 255. The getters post nothing.
  EXPECT_EQ(PostedOf(IM_PARAMCHANGED), (std::vector<POSTED>{{0x300, IM_PARAMCHANGED, 101, static_cast<LONG>(MAKELONG(0, 0xFFFF))},
                                                             {0x300, IM_PARAMCHANGED, 101, static_cast<LONG>(MAKELONG(1, 1))},
                                                             {0x300, IM_PARAMCHANGED, 100, static_cast<LONG>(MAKELONG(0, 255))},
                                                             {0x300, IM_PARAMCHANGED, 102, static_cast<LONG>(MAKELONG(1, 0x7F))}}));
  stDrivers[0].bNoThru = 1;
  EXPECT_EQ(SETMIDIINTHRU(1, 0), 1);  // refused: the current target comes back
}

}  // namespace
