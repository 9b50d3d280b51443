// The conductor tests: conductors written record by record and read back as plain values.
#pragma once

#include "conductor.h"
#include "editing_fixture.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace conductor_test {

using Record = std::tuple<int, LONG, int>;  // type, tick, value

inline Record Tempo(LONG lTick, int nValue) { return {CT_TEMPO, lTick, nValue}; }
inline Record End(LONG lTick) { return {CT_END, lTick, 0}; }

// A block of the records with room for 70 bytes more.
inline void SetConductor(const std::vector<Record>& stRecords) {
  if (stSongHdr.hConductor) GlobalFree(stSongHdr.hConductor);
  const auto wUsed = static_cast<WORD>(stRecords.size() * sizeof(CONDEVENT));
  stSongHdr.hConductor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + wUsed + 70);
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  lpHeader->wSize = static_cast<WORD>(wUsed + 70);
  lpHeader->wUsed = wUsed;
  auto* lpRecords = reinterpret_cast<CONDEVENT*>(lpHeader + 1);
  for (const auto& [nType, lTick, nValue] : stRecords)
    *lpRecords++ = CONDEVENT{static_cast<BYTE>(nType), lTick, static_cast<std::int16_t>(nValue)};
  GlobalUnlock(stSongHdr.hConductor);
}

inline std::vector<Record> Conductor() {
  std::vector<Record> stRecords;
  auto* lpHeader = stSongHdr.hConductor ? static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor)) : nullptr;
  if (!lpHeader) return stRecords;
  const auto* lpRecords = reinterpret_cast<const CONDEVENT*>(lpHeader + 1);
  for (WORD i = 0; i < lpHeader->wUsed / sizeof(CONDEVENT); ++i)
    stRecords.emplace_back(lpRecords[i].cType, +lpRecords[i].lTime, +lpRecords[i].nValue);
  GlobalUnlock(stSongHdr.hConductor);
  return stRecords;
}

class ConductorTest : public editing_test::EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    stSongHdr.nInitialKey = 0;  // a new song keeps the key it finds
  }
};

}  // namespace conductor_test
