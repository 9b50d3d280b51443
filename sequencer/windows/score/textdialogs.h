// The editors of a lyric or performance mark and of a music symbol, both on stEditEvent: 1 after
// OK with the edited event there, 0 after Cancel.
#pragma once

// Declared with the services the event editing calls (LYRICEDITPROC, SYMBOLEDITPROC).
#include <services.h>
