// LKPREFS as a user runs it: the timing fields, their arrows and their store, and the device
// list with three inputs and twelve outputs; each window saved as a picture.
#include "prefs.h"
#include "program_fixture.h"
#include "setup_fixture.h"

#include "xvfb_display.h"

#include <win16/controls.h>
#include <win16/screen.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

namespace fs = std::filesystem;
using namespace program_test;

using namespace setup_test;

namespace {

constexpr const char* MAIN_CAPTION = "Linkora Preferences";
constexpr const char* LIST_CAPTION = "Multimedia Drivers to Use";
constexpr UINT BM_STATE_GET = WM_USER;
constexpr WORD STATE_BLANK_FACE = 0x0800;  // a bitmap button's state: no up picture of its own was found


int RunPrefs(const std::function<void()>& drive) { return RunProgram("LKPREFS.EXE", drive); }



// Setting the text does not move the focus, so the notification that the field lost it is posted
// by hand. It is posted because a refused value opens a box that the test must answer.
void Type(HWND hDlg, int nId, const char* lpText) {
  SetDlgItemText(hDlg, nId, lpText);
  PostMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(nId), MAKELONG(GetDlgItem(hDlg, nId), EN_KILLFOCUS));
}

// The zero lParam gives notification code 0, which the MME setup and Done buttons require.
void Press(HWND hDlg, int nId) { PostMessage(hDlg, WM_COMMAND, static_cast<WPARAM>(nId), 0); }

// A null key returns all key names, each ended by a NUL and the list by one more. The loop steps
// over each name and its NUL and stops at the empty one; a missing section gives an empty set.
std::set<std::string> KeysOf(const char* lpSection) {
  char szKeys[1024];
  GetPrivateProfileString(lpSection, nullptr, "", szKeys, sizeof szKeys, szIniFile);
  std::set<std::string> asKeys;
  for (const char* lpKey = szKeys; *lpKey; lpKey += std::strlen(lpKey) + 1) asKeys.insert(lpKey);
  return asKeys;
}

// Presses Done and waits until the window is gone, so that the program has left its message loop
// before the test goes on.
void Quit(HWND hMain) {
  Press(hMain, 12);
  EXPECT_TRUE(WaitFor([hMain] { return !IsWindow(hMain); }));
}

class Preferences : public ::testing::Test {
 protected:
  // Deletes every section the program reads, so that each test starts from the defaults whatever
  // ran before it.
  void SetUp() override {
    for (const char* lpSection : {"Linkora.Timer", "Linkora.Settings", "Linkora.Ports", "Linkora.MMInputs", "Linkora.MMOutputs"})
      WritePrivateProfileString(lpSection, nullptr, nullptr, szIniFile);
  }
};

TEST_F(Preferences, TimingFieldsAreCheckedSteppedAndStored) {
  // Starts at the lowest period, so that a single step down shows the wrap to 20.
  WritePrivateProfileString("Linkora.Timer", "Timing", "1", szIniFile);
  RunPrefs([] {
    const HWND hMain = WaitForWindow(MAIN_CAPTION);
    ASSERT_NE(hMain, 0);
    SavePicture(hMain, "lkprefs_main.png");
    EXPECT_EQ(TextOf(GetDlgItem(hMain, 105)), "1");
    EXPECT_EQ(TextOf(GetDlgItem(hMain, 106)), "2");
    // Without the multimedia driver there is nothing to set up.
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hMain, 11)));
    // The nearest values outside 1 to 20 on either side. After each refusal the field must show 1
    // again.
    for (const char* lpTyped : {"0", "21"}) {
      Type(hMain, 105, lpTyped);
      EXPECT_EQ(AnswerBox(IDOK), "Tick Values must be between 1 and 20.");
      EXPECT_EQ(TextOf(GetDlgItem(hMain, 105)), "1");
    }
    Type(hMain, 106, "11");
    EXPECT_EQ(AnswerBox(IDOK), "Fast Forward Multiplier must be between 2 and 10.");
    // Coming back to the window shows the stored values; the arrows then step the working ones.
    Press(hMain, 125);
    // One step down from the lowest value wraps to the highest: 1 to 20 here, and 2 to 10 for the
    // multiplier below.
    EXPECT_TRUE(WaitFor([hMain] { return TextOf(GetDlgItem(hMain, 105)) == "20"; }));
    Press(hMain, 126);
    EXPECT_TRUE(WaitFor([hMain] { return TextOf(GetDlgItem(hMain, 106)) == "10"; }));
    Press(hMain, 10);
    // The press was only posted, so the test waits for the stored value to appear in the file.
    EXPECT_TRUE(WaitFor([] { return ReadTimingPrefs().nTickPeriod == 20; }));
    EXPECT_EQ(ReadTimingPrefs().nFastForward, 10);
    EXPECT_FALSE(ReadTimingPrefs().bMultimediaTimer);
    Quit(hMain);
  });
}

TEST_F(Preferences, TheDeviceListStoresThreeInputsAndTenOfTwelveOutputs) {
  const fs::path stFake = fs::path(TestDir()) / "MMSystem.dll";
  char szModule[512];
  // The loaded library's path leads to the directory that also holds the fake multimedia library.
  GetModuleFileName(LoadLibrary("OVCTRL.dll"), szModule, sizeof szModule);
  fs::copy_file(fs::path(szModule).parent_path() / "FAKEMMSY.so", stFake, fs::copy_options::overwrite_existing);
  // The button is enabled when this setting starts with a number other than 0.
  WritePrivateProfileString("Linkora.Ports", "ifc_mmsystem.DLL", "999, 0, 0", szIniFile);
  WritePrivateProfileString("Linkora.MMInputs", "MMDExclude1", "0", szIniFile);
  WritePrivateProfileString("Linkora.MMInputs", "MMDExclude7", "0", szIniFile);  // no such device now
  RunPrefs([] {
    const HWND hMain = WaitForWindow(MAIN_CAPTION);
    ASSERT_NE(hMain, 0);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hMain, 11)));
    // The button's caption is wider than the library's blank face: it has faces of its own.
    EXPECT_FALSE(GetWindowWord(GetDlgItem(hMain, 11), 2) & STATE_BLANK_FACE);
    SavePicture(hMain, "lkprefs_main_mme.png");
    PostMessage(hMain, WM_COMMAND, 11, 0);
    const HWND hList = WaitForWindow(LIST_CAPTION);
    ASSERT_NE(hList, 0);
    SavePicture(hList, "lkprefs_devices.png");
    EXPECT_EQ(TextOf(GetDlgItem(hList, 200)), "Keyboard 1");
    // Box 201 is device 1, switched off by the key written above. Box 202 is device 2, which has
    // no key and is therefore used by default.
    EXPECT_EQ(SendDlgItemMessage(hList, 201, BM_STATE_GET, 0, 0), 0);
    EXPECT_EQ(SendDlgItemMessage(hList, 202, BM_STATE_GET, 0, 0), 1);
    // Three inputs fill boxes 200 to 202; the other seven must be marked and disabled.
    for (int nId = 203; nId <= 209; ++nId) {
      EXPECT_EQ(TextOf(GetDlgItem(hList, nId)), "Unused") << nId;
      EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hList, nId))) << nId;
    }
    // Of the twelve outputs only ten have a box, so the last one, 309, shows the tenth.
    EXPECT_EQ(TextOf(GetDlgItem(hList, 309)), "Synth 10");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hList, 309)));
    Press(hList, 10);
    EXPECT_TRUE(WaitFor([hList] { return !IsWindow(hList); }));
    Quit(hMain);
  });
  // Removed at once, so that programs started by later tests do not load the fake library.
  fs::remove(stFake);
  // The key for device 7 is gone because storing replaces the whole section with the three listed
  // inputs.
  EXPECT_EQ(KeysOf("Linkora.MMInputs"), (std::set<std::string>{"MMDExclude0", "MMDExclude1", "MMDExclude2"}));
  std::set<std::string> asOutputs{"UseMapper"};
  for (int n = 0; n < 10; ++n) asOutputs.insert("MMDExclude" + std::to_string(n));
  EXPECT_EQ(KeysOf("Linkora.MMOutputs"), asOutputs);
  EXPECT_FALSE(DeviceUsed(true, 1));
  EXPECT_TRUE(DeviceUsed(true, 2));
}

TEST_F(Preferences, AStoreThatCannotBeWrittenIsReported) {
  RunPrefs([] {
    const HWND hMain = WaitForWindow(MAIN_CAPTION);
    ASSERT_NE(hMain, 0);
    // The file is replaced only after the window is up, so the first reading of the settings is
    // not disturbed and just the store fails.
    const fs::path stIni = fs::path(TestDir()) / szIniFile;
    fs::remove(stIni);
    fs::create_directory(stIni);  // a directory in its place takes no file
    Press(hMain, 10);
    EXPECT_EQ(AnswerBox(IDOK), "Couldn't write the settings file LINKORA.INI.");
    fs::remove(stIni);
    Quit(hMain);
  });
}

TEST_F(Preferences, ASecondStartBringsTheRunningOneToTheFront) {
  RunPrefs([] {
    const HWND hMain = WaitForWindow(MAIN_CAPTION);
    ASSERT_NE(hMain, 0);
    // WinExec reports success with a value above 31. The second copy starts properly, finds the
    // first one's window and ends by itself.
    EXPECT_GE(WinExec("LKPREFS.EXE", SW_SHOWNORMAL), 32u);
    // The condition never holds, so this is a plain delay that gives the second copy time to act.
    WaitFor([] { return false; }, 1);
    EXPECT_EQ(FindWindow(nullptr, MAIN_CAPTION), hMain);
    Quit(hMain);
  });
}

TEST_F(Preferences, AnXServerShowsTheMainDialogAsTheHeadlessDisplayDoes) {
  LK_NEED_XVFB();
  auto stShow = [](const std::string& sName) {
    std::optional<platform::display::Image> stShown;
    RunPrefs([&] {
      const HWND hMain = WaitForWindow(MAIN_CAPTION);
      ASSERT_NE(hMain, 0);
      // No blinking caret in the pictures: the focus on a button.
      SendMessage(hMain, WM_NEXTDLGCTL, static_cast<WPARAM>(GetDlgItem(hMain, 12)), TRUE);
      stShown = SavePicture(hMain, sName);
      Quit(hMain);
    });
    return stShown;
  };
  // Neither run stores anything, so both show the same settings and the pictures can be compared
  // directly.
  const auto stHeadless = stShow("lkprefs_main_headless.png");
  std::optional<platform::display::Image> stX11;
  ASSERT_TRUE(platform::display::testing::ShowOnXvfb([&] { stX11 = stShow("lkprefs_main_x11.png"); }))
      << "Xvfb would not start";
  // A run that stopped early leaves its picture empty, so both are checked before they are
  // dereferenced.
  ASSERT_TRUE(stHeadless && stX11);
  EXPECT_TRUE(*stHeadless == *stX11);
}

}  // namespace
