// The graphic editor as the user sees it, on a track of a song imported from a MIDI file, with a
// block marked and the velocity lane: saved as a PNG, and the same pixels on a private Xvfb.
#include "graphwnd.h"

#include "smf_bytes.h"
#include "editor_windows.h"
#include "windows_program.h"

#include "user/screen.h"
#include "differing_pixels.h"
#include "xvfb_display.h"

#include <editors.h>

#include <win16/controls.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

namespace {

using platform::display::Image;

std::string OutputPath(const std::string& sName) {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path stDir = lpDir ? lpDir : ".";
  std::filesystem::create_directories(stDir);
  return (stDir / sName).string();
}

// A two-track file: the tempo map, then a phrase of rising and falling notes with their
// velocities, four bars long.
Bytes PhraseFile() {
  Bytes stNotes;
  const BYTE aKeys[] = {60, 64, 67, 72, 71, 67, 64, 62, 60, 65, 69, 72, 74, 72, 69, 65};
  for (int i = 0; i < 16; ++i) {
    const BYTE cVelocity = static_cast<BYTE>(40 + (i * 37) % 87);
    stNotes = stNotes + VarLen(i == 0 ? 0 : 120) + Bytes{0x90, aKeys[i], cVelocity} + VarLen(360) + Bytes{0x80, aKeys[i], 64};
  }
  const Bytes stTempo = Bytes{0x00} + Meta(0x51, {0x07, 0xA1, 0x20}) + Bytes{0x00} + Meta(0x58, {4, 2, 24, 8}) + END_OF_TRACK;
  return Header(1, 2, 480) + Track(stTempo) + Track(Bytes{0x00} + Meta(0x03, Text("Melody")) + stNotes + END_OF_TRACK);
}


// The editor on the imported melody, filling the frame, once painted.
std::optional<Image> ShownEditor(const std::string& sPng) {
  FreeSong();
  NewSong();
  std::optional<Image> stShown;
  if (!ImportBytes(PhraseFile())) return stShown;
  std::int16_t nTrack = 0;
  while (nTrack < NUM_TRACKS - 1 && stTracks[nTrack].lEvents <= 1) ++nTrack;
  StartFrame();
  RegisterPaneClasses();
  MoveWindow(stWindows.hFrame, 0, 0, 800, 560, TRUE);
  RECT rc{};
  GetClientRect(stWindows.hFrame, &rc);
  MoveWindow(hMDIClient, 0, 0, rc.right, rc.bottom, TRUE);
  lBlockStart = 1920;
  lBlockEnd = 2880;
  OpenGraphicEditor(nTrack, 1);
  const auto hEditor = static_cast<HWND>(LOWORD(SendMessage(hMDIClient, WM_MDIGETACTIVE, 0, 0)));
  MoveWindow(hEditor, 0, 0, rc.right, rc.bottom, TRUE);
  SendMessage(hEditor, WM_VSCROLL, SB_THUMBPOSITION, 127 - 80);
  DispatchWaiting();
  UpdateWindow(hEditor);
  DispatchWaiting();
  stShown = platform::user::ShownPixels(hEditor);
  EXPECT_TRUE(platform::screen::SaveWindowPng(hEditor, OutputPath(sPng)));
  EndFrame();
  lBlockStart = lBlockEnd = 0;
  return stShown;
}

TEST(EditorPictureTest, TheEditorOnAnImportedTrackIsSavedAsAPicture) {
  const std::optional<Image> stShown = ShownEditor("tivrel_graphic_editor.png");
  ASSERT_TRUE(stShown);
  EXPECT_GT(stShown->width, 600);
  // The notes are filled dark red.
  int nNotePixels = 0;
  for (int y = 0; y < stShown->height; ++y)
    for (int x = 0; x < stShown->width; ++x)
      if ((stShown->At(x, y) & 0xFFFFFF) == 0x000080 || (stShown->At(x, y) & 0xFFFFFF) == 0x800000) ++nNotePixels;
  EXPECT_GT(nNotePixels, 100);
}

TEST(EditorPictureTest, AnXServerShowsTheSamePixels) {
  LK_NEED_XVFB();
  const std::optional<Image> stHeadless = ShownEditor("tivrel_graphic_editor_headless.png");
  ASSERT_TRUE(stHeadless);
  std::optional<Image> stX11;
  ASSERT_TRUE(platform::display::testing::ShowOnXvfb([&] {
    stX11 = ShownEditor("tivrel_graphic_editor_x11.png");
  })) << "Xvfb would not start";
  ASSERT_TRUE(stX11);
  ASSERT_EQ(stX11->width, stHeadless->width);
  ASSERT_EQ(stX11->height, stHeadless->height);
  EXPECT_EQ(platform::display::testing::DifferingPixels(*stX11, *stHeadless), 0);
}

}  // namespace
