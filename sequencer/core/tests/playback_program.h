#pragma once

#include <vector>

struct PLAYPROGRAM {
  std::vector<int> errors;
  int nMixerResets = 0;
};
extern PLAYPROGRAM stProgram;
