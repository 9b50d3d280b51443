// The pattern menu's commands on one pattern: the editors, loading and saving pattern files,
// cloning, erasing, and the edit and transform commands on its event list.
#include "patternops.h"
#include "patternsheet.h"

#include <editing.h>
#include <editors.h>
#include <eventlist.h>
#include <opendlg.h>
#include <patternfile.h>
#include <patterns.h>
#include <program.h>
#include <services.h>
#include <song.h>
#include <transforms.h>

#include <msgbox.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr WPARAM IDM_TRANSPOSE = 351, IDM_QUANTIZE = 352, IDM_HUMANIZE = 353, IDM_SWING = 354;
constexpr WPARAM IDM_LENGTH = 355, IDM_RECHANNEL = 356, IDM_REMAP = 357, IDM_SHIFTEVENTS = 358;
constexpr WPARAM IDM_KEYMAPTRANSLATE = 362;
constexpr WPARAM IDM_CUT = 591, IDM_COPY = 592, IDM_PASTE = 593, IDM_DELETE = 594;
constexpr WPARAM IDM_GRAPHICEDITOR = 550, IDM_EVENTEDITOR = 551, IDM_ERASEPATTERN = 552, IDM_CLONEPATTERN = 559;
constexpr WPARAM IDM_LOADPATTERN = 870, IDM_SAVEPATTERN = 871;
constexpr int IDS_ERASEPATTERN = 1096;  // "Erase Selected Pattern ?"
constexpr std::int16_t ALL_EVENT_TYPES = 255;

// The directory of the last pattern file loaded, where the next dialog starts.
char szPatternDir[FILEDIR_BUFFER];

// ---- Pattern files ------------------------------------------------------------------------------
// The open-file dialog on pattern files: the file it opened, or HFILE_ERROR for Cancel.
HFILE ChoosePatternFile(BOOL bSave) {
  std::snprintf(szDlgCaption, sizeof szDlgCaption, "%s", bSave ? "Save Pattern" : "Load Pattern");
  std::snprintf(szFileSpec, sizeof szFileSpec, "*.TVP");
  std::snprintf(szDefExt, sizeof szDefExt, ".TVP");
  szFileName[0] = '\0';
  std::snprintf(szFileDir, sizeof szFileDir, "%s", szPatternDir);
  bSaveMode = bSave ? 1 : 0;
  const int nResult = DialogBox(hInst, "OPEN", hFrameWnd, OPENDLG);
  return nResult < 0 ? HFILE_ERROR : static_cast<HFILE>(nResult);
}

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// The chosen file's whole path: a typed absolute path, or the name in the dialog's directory.
void ChosenPath(char* szPath, std::size_t nSize) {
  const std::size_t nDir = std::strlen(szFileDir);
  if (IsSeparator(szOpenPath[0]) || nDir == 0)
    std::snprintf(szPath, nSize, "%s", szOpenPath);
  else
    std::snprintf(szPath, nSize, IsSeparator(szFileDir[nDir - 1]) ? "%s%s" : "%s/%s", szFileDir, szOpenPath);
}

// A file that cannot be read leaves the pattern as it was: the old record and events come back.
void LoadPattern(HWND hSheet, std::int16_t nPattern) {
  const HFILE hFile = ChoosePatternFile(FALSE);
  if (hFile == HFILE_ERROR) return;
  const PATTERN stOld = stPatterns[nPattern];
  InitPattern(nPattern);
  const BOOL bRead = ReadPatternFile(hFile, nPattern);
  _lclose(hFile);
  if (!bRead) {
    stPatterns[nPattern] = stOld;
    return;
  }
  if (stOld.hEvents) {
    FreeEventData(stOld.hEvents);
    GlobalFree(stOld.hEvents);
  }
  std::snprintf(szPatternDir, sizeof szPatternDir, "%s", szFileDir);
  bSongChanged = 1;  // the pattern is the song's: it is saved with it
  PatternReplaced(hSheet, nPattern);
}

// The dialog's file is only a claim on the name: the writer replaces it through a file of its own.
void SavePattern(std::int16_t nPattern) {
  const HFILE hFile = ChoosePatternFile(TRUE);
  if (hFile == HFILE_ERROR) return;
  _lclose(hFile);
  char szPath[FILEDIR_BUFFER + OPENPATH_SIZE + 1];
  ChosenPath(szPath, sizeof szPath);
  SavePatternFile(szPath, nPattern);
}

void ErasePattern(HWND hSheet, std::int16_t nPattern) {
  if (!QuestionBox(IDS_ERASEPATTERN)) return;
  PATTERN& stPattern = stPatterns[nPattern];
  if (stPattern.hEvents) {
    FreeEventData(stPattern.hEvents);
    GlobalFree(stPattern.hEvents);
  }
  InitPattern(nPattern);
  bSongChanged = 1;
  PatternReplaced(hSheet, nPattern);
}

void Clone(HWND hSheet, std::int16_t nPattern) {
  const std::int16_t nDest = ClonePattern(nPattern);
  if (nDest >= 0) RewritePatternLine(hSheet, nDest);
}

// ---- Edits of the event list ----------------------------------------------------------------------
using TRANSFORM = BOOL (*)(LONG, LONG, EVENTLIST*);

// The transforms over the whole pattern; Rechannel works over the block mark.
TRANSFORM TransformOf(WPARAM wId) {
  switch (wId) {
    case IDM_TRANSPOSE: return TransposeEvents;
    case IDM_QUANTIZE: return QuantizeEvents;
    case IDM_HUMANIZE: return HumanizeEvents;
    case IDM_SWING: return SwingEvents;
    case IDM_LENGTH: return ChangeLengths;
    case IDM_RECHANNEL: return RechannelEvents;
    case IDM_REMAP: return RemapEvents;
    case IDM_KEYMAPTRANSLATE: return TranslateKeyMap;
    default: return nullptr;
  }
}

bool IsPatternEdit(WPARAM wId) {
  return TransformOf(wId) || wId == IDM_SHIFTEVENTS || wId == IDM_CUT || wId == IDM_COPY || wId == IDM_PASTE;
}

void Transform(WPARAM wId, std::int16_t nPattern, EVENTLIST* lpList) {
  SaveUndo(nPattern, 0);
  if (wId == IDM_SHIFTEVENTS) {
    ShiftEvents(ALL_EVENT_TYPES, lpList);
  } else if (wId == IDM_RECHANNEL) {
    RechannelEvents(lBlockStart, lBlockEnd, lpList);
  } else {
    TransformOf(wId)(0, 0, lpList);
  }
  if (wId == IDM_LENGTH || wId == IDM_SHIFTEVENTS) RoundPatternLength(nPattern, lpList);
}

// Cut and copy take the whole pattern up to its end event.
void CutCopy(WPARAM wId, std::int16_t nPattern, EVENTLIST* lpList) {
  const LONG lEnd = ListEvents(lpList)[lpList->lCount - 1].lTime;
  CutCopyEvents(0, lEnd, nPattern, 0, wId == IDM_CUT, lpList);
}

}  // namespace

// A pattern without an event list has nothing to edit; Paste gives it one to take what is pasted
// (a paste without a list would go to the selected tracks).
void PatternEditCommand(WPARAM wId, std::int16_t nPattern) {
  PATTERN& stPattern = stPatterns[nPattern];
  auto* lpList = stPattern.hEvents ? static_cast<EVENTLIST*>(GlobalLock(stPattern.hEvents)) : nullptr;
  if (!lpList && wId == IDM_PASTE) lpList = GetPatternEvents(nPattern);
  if (!lpList) return;
  if (wId == IDM_PASTE) {
    lpList = PasteEvents(0, nPattern, 0, lpList);
  } else if (wId == IDM_CUT || wId == IDM_COPY) {
    CutCopy(wId, nPattern, lpList);
  } else {
    Transform(wId, nPattern, lpList);
  }
  if (stPattern.hEvents) GlobalUnlock(stPattern.hEvents);
  if (wId == IDM_COPY) return;
  if (wId == IDM_CUT || wId == IDM_PASTE) {
    if (hTrackSheet) InvalidateRect(hTrackSheet, nullptr, TRUE);
  } else {
    BroadcastTrackSettings(0, nPattern);
  }
}

BOOL PatternMenuCommand(HWND hSheet, WPARAM wId, std::int16_t nPattern) {
  if (nPattern < 0) return FALSE;
  if (IsPatternEdit(wId)) {
    PatternEditCommand(wId, nPattern);
    ShowPatternInfo(hSheet, nPattern);
    return TRUE;
  }
  switch (wId) {
    case IDM_GRAPHICEDITOR: OpenGraphicEditor(nPattern, 0); return TRUE;
    case IDM_EVENTEDITOR: OpenEventEditor(nPattern, 0); return TRUE;
    case IDM_LOADPATTERN: LoadPattern(hSheet, nPattern); return TRUE;
    case IDM_SAVEPATTERN: SavePattern(nPattern); return TRUE;
    case IDM_CLONEPATTERN: Clone(hSheet, nPattern); return TRUE;
    case IDM_ERASEPATTERN:
    case IDM_DELETE: ErasePattern(hSheet, nPattern); return TRUE;
    default: return FALSE;
  }
}
