// The transforms over the selected tracks, the tracks at once: a song of many long tracks is
// transformed in the time of its longest few.
#include "transforms.h"

#include "lists.h"
#include "services.h"

#include <vector>

void TimeTransformSelection(LONG lFrom, LONG lTo, void (*fnWorker)(LONG, LONG, EVENTLIST*)) {
  SelectedLists stLists;
  stLists.RunAtOnce([&](std::size_t k) { fnWorker(lFrom, lTo, stLists.List(k)); });
}

// Each track starts from the seed the tracks before it leave: their draws are counted first.
void HumanizeSelection(LONG lFrom, LONG lTo) {
  SelectedLists stLists;
  std::vector<LONG> stDraws(stLists.Count());
  stLists.RunAtOnce([&](std::size_t k) { stDraws[k] = HumanizeDraws(lFrom, lTo, stLists.List(k)); });
  std::vector<DWORD> stSeeds(stLists.Count());
  unsigned long long nBefore = 0;
  for (std::size_t k = 0; k < stLists.Count(); ++k) {
    stSeeds[k] = AdvanceSeed(dwRandomSeed, nBefore);
    nBefore += static_cast<unsigned long>(stDraws[k]);
  }
  stLists.RunAtOnce([&](std::size_t k) { HumanizeFrom(lFrom, lTo, stLists.List(k), stSeeds[k]); });
  dwRandomSeed = AdvanceSeed(dwRandomSeed, nBefore);
}

void HarmonizeSelection(LONG lFrom, LONG lTo) {
  SelectedLists stLists;
  std::vector<char> stFull(stLists.Count());
  stLists.RunAtOnce([&](std::size_t k) {
    const HARMONIZED stDone = HarmonizeList(lFrom, lTo, stLists.Track(k), stLists.List(k));
    stLists.List(k) = stDone.lpList;
    stFull[k] = !stDone.bAllCopied;
  });
  for (const char bFull : stFull)
    if (bFull) ErrorBox(IDS_TRACKFULL);
}
