// The text of an event's data block, bounded by the buffer, by the block's first field and by
// the block's real size.
#include <editors.h>

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

// A block of the given size: the first field, then the text (cut to what the block holds).
HGLOBAL TextBlock(LONG lField, const std::string& sText, DWORD dwSize) {
  const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwSize);
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hData));
  std::memcpy(lpBlock, &lField, std::min<DWORD>(4, dwSize));
  if (dwSize > 8) std::memcpy(lpBlock + 8, sText.data(), std::min<std::size_t>(sText.size(), dwSize - 8));
  GlobalUnlock(hData);
  return hData;
}

struct TEXTCASE {
  const char* szWhat;
  LONG lField;
  DWORD dwBlockSize;
  std::int16_t nBufferSize;
  const char* szExpected;
};

class EventTextTest : public ::testing::TestWithParam<TEXTCASE> {};

TEST_P(EventTextTest, CopiesWithinEveryBound) {
  const TEXTCASE& c = GetParam();
  const HGLOBAL hData = TextBlock(c.lField, "play cdaudio", c.dwBlockSize);
  char szBuffer[64];
  std::memset(szBuffer, '#', sizeof szBuffer);

  ASSERT_EQ(GetEventText(hData, szBuffer, c.nBufferSize), 1);

  EXPECT_STREQ(szBuffer, c.szExpected);
  EXPECT_EQ(szBuffer[c.nBufferSize], '#');  // nothing written past the buffer's size
  GlobalFree(hData);
}

INSTANTIATE_TEST_SUITE_P(
    Bounds, EventTextTest,
    ::testing::Values(TEXTCASE{"whole text and its NUL", 13, 21, 32, "play cdaudio"},
                      TEXTCASE{"buffer shorter", 13, 21, 5, "play"},
                      TEXTCASE{"first field shorter", 4, 21, 32, "play"},
                      TEXTCASE{"first field past the block", 1000, 14, 32, "play c"},
                      TEXTCASE{"negative first field", -3, 21, 32, ""},
                      TEXTCASE{"block without text", 13, 8, 32, ""},
                      TEXTCASE{"block shorter than its header", 13, 2, 32, ""},
                      TEXTCASE{"buffer of one byte", 13, 21, 1, ""}),
    [](const auto& info) {
      std::string name = info.param.szWhat;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST(EventTextTest, LeavesTheBufferWithoutAUsableBlock) {
  const HGLOBAL hFreed = TextBlock(13, "play cdaudio", 21);
  const HGLOBAL hData = TextBlock(13, "play cdaudio", 21);
  GlobalFree(hFreed);
  char szBuffer[8] = "kept";
  EXPECT_EQ(GetEventText(0, szBuffer, sizeof szBuffer), 0);
  EXPECT_EQ(GetEventText(hFreed, szBuffer, sizeof szBuffer), 0);
  EXPECT_EQ(GetEventText(hData, szBuffer, 0), 0);  // no room even for the NUL
  EXPECT_STREQ(szBuffer, "kept");
  GlobalFree(hData);
}

}  // namespace
