// Pictures of the editor windows for their tests: where they are saved, and the same window on a
// private X server compared pixel for pixel with the headless display's.
#pragma once

#include "display/backend.h"

#include <win16/types.h>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

// The file in $LINKORA_TEST_OUTPUT (or the working directory), its directory made.
std::string PictureOutputPath(const std::string& sName);

// Shows the window twice through fnShow, which saves it under the name it is given and answers
// its pixels: headless as <stem>_headless.png, on a private Xvfb as <stem>_x11.png. A failure of
// the test when either picture is missing or they differ. The caller checks LK_NEED_XVFB first.
using SHOWWINDOW = std::function<std::optional<platform::display::Image>(const std::string& sPng)>;
void ExpectSamePixelsOnXvfb(const std::string& sStem, const SHOWWINDOW& fnShow);

// The editors' test frame at a size, its MDI client filling it: the client's size.
RECT StartPictureFrame(int cx, int cy);
// An MDI child put away as an icon and restored, as the Window menu shows a fixed child.
void RestoreFromIcon(HWND hChild);

// The window's pixels once it has painted, saved under the name: empty when the PNG failed.
std::optional<platform::display::Image> SaveShownWindow(HWND hwnd, const std::string& sPng);

// The editors are made of the control library's controls; the song is freed after each test.
class WindowPictureTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  HINSTANCE hControls_ = 0;
};
