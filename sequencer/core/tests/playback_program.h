/*
 * One shared record of program calls for the playback tests.
 */
#pragma once

#include <string>
#include <vector>

struct PLAYPROGRAM {
  std::vector<int> errors;
  int nMixerResets = 0;
  std::vector<std::string> mciCommands;
};
extern PLAYPROGRAM stProgram;
