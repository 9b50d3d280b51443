// The program state the dialogs use, for the test beside the editing fixture (which has the frame).
#include "services.h"

HWND hToolPalette;
BOOL16 bLockTools;
