/*
 * Keeps the preferences as decimal numbers in LINKORA.INI and caches nothing, so each read sees
 * the file's current state. The readers supply the default for a missing key. The writers go on to
 * the remaining keys after a failure and report success only if every write succeeded.
 */
#include "prefs.h"

#include <win16/kernel.h>

namespace {

constexpr const char* szTimer = "Linkora.Timer";
constexpr const char* szSettings = "Linkora.Settings";
constexpr const char* szInputs = "Linkora.MMInputs";
constexpr const char* szOutputs = "Linkora.MMOutputs";

bool WriteNumber(const char* lpSection, const char* lpKey, int nValue) {
  char szValue[16];
  wsprintf(szValue, "%d", nValue);
  return WritePrivateProfileString(lpSection, lpKey, szValue, szIniFile);
}

bool WriteDevices(const char* lpSection, int nCount, const bool* lpUsed) {
  bool bWritten = true;
  for (int n = 0; n < nCount; ++n) {
    char szKey[24];
    wsprintf(szKey, "MMDExclude%d", n);
    // The write stands before the &&, so an earlier failure does not skip the later devices.
    bWritten = WriteNumber(lpSection, szKey, lpUsed[n] ? 1 : 0) && bWritten;
  }
  return bWritten;
}

}  // namespace

TIMINGPREFS ReadTimingPrefs() {
  return TIMINGPREFS{static_cast<int>(GetPrivateProfileInt(szTimer, "Timing", 6, szIniFile)),
                     static_cast<int>(GetPrivateProfileInt(szSettings, "FASTTICKS", 2, szIniFile)),
                     GetPrivateProfileInt(szTimer, "Multimedia", 0, szIniFile) != 0};
}

bool StoreTimingPrefs(const TIMINGPREFS& stPrefs) {
  const bool bTiming = WriteNumber(szTimer, "Timing", stPrefs.nTickPeriod);
  const bool bFast = WriteNumber(szSettings, "FASTTICKS", stPrefs.nFastForward);
  const bool bTimer = WriteNumber(szTimer, "Multimedia", stPrefs.bMultimediaTimer ? 1 : 0);
  return bTiming && bFast && bTimer;
}

// The number is read up to the first non-digit: "999, 0, 0" gives 999, and a missing key gives 0.
bool MultimediaDriverInstalled() { return GetPrivateProfileInt("Linkora.Ports", "ifc_mmsystem.DLL", 0, szIniFile) != 0; }

bool DeviceUsed(bool bInput, int nDevice) {
  char szKey[24];
  // Despite the key's name, 1 means that the device is used and 0 that it is left out.
  wsprintf(szKey, "MMDExclude%d", nDevice);
  return GetPrivateProfileInt(bInput ? szInputs : szOutputs, szKey, 1, szIniFile) != 0;
}

bool MapperUsed() { return GetPrivateProfileInt(szOutputs, "UseMapper", 0, szIniFile) != 0; }

bool StoreDeviceList(int nInputs, const bool* lpInputUsed, int nOutputs, const bool* lpOutputUsed, bool bMapper) {
  // Null keys delete both sections before anything is written. With three inputs listed, an old
  // MMDExclude7 thus disappears and only keys 0 to 2 return.
  bool bWritten = WritePrivateProfileString(szOutputs, nullptr, nullptr, szIniFile);
  bWritten = WritePrivateProfileString(szInputs, nullptr, nullptr, szIniFile) && bWritten;
  bWritten = WriteDevices(szInputs, nInputs, lpInputUsed) && bWritten;
  bWritten = WriteDevices(szOutputs, nOutputs, lpOutputUsed) && bWritten;
  return WriteNumber(szOutputs, "UseMapper", bMapper ? 1 : 0) && bWritten;
}
