/*
 * Registers five window classes from one table that gives each its name, window procedure, extra
 * bytes and background. A pane can be created by its class name only once this has run.
 */
#include "editor_windows.h"

#include <editors.h>

#include <win16/gdi.h>
#include <win16/user.h>

void RegisterPaneClasses() {
  struct PANECLASS {
    LPCSTR szName;
    WNDPROC lpfnProc;
    int nExtra;
    int nBackground;  // system colour index + 1
  };
  const PANECLASS aPanes[] = {{"TVKeyWClass", KEYWNDPROC, 2, COLOR_WINDOW + 1},
                              {"TVGraphPosWClass", GRAPHPOSWNDPROC, 10, COLOR_BTNFACE + 1},
                              {"TVKeyEditWClass", KEYEDITWNDPROC, 6, COLOR_WINDOW + 1},
                              {"TVCtrlEditWClass", CTRLEDITWNDPROC, 6, COLOR_WINDOW + 1},
                              {"TVCrlScaleWClass", CTRLSCALEWNDPROC, 10, COLOR_BTNFACE + 1}};
  for (const PANECLASS& p : aPanes) {
    // The braces zero the structure, so members the table doesn't supply, such as the instance and
    // cursor, reach RegisterClass as zero.
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = p.lpfnProc;
    wc.cbWndExtra = p.nExtra;
    wc.hbrBackground = static_cast<HBRUSH>(p.nBackground);
    wc.lpszClassName = p.szName;
    RegisterClass(&wc);
  }
}
