// When a click into a sequencer window only activates it.
#include "mouseactivation.h"

#include <gtest/gtest.h>

namespace {

TEST(MouseActivationTest, OnlyAClientClickOnAWindowNotReadyIsEaten) {
  struct CASE {
    bool bReady;
    LRESULT lHit;
    bool bOnlyActivates;
  };
  constexpr CASE kCases[] = {
      {false, HTCLIENT, true},  {true, HTCLIENT, false},  {false, HTCAPTION, false},
      {true, HTCAPTION, false}, {false, HTVSCROLL, false},
  };
  for (const CASE& c : kCases)
    EXPECT_EQ(ClickOnlyActivates(c.bReady, c.lHit), c.bOnlyActivates) << "ready " << c.bReady << ", hit " << c.lHit;
}

}  // namespace
