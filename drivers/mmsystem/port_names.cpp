/*
 * Splits a device name by substring search into the text before a direction keyword and a
 * zero-based number after one, trying keywords in list order, not by their position in the name.
 */
#include "port_names.h"

#include <algorithm>
#include <cstring>

void TruePortName(char* szOut, int nMax, const char* szDevice, bool bInput) {
  // Looks at no more than 31 bytes of szDevice, so the name may fill its field without a
  // terminator.
  const size_t nCopy = std::min({size_t(nMax), size_t(nMaxDeviceName - 1), strnlen(szDevice, nMaxDeviceName - 1)});
  std::memcpy(szOut, szDevice, nCopy);
  szOut[nCopy] = 0;
  CutAtKeyword(szOut, bInput);
}

void CutAtKeyword(char* szName, bool bInput) {
  static constexpr const char* aszIn[] = {"Input", "Port-", "In"};
  static constexpr const char* aszOut[] = {"Port-", "Output", "Out"};
  for (const char* szKey : bInput ? aszIn : aszOut) {
    if (char* lpFound = std::strstr(szName, szKey)) {
      *lpFound = 0;
      return;
    }
  }
}

INT16 PortNumberFromName(const char* szName) {
  const char* lpEnd = szName + strnlen(szName, nMaxDeviceName);
  static constexpr const char* aszKeys[] = {"Output", "Out", "Input", "Port", "In"};
  for (const char* szKey : aszKeys) {
    const char* lpFound = std::strstr(szName, szKey);
    if (!lpFound) continue;
    // Digits before the keyword don't count: "MPU-401 In 2" passes over 401, reads 2 and returns
    // 1.
    for (const char* lp = lpFound + 1; lp < lpEnd; ++lp) {
      if (*lp < '0' || *lp > '9') continue;
      int nNumber = 0;
      for (; lp < lpEnd && *lp >= '0' && *lp <= '9'; ++lp) nNumber = nNumber * 10 + (*lp - '0');
      return INT16(nNumber - 1);
    }
    return 0;
  }
  return 0;
}

