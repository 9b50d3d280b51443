/*
 * Runs whole files through LZOpenFile, LZCopy and LZClose, then compares the output and the
 * returned size or error code. Sources are built by hand on Header or packed by lzpack::Compress,
 * so the expansion is held against the format as well as against its counterpart. Fixture tests
 * work in a directory of their own, emptied beforehand.
 */
#include <win16/lzexpand.h>

#include "szdd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

class LzExpand : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* home = std::getenv("LINKORA_HOME");
    // The running test's name ends the path, so tests run side by side do not share an "OUT".
    dir_ = fs::path(home ? home : fs::temp_directory_path().string()) / "lzexpand" /
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  void Write(const std::string& name, const Bytes& bytes) const {
    std::ofstream(At(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  Bytes Read(const std::string& name) const {
    std::ifstream in(At(name), std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // Copies a file to "OUT" as a driver installer does; LZCopy's result.
  LONG Copy(const std::string& name) const {
    OFSTRUCT source{}, destination{};
    const HFILE in = LZOpenFile(At(name).c_str(), &source, OF_READ);
    const HFILE out = LZOpenFile(At("OUT").c_str(), &destination, OF_CREATE);
    // The handles are passed on unchecked, so a source that failed to open shows up as LZCopy's
    // error code. LZClose ignores negative handles.
    const LONG result = LZCopy(in, out);
    LZClose(in);
    LZClose(out);
    return result;
  }
  fs::path dir_;
};

// Builds the 14 header bytes. The length goes in low byte first: 14 becomes 0E 00 00 00.
Bytes Header(std::uint32_t length) {
  Bytes header = {'S', 'Z', 'D', 'D', 0x88, 0xF0, 0x27, 0x33, 'A', 'L'};
  for (int shift = 0; shift < 32; shift += 8) header.push_back(static_cast<std::uint8_t>(length >> shift));
  return header;
}

// Made by hand: "ABC", then a reference back to its start (window position 4080) for six
// bytes, which runs over the bytes it writes; then a reference into the blank initial fill.
TEST_F(LzExpand, ReferencesReachBackIntoWhatWasWrittenAndIntoTheBlankFill) {
  Bytes file = Header(3 + 6 + 4 + 1);
  // The flag byte is read from the low bit: three literals, two references, one literal. F0 F3
  // gives position 0xFF0 (4080) and length 3 + 3 = 6; 00 01 gives position 0 and length 1 + 3 = 4,
  // still blank. The '!' completes the 14 bytes, so the last two bits are never used.
  const Bytes codes = {0b10100111, 'A', 'B', 'C', 0xF0, 0xF3, 0x00, 0x01, '!'};
  file.insert(file.end(), codes.begin(), codes.end());
  Write("FIXTURE.DL_", file);
  EXPECT_EQ(Copy("FIXTURE.DL_"), 14);
  const std::string expected = "ABCABCABC    !";
  EXPECT_EQ(Read("OUT"), Bytes(expected.begin(), expected.end()));
}

TEST_F(LzExpand, WhatTheCompressorStoresExpandsToTheSameBytes) {
  Bytes original;
  // Near-regular bytes are followed by repeated text. The 29300 bytes run round the 4096-byte
  // window several times, which tests its wrapping.
  for (int i = 0; i < 20000; ++i) original.push_back(static_cast<std::uint8_t>(i % 7 == 0 ? i * 31 : i % 251));
  const std::string text = "the same line again and again; ";
  for (int i = 0; i < 300; ++i) original.insert(original.end(), text.begin(), text.end());
  const Bytes packed = lzpack::Compress(original, 'L');
  // Shows that references were used; literals alone would make the file larger.
  EXPECT_LT(packed.size(), original.size());
  Write("DRIVER.DL_", packed);
  EXPECT_EQ(Copy("DRIVER.DL_"), static_cast<LONG>(original.size()));
  EXPECT_EQ(Read("OUT"), original);
}

TEST_F(LzExpand, APlainFileIsCopiedUnchanged) {
  // Six bytes are fewer than the magic has, so this also covers the size check made before the
  // comparison.
  const Bytes plain = {'M', 'Z', 0, 1, 2, 0xFF};
  Write("PLAIN.DL_", plain);
  EXPECT_EQ(Copy("PLAIN.DL_"), 6);
  EXPECT_EQ(Read("OUT"), plain);
}

TEST_F(LzExpand, DamagedSourcesAndBadHandlesAreReported) {
  Bytes cut = lzpack::Compress(Bytes(5000, 7), 'L');
  // The header still promises 5000 bytes, so the source runs out before the length is reached.
  cut.resize(cut.size() - 2);
  Write("CUT.DL_", cut);
  EXPECT_EQ(Copy("CUT.DL_"), LZERROR_READ);
  // The method is checked before any group is read, so a header alone is enough here.
  Bytes method = Header(4);
  method[8] = 'B';
  Write("METHOD.DL_", method);
  EXPECT_EQ(Copy("METHOD.DL_"), LZERROR_UNKNOWNALG);
  EXPECT_EQ(Copy("MISSING.DL_"), LZERROR_BADINHANDLE);
  // Both handles are checked before anything is read, so nothing is taken from handle 0.
  EXPECT_EQ(LZCopy(0, HFILE_ERROR), LZERROR_BADOUTHANDLE);
}

TEST(LzNames, TheCompressedNameReplacesTheLastCharacter) {
  EXPECT_EQ(lzpack::CompressedName("ifc_mpu401.DLL"), "ifc_mpu401.DL_");
  // With nothing behind the dot there is no character to replace, and the underscore is added.
  EXPECT_EQ(lzpack::CompressedName("README."), "README._");
}

}  // namespace
