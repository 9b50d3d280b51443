// The first-open set-up, the application table and the parsing of the ports value.
#include "fixture.h"

#include <win16/kernel.h>

#include <cstring>

namespace {

using ConnectionsTest = ManagerTest;

// Leading characters that are not hex digits are skipped and the number ends at the next one that
// is not. So "  zz1F" gives 0x1F, "330h" gives 0x330, and "0x330" stops at the x with 0.
TEST_F(ConnectionsTest, ParseHexValue) {
  struct CASE {
    const char* lpText;
    WORD wValue;
  } astCases[] = {{"330", 0x330}, {"0x330", 0}, {"330h", 0x330}, {"3e0", 0x3E0}, {"  zz1F", 0x1F}, {"", 0}, {"xyz", 0}};
  for (const CASE& stCase : astCases) {
    // The parser upper-cases its argument, so each literal is copied into a writable buffer first.
    char szText[16];
    std::strcpy(szText, stCase.lpText);
    EXPECT_EQ(ParseHexValue(szText), stCase.wValue) << stCase.lpText;
  }
  // The text behind the number changes too, although parsing ended at the space.
  char szLower[] = "3e0 abc";
  ParseHexValue(szLower);
  EXPECT_STREQ(szLower, "3E0 ABC");  // upper-cased in place
}

TEST_F(ConnectionsTest, PortsValueFields) {
  struct CASE {
    const char* lpValue;
    bool bParsed;
    PORTSVALUE stValue;
  } astCases[] = {{"9, 330, 1", true, {9, 0x330, 1}},  {"9, 3e0", true, {9, 0x3E0, 0}},  {"9", true, {9, 0, 0}},
                  {"5,2A0,10", true, {5, 0x2A0, 10}}, {" -2 , 300 , 11", true, {-2, 0x300, 11}}, {"", false, {0, 0, 0}},
                  {" , ", false, {0, 0, 0}}};
  for (const CASE& stCase : astCases) {
    // The 99s show that the parser itself fills in missing fields: "9" has to turn the other two
    // into 0.
    PORTSVALUE stValue{99, 99, 99};
    EXPECT_EQ(ParsePortsValue(stCase.lpValue, stValue), stCase.bParsed) << stCase.lpValue;
    // After a refusal the fields are not compared, so their content is left open here.
    if (!stCase.bParsed) continue;
    EXPECT_EQ(stValue.nIrq, stCase.stValue.nIrq) << stCase.lpValue;
    EXPECT_EQ(stValue.wPort, stCase.stValue.wPort) << stCase.lpValue;
    EXPECT_EQ(stValue.nExtra, stCase.stValue.nExtra) << stCase.lpValue;  // decimal: 10 stays 10
  }
}

// A set-up cancelled at the question box still hands out the slot; the next open repeats the
// set-up and must keep the connection that is already open.
TEST_F(ConnectionsTest, ARepeatedSetupKeepsOpenConnections) {
  // A null key deletes the whole section; with no driver named, the set-up asks its question.
  WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
  stWorld.nBoxAnswer = BOX_CANCEL;
  TestRing stFirst(64);
  const INT16 nFirst = OpenConnection(1, 0x100, OM_TICKS, nullptr, stFirst.Get());
  ASSERT_EQ(nFirst, 32);
  EXPECT_FALSE(bSetUp);
  EXPECT_EQ(stWorld.stBoxes.size(), 1u);
  stWorld.nBoxAnswer = BOX_OK;  // go on without a driver
  const INT16 nSecond = OpenConnection(1, 0x200, OM_IMMEDIATE, nullptr, nullptr);
  // Takes the timer of the completed set-up away, so that no tick runs beside the checks below.
  MIDIREMOVETIMER();
  EXPECT_TRUE(bSetUp);
  EXPECT_EQ(nSecond, 33);
  ASSERT_NE(FindApp(nFirst), nullptr);
  // These fields come from the first open; a set-up that cleared the table again would lose them.
  EXPECT_EQ(FindApp(nFirst)->hWnd, 0x100);
  EXPECT_EQ(FindApp(nFirst)->lpOutRing, stFirst.Get());
  EXPECT_EQ(nOpenApps, 2);
  // Only the first connection was opened with OM_TICKS, so two are open but one is timed.
  EXPECT_EQ(nTimedApps, 1);
  CloseConnection(nSecond);
  CloseConnection(nFirst);
  // Closing the last connection undoes the set-up, thru ring included.
  EXPECT_FALSE(bSetUp);
  EXPECT_EQ(lpThruRing, nullptr);
}

TEST_F(ConnectionsTest, AFailingDriverIsReportedAndTheManagerRunsWithoutPorts) {
  WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
  WritePrivateProfileString("Linkora.Ports", "ifc_nowhere.dll", "9, 330, 1", "LINKORA.INI");
  const INT16 nId = OpenConnection(1, 0x100, OM_IMMEDIATE, nullptr, nullptr);
  MIDIREMOVETIMER();
  ASSERT_EQ(stWorld.stBoxes.size(), 1u);
  // The box quotes the value as it stands in the settings, not the parsed numbers.
  EXPECT_EQ(stWorld.stBoxes[0], "Couldn't Setup Port Driver ifc_nowhere.dll with parameters 9, 330, 1");
  EXPECT_EQ(nOutputs, 0);
  EXPECT_EQ(stDrivers[0].hDriver, 0);
  CloseConnection(nId);
}

TEST_F(ConnectionsTest, TheSeventeenthOpenShowsTheBox) {
  // The 16 slots give the ids 32 to 47. The fixture's Open skips the set-up, so the one box
  // counted below comes from the refusal.
  for (int i = 0; i < 16; ++i) ASSERT_EQ(Open(OM_IMMEDIATE, nullptr, nullptr), 32 + i);
  EXPECT_EQ(Open(OM_IMMEDIATE, nullptr, nullptr), 0);
  ASSERT_EQ(stWorld.stBoxes.size(), 1u);
  EXPECT_EQ(stWorld.stBoxes[0], "No more applications can be run.");
}

TEST_F(ConnectionsTest, TheSetupWindowLearnsOfEveryOpen) {
  hSetupWnd = 0x300;
  Open(OM_IMMEDIATE, nullptr, nullptr, 0x123);
  // The message carries the program's window, 0x123, and not the connection's id.
  EXPECT_EQ(PostedOf(IM_APPOPENED), (std::vector<POSTED>{{0x300, IM_APPOPENED, 0x123, 0}}));
}

// A cancelled set-up gives its thru ring back: the next open allocates a new one.
TEST_F(ConnectionsTest, CancellingTheQuestionFreesTheThruRing) {
  WritePrivateProfileString("Linkora.Ports", nullptr, nullptr, "LINKORA.INI");
  stWorld.nBoxAnswer = BOX_CANCEL;
  EXPECT_EQ(FirstOpenSetup(0), 0);
  ASSERT_EQ(stWorld.stBoxes.size(), 1u);
  // Handle and pointer must both be cleared, or the pointer would still refer to freed memory.
  EXPECT_EQ(hThruRing, 0);
  EXPECT_EQ(lpThruRing, nullptr);
}

}  // namespace
