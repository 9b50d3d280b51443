// The list box, also the list part of a combo box.
#pragma once

#include <win16/types.h>

namespace platform::stdctl {

// LB_DIR: adds to the list the host files matching the pattern's name part in its directory,
// then (with DDL_DIRECTORY) the subdirectories as "[name]"; the index of the last item added.
LRESULT ListDirectory(HWND list, UINT attributes, LPCSTR pattern);

LRESULT ListBoxProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);

}  // namespace platform::stdctl
