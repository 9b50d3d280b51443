// The driver table from "HOOKUP.INF", the settings key of an installed driver, and the copy of
// a driver from the disk.
#include "hookup.h"

#include "szdd.h"
#include <win16/kernel.h>
#include <win16/lzexpand.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Builds the table of port drivers from the list file and overlays it with the settings, then
// writes a chosen driver's key and copies its file. ReadDriverTable clears and fills stDrivers, so
// MarkInstalledDrivers has to run after it. An entry is in use exactly when its szFile is
// non-empty, and its position stays fixed because the dialogs address drivers by index. The text
// made by PortsValue has the form that ParsePortsValue reads back.
DriverEntry stDrivers[MAX_DRIVERS];
char szDriverDir[260];
char szWantedFile[DRIVER_NAME_LEN];
char szSourcePath[300];

namespace {

constexpr int VALUE_LEN = 80;
constexpr int KEYLIST_LEN = MAX_DRIVERS * DRIVER_NAME_LEN;

bool IsSeparator(char c) { return c == ',' || c == ' '; }

// Leading digits with an optional sign.
int ParseDecimal(const char* lpText) {
  const bool bNegative = *lpText == '-';
  if (*lpText == '-' || *lpText == '+') ++lpText;
  // Digits are taken only while the value is below 100000, so it ends at 999999 at most and cannot
  // overflow; text without digits gives 0.
  long lValue = 0;
  while (std::isdigit(static_cast<unsigned char>(*lpText)) && lValue < 100000) lValue = lValue * 10 + (*lpText++ - '0');
  return static_cast<int>(bNegative ? -lValue : lValue);
}

// Cuts to nSize - 1 characters and always terminates; nSize must be at least 1, since 0 would wrap
// around.
void CopyCut(char* lpDest, const char* lpSource, std::size_t nSize) {
  const std::size_t nLength = std::min(std::strlen(lpSource), nSize - 1);
  std::memcpy(lpDest, lpSource, nLength);
  lpDest[nLength] = '\0';
}

bool AllDigits(const char* lpText, bool bHex) {
  if (!*lpText) return false;
  for (; *lpText; ++lpText) {
    const int c = static_cast<unsigned char>(*lpText);
    if (!(bHex ? std::isxdigit(c) : std::isdigit(c))) return false;
  }
  return true;
}

std::string Trimmed(const char* lpText) {
  std::string s(lpText);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  std::size_t nStart = s.find_first_not_of(' ');
  return nStart == std::string::npos ? "" : s.substr(nStart);
}

std::string JoinPath(const char* lpDir, const char* lpFile) {
  std::string sPath = lpDir;
  if (!sPath.empty() && sPath.back() != '/' && sPath.back() != '\\') sPath += '/';
  return sPath + lpFile;
}

}  // namespace

WORD ParseHexValue(const char* lpText) {
  while (*lpText && !std::isxdigit(static_cast<unsigned char>(*lpText))) ++lpText;
  WORD wValue = 0;
  for (; std::isxdigit(static_cast<unsigned char>(*lpText)); ++lpText) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(*lpText)));
    wValue = static_cast<WORD>(wValue * 16 + (c <= '9' ? c - '0' : c - 'A' + 10));
  }
  return wValue;
}

// Runs of commas and spaces count as one separator between the numbers, but only one is dropped
// before the title: "5, 3a0, 1, MQX card" gives 5, 0x3A0, 1 and " MQX card". Missing fields read
// as 0 and a missing title as empty. On "NONE" the entry is left untouched.
bool ParsePortsValue(const char* lpValue, DriverEntry& stEntry) {
  if (std::strcmp(lpValue, "NONE") == 0) return false;
  char szFields[3][VALUE_LEN] = {};
  const char* lpc = lpValue;
  for (int nField = 0; nField < 3; ++nField) {
    while (IsSeparator(*lpc)) ++lpc;
    int nLength = 0;
    while (*lpc && !IsSeparator(*lpc)) {
      // Characters past the buffer are dropped while lpc still moves on, so an overlong field
      // cannot spill into the next; the zeroed array supplies the terminators.
      if (nLength < VALUE_LEN - 1) szFields[nField][nLength++] = *lpc;
      ++lpc;
    }
  }
  if (*lpc) ++lpc;  // the one separator that ends the third field
  stEntry.nIrq = static_cast<INT16>(ParseDecimal(szFields[0]));
  stEntry.nPort = ParseHexValue(szFields[1]);
  stEntry.nExtra = static_cast<INT16>(ParseDecimal(szFields[2]));
  CopyCut(stEntry.szTitle, lpc, sizeof stEntry.szTitle);
  return true;
}

bool IsPlainFileName(const char* lpName) {
  if (!*lpName || std::strcmp(lpName, ".") == 0 || std::strcmp(lpName, "..") == 0) return false;
  return std::strpbrk(lpName, "/\\:") == nullptr;
}

std::string CompressedDriverName(const char* lpFile) { return lzpack::CompressedName(lpFile); }

bool ReadDriverTable(const char* lpListPath) {
  std::memset(stDrivers, 0, sizeof stDrivers);
  char szKeys[KEYLIST_LEN];
  // A null key name asks for the names of all keys, each ending in a NUL, with an empty name
  // closing the list; the loop below walks it that way.
  GetPrivateProfileString("Ports", nullptr, "NONE", szKeys, sizeof szKeys, lpListPath);
  if (std::strcmp(szKeys, "NONE") == 0) return false;
  int nEntry = 0;
  for (const char* lpKey = szKeys; *lpKey && nEntry < MAX_DRIVERS; lpKey += std::strlen(lpKey) + 1) {
    if (!IsPlainFileName(lpKey) || std::strlen(lpKey) >= DRIVER_NAME_LEN) continue;
    char szValue[VALUE_LEN];
    GetPrivateProfileString("Ports", lpKey, "NONE", szValue, sizeof szValue, lpListPath);
    // The slot is taken before the value is parsed, so a key set to "NONE" uses one up and leaves
    // it with an empty szFile, while a rejected name uses none.
    DriverEntry& stEntry = stDrivers[nEntry++];
    if (!ParsePortsValue(szValue, stEntry)) continue;
    CopyCut(stEntry.szFile, lpKey, sizeof stEntry.szFile);
    char szText[128];
    GetPrivateProfileString("Descriptions", lpKey, " ", szText, 120, lpListPath);
    CopyCut(stEntry.szDescription, szText, sizeof stEntry.szDescription);
    GetPrivateProfileString("ExtraTitle", lpKey, " ", szText, 20, lpListPath);
    CopyCut(stEntry.szExtraTitle, szText, sizeof stEntry.szExtraTitle);
    if (!stEntry.szDescription[0]) std::strcpy(stEntry.szDescription, " ");
    if (!stEntry.szExtraTitle[0]) std::strcpy(stEntry.szExtraTitle, " ");
  }
  return true;
}

void MarkInstalledDrivers() {
  for (DriverEntry& stEntry : stDrivers) {
    if (!stEntry.szFile[0]) continue;
    char szValue[VALUE_LEN];
    GetPrivateProfileString(szPortsSection, stEntry.szFile, "NONE", szValue, sizeof szValue, szIniFile);
    if (std::strcmp(szValue, "NONE") == 0) continue;
    // The settings value holds three numbers and no title, so parsing it blanks szTitle; the title
    // from the list is put back afterwards.
    char szTitle[sizeof stEntry.szTitle];
    std::strcpy(szTitle, stEntry.szTitle);
    ParsePortsValue(szValue, stEntry);
    std::strcpy(stEntry.szTitle, szTitle);
    stEntry.bInstalled = 1;
  }
}

bool PortsInstalled() {
  char szKeys[KEYLIST_LEN];
  GetPrivateProfileString(szPortsSection, nullptr, "NONE", szKeys, sizeof szKeys, szIniFile);
  return szKeys[0] && std::strcmp(szKeys, "NONE") != 0;
}

std::string PortsValue(int nIrq, WORD wPort, int nExtra) {
  char szValue[VALUE_LEN];
  wsprintf(szValue, "%d, %X, %d", nIrq, wPort, nExtra);
  return szValue;
}

bool WriteDriverKey(const char* lpFile, const std::string& sValue) {
  // A null key deletes the whole section, which must come before the write or the new key would go
  // with it.
  return WritePrivateProfileString(szPortsSection, nullptr, nullptr, szIniFile) &&
         WritePrivateProfileString(szPortsSection, lpFile, sValue.c_str(), szIniFile);
}

std::string InstalledDriverPath(const char* lpFile) {
  char szDir[260];
  GetSystemDirectory(szDir, sizeof szDir);
  return JoinPath(szDir, lpFile);
}

std::string DriverDirPath(const char* lpFile) { return JoinPath(szDriverDir, lpFile); }

// The source is opened first, so a missing one leaves an already installed copy alone; OF_CREATE
// then empties the destination. LZCopy expands a compressed source and copies other files as they
// are.
bool CopyDriver(const char* lpSource, const char* lpFile) {
  OFSTRUCT stSource{}, stDest{};
  const HFILE hSource = LZOpenFile(lpSource, &stSource, OF_READ);
  if (hSource == HFILE_ERROR) return false;
  const std::string sDest = InstalledDriverPath(lpFile);
  const HFILE hDest = LZOpenFile(sDest.c_str(), &stDest, OF_CREATE);
  if (hDest == HFILE_ERROR) {
    LZClose(hSource);
    return false;
  }
  const LONG lCopied = LZCopy(hSource, hDest);
  LZClose(hSource);
  LZClose(hDest);
  // A half-written driver must not be loaded.
  if (lCopied < 0) std::remove(sDest.c_str());
  return lCopied >= 0;
}

std::string CheckSetupFields(const char* lpIrq, const char* lpPort, const char* lpExtra, int& nIrq, WORD& wPort,
                             int& nExtra) {
  const std::string sIrq = Trimmed(lpIrq), sPort = Trimmed(lpPort), sExtra = Trimmed(lpExtra);
  if (!AllDigits(sIrq.c_str(), false) || std::atoi(sIrq.c_str()) > 15)
    return "The Interrupt Number must be between 0 and 15.";
  // Four digits at most keep ParseHexValue from wrapping, so "12345" is refused instead of
  // becoming 2345.
  if (!AllDigits(sPort.c_str(), true) || sPort.size() > 4)
    return "The Port Address must be a hexadecimal number between 0 and FFFF.";
  if (!AllDigits(sExtra.c_str(), false) || sExtra.size() > 5 || std::atol(sExtra.c_str()) > 32767)
    return "The extra value must be a number between 0 and 32767.";
  // The outputs are set only here, after every field has passed.
  nIrq = std::atoi(sIrq.c_str());
  wPort = ParseHexValue(sPort.c_str());
  nExtra = std::atoi(sExtra.c_str());
  return "";
}
