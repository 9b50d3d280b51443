// LKPREFS, the preferences program: the keys it reads and writes in "LINKORA.INI".
#pragma once

#include <win16/types.h>

constexpr int MAX_MM_DEVICES = 10;
inline constexpr const char* szIniFile = "LINKORA.INI";

struct TIMINGPREFS {
  int nTickPeriod;  // 1 to 20 ms
  int nFastForward;  // 2 to 10
  bool bMultimediaTimer;
};

TIMINGPREFS ReadTimingPrefs();
// False when the settings file could not be written.
bool StoreTimingPrefs(const TIMINGPREFS& stPrefs);

// Whether the multimedia port driver is the installed one.
bool MultimediaDriverInstalled();
// Whether device n of its kind is used (default yes).
bool DeviceUsed(bool bInput, int nDevice);
bool MapperUsed();
// Replaces both device sections: one key for every listed device, and the mapper's.
bool StoreDeviceList(int nInputs, const bool* lpInputUsed, int nOutputs, const bool* lpOutputUsed, bool bMapper);
