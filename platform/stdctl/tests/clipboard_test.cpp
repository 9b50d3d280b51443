// The session's clipboard: opening, owning, formats, blocks shared by tasks.
#include "control_test_support.h"

#include <win16/kernel.h>

#include <cstring>

namespace {

using control_test::ControlTest;
using ClipboardTest = ControlTest;

// The size counts the terminating zero that strcpy copies. A moveable block has only a handle
// until GlobalLock yields a pointer, so each lock is paired with an unlock.
HGLOBAL TextBlock(const char* text) {
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(std::strlen(text) + 1));
  std::strcpy(static_cast<char*>(GlobalLock(block)), text);
  GlobalUnlock(block);
  return block;
}

// Copies the text out before unlocking. It does not free the block, because data read from the
// clipboard still belongs to the clipboard.
std::string TextIn(HGLOBAL block) {
  std::string text = static_cast<const char*>(GlobalLock(block));
  GlobalUnlock(block);
  return text;
}

TEST_F(ClipboardTest, TextAndAPrivateFormatGoInAndComeOut) {
  const UINT sysex = RegisterClipboardFormat("TivrelSysex");
  EXPECT_GE(sysex, 0xC000);
  // Names are matched without regard to case, so this returns the same number.
  EXPECT_EQ(RegisterClipboardFormat("tivrelsysex"), sysex);

  ASSERT_TRUE(OpenClipboard(parent_));
  EXPECT_FALSE(OpenClipboard(parent_));  // open already
  ASSERT_TRUE(EmptyClipboard());
  EXPECT_EQ(GetClipboardOwner(), parent_);
  SetClipboardData(sysex, TextBlock("\xF0\x7E"));
  SetClipboardData(CF_TEXT, TextBlock("first"));
  SetClipboardData(CF_TEXT, TextBlock("second"));  // the first block is freed
  // Passing 0 starts the walk, each later call takes the format just returned, and a result of 0
  // ends it. CF_TEXT is expected first although the private format was set before it.
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), sysex);
  EXPECT_EQ(EnumClipboardFormats(sysex), 0);
  ASSERT_TRUE(CloseClipboard());

  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(GetClipboardData(CF_TEXT), 0);  // not open
  ASSERT_TRUE(OpenClipboard(0));
  EXPECT_EQ(TextIn(GetClipboardData(CF_TEXT)), "second");
  EXPECT_EQ(TextIn(GetClipboardData(sysex)), "\xF0\x7E");
  EmptyClipboard();
  EXPECT_EQ(EnumClipboardFormats(0), 0);
  CloseClipboard();
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_FALSE(EmptyClipboard());  // closed
}

}  // namespace
