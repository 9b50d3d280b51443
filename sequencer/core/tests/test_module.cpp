// A module to stand for the sequencer program in the tests: InitPaths finds the program's
// directory through its instance.
#include <win16/types.h>

extern "C" int LibMain(HINSTANCE, WORD, WORD, LPSTR) { return 1; }
