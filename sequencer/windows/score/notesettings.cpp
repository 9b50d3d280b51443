// Kept apart from the score's own headers: the graphic editor's tools share their names.
#include "notesettings.h"

#include <graphdlg.h>

#include <win16/dialog.h>

BOOL EditNoteSettings(HWND hOwner, EVENT* lpNote) {
  return DialogBoxParam(hInst, "NOTESETT", hOwner, EDITNOTEPROC, reinterpret_cast<LPARAM>(lpNote)) == 1;
}
