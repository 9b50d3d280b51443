// The interface manager's exports that the song model uses, for the tests that run without the
// manager: the position is the test's, and a stop is only noted.
#include "test_services.h"

extern "C" LONG INFOMIDI(std::int16_t nItem) { return nItem == INFO_POSITION ? stServices.lPosition : 0; }

extern "C" std::int16_t STOPMIDICLOCK() {
  stServices.calls.push_back("STOPMIDICLOCK");
  return 1;
}

extern "C" LONG SETMIDITICKPOSITION(LONG lTicks) {
  stServices.calls.push_back("SETMIDITICKPOSITION " + std::to_string(lTicks));
  stServices.lPosition = lTicks;
  return lTicks;
}
