// A ring the tests hand the manager: the seven index words and its bytes in one block.
#pragma once

#include <linkora.h>

#include <vector>

class TestRing {
 public:
  explicit TestRing(WORD wSize) : aw_((wSize + RING_SLACK) / 2 + 1) { Get()->wSize = wSize; }
  MIDIRING* Get() { return reinterpret_cast<MIDIRING*>(aw_.data()); }

 private:
  std::vector<WORD> aw_;
};
