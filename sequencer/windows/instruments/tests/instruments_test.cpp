// The instrument database as a user meets it: the file read in name order and checked record by
// record, the dialog's pre-selection, the auditions on the immediate connection, its editing and
// saving, and what Ok gives the track.
#include "instruments.h"
#include "instruments_ids.h"

#include "dialog_script.h"
#include "test_services.h"

#include <linkora.h>
#include <playback.h>
#include <program.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>


namespace {

// One accepted message. The defaulted comparison covers connection, bytes and port, so comparing
// whole vectors also checks the order of sending.
struct SENT {
  INT16 nConn;
  std::vector<int> aBytes;
  INT16 nPort;
  bool operator==(const SENT&) const = default;
};
std::vector<SENT> aSent;
// A positive count runs down to 0 and then lets calls through. A negative one moves away from 0,
// so -1 outlasts any bounded retry.
int nRefusals;  // STOREMIDIOUT calls still to refuse

}  // namespace

// The manager as the dialog sees it: two outputs, and the immediate output noted, not sent.
extern "C" INT16 STOREMIDIOUT(INT16 nAppId, const BYTE* lpMessage, INT16 nPort) {
  // A refused call returns 0 and leaves no trace in aSent.
  if (nRefusals != 0) return --nRefusals, 0;
  // Three bytes are noted whatever the status, so a program change, which has one data byte,
  // appears in the expectations with a trailing 0.
  aSent.push_back({nAppId, {lpMessage[0], lpMessage[1], lpMessage[2]}, nPort});
  return 1;
}
extern "C" LONG INFOMIDI(INT16 nItem) { return nItem == II_OUTPUTS ? 2 : 0; }
extern "C" INT16 GETMIDIPORTNAME(char* lpName, INT16 nPort, INT16) {
  lstrcpy(lpName, "Synth");
  return nPort;
}
extern "C" INT16 STOPMIDICLOCK() { return 1; }

namespace {

// Takes the values as the file stores them: channel, program and bank counted from 1, with 0 for
// no channel or no bank, but the port counted from 0.
IDBRECORD Record(const char* szName, WORD wPort, WORD wChannel, WORD wProgram, WORD wBank, WORD wRoland = 0) {
  IDBRECORD r{};
  std::strncpy(r.szName, szName, sizeof r.szName - 1);
  r.wPort = wPort;
  r.wChannel = wChannel;
  r.wProgram = wProgram;
  r.wBank = wBank;
  r.wRoland = wRoland;
  return r;
}

std::string Path(const char* szName) { return std::string(szProgramDir) + szName; }

// The temporary stream is closed at the end of the statement, so the file is complete before the
// next line reads it. Binary mode keeps the record bytes unchanged.
void WriteBytes(const char* szName, const std::string& bytes) {
  std::ofstream(Path(szName), std::ios::binary) << bytes;
}

// The file is the plain memory image of the records, with no header. nExtra appends filler bytes
// to imitate a file that ends in part of a record.
std::string Bytes(const std::vector<IDBRECORD>& stRecords, size_t nExtra = 0) {
  std::string bytes(reinterpret_cast<const char*>(stRecords.data()), stRecords.size() * sizeof(IDBRECORD));
  return bytes + std::string(nExtra, 'x');
}

std::string FileBytes(const char* szName) {
  std::ifstream in(Path(szName), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> Names(const INSTRUMENTLIST& stList) {
  std::vector<std::string> names;
  for (const IDBRECORD& r : stList) names.emplace_back(r.szName);
  return names;
}

using Bytes3 = std::vector<int>;
// Takes the messages out of aSent, so the next check sees only what was sent after this call.
// Connection and port are dropped; tests that care about them compare aSent itself.
std::vector<Bytes3> SentBytes() {
  std::vector<Bytes3> bytes;
  for (const SENT& s : std::exchange(aSent, {})) bytes.push_back(s.aBytes);
  return bytes;
}

// LB_SETCURSEL does not notify the parent, so the selection change is reported by hand. Without
// that the dialog would not load the record's fields or audition it.
void SelectLine(HWND hDlg, int nLine) {
  SendDlgItemMessage(hDlg, IDC_IDBLIST, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
  Command(hDlg, IDC_IDBLIST, LBN_SELCHANGE);
}
std::string Text(HWND hDlg, int nId) {
  char szText[64] = "";
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  return szText;
}
int ListLine(HWND hDlg) { return static_cast<int>(SendDlgItemMessage(hDlg, IDC_IDBLIST, LB_GETCURSEL, 0, 0)); }

// The track number travels as the dialog's init parameter. The result is the value the dialog
// ended with.
int RunDialog(std::int16_t nTrack, std::vector<Step> stSteps) {
  return RunScript(std::move(stSteps), [nTrack] { return DialogBoxParam(hInst, "INSTRUMENTDIAL", hFrameWnd, INSTRUMENTDBPROC, nTrack); });
}

class InstrumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartEmptySong();
    aSent.clear();
    nRefusals = 0;
    // This is the connection id that the expected SENT entries carry as their first member.
    nSecondConn = 2;
    const std::string dir = std::string(std::getenv("LINKORA_HOME")) + "/instruments/";
    // Files of an earlier test must not survive, or a database expected to be missing could be
    // found.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    lstrcpy(szProgramDir, dir.c_str());
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_TRUE(frame_.Open());
  }
  void TearDown() override {
    frame_.Close();
    FreeSong();
  }

 private:
  DialogFrame frame_;
};

// ---- The file ------------------------------------------------------------------------------

TEST_F(InstrumentsTest, AFileIsReadInNameOrderEqualNamesInFileOrderARemainderIgnored) {
  const std::vector<IDBRECORD> stFile = {Record("Strings", 0, 1, 49, 1), Record("Bass", 0, 2, 33, 0)};
  WriteBytes("synths.db", Bytes(stFile, 8));
  // Two records of 71 bytes plus the 8 extra make 150. This pins the record's size on disk:
  // padding added to the structure would break existing files and fail here.
  ASSERT_EQ(FileBytes("synths.db").size(), 150u);
  INSTRUMENTLIST stList;
  EXPECT_EQ(ReadInstrumentDB("synths.db", stList), DBREAD::READ);
  EXPECT_EQ(Names(stList), (std::vector<std::string>{"Bass", "Strings"}));

  // Sorting gives Lead, Pad, Pad. The two Pads differ only in program, 1 and 3, which shows
  // whether the sort kept their file order.
  WriteBytes("twins.db", Bytes({Record("Pad", 0, 1, 1, 0), Record("Lead", 0, 1, 2, 0), Record("Pad", 0, 1, 3, 0)}));
  ASSERT_EQ(ReadInstrumentDB("twins.db", stList), DBREAD::READ);
  ASSERT_EQ(stList.size(), 3u);
  // The unary plus hands EXPECT_EQ a plain value instead of a reference to the record's member.
  EXPECT_EQ(+stList[1].wProgram, 1);  // the first Pad of the file stays first
  EXPECT_EQ(+stList[2].wProgram, 3);

  // The list still holds the three records of the previous read, so finding it empty proves that a
  // failed read clears it too.
  EXPECT_EQ(ReadInstrumentDB("missing.db", stList), DBREAD::MISSING);
  EXPECT_TRUE(stList.empty());
}

TEST_F(InstrumentsTest, ARecordOutOfRangeEndsTheReadWithWhatCameBefore) {
  IDBRECORD stUnterminated = Record("Organ", 0, 1, 1, 0);
  std::memset(stUnterminated.szName, 'A', sizeof stUnterminated.szName);
  // Each record breaks one rule: a name without a terminating zero, channel 17, program 0 or 129,
  // bank 16385, port 128. Program 0 is refused although channel 0 and bank 0 are valid, since a
  // record must have a program. Bank 16385 would stand for 16384, one more than 14 bits hold.
  const IDBRECORD stBad[] = {stUnterminated, Record("Chan", 0, 17, 1, 0), Record("Prog0", 0, 1, 0, 0),
                             Record("Prog", 0, 1, 129, 0), Record("Bank", 0, 1, 1, 16385), Record("Port", 128, 1, 1, 0)};
  for (const IDBRECORD& r : stBad) {
    // The bad record sits between two good ones: Good must be kept, and After must not be reached,
    // so the reader stops instead of skipping.
    WriteBytes("bad.db", Bytes({Record("Good", 0, 1, 1, 0), r, Record("After", 0, 1, 1, 0)}));
    INSTRUMENTLIST stList;
    EXPECT_EQ(ReadInstrumentDB("bad.db", stList), DBREAD::FAILED) << r.szName;
    EXPECT_EQ(Names(stList), std::vector<std::string>{"Good"}) << r.szName;
  }
}

TEST_F(InstrumentsTest, OnlyAPlainNameEndingInDbNamesADatabase) {
  for (const char* szName : {"Instrmnt.db", "a.DB"}) EXPECT_TRUE(IsDatabaseName(szName)) << szName;
  // Covers parent, absolute, drive and backslash paths, a longer extension, an empty stem and a
  // stem of 13 letters, where Instrmnt has eight.
  for (const char* szName : {"../x.db", "/etc/x.db", "c:x.db", "sub\\x.db", "x.dbx", ".db", "averylongname.db"})
    EXPECT_FALSE(IsDatabaseName(szName)) << szName;
  // The writer has to refuse such a name itself, before it creates anything; the next line checks
  // that no file appeared above the program directory.
  EXPECT_FALSE(WriteInstrumentDB("../escape.db", {}));
  EXPECT_FALSE(std::filesystem::exists(std::string(szProgramDir) + "../escape.db"));
}

// ---- Audition ------------------------------------------------------------------------------

TEST_F(InstrumentsTest, ABankGoesAsTwoControllersOrAsOneWithRoland) {
  SendInstrument(1, 2, 5, 300, false);
  // 300 is 2 * 128 + 44, so controller 0 carries 2 and controller 32 carries 44. The bank select
  // precedes the program change because a synth applies the bank with the next program change.
  EXPECT_EQ(aSent, (std::vector<SENT>{{2, {0xB2, 0, 2}, 1}, {2, {0xB2, 32, 44}, 1}, {2, {0xC2, 5, 0}, 1}}));
  aSent.clear();
  SendInstrument(1, 2, 5, 300, true);  // one 7-bit value: 300 AND 0x7F
  EXPECT_EQ(SentBytes(), (std::vector<Bytes3>{{0xB2, 0, 44}, {0xC2, 5, 0}}));
  SendInstrument(0, 128, 5, 300, false);  // no channel: nothing
  EXPECT_TRUE(aSent.empty());
  // NO_BANK leaves out the controllers altogether, unlike bank 0, which is a bank that can be
  // selected.
  SendInstrument(0, 0, 5, NO_BANK, false);
  EXPECT_EQ(SentBytes(), (std::vector<Bytes3>{{0xC0, 5, 0}}));
}

TEST_F(InstrumentsTest, AFullRingIsRetriedForABoundedTimeThenGivenUp) {
  // The three refusals are used up by retries, after which both messages arrive, once each and in
  // order. Bank 128 AND 0x7F is 0, and that 0 is still sent.
  nRefusals = 3;
  SendInstrument(0, 0, 1, 128, true);
  EXPECT_EQ(SentBytes(), (std::vector<Bytes3>{{0xB0, 0, 0}, {0xC0, 1, 0}}));
  // Here the call returns only because the retry has a limit; an endless one would hang the test.
  nRefusals = -1;  // the manager never drains the ring
  SendInstrument(0, 0, 1, 128, true);
  nRefusals = 0;
  EXPECT_TRUE(aSent.empty());
}

// ---- The dialog ----------------------------------------------------------------------------

class InstrumentDialogTest : public InstrumentsTest {
 protected:
  void SetUp() override {
    // The base set-up comes first because it sets szProgramDir, which WriteBytes needs.
    InstrumentsTest::SetUp();
    // In name order the lines are 0 Brass without a channel, 1 Brass on channel 4, 2 Choir, 3
    // Piano. The tests below address them by these numbers.
    WriteBytes(DEFAULT_INSTRUMENTDB, Bytes({Record("Piano", 0, 1, 1, 1), Record("Brass", 1, 0, 62, 0),
                                            Record("Choir", 1, 3, 53, 301, 0), Record("Brass", 1, 4, 62, 0)}));
    TRACK& t = stTracks[0];
    // Counted from 0, this is channel 3 and program 62 of the records, so the track's sound is a
    // Brass.
    t.cChan = 2;
    t.cPort = 1;
    t.cProg = 61;
    t.nBank = 5;
    // Drops the calls made during set-up, so the tests can compare the whole list with what the
    // dialog caused.
    stServices.calls.clear();
  }
};

TEST_F(InstrumentDialogTest, OpeningPreSelectsTheLastMatchingRecordAndAuditionsIt) {
  RunDialog(0, {Do([](HWND h) {
                  EXPECT_EQ(SendDlgItemMessage(h, IDC_IDBLIST, LB_GETCOUNT, 0, 0), 4);
                  EXPECT_EQ(Text(h, IDC_IDBFILE), "Instrmnt.db");
                  // Brass on channel 4 does not match the track's channel 3: the first Brass
                  // (no channel) does.
                  EXPECT_EQ(ListLine(h), 0);
                  EXPECT_EQ(Text(h, IDC_IDBNAME), "Brass");
                  // The dialog shows programs from 0: the record's 62 appears as 61.
                  EXPECT_EQ(Text(h, IDC_IDBPROGRAM), "61");
                  EXPECT_TRUE(IsDlgButtonChecked(h, IDC_IDBUSEBANK));
                  EXPECT_FALSE(IsDlgButtonChecked(h, IDC_IDBUSECHAN));
                }),
                Press(IDCANCEL)});
  // No bank in the record and "Bank" checked: no bank select, only the program, on the track's
  // channel and port.
  EXPECT_EQ(aSent, (std::vector<SENT>{{2, {0xC2, 61, 0}, 1}}));
  // Cancel also ends in one track set-up, because the audition has already changed the program on
  // the track's channel.
  EXPECT_EQ(stServices.calls, std::vector<std::string>{"SendTrackSetup 0"});
}

TEST_F(InstrumentDialogTest, ATrackWithoutAProgramOpensOnTheFirstRecord) {
  // Records reach program 128, which is 127 counted from 0, so a track program of 128 can match
  // none of them.
  stTracks[0].cProg = 128;
  RunDialog(0, {Do([](HWND h) { EXPECT_EQ(ListLine(h), 0); }), Press(IDCANCEL)});
}

TEST_F(InstrumentDialogTest, ARecordWithoutAChannelSendsNothingWhenItsChannelIsUsed) {
  RunDialog(0, {Do([](HWND h) {
                  // CheckDlgButton only sets the mark and sends no command; the dialog takes it
                  // into account at the next selection.
                  CheckDlgButton(h, IDC_IDBUSECHAN, 1);
                  aSent.clear();
                  SelectLine(h, 0);  // Brass, no channel
                  EXPECT_TRUE(aSent.empty());
                  SelectLine(h, 1);  // Brass on channel 4
                  // Channel 4 gives the status 0xC3 and program 62 the data byte 61. The record's
                  // bank is 0, so no bank select precedes it.
                  EXPECT_EQ(SentBytes(), (std::vector<Bytes3>{{0xC3, 61, 0}}));
                }),
                Press(IDCANCEL)});
}

TEST_F(InstrumentDialogTest, TheBankArrowWrapsAtItsRangeWithAndWithoutRoland) {
  RunDialog(0, {Do([](HWND h) {
                  // Without Roland the bank has 14 bits, 0 to 16383; with it a single 7-bit value,
                  // 0 to 127. Each edge is set as text and then crossed with an arrow.
                  SetDlgItemText(h, IDC_IDBBANK, "16383");
                  Command(h, IDC_IDBBANKUP);
                  EXPECT_EQ(Text(h, IDC_IDBBANK), "0");
                  Command(h, IDC_IDBBANKDOWN);
                  EXPECT_EQ(Text(h, IDC_IDBBANK), "16383");
                  CheckDlgButton(h, IDC_IDBROLAND, 1);
                  SetDlgItemText(h, IDC_IDBBANK, "127");
                  Command(h, IDC_IDBBANKUP);
                  EXPECT_EQ(Text(h, IDC_IDBBANK), "0");
                  SetDlgItemText(h, IDC_IDBPROGRAM, "0");
                  Command(h, IDC_IDBPROGDOWN);
                  EXPECT_EQ(Text(h, IDC_IDBPROGRAM), "127");
                }),
                Press(IDCANCEL)});
}

TEST_F(InstrumentDialogTest, AddEditRemoveAndSaveWriteTheListInNameOrder) {
  RunDialog(0, {Do([](HWND h) {
                  SetDlgItemText(h, IDC_IDBNAME, "Brass");
                  SetDlgItemText(h, IDC_IDBPROGRAM, "10");
                  SetDlgItemText(h, IDC_IDBBANK, "300");
                  Command(h, IDC_IDBADD);  // after the two of that name
                  EXPECT_EQ(ListLine(h), 2);
                  SelectLine(h, 4);  // Piano
                  SetDlgItemText(h, IDC_IDBNAME, "Accordion");
                  Command(h, IDC_IDBEDIT);
                  EXPECT_EQ(ListLine(h), 0);
                  SelectLine(h, 4);  // Choir, the last
                  Command(h, IDC_IDBREMOVE);
                  // With the last line gone, the selection returns to the first.
                  EXPECT_EQ(ListLine(h), 0);
                  SetDlgItemText(h, IDC_IDBBANK, "99999");
                  Command(h, IDC_IDBADD);  // refused: the bank is out of range
                  EXPECT_EQ(SendDlgItemMessage(h, IDC_IDBLIST, LB_GETCOUNT, 0, 0), 4);
                  Command(h, IDC_IDBSAVE);
                }),
                Press(IDCANCEL)});
  // Exactly one error is expected, from the refused bank; the other steps must pass without a
  // message.
  EXPECT_EQ(stServices.errors, std::vector<int>{1079});
  INSTRUMENTLIST stList;
  ASSERT_EQ(ReadInstrumentDB(DEFAULT_INSTRUMENTDB, stList), DBREAD::READ);
  EXPECT_EQ(Names(stList), (std::vector<std::string>{"Accordion", "Brass", "Brass", "Brass"}));
  // The new record is the last of the equal names, hence index 3. The typed 10 and 300 are stored
  // as 11 and 301.
  EXPECT_EQ(+stList[3].wProgram, 11);
  EXPECT_EQ(+stList[3].wBank, 301);
  EXPECT_EQ(FileBytes(DEFAULT_INSTRUMENTDB).size(), 4 * sizeof(IDBRECORD));
}

TEST_F(InstrumentDialogTest, ModifyAllSetsEveryRecordsChannel) {
  // The button opens a second dialog, which the next step fills in and confirms. The step after
  // that runs in the instrument dialog again.
  RunDialog(0, {Press(IDC_IDBMODIFYALL), Do([](HWND h) {
                  CheckDlgButton(h, IDC_IDBUSECHAN, 1);
                  Command(h, IDOK);
                }),
                Do([](HWND h) {
                  EXPECT_EQ(Text(h, IDC_IDBCHANNEL), " 1");
                  Command(h, IDC_IDBSAVE);
                }),
                Press(IDCANCEL)});
  INSTRUMENTLIST stList;
  ASSERT_EQ(ReadInstrumentDB(DEFAULT_INSTRUMENTDB, stList), DBREAD::READ);
  // The records began with channels 1, none, 4 and 3, so the one without a channel is changed as
  // well.
  for (const IDBRECORD& r : stList) EXPECT_EQ(+r.wChannel, 1) << r.szName;
}

TEST_F(InstrumentDialogTest, OkGivesTheTrackTheInstrumentAndSendsItsSetUp) {
  const int nResult = RunDialog(0, {Do([](HWND h) {
                                      SelectLine(h, 2);  // Choir: channel 3, program 52, bank 300
                                      // With both boxes checked the channel and port come from the
                                      // record: channel 3 becomes 2, while port 1 stays 1 because
                                      // ports are counted from 0.
                                      CheckDlgButton(h, IDC_IDBUSECHAN, 1);
                                      CheckDlgButton(h, IDC_IDBUSEPORT, 1);
                                      aSent.clear();
                                    }),
                                    Press(IDOK)});
  EXPECT_EQ(nResult, 1);
  const TRACK& t = stTracks[0];
  EXPECT_STREQ(t.szInstrument, "Choir");
  EXPECT_EQ(t.cProg, 52);
  EXPECT_EQ(+t.nBank, 300);
  EXPECT_EQ(t.cChan, 2);
  EXPECT_EQ(t.cPort, 1);
  // The track keeps the database's file name beside the instrument's name.
  EXPECT_STREQ(t.szInstrDB, "Instrmnt.db");
  EXPECT_EQ(stServices.calls, std::vector<std::string>{"SendTrackSetup 0"});
}

TEST_F(InstrumentDialogTest, AnUnreadableDatabaseShowsItsMessageAndKeepsWhatWasRead) {
  // Channel 99 ends the read at the second record, so the list shows Piano alone.
  WriteBytes(DEFAULT_INSTRUMENTDB, Bytes({Record("Piano", 0, 1, 1, 1), Record("Broken", 0, 99, 1, 1)}));
  RunDialog(0, {Do([](HWND h) { EXPECT_EQ(SendDlgItemMessage(h, IDC_IDBLIST, LB_GETCOUNT, 0, 0), 1); }),
                Press(IDCANCEL)});
  EXPECT_EQ(stServices.errors, std::vector<int>{IDS_BADINSTRUMENTDB});
}

TEST_F(InstrumentDialogTest, ThePicture) {
  RunDialog(0, {Do([](HWND) {}), Do([](HWND h) {
                  // Without the variable the picture goes below the current directory. Only the
                  // saving is checked, not the pixels.
                  const char* szRoot = std::getenv("LINKORA_TEST_OUTPUT");
                  const auto dir = std::filesystem::path(szRoot ? szRoot : ".") / "instruments";
                  std::filesystem::create_directories(dir);
                  EXPECT_TRUE(platform::screen::SaveWindowPng(h, (dir / "instrument_dialog.png").string()));
                }),
                Press(IDCANCEL)});
}

}  // namespace
