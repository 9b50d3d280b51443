// What the transform tests share: the editing tests' frame and song, a conductor of chosen
// records, and a worker run on track 0.
#pragma once

#include "editing_fixture.h"
#include "transforms.h"

#include <cstring>
#include <vector>

namespace transforms_test {

using namespace editing_test;

// The settings as the program starts with them, and the random source at its seed.
inline void ResetSettings() {
  nRemapFrom = 1;
  nRemapTo = 3;
  lQuantizeGrid = 240;
  bQuantizeStarts = bQuantizeDurations = 0;
  nSwingStrength = 100;
  nSwingBeat = 480;
  bEditStarts = bEditDurations = bEditVelocities = bEditValues = 1;
  nStartsPercent = nDurationsPercent = nVelocitiesPercent = nValuesPercent = 100;
  dwRandomSeed = 1;
}

class TransformsTest : public EditingTest {
 protected:
  void SetUp() override {
    EditingTest::SetUp();
    ResetSettings();
  }
};

// Replaces the conductor by these records and its end record.
inline void SetConductor(const std::vector<CONDEVENT>& stRecords) {
  if (stSongHdr.hConductor) GlobalFree(stSongHdr.hConductor);
  std::vector<CONDEVENT> stAll = stRecords;
  stAll.push_back(CONDEVENT{CT_END, TIME_END, 0});
  const auto wBytes = static_cast<WORD>(stAll.size() * sizeof(CONDEVENT));
  stSongHdr.hConductor = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(CONDHEADER) + wBytes);
  auto* lpHeader = static_cast<CONDHEADER*>(GlobalLock(stSongHdr.hConductor));
  lpHeader->wSize = lpHeader->wUsed = wBytes;
  std::memcpy(lpHeader + 1, stAll.data(), wBytes);
  GlobalUnlock(stSongHdr.hConductor);
}

template <class WORK>
void OnTrack0(WORK fnWork) {
  EVENTLIST* lpList = Lock(0);
  fnWork(lpList);
  Unlock(0);
}

inline void RunWorker(void (*fnWorker)(LONG, LONG, EVENTLIST*), LONG lFrom = 0, LONG lTo = TIME_END) {
  OnTrack0([&](EVENTLIST* lpList) { fnWorker(lFrom, lTo, lpList); });
}

// The whole list, the end event included, in time order with the end event last.
inline bool EndLastAndSorted(std::int16_t nTrack) {
  EVENTLIST* lpList = Lock(nTrack);
  const EVENT* lpEvents = ListEvents(lpList);
  bool bGood = lpEvents[lpList->lCount - 1].cStatus == EV_END;
  for (LONG i = 0; i + 1 < lpList->lCount; ++i) {
    bGood = bGood && static_cast<DWORD>(lpEvents[i].lTime) <= static_cast<DWORD>(lpEvents[i + 1].lTime);
    if ((lpEvents[i].cStatus & 0xF0) == 0x90)
      bGood = bGood && lpEvents[i].lOffTime > lpEvents[i].lTime && lpEvents[i].lOffTime <= lpEvents[lpList->lCount - 1].lTime;
  }
  Unlock(nTrack);
  return bGood;
}

}  // namespace transforms_test
