// Storing into output rings and taking events out of input rings.
#include "fixture.h"

#include <win16/kernel.h>

#include <algorithm>

namespace {

using RingsTest = ManagerTest;

// The note needs 9 bytes of room (one more stays free) and stores the 8 bytes listed.
TEST_F(RingsTest, TimedNoteStoresStampAndConsumesSeven) {
  TestRing stOut(64);
  const INT16 nId = Open(OM_TICKS, nullptr, &stOut);
  const auto abNote = Note(0x90, 480, 0x3C, 0x64);
  EXPECT_EQ(STOREMIDIOUT(nId, abNote.data(), 2), 7);
  EXPECT_EQ(stOut.Written(), (std::vector<BYTE>{0x90, 2, 0xE0, 0x01, 0x00, 0x00, 0x3C, 0x64}));
}

TEST_F(RingsTest, ImmediateNoteTakesFourRingBytesAndConsumesThree) {
  TestRing stOut(64);
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut);
  const BYTE abNote[] = {0x90, 0x3C, 0x64};
  EXPECT_EQ(STOREMIDIOUT(nId, abNote, 1), 3);
  EXPECT_EQ(stOut.Written(), (std::vector<BYTE>{0x90, 1, 0x3C, 0x64}));
}

TEST_F(RingsTest, EndMarkIsOneByteAndNeedsThreeOrSevenFree) {
  struct CASE {
    INT16 nMode;
    WORD wWrite;  // in a ring of 16 read at 0
    INT16 nResult;
  } astCases[] = {{OM_IMMEDIATE, 13, 1}, {OM_IMMEDIATE, 14, 0}, {OM_TICKS, 9, 1}, {OM_TICKS, 10, 0}};
  for (const CASE& stCase : astCases) {
    TestRing stOut(16);
    stOut->wWrite = stCase.wWrite;
    const INT16 nId = Open(stCase.nMode, nullptr, &stOut);
    const BYTE cEnd = MIDI_ENDMARK;
    EXPECT_EQ(STOREMIDIOUT(nId, &cEnd, 0), stCase.nResult) << stCase.nMode << " at " << stCase.wWrite;
    if (stCase.nResult) {
      EXPECT_EQ(stOut.Data()[stCase.wWrite], MIDI_ENDMARK);
    }
    CloseConnection(nId);
  }
}

TEST_F(RingsTest, SixFreeBytesRefuseATimedNoteAndTakeAnImmediateOne) {
  TestRing stTimed(16), stImmediate(16);
  stTimed->wWrite = stImmediate->wWrite = 10;
  const INT16 nTimed = Open(OM_TICKS, nullptr, &stTimed);
  const INT16 nImmediate = Open(OM_IMMEDIATE, nullptr, &stImmediate);
  const auto abTimed = Note(0x90, 0, 0x3C, 0x64);
  const BYTE abImmediate[] = {0x90, 0x3C, 0x64};
  EXPECT_EQ(STOREMIDIOUT(nTimed, abTimed.data(), 0), 0);
  EXPECT_EQ(stTimed->wWrite, 10);
  EXPECT_EQ(STOREMIDIOUT(nImmediate, abImmediate, 0), 3);
  EXPECT_EQ(stImmediate->wWrite, 14);
}

TEST_F(RingsTest, SystemExclusiveGoesInAsTwoEvents) {
  TestRing stOut(64);
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut);
  const BYTE abSysex[] = {0xF0, 0x41, 0x10, 0xF7};
  EXPECT_EQ(STOREMIDIOUT(nId, abSysex, 3), 4);
  EXPECT_EQ(STOREMIDIOUT(nId, abSysex + 3, 3), 1);
  EXPECT_EQ(stOut.Written(), (std::vector<BYTE>{0xF0, 3, 0x41, 0x10, 0xF7, 3}));
}

// Only F0 takes the data bytes that follow it; other system messages carry their fixed data and
// nothing after the message is read.
TEST_F(RingsTest, SystemMessagesOtherThanF0TakeTheirOwnDataOnly) {
  TestRing stOut(64);
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut);
  const BYTE abEnd[] = {0xF7, 0x01, 0x02};
  EXPECT_EQ(STOREMIDIOUT(nId, abEnd, 1), 1);
  const BYTE abSpp[] = {0xF2, 0x00, 0x10, 0x05};
  EXPECT_EQ(STOREMIDIOUT(nId, abSpp, 1), 3);
  EXPECT_EQ(stOut.Written(), (std::vector<BYTE>{0xF7, 1, 0xF2, 1, 0x00, 0x10}));
}

TEST_F(RingsTest, LongSystemExclusiveStopsWithOneByteFreeAndContinuesAsData) {
  TestRing stOut(8);
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, &stOut);
  const BYTE abSysex[] = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7};
  const INT16 nFirst = STOREMIDIOUT(nId, abSysex, 0);
  EXPECT_EQ(nFirst, 6);  // F0, then 5 data bytes: 7 of 8 bytes used, one stays free
  stOut->wRead = stOut->wWrite;  // the manager took it
  EXPECT_EQ(STOREMIDIOUT(nId, abSysex + nFirst, 0), 4);  // 3 data bytes and the ending F7
  EXPECT_EQ(stOut.Written(), (std::vector<BYTE>{6, 7, 8}));
}

// A message in a block is read no further than the block's end, as a segment limit stopped it:
// the unterminated system exclusive is taken whole and stays open for the data that follows.
TEST_F(RingsTest, SystemExclusiveWithoutEndIsReadToItsBlocksEndOnly) {
  struct CASE {
    INT16 nMode;
    std::vector<BYTE> abMessage;
    INT16 nConsumed;
  } astCases[] = {{OM_IMMEDIATE, {0xF0, 0x41, 0x10, 0x42}, 4},
                  {OM_TICKS, {0xF0, 0, 0, 0, 0, 0x41, 0x10}, 7},
                  {OM_IMMEDIATE, {0x43, 0x10}, 2}};
  for (const CASE& stCase : astCases) {
    TestRing stOut(64);
    const INT16 nId = Open(stCase.nMode, nullptr, &stOut);
    const HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(stCase.abMessage.size()));
    auto* lpMessage = static_cast<BYTE*>(GlobalLock(hBlock));
    std::copy(stCase.abMessage.begin(), stCase.abMessage.end(), lpMessage);
    EXPECT_EQ(STOREMIDIOUT(nId, lpMessage, 1), stCase.nConsumed) << stCase.abMessage.size();
    GlobalUnlock(hBlock);
    GlobalFree(hBlock);
    CloseConnection(nId);
  }
}

TEST_F(RingsTest, StoreRefusesUnknownIdsAndMissingRings) {
  TestRing stOut(64);
  const BYTE abNote[] = {0x90, 0x3C, 0x64};
  EXPECT_EQ(STOREMIDIOUT(40, abNote, 0), 0);
  const INT16 nId = Open(OM_IMMEDIATE, nullptr, nullptr);
  EXPECT_EQ(STOREMIDIOUT(nId, abNote, 0), 0);
}

TEST_F(RingsTest, InputLengthsAndTaking) {
  TestRing stIn(32);
  const INT16 nId = Open(OM_TICKS, &stIn, nullptr);
  EXPECT_EQ(GETMIDIMESSAGEINLENGTH(nId), 0);
  EXPECT_EQ(GETMIDIMESSAGEINLENGTH(45), 0);
  const BYTE abEvents[] = {0x90, 0, 1, 0, 0, 0, 0x3C, 0x64, 0xF0, 0, 2, 0, 0, 0, 0x41, 0x10, 0xF7, 0, 2, 0, 0, 0};
  std::memcpy(stIn.Data(), abEvents, sizeof abEvents);
  stIn->wWrite = sizeof abEvents;
  EXPECT_EQ(GETMIDIMESSAGEINLENGTH(nId), 8);
  BYTE abOut[16];
  EXPECT_EQ(GETMIDIMESSAGEIN(nId, abOut, 16), 8);
  EXPECT_EQ(GETMIDIMESSAGEINLENGTH(nId), 8);  // F0, port, time and two data bytes
  EXPECT_EQ(GETMIDIMESSAGEIN(nId, abOut, 3), 3);  // a small destination leaves the rest
  EXPECT_EQ(GETMIDIMESSAGEINLENGTH(nId), 5);
  EXPECT_EQ(GETMIDIMESSAGEIN(nId, abOut, 16), 5);
  EXPECT_EQ(GETMIDIMESSAGEINLENGTH(nId), 6);
  EXPECT_EQ(INBUFFERSTATUS(nId), 6);
  EXPECT_EQ(INBUFFERSTATUS(47), -1);
}

}  // namespace
