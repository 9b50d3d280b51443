// The driver list file, the settings key and the copy of a driver, without the dialogs.
#include "hookup.h"

#include <win16/kernel.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Files go to the directory named by LINKORA_HOME, or to one under the temporary directory when it
// is unset; it is created on demand, so callers can write at once.
fs::path Home() {
  const char* lpHome = std::getenv("LINKORA_HOME");
  const fs::path stHome = lpHome ? lpHome : fs::temp_directory_path() / "hookup-test";
  fs::create_directories(stHome);
  return stHome;
}

std::string WriteFile(const std::string& sName, const std::string& sText) {
  const fs::path stPath = Home() / sName;
  // The temporary stream closes at the end of the statement, so the text is complete on disk
  // before the path is handed out.
  std::ofstream(stPath, std::ios::binary) << sText;
  return stPath.string();
}

std::string ReadSetting(const char* lpKey) {
  char szValue[80];
  GetPrivateProfileString(szPortsSection, lpKey, "NONE", szValue, sizeof szValue, szIniFile);
  return szValue;
}

// Starts each test with no ports section, since a key left by another test would mark drivers as
// installed or show up in the key list.
class DriverList : public ::testing::Test {
 protected:
  void SetUp() override { WritePrivateProfileString(szPortsSection, nullptr, nullptr, szIniFile); }
};

TEST(PortsValue, TheFieldsOfAListLine) {
  // The last two cases test loose input: in "7,,  338 ,, 2 Long" runs of separators are skipped
  // and one blank is dropped before "Long"; in "x12" the x is passed over.
  struct Case {
    const char* lpValue;
    INT16 nIrq;
    WORD wPort;
    INT16 nExtra;
    const char* lpTitle;
  } kCases[] = {
      {"2, 330, 0,MPU-401", 2, 0x330, 0, "MPU-401"},
      {"5, 3a0, 1, MQX card", 5, 0x3A0, 1, " MQX card"},
      {"999, 0, 0,Windows MIDI Devices", 999, 0, 0, "Windows MIDI Devices"},
      {"7,,  338 ,, 2 Long", 7, 0x338, 2, "Long"},
      {"-1, x12, +3,A", -1, 0x12, 3, "A"},
  };
  for (const Case& stCase : kCases) {
    // A fresh zeroed entry per case keeps fields of the previous one from hiding a missing
    // assignment.
    DriverEntry stEntry{};
    ASSERT_TRUE(ParsePortsValue(stCase.lpValue, stEntry)) << stCase.lpValue;
    EXPECT_EQ(stEntry.nIrq, stCase.nIrq) << stCase.lpValue;
    EXPECT_EQ(stEntry.nPort, stCase.wPort) << stCase.lpValue;
    EXPECT_EQ(stEntry.nExtra, stCase.nExtra) << stCase.lpValue;
    EXPECT_STREQ(stEntry.szTitle, stCase.lpTitle) << stCase.lpValue;
  }
  DriverEntry stEntry{};
  EXPECT_FALSE(ParsePortsValue("NONE", stEntry));
}

TEST(PortsValue, HexadecimalTextsAndNames) {
  EXPECT_EQ(ParseHexValue("3a0"), 0x3A0);
  // The blanks and the minus sign are skipped and Z ends the number, so the final 1 is not read.
  EXPECT_EQ(ParseHexValue("  -FfZ1"), 0xFF);
  EXPECT_EQ(ParseHexValue("12345"), 0x2345);  // wraps at 16 bits
  EXPECT_EQ(ParseHexValue(""), 0);
  EXPECT_EQ(ParseHexValue("zz"), 0);
  EXPECT_EQ(CompressedDriverName("ifc_mpu401.DLL"), "ifc_mpu401.DL_");
  EXPECT_EQ(PortsValue(9, 0x330, 0), "9, 330, 0");
  for (const char* lpName : {"ifc_mpu401.DLL", "A"}) EXPECT_TRUE(IsPlainFileName(lpName)) << lpName;
  // Covers an empty name, the parent directory, both kinds of slash and a drive letter.
  for (const char* lpName : {"", "..", "../x.DLL", "dir\\x.DLL", "C:x.DLL", "/tmp/x.DLL"})
    EXPECT_FALSE(IsPlainFileName(lpName)) << lpName;
}

TEST_F(DriverList, ReadsTheListAndLeavesOutNamesThatArePaths) {
  const std::string sList = WriteFile("LIST1.INF",
                                      "[Ports]\n"
                                      "ifc_mpu401.DLL=2, 330, 0,MPU-401\n"
                                      "..\\evil.DLL=2, 330, 0,Evil\n"
                                      "ifc_gone.DLL=NONE\n"
                                      "ifc_mqx.DLL=5, 300, 0,MQX\n"
                                      "[Descriptions]\n"
                                      "ifc_mpu401.DLL=Jumpers at 330.\n"
                                      "[ExtraTitle]\n"
                                      "ifc_mqx.DLL=Extra\n");
  // Different from the list's 5, 300, 0, so the checks below show which source the numbers came
  // from.
  WritePrivateProfileString(szPortsSection, "ifc_mqx.DLL", "7, 3A0, 1", szIniFile);
  ASSERT_TRUE(ReadDriverTable(sList.c_str()));
  MarkInstalledDrivers();
  EXPECT_STREQ(stDrivers[0].szFile, "ifc_mpu401.DLL");
  EXPECT_STREQ(stDrivers[0].szDescription, "Jumpers at 330.");
  EXPECT_STREQ(stDrivers[0].szExtraTitle, " ");
  EXPECT_EQ(stDrivers[0].bInstalled, 0);
  EXPECT_STREQ(stDrivers[1].szFile, "");  // "NONE" leaves its entry free
  // Slot 2, because the path name was passed over without taking a slot while "NONE" took slot 1.
  EXPECT_STREQ(stDrivers[2].szFile, "ifc_mqx.DLL");
  // The settings value has no title; the one from the list must survive.
  EXPECT_STREQ(stDrivers[2].szTitle, "MQX");
  EXPECT_STREQ(stDrivers[2].szDescription, " ");
  EXPECT_EQ(stDrivers[2].bInstalled, 1);  // with the settings' numbers
  EXPECT_EQ(stDrivers[2].nIrq, 7);
  EXPECT_EQ(stDrivers[2].nPort, 0x3A0);
  EXPECT_EQ(stDrivers[2].nExtra, 1);
  for (const DriverEntry& stEntry : stDrivers) EXPECT_EQ(std::strstr(stEntry.szFile, "evil"), nullptr);

  // With no [Ports] section the key query returns its default "NONE", which ReadDriverTable takes
  // as failure.
  EXPECT_FALSE(ReadDriverTable(WriteFile("LIST2.INF", "[Other]\nx=1\n").c_str()));
}

TEST_F(DriverList, AKeyWrittenReplacesTheSection) {
  WritePrivateProfileString(szPortsSection, "ifc_old.DLL", "9, 330, 0", szIniFile);
  EXPECT_FALSE(PortsInstalled() == false);
  ASSERT_TRUE(WriteDriverKey(szMMDriver, szMMValue));
  char szKeys[200];
  // A null key name returns the key names, each with its closing NUL, and the length counts that
  // NUL. Exactly one name therefore shows that ifc_old.DLL is gone.
  const int nLength = GetPrivateProfileString(szPortsSection, nullptr, "", szKeys, sizeof szKeys, szIniFile);
  EXPECT_EQ(std::string(szKeys, static_cast<std::size_t>(nLength)), std::string(szMMDriver) + '\0');
  EXPECT_EQ(ReadSetting(szMMDriver), "999, 0, 0");
}

TEST_F(DriverList, ASettingsFileThatCannotBeWrittenIsReported) {
  const fs::path stIni = Home() / szIniFile;
  // A file left here would make create_directory fail.
  fs::remove(stIni);
  fs::create_directory(stIni);  // a directory in its place takes no file
  EXPECT_FALSE(WriteDriverKey(szMMDriver, szMMValue));
  // The directory must go, or the write below and later tests could not store settings either; the
  // success then ties the failure to the directory.
  fs::remove(stIni);
  EXPECT_TRUE(WriteDriverKey(szMMDriver, szMMValue));
}

TEST(SetupFields, TypedValuesAreCheckedAndReadAsTheManagerReadsThem) {
  struct Case {
    const char *lpIrq, *lpPort, *lpExtra;
    bool bGood;
    const char* lpValue;
  } kCases[] = {
      {"9", "330", "0", true, "9, 330, 0"},
      {" 15 ", "3a0", "32767", true, "15, 3A0, 32767"},
      {"16", "330", "0", false, ""},
      {"x", "330", "0", false, ""},
      {"9", "", "0", false, ""},
      {"9", "3G0", "0", false, ""},
      {"9", "12345", "0", false, ""},
      {"9", "330", "-1", false, ""},
      {"9", "330", "40000", false, ""},
  };
  for (const Case& stCase : kCases) {
    int nIrq = -1, nExtra = -1;
    WORD wPort = 0;
    const std::string sError = CheckSetupFields(stCase.lpIrq, stCase.lpPort, stCase.lpExtra, nIrq, wPort, nExtra);
    EXPECT_EQ(sError.empty(), stCase.bGood) << stCase.lpIrq << "|" << stCase.lpPort << "|" << stCase.lpExtra;
    if (stCase.bGood) {
      // Good fields are compared as the settings text: " 15 " and "3a0" come out trimmed and in
      // upper case.
      EXPECT_EQ(PortsValue(nIrq, wPort, nExtra), stCase.lpValue);
    }
  }
}

TEST(CopyDriver, AFailedCopyLeavesNoDriverBehind) {
  std::snprintf(szDriverDir, sizeof szDriverDir, "%s", Home().c_str());
  // A compressed file that ends inside its codes.
  std::string sCut = std::string("SZDD\x88\xF0\x27\x33" "A", 9) + "L" + std::string("\x00\x10\x00\x00", 4) + "\xFF" "abc";
  const std::string sSource = WriteFile("ifc_cut.DL_", sCut);
  // The destination is already created when LZCopy fails, so the next check shows that CopyDriver
  // removed it.
  EXPECT_FALSE(CopyDriver(sSource.c_str(), "ifc_cut.DLL"));
  EXPECT_FALSE(fs::exists(InstalledDriverPath("ifc_cut.DLL")));
  EXPECT_FALSE(CopyDriver((Home() / "missing.DL_").c_str(), "ifc_missing.DLL"));
  // A file that is not compressed is copied byte for byte, even under a name ending in an
  // underscore.
  const std::string sPlain = WriteFile("ifc_plain.DL_", "plain bytes");
  EXPECT_TRUE(CopyDriver(sPlain.c_str(), "ifc_plain.DLL"));
  std::ifstream stCopy(InstalledDriverPath("ifc_plain.DLL"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stCopy), {}), "plain bytes");
}

}  // namespace
