/*
 * Feeds hand-made bytes through a temporary file to the stream readers. Successive reads share one
 * position, so an expected value also checks how many bytes the read before it consumed.
 */
#include "smf_bytes.h"
#include "smfread.h"

#include <gtest/gtest.h>

namespace {

class SmfReadTest : public ::testing::Test {
 protected:
  void Open(const Bytes& bytes) {
    hFile = _lopen(WriteTestFile("read.bin", bytes).c_str(), READ);
    OpenSmfStream(stStream, hFile);
  }
  void TearDown() override { _lclose(hFile); }

  HFILE hFile = HFILE_ERROR;
  SMFSTREAM stStream;
};

TEST_F(SmfReadTest, VariableLengthNumbersStopAtTheLimit) {
  // The fifth number is given up after 0x81 and three 0x80, exactly four bytes, so the next read
  // starts at the 0x00 and yields 0.
  Open({0x00, 0x7F, 0x81, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x81, 0x80, 0x80, 0x80, 0x00, 0x83});
  EXPECT_EQ(ReadVarLen(stStream), 0);
  EXPECT_EQ(ReadVarLen(stStream), 127);
  EXPECT_EQ(ReadVarLen(stStream), 128);
  EXPECT_EQ(ReadVarLen(stStream), 0x0FFFFFFF);
  EXPECT_EQ(ReadVarLen(stStream), -1) << "a number that goes on past four bytes is none";
  EXPECT_EQ(ReadVarLen(stStream), 0);
  EXPECT_EQ(ReadVarLen(stStream), -1) << "cut by the end of the file";

  // The last argument is an end offset, not a length: bytes 2 and 3 are 0x81 0x00, so end 3 cuts
  // the number and end 4 yields 128.
  ASSERT_TRUE(SeekStream(stStream, 2, 3));
  EXPECT_EQ(ReadVarLen(stStream), -1) << "cut by the limit";
  EXPECT_TRUE(stStream.bEnd);
  ASSERT_TRUE(SeekStream(stStream, 2, 4));
  EXPECT_EQ(ReadVarLen(stStream), 128);
}

TEST_F(SmfReadTest, TrackChunksAreFoundByTheirLengths) {
  Bytes alien = Chunk("XFIH", Text("MTrk inside another chunk"));
  Open(alien + Track({1, 2, 3}) + Bytes{'M', 'T', 'r', 'k', 0, 0, 0, 9, 1});
  SMFCHUNK stChunk;
  ASSERT_EQ(FindTrackChunk(stStream, stChunk), 1);
  EXPECT_EQ(stChunk.lStart, static_cast<LONG>(alien.size() + 8));
  EXPECT_EQ(stChunk.lLength, 3);
  EXPECT_EQ(ReadBigEndian(stStream, 3), 0x010203u);
  EXPECT_EQ(FindTrackChunk(stStream, stChunk), -1) << "a length past the end of the file";
}

TEST_F(SmfReadTest, TemposAreBeatsPerMinuteUpTo500) {
  // Three or four bytes hold microseconds per beat: 0x07A120 is 500000, and 60000000 / 500000 =
  // 120. One microsecond is capped at 500, zero gives 0, and 0x04000000 exceeds 60000000.
  Open({0x07, 0xA1, 0x20, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00});
  EXPECT_EQ(ReadTempo(stStream, 3), 120);
  EXPECT_EQ(ReadTempo(stStream, 3), 500);
  EXPECT_EQ(ReadTempo(stStream, 3), 0);
  EXPECT_EQ(ReadTempo(stStream, 4), 0) << "slower than a beat a minute";
}

}  // namespace
