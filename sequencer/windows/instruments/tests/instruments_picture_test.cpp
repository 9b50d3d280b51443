// The instrument dialog as the user sees it over a small database, the track's sound selected:
// saved as a PNG, and the same pixels on a private Xvfb.
#include "instruments.h"

#include "dialog_script.h"
#include "test_services.h"
#include "window_pictures.h"

#include "user/screen.h"
#include "xvfb.h"

#include <linkora.h>
#include <playback.h>
#include <program.h>
#include <win16/dialog.h>
#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

// The manager as the dialog sees it: two outputs; what it auditions goes nowhere.
extern "C" INT16 STOREMIDIOUT(INT16, const BYTE*, INT16) { return 1; }
extern "C" LONG INFOMIDI(INT16 nItem) { return nItem == II_OUTPUTS ? 2 : 0; }
extern "C" INT16 GETMIDIPORTNAME(char* lpName, INT16 nPort, INT16) {
  lstrcpy(lpName, "Synth");
  return nPort;
}

namespace {

using platform::display::Image;

// The record starts zeroed and at most size minus one characters are copied, so the name always
// keeps its terminating zero. Port and Roland flag stay 0.
IDBRECORD Sound(const char* szName, WORD wChannel, WORD wProgram, WORD wBank) {
  IDBRECORD r{};
  std::strncpy(r.szName, szName, sizeof r.szName - 1);
  r.wChannel = wChannel;
  r.wProgram = wProgram;
  r.wBank = wBank;
  return r;
}

// Puts the database where the dialog will look for it, so it must run before the dialog opens. The
// directory ends in a slash because file names are appended to it directly.
void WriteDatabase() {
  const std::string sDir = std::string(std::getenv("LINKORA_HOME")) + "/instrument-picture/";
  std::filesystem::create_directories(sDir);
  lstrcpy(szProgramDir, sDir.c_str());
  // Records count channel, program and bank from 1, and a channel of 0 means none, as for Warm
  // Pad.
  const std::vector<IDBRECORD> stSounds = {Sound("Grand Piano", 1, 1, 1),  Sound("Fretless Bass", 2, 36, 1),
                                           Sound("Warm Pad", 0, 90, 3),     Sound("Choir Aahs", 4, 53, 301),
                                           Sound("Brass Section", 5, 62, 1), Sound("Nylon Guitar", 6, 25, 1)};
  std::ofstream(sDir + DEFAULT_INSTRUMENTDB, std::ios::binary)
      .write(reinterpret_cast<const char*>(stSounds.data()), static_cast<std::streamsize>(stSounds.size() * sizeof(IDBRECORD)));
}

// Returns an empty optional when the frame window cannot be opened or the picture step yields no
// image.
std::optional<Image> ShownDialog(const std::string& sPng) {
  StartEmptySong();
  WriteDatabase();
  TRACK& t = stTracks[0];
  // The track counts from 0, so channel 3, program 52 and bank 300 match the record Choir Aahs
  // with 4, 53 and 301. In name order that is the second line, which tells a real pre-selection
  // from a mere default to the first.
  t.cChan = 3;
  t.cProg = 52;
  t.nBank = 300;
  std::optional<Image> stShown;
  DialogFrame stFrame;
  if (!stFrame.Open()) return stShown;
  RunScript({Do([](HWND) {}), Do([&](HWND h) { stShown = SaveShownWindow(h, sPng); }), Press(IDCANCEL)},
            [] { return DialogBoxParam(hInst, "INSTRUMENTDIAL", hFrameWnd, INSTRUMENTDBPROC, 0); });
  stFrame.Close();
  FreeSong();
  return stShown;
}

TEST(InstrumentPictureTest, AnXServerShowsTheSamePixelsAsTheHeadlessDisplay) {
  LK_NEED_XVFB();
  nSecondConn = 2;
  ExpectSamePixelsOnXvfb("tivrel_instrument_dialog", ShownDialog);
}

}  // namespace
