/*
 * Turns editor windows into pixels and PNG files and compares them between two displays. A
 * callback shows the window and hands back its image, usually through SaveShownWindow;
 * ExpectSamePixelsOnXvfb runs it once per display under different file names. StartPictureFrame
 * has to come before opening an MDI child, since it makes the client.
 */
#include "window_pictures.h"

#include "user/screen.h"
#include "differing_pixels.h"
#include "windows_program.h"
#include "xvfb_display.h"

#include <services.h>
#include <song.h>

#include <win16/kernel.h>
#include <win16/menu.h>
#include <win16/screen.h>
#include <win16/user.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

std::string PictureOutputPath(const std::string& sName) {
  const char* lpDir = std::getenv("LINKORA_TEST_OUTPUT");
  const std::filesystem::path stDir = lpDir ? lpDir : ".";
  std::filesystem::create_directories(stDir);
  return (stDir / sName).string();
}

void ExpectSamePixelsOnXvfb(const std::string& sStem, const SHOWWINDOW& fnShow) {
  const auto stHeadless = fnShow(sStem + "_headless.png");
  ASSERT_TRUE(stHeadless);
  std::optional<platform::display::Image> stX11;
  ASSERT_TRUE(platform::display::testing::ShowOnXvfb([&] { stX11 = fnShow(sStem + "_x11.png"); }))
      << "Xvfb would not start";
  ASSERT_TRUE(stX11);
  // A difference in size ends the check before pixels are counted.
  ASSERT_EQ(stX11->width, stHeadless->width);
  ASSERT_EQ(stX11->height, stHeadless->height);
  EXPECT_EQ(platform::display::testing::DifferingPixels(*stX11, *stHeadless), 0);
}

RECT StartPictureFrame(int cx, int cy) {
  StartFrame();
  MoveWindow(stWindows.hFrame, 0, 0, cx, cy, TRUE);
  RECT rc{};
  GetClientRect(stWindows.hFrame, &rc);
  MoveWindow(hMDIClient, 0, 0, rc.right, rc.bottom, TRUE);
  return rc;
}

void RestoreFromIcon(HWND hChild) {
  // The child must answer WM_CLOSE by becoming an icon; one that destroyed itself would leave
  // WM_MDIRESTORE a dead handle.
  SendMessage(hChild, WM_CLOSE, 0, 0);
  DispatchWaiting();
  SendMessage(hMDIClient, WM_MDIRESTORE, hChild, 0);
  DispatchWaiting();
}

std::optional<platform::display::Image> SaveShownWindow(HWND hwnd, const std::string& sPng) {
  UpdateWindow(hwnd);
  // Messages still waiting, paints of child windows among them, are handled before the pixels are
  // read.
  DispatchWaiting();
  std::optional<platform::display::Image> stShown = platform::user::ShownPixels(hwnd);
  if (!platform::screen::SaveWindowPng(hwnd, PictureOutputPath(sPng))) stShown.reset();
  return stShown;
}

void WindowPictureTest::SetUp() {
  hControls_ = LoadLibrary("OVCTRL.dll");
  ASSERT_GE(hControls_, 32);
}

void WindowPictureTest::TearDown() {
  FreeSong();
  // TearDown also runs when the assertion in SetUp failed, and an error code must not be freed.
  if (hControls_ >= 32) FreeLibrary(hControls_);
}
