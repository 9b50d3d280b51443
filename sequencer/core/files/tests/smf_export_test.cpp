/*
 * Tests the MIDI file export against the import and against exact bytes. One test imports a file
 * built in memory, dumps the song as text, exports it, imports that file into a fresh song and
 * compares the dumps. Another builds a track by hand and compares the written file byte for byte,
 * and the last cancels or fails an export and looks at what is left on disk. They work on the
 * global song, which the fixture starts empty and frees.
 */
#include "test_services.h"
#include "smf_bytes.h"
#include "smfexport.h"
#include "smfimport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

std::string Hex(const BYTE* lpBytes, std::size_t nBytes) {
  std::ostringstream os;
  for (std::size_t i = 0; i < nBytes; ++i) os << std::hex << int{lpBytes[i]} << ' ';
  return os.str();
}

// Everything the import sets of the song, as text: equal dumps are equal songs.
std::string DumpSong() {
  std::ostringstream os;
  const SONGHDR& h = stSongHdr;
  os << "tempo " << h.nTempo << " meter " << h.nBeats << "/" << h.nBeatUnit << " key " << h.nInitialKey << " r7 "
     << int{h.cReserved7} << " lead " << int{h.cLeadIn} << " length " << h.lSongLength << "\n";
  if (h.hConductor) {
    auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(h.hConductor));
    // wUsed counts the bytes of the records after the header, so the raw dump catches a change in
    // any field.
    os << "conductor " << lpHeader->wSize << ": " << Hex(reinterpret_cast<BYTE*>(lpHeader + 1), lpHeader->wUsed)
       << "\n";
    GlobalUnlock(h.hConductor);
  }
  for (const TRACK& t : stTracks) {
    os << "[" << t.szName << "|" << t.szInstrument << "] chan " << int{t.cChan} << " vol " << int{t.cVolume}
       << " pan " << int{t.cPan} << " port " << int{t.cPort} << " prog " << int{t.cProg} << " bank " << t.nBank
       << " events " << t.lEvents << "\n";
    if (!t.hEvents) continue;
    auto* lpList = static_cast<EVENTLIST*>(GlobalLock(t.hEvents));
    for (LONG i = 0; i < lpList->lCount; ++i) {
      EVENT e = ListEvents(lpList)[i];
      if (HasEventData(e.cStatus)) {
        auto* lpBlock = static_cast<BYTE*>(GlobalLock(EventData(e)));
        LONG lLength;
        // The data block keeps its length in the four bytes at offset 4 and the data itself from
        // offset 8.
        std::memcpy(&lLength, lpBlock + 4, 4);
        os << "  " << std::hex << int{e.cStatus} << std::dec << " @" << e.lTime << " data "
           << Hex(lpBlock + 8, static_cast<std::size_t>(lLength)) << "\n";
        GlobalUnlock(EventData(e));
        continue;
      }
      os << "  " << Hex(reinterpret_cast<BYTE*>(&e), 1) << "@" << e.lTime << " " << int{e.cData1} << " "
         << int{e.cData2} << " off " << int{e.cOffVel} << " @" << e.lOffTime << "\n";
    }
    GlobalUnlock(t.hEvents);
  }
  return os.str();
}

// Writing an empty file first creates the directory and gives the export an existing file to
// replace.
std::string ExportPath(const char* szName) { return WriteTestFile(szName, {}); }

class SmfExportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    StartSmfTest();
  }
  void TearDown() override { FreeSong(); }
};

// A song with every kind of event and setting the import makes comes back the same.
TEST_F(SmfExportTest, ExportThenImportGivesTheSameSong) {
  // At division 96 the second tempo falls at 288, after one 3/4 measure, and the second meter at
  // 384. That tempo of 429,688 microseconds is about 139.64 beats a minute, which a whole-number
  // field cannot hold, so the value the song settles on must survive a second conversion.
  Bytes conductor = Bytes{0x00} + Meta(0x51, {0x09, 0x27, 0xC0}) + Bytes{0x00} + Meta(0x58, {3, 2, 24, 8}) +
                    Bytes{0x00} + Meta(0x59, {0xFE, 0}) + VarLen(288) + Meta(0x51, {0x06, 0x8E, 0x78}) +
                    VarLen(96) + Meta(0x58, {6, 3, 24, 8}) + Bytes{0x00} + Meta(0x59, {1, 0}) + END_OF_TRACK;
  // The settings before the first note go to the track: bank 1 * 128 + 2 = 130, volume 90, pan 30,
  // program 17. What follows gives 12 events, and the end event makes 13. Some notes end by a
  // note-off and some by a note-on of velocity 0, since the song keeps the two apart.
  Bytes lead = Bytes{0x00} + Meta(0x03, Text("Lead")) + Bytes{0x00} + Meta(0x04, Text("Brass")) + Bytes{0x00} +
               Meta(0x21, {2}) + Bytes{0x00} + Meta(0x20, {3}) +
               Bytes{0x00, 0xB3, 0, 1, 0x00, 0xB3, 32, 2, 0x00, 0xB3, 7, 90, 0x00, 0xB3, 10, 30, 0x00, 0xC3, 17} +
               Bytes{0x00, 0x93, 60, 100, 0x00, 62, 90, 0x30, 0x83, 60, 20, 0x30, 0x93, 62, 0} +
               Bytes{0x00, 0xA3, 62, 40, 0x10, 0xB3, 1, 64, 0x10, 0xC3, 18, 0x10, 0xD3, 50, 0x10, 0xE3, 0, 64} +
               Bytes{0x00, 0xF0, 0x02, 0x7E, 0x7F, 0x10, 0xF7, 0x02, 0x09, 0xF7} +
               Bytes{0x00, 0xF7, 0x03, 0x93, 64, 80, 0x20, 0xF7, 0x03, 0x93, 64, 0} + Bytes{0x00} +
               Meta(0x05, Text("la")) + Bytes{0x10} + Meta(0x06, Text("Chorus")) + Bytes{0x20, 0x93, 67, 1} +
               VarLen(200) + Bytes{0x83, 67, 127} + END_OF_TRACK;
  Bytes empty = Bytes{0x00} + Meta(0x03, Text("Nothing yet")) + END_OF_TRACK;
  Bytes drums = Bytes{0x00, 0xC9, 0, 0x00, 0x99, 36, 127, 0x18, 0x89, 36, 0} + END_OF_TRACK;
  Bytes file = Header(1, 4, 96) + Track(conductor) + Track(lead) + Track(empty) + Track(drums);
  ASSERT_TRUE(ImportBytes(file));
  std::string imported = DumpSong();
  // Without this check two equally empty dumps would pass the comparison below.
  ASSERT_NE(imported.find("chan 3 vol 90 pan 30 port 2 prog 17 bank 130 events 13"), std::string::npos) << imported;

  std::string path = ExportPath("roundtrip.mid");
  ASSERT_TRUE(ExportMIDIFile(path.c_str()));
  FreeSong();
  StartEmptySong();
  HFILE hFile = _lopen(path.c_str(), READ);
  ASSERT_TRUE(ReadMIDIFile(hFile, 0, FALSE));
  _lclose(hFile);
  EXPECT_EQ(DumpSong(), imported);
  EXPECT_EQ(stServices.calls, std::vector<std::string>{});
}

EVENT Note(LONG lTime, LONG lOffTime, BYTE cNote, BYTE cOffVel, BYTE cChan) {
  EVENT e{};
  e.cStatus = static_cast<BYTE>(0x90 | cChan);
  e.lTime = lTime;
  e.cData1 = cNote;
  e.cData2 = 100;
  e.cOffVel = cOffVel;
  e.lOffTime = lOffTime;
  return e;
}

// What other programs read: a format-1 file at 480 ticks, the tempo and meter first, then the
// track's name, channel and program, and its notes with running status.
TEST_F(SmfExportTest, TheFileIsWhatOtherProgramsExpect) {
  stSongHdr.nTempo = 100;
  stSongHdr.nBeats = 3;
  lstrcpy(stTracks[0].szName, "Piano");
  stTracks[0].cChan = 0;
  stTracks[0].cProg = 5;
  // The notes carry channel 2 while the track is set to channel 0, and the file must use the
  // track's. Each call gets the list the one before returned, and a single unlock follows the
  // last.
  EVENTLIST* lpList = InsertTrackEvent(Note(0, 480, 60, 64, 2), 0, nullptr);
  lpList = InsertTrackEvent(Note(480, 960, 62, OFFVEL_NONE, 2), 0, lpList);
  lpList = InsertTrackEvent(Note(960, 960, 64, OFFVEL_OPEN, 2), 0, lpList);
  GlobalUnlock(stTracks[0].hEvents);
  stTracks[0].lpEvents = 0;

  std::string path = ExportPath("piano.mid");
  ASSERT_TRUE(ExportMIDIFile(path.c_str()));
  // 60,000,000 / 100 beats is 600,000 microseconds, 0x0927C0. The meter's second byte is a power
  // of two: 2 stands for quarters.
  Bytes conductor = Bytes{0x00} + Meta(0x51, {0x09, 0x27, 0xC0}) + Bytes{0x00} + Meta(0x58, {3, 2, 24, 8}) +
                    END_OF_TRACK;
  // 0x83 0x60 is 3 * 128 + 96 = 480 ticks. A release velocity of 64 gives a real note-off,
  // OFFVEL_NONE a note-on of velocity 0 that keeps the running status, and the end of track comes
  // one tick after the last note.
  Bytes piano = Bytes{0x00} + Meta(0x03, Text("Piano")) + Bytes{0x00} + Meta(0x20, {0}) +
                Bytes{0x00, 0xC0, 5, 0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 64, 0x00, 0x90, 62, 100} +
                Bytes{0x83, 0x60, 62, 0, 0x00, 64, 100, 0x00, 64, 0, 0x01, 0xFF, 0x2F, 0x00};  // an open note ends as it plays
  EXPECT_EQ(ReadTestFile(path), Header(1, 2, 480) + Track(conductor) + Track(piano));
  EXPECT_EQ(stServices.progress.front(), "Begin 1 1 1");
  EXPECT_EQ(stServices.progress[1], "Text 1054 0");
}

// The old file stays whole until the new one is complete.
TEST_F(SmfExportTest, AnOldFileSurvivesACancelledOrFailedExport) {
  lstrcpy(stTracks[0].szName, "Piano");
  Bytes old = Text("the old file");
  std::string path = WriteTestFile("old.mid", old);
  stServices.nCancelAtPump = 0;
  EXPECT_FALSE(ExportMIDIFile(path.c_str()));
  EXPECT_EQ(ReadTestFile(path), old);
  EXPECT_FALSE(std::filesystem::exists(path + "$"));
  EXPECT_EQ(stServices.calls, std::vector<std::string>{}) << "a cancel needs no message";

  stServices.Reset();
  std::string nowhere = (std::filesystem::path(path).parent_path() / "no-such-dir" / "x.mid").string();
  EXPECT_FALSE(ExportMIDIFile(nowhere.c_str()));
  EXPECT_EQ(stServices.calls, std::vector<std::string>{"ErrorBox 1049"});

  EXPECT_TRUE(ExportMIDIFile(path.c_str()));
  Bytes written = ReadTestFile(path);
  // The header chunk is 14 bytes: tag 4, length 4, data 6. Its 2 chunks are the conductor and the
  // one named track, which has no events.
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 14), Header(1, 2, 480));
}

}  // namespace
