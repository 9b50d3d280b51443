// HOOKUP as a user runs it: from an empty settings directory through the driver disk's list, the
// set-up of an MPU-401 card, to a manager that loads the installed driver and plays through the
// emulated card; each window saved as a picture on the way.
#include "program_fixture.h"
#include "setup_fixture.h"

#include "cards.h"
#include "xvfb_display.h"

#include <linkora.h>
#include <win16/controls.h>
#include <win16/hardware.h>
#include <win16/screen.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace program_test;
using Bytes = std::vector<BYTE>;

using namespace setup_test;

namespace {

constexpr const char* MAIN_CAPTION = "Linkora Port Installer v2.0";
constexpr const char* PROMPT_CAPTION = "Linkora Port Installer";
constexpr const char* SETUP_CAPTION = "Setup Port";


// Runs HOOKUP.EXE with the given arguments while drive works its windows. An ASSERT that fails
// inside drive leaves only that callback, so the checks after the run still execute.
int RunHookUp(const std::string& sArguments, const std::function<void()>& drive) {
  return RunProgram("HOOKUP.EXE " + sArguments, drive);
}



// Posted rather than sent: a command that opens a modal box would keep a sent message from
// returning, and the test could then never answer the box. The zero lParam stands for notification
// code 0, a button click.
void Press(HWND hDialog, int nId) { PostMessage(hDialog, WM_COMMAND, static_cast<WPARAM>(nId), 0); }

// Starting the search at -1 covers the whole list. A failed ASSERT returns from this helper only;
// the calling test goes on.
void SelectLine(HWND hList, const char* lpText) {
  const LRESULT nLine = SendMessage(hList, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(lpText));
  ASSERT_NE(nLine, LB_ERR) << lpText;
  SendMessage(hList, LB_SETCURSEL, static_cast<WPARAM>(nLine), 0);
}

// LB_GETTEXT takes no buffer size, so a line may have at most 63 characters here. An empty list
// gives an empty vector.
std::vector<std::string> Lines(HWND hList) {
  std::vector<std::string> asLines;
  const LRESULT nCount = SendMessage(hList, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < nCount; ++i) {
    char szLine[64] = "";
    SendMessage(hList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(szLine));
    asLines.emplace_back(szLine);
  }
  return asLines;
}

// The "NONE" default lets a test tell a missing key from a key with an empty value.
std::string PortsSetting(const char* lpKey) {
  char szValue[80];
  GetPrivateProfileString("Linkora.Ports", lpKey, "NONE", szValue, sizeof szValue, "LINKORA.INI");
  return szValue;
}

// A file that cannot be opened reads as empty, which is why the caller asserts that the installed
// file exists before it compares contents.
Bytes FileBytes(const fs::path& stPath) {
  std::ifstream in(stPath, std::ios::binary);
  return Bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The driver files go as well as the settings, so that a copy left by an earlier test cannot pass
// for a fresh installation. Removing a file that is not there is no error.
void EmptySettings() {
  fs::remove(fs::path(TestDir()) / "LINKORA.INI");
  for (const char* lpFile : {"ifc_mpu401.DLL", "ifc_mmsystem.DLL"}) fs::remove(fs::path(TestDir()) / lpFile);
}

// Takes the driver disk the prompt offers, and waits for the main dialog.
HWND AcceptDriverDisk(const std::string& sPicture = "") {
  const HWND hPrompt = WaitForWindow(PROMPT_CAPTION);
  // An ASSERT cannot be used in a function that returns a value, so a missing prompt is recorded
  // here and 0 is returned for the caller to assert on.
  EXPECT_NE(hPrompt, 0);
  if (!hPrompt) return 0;
  if (!sPicture.empty()) SavePicture(hPrompt, sPicture);
  Press(hPrompt, IDOK);
  return WaitForWindow(MAIN_CAPTION);
}

// Collects the bytes the jack's callback delivers while the test polls for them. Both methods take
// the lock, and Get hands out a copy made under it, so the caller can compare without holding
// anything.
struct Recorder {
  void Add(BYTE b) {
    std::lock_guard lock(mutex);
    bytes.push_back(b);
  }
  Bytes Get() {
    std::lock_guard lock(mutex);
    return bytes;
  }
  std::mutex mutex;
  Bytes bytes;
};

// Storage for one MIDIRING laid over zeroed words: Ring(1024) allocates 1024 + RING_SLACK of them
// and records 1024 as the size. Get points into the vector, so words must not be resized while a
// driver holds that pointer.
struct Ring {
  explicit Ring(WORD wSize) : words(wSize + RING_SLACK) { Get()->wSize = wSize; }
  MIDIRING* Get() { return reinterpret_cast<MIDIRING*>(words.data()); }
  std::vector<WORD> words;
};

TEST(HookUpProgram, InstallsTheMpu401DriverThatTheManagerThenPlaysThrough) {
  EmptySettings();
  RunHookUp("", [] {
    const HWND hMain = AcceptDriverDisk("hookup_drivedialog.png");
    ASSERT_NE(hMain, 0);
    SavePicture(hMain, "hookup_main.png");
    // List 4 holds the drivers on the disk and list 5 the installed ones; command 1 installs the
    // line selected in list 4.
    const std::vector<std::string> asDrivers = Lines(GetDlgItem(hMain, 4));
    EXPECT_EQ(asDrivers.size(), 8u);
    EXPECT_TRUE(Lines(GetDlgItem(hMain, 5)).empty());
    SelectLine(GetDlgItem(hMain, 4), "MPU-401");
    Press(hMain, 1);
    const HWND hSetup = WaitForWindow(SETUP_CAPTION);
    ASSERT_NE(hSetup, 0);
    SavePicture(hSetup, "hookup_setupport.png");
    EXPECT_EQ(TextOf(GetDlgItem(hSetup, 201)), "9");
    EXPECT_EQ(TextOf(GetDlgItem(hSetup, 202)), "330");
    EXPECT_EQ(TextOf(GetDlgItem(hSetup, 206)), "MPU-401");
    // A bad interrupt is refused and the dialog stays.
    SetDlgItemText(hSetup, 201, "99");
    Press(hSetup, 1);
    EXPECT_EQ(AnswerBox(IDOK), "The Interrupt Number must be between 0 and 15.");
    EXPECT_TRUE(IsWindow(hSetup));
    SetDlgItemText(hSetup, 201, "9");
    SetDlgItemText(hSetup, 202, "330");
    Press(hSetup, 1);
    // Installing a driver other than the first one ends the program.
    EXPECT_TRUE(WaitFor([hMain] { return !IsWindow(hMain); }));
  });
  // The interrupt comes first and the port second, both just as they were typed into fields 201
  // and 202.
  EXPECT_EQ(PortsSetting("ifc_mpu401.DLL"), "9, 330, 0");
  const fs::path stInstalled = fs::path(TestDir()) / "ifc_mpu401.DLL";
  ASSERT_TRUE(fs::exists(stInstalled));
  char szLib[512];
  // The loaded library's own path leads to the directory that holds the built driver. The
  // installed file must match it byte for byte, though it carries another name.
  GetModuleFileName(LoadLibrary("LINKORA.dll"), szLib, sizeof szLib);
  EXPECT_EQ(FileBytes(stInstalled), FileBytes(fs::path(szLib).parent_path() / "ifc_mpu401.so"));

  // The card at 330h on interrupt 9, its MIDI Out on loopback output 0, heard on loopback input 0.
  ASSERT_TRUE(WritePrivateProfileString("LinkoraCards", "MPU401", "330, 9, 0, 1", "CARDS.INI"));
  // The card's entry gives the port before the interrupt, the reverse of the driver's setting. The
  // two must agree on 330 and 9, or the driver would talk to a port where no card answers.
  auto stCards = platform::cards::PlugCards("CARDS.INI");
  ASSERT_EQ(stCards.size(), 1u);
  Recorder stHeard;
  // The recorder is declared before the jack, so it is destroyed after it and the callback's
  // reference stays valid for the jack's whole life.
  platform::hw::MidiJack stProbe(platform::hw::MidiJack::NoDevice, 0, [&](BYTE b) { stHeard.Add(b); });
  Ring stIn(1024), stOut(1024);
  const INT16 nId = OPENMIDI(1, 0, OM_IMMEDIATE, stIn.Get(), stOut.Get());
  ASSERT_GE(nId, 32);
  ASSERT_EQ(INFOMIDI(II_OUTPUTS), 1);
  // A MIDI note-on for channel 1: key 0x3C is 60, middle C, and velocity 0x64 is 100. The store
  // call must therefore report three bytes taken.
  const Bytes stNote{0x90, 0x3C, 0x64};
  EXPECT_EQ(STOREMIDIOUT(nId, stNote.data(), 0), 3);
  // The bytes arrive one by one, so the test polls until it has three or 20 seconds have passed. A
  // timeout then shows up as a mismatch in the comparison below.
  const auto tEnd = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (stHeard.Get().size() < 3 && std::chrono::steady_clock::now() < tEnd)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(stHeard.Get(), stNote);
  CLOSEMIDI(nId);
}

TEST(HookUpProgram, AnInstalledDriverIsListedWithItsSettingsAndCanBeRemoved) {
  EmptySettings();
  // Only the setting is written, no driver file: the installed list is expected to come from this
  // section, and to show the driver's name instead of its file name.
  WritePrivateProfileString("Linkora.Ports", "ifc_mqx.DLL", "7, 3A0, 1", "LINKORA.INI");
  RunHookUp("", [] {
    const HWND hMain = AcceptDriverDisk();
    ASSERT_NE(hMain, 0);
    EXPECT_EQ(Lines(GetDlgItem(hMain, 5)), std::vector<std::string>{"MQX"});
    SendMessage(GetDlgItem(hMain, 5), LB_SETCURSEL, 0, 0);
    // No to the first question leaves everything as it was.
    Press(hMain, 3);
    EXPECT_EQ(AnswerBox(IDNO), "Are you sure you want to remove this port.");
    EXPECT_EQ(PortsSetting("ifc_mqx.DLL"), "7, 3A0, 1");
    // Selected again so that the second attempt does not depend on whether the refusal kept the
    // selection.
    SendMessage(GetDlgItem(hMain, 5), LB_SETCURSEL, 0, 0);
    Press(hMain, 3);
    EXPECT_EQ(AnswerBox(IDYES), "Are you sure you want to remove this port.");
    // The second question comes only after Yes to the first. Refusing it must still remove the
    // port's setting.
    EXPECT_EQ(AnswerBox(IDNO), "Do you want to delete the Driver File?");
    EXPECT_TRUE(WaitFor([hMain] { return Lines(GetDlgItem(hMain, 5)).empty(); }));
    EXPECT_EQ(PortsSetting("ifc_mqx.DLL"), "NONE");
    Press(hMain, 2);
    EXPECT_TRUE(WaitFor([hMain] { return !IsWindow(hMain); }));
  });
}

TEST(HookUpProgram, TheMultimediaDriverNeedsNoSetupAndReplacesTheSection) {
  EmptySettings();
  // An entry for a different driver, which must be gone once the multimedia driver is installed.
  WritePrivateProfileString("Linkora.Ports", "ifc_stale.DLL", "9, 330, 0", "LINKORA.INI");
  RunHookUp("", [] {
    const HWND hMain = AcceptDriverDisk();
    ASSERT_NE(hMain, 0);
    SelectLine(GetDlgItem(hMain, 4), "Windows MIDI Devices");
    Press(hMain, 1);
    // The first driver of the list: the program stays with the lists refilled.
    EXPECT_TRUE(WaitFor([hMain] { return Lines(GetDlgItem(hMain, 5)) == std::vector<std::string>{"Windows MIDI Devices"}; }));
    Press(hMain, 2);
    EXPECT_TRUE(WaitFor([hMain] { return !IsWindow(hMain); }));
  });
  char szKeys[200];
  // A null key asks for all key names, each ended by a NUL, and the returned length leaves out the
  // final extra NUL. One key of 16 characters thus gives 17, the name and its NUL, which proves
  // that no other key is left.
  const int nLength = GetPrivateProfileString("Linkora.Ports", nullptr, "", szKeys, sizeof szKeys, "LINKORA.INI");
  EXPECT_EQ(std::string(szKeys, static_cast<std::size_t>(nLength)), std::string("ifc_mmsystem.DLL") + '\0');
  EXPECT_EQ(PortsSetting("ifc_mmsystem.DLL"), "999, 0, 0");
}

TEST(HookUpProgram, AWindowsMidiDriverBringsTheAlertFirst) {
  EmptySettings();
  // These two entries make Windows appear to have a MIDI driver already, the condition that brings
  // up the alert.
  WritePrivateProfileString("boot", "drivers", "mmsystem.dll", "SYSTEM.INI");
  WritePrivateProfileString("Drivers", "MIDI", "mpu401.drv", "SYSTEM.INI");
  RunHookUp("", [] {
    const HWND hAlert = WaitForWindow("Alert");
    ASSERT_NE(hAlert, 0);
    SavePicture(hAlert, "hookup_alertwin31.png");
    // No leads on to the prompt for the list file.
    Press(hAlert, 7);
    const HWND hMain = AcceptDriverDisk();
    ASSERT_NE(hMain, 0);
    Press(hMain, 2);
    EXPECT_TRUE(WaitFor([hMain] { return !IsWindow(hMain); }));
  });
  // The second run answers Yes (6, where No is 7). It ends after the prompt without showing the
  // main dialog, and the setting checked at the end comes from it, since the first run was closed
  // without installing anything.
  RunHookUp("", [] {
    const HWND hAlert = WaitForWindow("Alert");
    ASSERT_NE(hAlert, 0);
    Press(hAlert, 6);
    // The prompt for the multimedia driver finds it on the driver disk.
    const HWND hPrompt = WaitForWindow(PROMPT_CAPTION);
    ASSERT_NE(hPrompt, 0);
    Press(hPrompt, IDOK);
  });
  // A null key deletes the whole section. EmptySettings does not touch SYSTEM.INI, so entries left
  // here would bring the alert up in later runs too.
  WritePrivateProfileString("boot", nullptr, nullptr, "SYSTEM.INI");
  WritePrivateProfileString("Drivers", nullptr, nullptr, "SYSTEM.INI");
  EXPECT_EQ(PortsSetting("ifc_mmsystem.DLL"), "999, 0, 0");
}

TEST(HookUpProgram, AnXServerShowsTheMainDialogAsTheHeadlessDisplayDoes) {
  LK_NEED_XVFB();
  // Returns the picture of one full run, or nothing if an ASSERT in the callback stopped it before
  // the picture was taken.
  auto stShow = [](const std::string& sName) {
    std::optional<platform::display::Image> stShown;
    RunHookUp("", [&] {
      const HWND hMain = AcceptDriverDisk();
      ASSERT_NE(hMain, 0);
      stShown = SavePicture(hMain, sName);
      Press(hMain, 2);
      EXPECT_TRUE(WaitFor([hMain] { return !IsWindow(hMain); }));
    });
    return stShown;
  };
  // Emptying once is enough: the first run closes the dialog without installing, so the second
  // finds the same lists.
  EmptySettings();
  const auto stHeadless = stShow("hookup_main_headless.png");
  std::optional<platform::display::Image> stX11;
  ASSERT_TRUE(platform::display::testing::ShowOnXvfb([&] { stX11 = stShow("hookup_main_x11.png"); }))
      << "Xvfb would not start";
  // Both pictures must exist before they are dereferenced for the comparison.
  ASSERT_TRUE(stHeadless && stX11);
  EXPECT_TRUE(*stHeadless == *stX11);
}

}  // namespace
