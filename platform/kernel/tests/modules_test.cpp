/*
 * Drives the module loader with a small module, KTESTMOD, that counts its starts and ends in
 * KTESTMOD.INI. The fixture clears those counts before a test, and Counted reads them to tell a
 * real load from one more reference to a loaded module. Successful loads must be paired with
 * frees, or the module stays in the process and the next test's counts are wrong.
 */
#include <win16/kernel.h>

#include "modules.h"
#include "test_home.h"

#include <gtest/gtest.h>
#include <dlfcn.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using SumProc = int (*)(int, int);

// A key not yet written reads as 0, so a cleared section means no starts and no ends.
UINT Counted(LPCSTR key) {
  return GetPrivateProfileInt("KTestMod", key, 0, "KTESTMOD.INI");
}

class Modules : public ::testing::Test {
 protected:
  void SetUp() override {
    // Called for its effect: it creates the settings directory and sets LINKORA_HOME if that is
    // unset, before a settings file is touched.
    TestHome();
    // A null key deletes the whole section.
    WritePrivateProfileString("KTestMod", nullptr, nullptr, "KTESTMOD.INI");
  }
};

TEST_F(Modules, ACopyInstalledInTheSettingsDirectoryComesFirst) {
  const fs::path installed = TestHome() / "KTESTCOPY.DLL";
  fs::copy_file(platform::LibraryDirectory() / "KTESTMOD.so", installed, fs::copy_options::overwrite_existing);
  HINSTANCE module = LoadLibrary("ktestcopy.dll");
  // Handles start at 32; smaller answers are error codes.
  ASSERT_GE(module, 32);
  char path[512];
  int length = GetModuleFileName(module, path, sizeof path);
  EXPECT_EQ(fs::path(std::string(path, length)), fs::canonical(installed));
  FreeLibrary(module);
  fs::remove(installed);
  // With the copy gone the name is not found (2), so the earlier load can only have used that
  // copy.
  EXPECT_EQ(LoadLibrary("ktestcopy.dll"), 2);
  char directory[512];
  EXPECT_EQ(fs::path(std::string(directory, GetSystemDirectory(directory, sizeof directory))), TestHome());
  EXPECT_EQ(GetSystemDirectory(directory, 2), 0u);
}

TEST_F(Modules, LoadsByNameWhateverTheCase) {
  HINSTANCE module = LoadLibrary("ktestmod.DLL");
  ASSERT_GE(module, 32);
  EXPECT_EQ(Counted("Starts"), 1u);
  // Neither extension nor case makes a different module, so LibMain does not run again.
  EXPECT_EQ(LoadLibrary("KTESTMOD.EXE"), module);  // the same module, counted twice
  EXPECT_EQ(Counted("Starts"), 1u);
  EXPECT_EQ(GetModuleHandle("KTestMod.dll"), module);
  EXPECT_NE(platform::ModuleNativeHandle(module), nullptr);

  char path[512];
  int length = GetModuleFileName(module, path, sizeof path);
  EXPECT_EQ(fs::path(std::string(path, length)), platform::LibraryDirectory() / "KTESTMOD.so");
  // A size of 4 leaves room for three characters and the NUL.
  EXPECT_EQ(GetModuleFileName(module, path, 4), 3);

  // Two loads need two frees: after this one the module is still found and WEP has not run.
  FreeLibrary(module);
  EXPECT_EQ(Counted("Ends"), 0u);
  EXPECT_EQ(GetModuleHandle("KTESTMOD"), module);
  FreeLibrary(module);
  EXPECT_EQ(Counted("Ends"), 1u);  // WEP ran before the module went
  EXPECT_EQ(GetModuleHandle("KTESTMOD"), 0);
  EXPECT_EQ(platform::ModuleNativeHandle(module), nullptr);
}

TEST_F(Modules, FindsEntriesByNameWhateverTheCase) {
  HINSTANCE module = LoadLibrary("KTESTMOD.dll");
  ASSERT_GE(module, 32);
  for (const char* name : {"KTestSum", "KTESTSUM", "ktestsum"}) {
    SCOPED_TRACE(name);
    auto sum = reinterpret_cast<SumProc>(GetProcAddress(module, name));
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum(2, 3), 5);
  }
  EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
  // A plain dlsym on a module's handle also searches the libraries it depends on, so the loader
  // has to rule those out.
  EXPECT_EQ(GetProcAddress(module, "GlobalAlloc"), nullptr);  // the platform's, not the module's
  EXPECT_EQ(GetProcAddress(0, "KTestSum"), nullptr);
  FreeLibrary(module);
}

TEST_F(Modules, APathWithADirectoryLoadsThatFile) {
  fs::path path = platform::LibraryDirectory() / "KTESTMOD.so";
  HINSTANCE module = LoadLibrary(path.c_str());
  ASSERT_GE(module, 32);
  // Path and bare name lead to one module with two references, hence the two frees.
  EXPECT_EQ(LoadLibrary("KTESTMOD.DLL"), module);
  FreeLibrary(module);
  FreeLibrary(module);
}

TEST_F(Modules, FailuresAnswerBelow32) {
  EXPECT_EQ(LoadLibrary("NOSUCH.DLL"), 2);
  EXPECT_EQ(LoadLibrary(""), 2);
  fs::path junk = TestHome() / "JUNK.so";
  std::ofstream(junk) << "not a module";
  // The file exists but is no loadable module, which is 11 and not the 2 of a missing file.
  EXPECT_EQ(LoadLibrary(junk.c_str()), 11);

  ::setenv("KTESTMOD_REFUSE", "1", 1);
  EXPECT_EQ(LoadLibrary("KTESTMOD.DLL"), 20);  // LibMain answered 0
  ::unsetenv("KTESTMOD_REFUSE");
  // A refused module is taken out again and cannot be found by name.
  EXPECT_EQ(GetModuleHandle("KTESTMOD"), 0);
  EXPECT_EQ(Counted("Ends"), 0u);  // a module that never started does not end
  FreeLibrary(0);
}

}  // namespace
