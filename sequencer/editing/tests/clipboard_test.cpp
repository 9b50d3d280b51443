// Cut, copy and paste through the clipboard block: its bytes, the paste modes, the data of
// special events, and a block from elsewhere that lies about its size.
#include "editing_fixture.h"
#include "editing_ids.h"

#include <win16/controls.h>
#include <win16/user.h>

#include <cstring>

namespace {

using namespace editing_test;

// Drives CutCopyEvents and PasteEvents with scripted dialog clicks and checks both the raw
// clipboard bytes and the resulting events. A test usually fills tracks, selects the source,
// copies, selects the target, pastes and compares times. The expected bytes show the layout: a 4
// byte span, a 2 byte section count, then for each section a 4 byte event count and 16 bytes per
// event. PutOnClipboard bypasses the copy to plant blocks made by hand.
class ClipboardTest : public EditingTest {};

// The left side is taken by value, so one header can start several blocks.
std::vector<BYTE> operator+(std::vector<BYTE> a, const std::vector<BYTE>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// Empty when the clipboard can't be opened or holds no such block. The length is what GlobalSize
// reports, so the exact size checks need a block that is not rounded up.
std::vector<BYTE> ClipboardBytes() {
  std::vector<BYTE> bytes;
  if (!OpenClipboard(hFrameWnd)) return bytes;
  const HGLOBAL hData = GetClipboardData(TivrelClipFormat());
  if (auto* lpData = hData ? static_cast<const BYTE*>(GlobalLock(hData)) : nullptr) {
    bytes.assign(lpData, lpData + GlobalSize(hData));
    GlobalUnlock(hData);
  }
  CloseClipboard();
  return bytes;
}

void PutOnClipboard(const std::vector<BYTE>& bytes) {
  const HGLOBAL hData = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes.size()));
  std::memcpy(GlobalLock(hData), bytes.data(), bytes.size());
  GlobalUnlock(hData);
  ASSERT_TRUE(OpenClipboard(hFrameWnd));
  EmptyClipboard();
  // The clipboard owns the memory after this, so it is not freed here.
  SetClipboardData(TivrelClipFormat(), hData);
  CloseClipboard();
}

// The block marked, as the track sheet's commands pass it.
void Copy(LONG lFrom, LONG lTo, std::int16_t bCut = 0) {
  lBlockStart = lFrom;
  lBlockEnd = lTo;
  RunWith({Click(IDOK)}, [&] { CutCopyEvents(lFrom, lTo, -1, 1, bCut, nullptr); });
}

// Paste into the selected tracks with the dialog's count and mode.
void Paste(LONG lPosition, const char* szTimes, int nMode = IDC_COMBINE) {
  RunWith({SetText(IDC_PASTECOUNT, szTimes), Click(nMode), Click(IDOK)}, [&] { PasteEvents(lPosition, -1, 1, nullptr); });
}

TEST_F(ClipboardTest, OneNoteMakesTwentySixBytesAndPastesThreeTimesAtTheSpan) {
  AddEvents(0, {Note(500, 50, 90, 10), Note(1200, 60, 100, 240), Note(2500, 70, 80, 10)});
  // Both ends count, so the span is 1999 - 1000 + 1 = 1000, and only the note at 1200 lies inside.
  Copy(1000, 1999);
  const std::vector<BYTE> bytes = ClipboardBytes();
  ASSERT_EQ(bytes.size(), 26u);
  const std::vector<BYTE> expected = {0xE8, 0x03, 0, 0,   1, 0,   1, 0, 0, 0,                 // span 1000, one section of one event
                                      0x90, 200, 0, 0, 0, 60, 100, 64, 0xB8, 0x01, 0, 0, 0, 0, 0, 0};  // 200 .. 440
  EXPECT_EQ(bytes, expected);

  SelectOnly({1});
  Paste(5000, "3");
  // Each repeat starts one span later: 5000 + 200, then 6200 and 7200. The last note ends at 7000
  // + 440 = 7440.
  EXPECT_EQ(Times(1), (std::vector<LONG>{5200, 6200, 7200}));
  const EVENT stLast = Events(1)[2];
  EXPECT_EQ(+stLast.lOffTime, 7440);
  EXPECT_TRUE(bUndoAvailable);
}

TEST_F(ClipboardTest, AllEventsTakesTheWholeTrackFromZeroWhileTheSpanStaysTheDialogs) {
  AddEvents(0, {Note(100, 50, 90, 10), Note(3000, 60, 100, 10)});
  RunWith({Click(IDC_ALLEVENTS), Click(IDOK)}, [] { CutCopyEvents(1000, 1999, -1, 1, 0, nullptr); });
  const std::vector<BYTE> bytes = ClipboardBytes();
  // The 6 byte header, one event count and two events of 16 bytes.
  ASSERT_EQ(bytes.size(), 6u + 4 + 32);
  LONG lSpan, lFirst;
  std::memcpy(&lSpan, bytes.data(), 4);
  // The first event starts at byte 10 with its status, so its time is at 11. It reads 100 because
  // all events are taken relative to zero, not to 1000.
  std::memcpy(&lFirst, bytes.data() + 11, 4);
  EXPECT_EQ(lSpan, 1000);
  EXPECT_EQ(lFirst, 100);
}

TEST_F(ClipboardTest, APastedSpecialEventOwnsItsCopyOfTheData) {
  AddEvents(0, {WithData(EV_SYSEX, 100, std::string("\x7E\x7F\x09\x01", 4))});
  Copy(0, 999);
  SelectOnly({1});
  Paste(2000, "2");
  // The source is cut after the paste, so pasted events that shared its data would show it below.
  SelectOnly({0});
  Copy(0, 999, 1);  // cut the source
  EXPECT_TRUE(Events(0).empty());
  const std::vector<EVENT> stPasted = Events(1);
  ASSERT_EQ(stPasted.size(), 2u);
  EXPECT_NE(EventData(stPasted[0]), EventData(stPasted[1]));
  for (const EVENT& e : stPasted) EXPECT_EQ(DataOf(e), std::string("\x7E\x7F\x09\x01", 4));
}

// The gap of a cut stays open, whatever option the Delete or Paste dialog left behind.
TEST_F(ClipboardTest, ACutClosesNoGapEvenAfterADeleteThatRemovedAHole) {
  AddEvents(0, {Note(1000, 60, 100, 10), Note(3000, 62, 100, 10)});
  nEditOption = 1;
  Copy(1000, 1999, 1);
  // If the cut closed its gap, the second note would move from 3000 to 2000.
  EXPECT_EQ(Times(0), std::vector<LONG>{3000});
}

TEST_F(ClipboardTest, ShiftAndOverwriteMakeRoomForCountTimesTheSpan) {
  AddEvents(0, {Note(100, 60, 100, 10)});
  Copy(0, 999);
  AddEvents(1, {Note(2000, 40, 1, 10), Note(3000, 41, 1, 10), Note(4000, 42, 1, 10)});
  SelectOnly({1});
  Paste(2000, "2", IDC_SHIFTEXISTING);
  // Two spans of 1000 push the notes at 2000, 3000 and 4000 up by 2000, and the pasted ones land
  // at 2100 and 3100.
  EXPECT_EQ(Times(1), (std::vector<LONG>{2100, 3100, 4000, 5000, 6000}));
  Paste(4000, "2", IDC_OVERWRITE);  // 4000 .. 6000 inclusive go
  // The notes at 4000, 5000 and 6000 are removed, the last one lying exactly on the inclusive end.
  EXPECT_EQ(Times(1), (std::vector<LONG>{2100, 3100, 4100, 5100}));
  EXPECT_EQ(nEditOption, 0);
}

TEST_F(ClipboardTest, AnEmptyCopyPastesNothingButStillShiftsAndTakesTheSnapshot) {
  AddEvents(1, {Note(3000, 40, 1, 10)});
  SelectOnly({0, 1});
  Copy(0, 499);
  const std::vector<BYTE> bytes = ClipboardBytes();
  EXPECT_EQ(bytes, (std::vector<BYTE>{0xF4, 0x01, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));  // span 500, two empty sections
  SelectOnly({1});
  Paste(1000, "3", IDC_SHIFTEXISTING);
  // Three times the span of 500 moves the note by 1500, though no event is pasted.
  EXPECT_EQ(Times(1), std::vector<LONG>{4500});
  EXPECT_TRUE(bUndoAvailable);
}

TEST_F(ClipboardTest, SelectedTracksTakeTheSectionsInOrderAndAListOnlyTheFirstUnlessMerged) {
  AddEvents(0, {Note(0, 60, 100, 10)});
  AddEvents(1, {Note(10, 61, 100, 10)});
  AddEvents(2, {Note(20, 62, 100, 10)});
  SelectOnly({0, 1, 2});
  Copy(0, 99);
  // Three sections meet two selected tracks: the first goes to track 4, the second to track 6, and
  // the third has no target.
  SelectOnly({4, 6});
  Paste(1000, "1");
  EXPECT_EQ(Times(4), std::vector<LONG>{1000});
  EXPECT_EQ(Times(6), std::vector<LONG>{1010});
  EXPECT_TRUE(Events(5).empty());

  EVENTLIST* lpList = GetTrackEvents(8);
  // The returned pointer replaces the old one, as a paste may move the list.
  RunWith({Click(IDOK)}, [&] { lpList = PasteEvents(500, 8, 1, lpList); });
  RunWith({Click(IDC_MERGE), Click(IDOK)}, [&] { lpList = PasteEvents(2000, 8, 1, lpList); });
  Unlock(8);
  // The plain paste takes only the first section, at 500; the merged one takes all three, at 2000
  // plus 0, 10 and 20.
  EXPECT_EQ(Times(8), (std::vector<LONG>{500, 2000, 2010, 2020}));
}

// A paste into a pattern folds into its length, and the rounding after it adds no measure: the
// pattern stays one 4/4 measure with its end event at the length.
TEST_F(ClipboardTest, APasteIntoAPatternFoldsIntoItAndKeepsItsLength) {
  AddEvents(0, {Note(0, 60, 100, 10)});
  SelectOnly({0});
  Copy(0, 99);
  PATTERN& stPattern = stPatterns[2];
  stPattern.cBeats = 4;
  stPattern.lLength = 1920;
  EVENTLIST* lpList = GetPatternEvents(2);
  ASSERT_NE(lpList, nullptr);
  RunWith({Click(IDOK)}, [&] { lpList = PasteEvents(2500, 2, 0, lpList); });
  ASSERT_EQ(lpList->lCount, 2);
  // 2500 lies past the length of 1920 and folds to 2500 - 1920 = 580.
  EXPECT_EQ(+ListEvents(lpList)[0].lTime, 580);
  EXPECT_EQ(+ListEvents(lpList)[1].lTime, 1920);
  EXPECT_EQ(+stPattern.lLength, 1920);
  GlobalUnlock(stPattern.hEvents);
}

TEST_F(ClipboardTest, ABlockThatLiesAboutItsSizeIsRefusedBeforeAnythingIsRead) {
  std::vector<BYTE> header = {0xE8, 0x03, 0, 0, 1, 0};
  const std::vector<std::vector<BYTE>> blocks = {
      {0xE8, 0x03},                                      // shorter than its header
      header + std::vector<BYTE>{0xFF, 0xFF, 0, 0},      // 65535 events in 10 bytes
      header + std::vector<BYTE>{1, 0, 0, 0, EV_SYSEX, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0,
                                 0x00, 0x10, 0, 0},      // its data's length runs past the end
      header + std::vector<BYTE>{1, 0, 0, 0, EV_END, 0, 0, 0, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0},  // a second end event
  };
  for (const auto& block : blocks) {
    PutOnClipboard(block);
    stServices.errors.clear();
    EVENTLIST* lpList = GetTrackEvents(0);
    // No dialog clicks are scripted, as the block must be refused before the dialog is needed. The
    // same pointer coming back shows that the list was not replaced.
    EXPECT_EQ(PasteEvents(0, 0, 1, lpList), lpList);
    Unlock(0);
    // The four blocks differ in size, so the printed size tells which one failed.
    EXPECT_EQ(stServices.errors, std::vector<int>{IDS_CLIPEMPTY}) << block.size();
    EXPECT_TRUE(Events(0).empty());
    EXPECT_FALSE(bUndoAvailable);
  }
}

}  // namespace
