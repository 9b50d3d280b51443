// The bookmark list (Go, Add, Edit, Remove, Clear) and the bookmark edit dialog. The records lie
// in the song's bookmark block sorted by time; equal times keep the order they were entered in.
// Every change is made as its button is pressed: the list has no Cancel.
#include "optiondlgs.h"

#include "tivrel.h"

#include <dialogs.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <algorithm>
#include <cstring>

// Keeps the song's bookmarks in one movable global block and lets two dialogs change it. Each list
// line stands for the record of the same index, so a command takes the selected line, changes the
// block and then rebuilds the whole list. stBookmarkEdit carries one record between the list and
// the edit dialog, while stSongHdr holds the block and its count. The capacity is set when the
// list opens and the block is trimmed when it closes, so adding a record relies on the list dialog
// being open.
BOOKMARK stBookmarkEdit;
// Capacity of the block in records, where stSongHdr.wBookmarks is the number in use. It is set to
// the count when the list opens, and TrimBookmarks does not lower it, so it means nothing between
// two openings.
std::int16_t nBookmarkAlloc;

namespace {

constexpr int IDC_LIST = 200, IDC_ADD = 110, IDC_REMOVE = 111, IDC_CLEAR = 113, IDC_EDIT = 114, IDC_GOTO = 115;
constexpr int IDC_NAME = 100, IDC_POSITION = 104;
constexpr int LINE_SIZE = 64;

BOOKMARK* LockBookmarks() {
  return stSongHdr.hBookmarks ? static_cast<BOOKMARK*>(GlobalLock(stSongHdr.hBookmarks)) : nullptr;
}

void UnlockBookmarks() {
  if (stSongHdr.hBookmarks) GlobalUnlock(stSongHdr.hBookmarks);
}

// Handle, count and capacity are cleared together: with all of them 0, the next MakeRoom finds 0 <
// 0 false and allocates a new block instead of resizing a freed one.
void FreeBookmarks() {
  if (stSongHdr.hBookmarks) GlobalFree(stSongHdr.hBookmarks);
  stSongHdr.hBookmarks = 0;
  stSongHdr.wBookmarks = 0;
  nBookmarkAlloc = 0;
}

// The line number serves as the record index because FillBookmarkList adds the lines in record
// order; a sorting list box would break this. No selection, which LB_GETCURSEL reports as a
// negative value, gives -1.
int SelectedBookmark(HWND hDlg) {
  const int nLine = static_cast<int>(SendDlgItemMessage(hDlg, IDC_LIST, LB_GETCURSEL, 0, 0));
  return nLine >= 0 && nLine < stSongHdr.wBookmarks ? nLine : -1;
}

// Room for one more record: the block grows by BOOKMARK_STEP records when it is full.
BOOL MakeRoom() {
  if (stSongHdr.wBookmarks < nBookmarkAlloc) return TRUE;
  // The block must be unlocked here, since resizing may move it and leave an earlier pointer
  // stale.
  const DWORD dwBytes = static_cast<DWORD>(nBookmarkAlloc + BOOKMARK_STEP) * sizeof(BOOKMARK);
  const HGLOBAL hGrown = stSongHdr.hBookmarks ? GlobalReAlloc(stSongHdr.hBookmarks, dwBytes, GMEM_MOVEABLE)
                                              : GlobalAlloc(GMEM_MOVEABLE, dwBytes);
  // A failed GlobalReAlloc leaves the old block valid, so handle and capacity change only after
  // success.
  if (!hGrown) return FALSE;
  stSongHdr.hBookmarks = hGrown;
  nBookmarkAlloc = static_cast<std::int16_t>(nBookmarkAlloc + BOOKMARK_STEP);
  return TRUE;
}

// nIndex must be that of an existing record. The capacity stays as it is, which leaves a free
// place for the next insertion.
void RemoveRecord(int nIndex) {
  BOOKMARK* lpMarks = LockBookmarks();
  if (!lpMarks) return;
  // With 5 records and nIndex 1, the 3 records behind it move down one place. Source and target
  // overlap, hence memmove.
  std::memmove(lpMarks + nIndex, lpMarks + nIndex + 1, (stSongHdr.wBookmarks - nIndex - 1) * sizeof(BOOKMARK));
  --stSongHdr.wBookmarks;
  UnlockBookmarks();
}

// Behind every record of the same or an earlier time (times compare unsigned); its place, or
// -1 when the block could not take it.
int InsertRecord(const BOOKMARK& stMark) {
  if (!MakeRoom()) return -1;
  BOOKMARK* lpMarks = LockBookmarks();
  if (!lpMarks) return -1;
  int nPlace = stSongHdr.wBookmarks;
  // Later records move up from the end until the place is found. With times 0, 480, 480, 960 and a
  // new 480, the 960 moves from 3 to 4, the test 480 > 480 stops the loop, and the new record
  // lands at 3.
  for (; nPlace > 0 && static_cast<DWORD>(lpMarks[nPlace - 1].lTime) > static_cast<DWORD>(stMark.lTime); --nPlace)
    lpMarks[nPlace] = lpMarks[nPlace - 1];
  lpMarks[nPlace] = stMark;
  ++stSongHdr.wBookmarks;
  UnlockBookmarks();
  return nPlace;
}

// The block keeps no spare records once the list closes.
void TrimBookmarks() {
  if (!stSongHdr.hBookmarks || stSongHdr.wBookmarks == nBookmarkAlloc) return;
  // An empty block is freed, since a resize to 0 bytes would not leave a usable one.
  if (stSongHdr.wBookmarks == 0) {
    FreeBookmarks();
    return;
  }
  const HGLOBAL hTrimmed =
      GlobalReAlloc(stSongHdr.hBookmarks, static_cast<DWORD>(stSongHdr.wBookmarks) * sizeof(BOOKMARK), GMEM_MOVEABLE);
  // When the resize fails the larger block simply stays in use.
  if (hTrimmed) stSongHdr.hBookmarks = hTrimmed;
}

// The song editor's position ruler, one of its children, shows the bookmarks.
void RepaintSongEditor() {
  if (!hSongEditor) return;
  InvalidateRect(hSongEditor, nullptr, TRUE);
  // The loop reaches the direct children, not windows nested deeper.
  for (HWND h = GetWindow(hSongEditor, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) InvalidateRect(h, nullptr, TRUE);
}

void CloseBookmarks(HWND hDlg, int nResult) {
  TrimBookmarks();
  RepaintSongEditor();
  EndDialog(hDlg, nResult);
}

// The dialog's result is 1 only when lGotoTarget has been set. Without a selection the list just
// closes with 0.
void GoToBookmark(HWND hDlg) {
  const int nIndex = SelectedBookmark(hDlg);
  if (nIndex < 0) {
    CloseBookmarks(hDlg, 0);
    return;
  }
  const BOOKMARK* lpMarks = LockBookmarks();
  const BOOL bFound = lpMarks != nullptr;
  // The time is read before CloseBookmarks, because trimming may move the block.
  if (bFound) lGotoTarget = lpMarks[nIndex].lTime;
  UnlockBookmarks();
  CloseBookmarks(hDlg, bFound ? 1 : 0);
}

void SetTabStops(HWND hDlg) {
  int anStops[1] = {100};
  SendDlgItemMessage(hDlg, IDC_LIST, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(anStops));
}

BOOL BookmarkCommand(HWND hDlg, WPARAM wId, LPARAM lParam) {
  switch (wId) {
    case IDC_ADD: EditBookmark(hDlg, FALSE); return TRUE;
    case IDC_EDIT: EditBookmark(hDlg, TRUE); return TRUE;
    case IDC_REMOVE: RemoveBookmark(hDlg); return TRUE;
    case IDC_CLEAR:
      FreeBookmarks();
      FillBookmarkList(hDlg, 0);
      return TRUE;
    case IDC_GOTO: GoToBookmark(hDlg); return TRUE;
    case IDOK:
    case IDCANCEL: CloseBookmarks(hDlg, 0); return TRUE;
    case IDC_LIST:
      // The notification code lies in the high word of lParam; a double click does the same as the
      // Go button.
      if (HIWORD(lParam) == LBN_DBLCLK) GoToBookmark(hDlg);
      return TRUE;
    default: return FALSE;
  }
}

// ---- The edit dialog ---------------------------------------------------------------------------
void ShowBookmarkEdit(HWND hDlg) {
  // One byte longer than the stored name, so that a name filling its whole field still ends with a
  // NUL here.
  char szName[sizeof stBookmarkEdit.szName + 1] = {};
  std::copy(stBookmarkEdit.szName, stBookmarkEdit.szName + sizeof stBookmarkEdit.szName, szName);
  SetDlgItemText(hDlg, IDC_NAME, szName);
  SendDlgItemMessage(hDlg, IDC_NAME, EM_LIMITTEXT, sizeof stBookmarkEdit.szName - 1, 0);
  ShowPositionFields(hDlg, IDC_POSITION, stBookmarkEdit.lTime);
}

void AcceptBookmarkEdit(HWND hDlg) {
  LONG lTicks = 0;
  // Unreadable fields leave the dialog open and stBookmarkEdit untouched.
  if (!ReadPositionFields(hDlg, IDC_POSITION, &lTicks)) {
    ErrorBox(IDS_DATAINPUTERROR);
    return;
  }
  stBookmarkEdit.lTime = lTicks;
  // Clears what a longer earlier name would leave behind the new one's NUL.
  std::memset(stBookmarkEdit.szName, 0, sizeof stBookmarkEdit.szName);
  GetDlgItemText(hDlg, IDC_NAME, stBookmarkEdit.szName, sizeof stBookmarkEdit.szName);
  EndDialog(hDlg, 1);
}

}  // namespace

// Rebuilds the list and selects nSelection, or nothing when it lies past the end: after the last
// of 3 records is removed, nSelection is 2 with 2 records left, so the selection becomes -1.
void FillBookmarkList(HWND hDlg, std::int16_t nSelection) {
  SendDlgItemMessage(hDlg, IDC_LIST, LB_RESETCONTENT, 0, 0);
  const BOOKMARK* lpMarks = LockBookmarks();
  // A block that is absent or cannot be locked gives an empty list.
  for (int i = 0; lpMarks && i < stSongHdr.wBookmarks; ++i) {
    char szLine[LINE_SIZE];
    BookmarkLine(lpMarks[i], szLine, sizeof szLine);
    SendDlgItemMessage(hDlg, IDC_LIST, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szLine));
  }
  UnlockBookmarks();
  SendDlgItemMessage(hDlg, IDC_LIST, LB_SETCURSEL, nSelection < stSongHdr.wBookmarks ? nSelection : -1, 0);
  const BOOL bAny = stSongHdr.wBookmarks > 0;
  // Add is not among these buttons, since it needs no record to work on.
  for (int nId : {IDC_EDIT, IDC_REMOVE, IDC_GOTO, IDC_CLEAR}) EnableWindow(GetDlgItem(hDlg, nId), bAny);
}

// The edit dialog works on a copy, so the block need not stay locked while it is open and Cancel
// has nothing to undo.
void EditBookmark(HWND hDlg, BOOL bEdit) {
  const int nIndex = SelectedBookmark(hDlg);
  if (bEdit) {
    const BOOKMARK* lpMarks = nIndex >= 0 ? LockBookmarks() : nullptr;
    if (!lpMarks) return;
    stBookmarkEdit = lpMarks[nIndex];
    UnlockBookmarks();
  } else {
    stBookmarkEdit = BOOKMARK{};
  }
  if (DialogBox(hInst, "BookmarkEdit", hDlg, BOOKMARKEDITPROC) != 1) return;
  // The old record goes first because a changed time may need another place. This also frees a
  // place, so the insertion need not grow the block.
  if (bEdit) RemoveRecord(nIndex);
  const int nPlace = InsertRecord(stBookmarkEdit);
  if (nPlace < 0) ErrorBox(IDS_BOOKMARKERROR);
  FillBookmarkList(hDlg, static_cast<std::int16_t>(nPlace < 0 ? 0 : nPlace));
}

void RemoveBookmark(HWND hDlg) {
  const int nIndex = SelectedBookmark(hDlg);
  if (nIndex < 0) return;
  RemoveRecord(nIndex);
  // FreeBookmarks also resets the capacity, so a later Add starts with a new block.
  if (stSongHdr.wBookmarks == 0) FreeBookmarks();
  FillBookmarkList(hDlg, static_cast<std::int16_t>(nIndex));
}

BOOL BOOKMARKDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "bookmarks")) return TRUE;
  switch (message) {
    case WM_INITDIALOG:
      // The block counts as full at first: with 3 records the first Add grows it to 3 +
      // BOOKMARK_STEP.
      nBookmarkAlloc = static_cast<std::int16_t>(stSongHdr.wBookmarks);
      SetTabStops(hDlg);
      FillBookmarkList(hDlg, 0);
      return TRUE;
    case WM_COMMAND: return BookmarkCommand(hDlg, wParam, lParam);
    default: return FALSE;
  }
}

BOOL BOOKMARKEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "bookmarks")) return TRUE;
  if (message == WM_INITDIALOG) {
    ShowBookmarkEdit(hDlg);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // The position arrows send commands too, and are tried before the buttons.
  if (StepPositionArrow(hDlg, wParam)) return TRUE;
  switch (wParam) {
    case IDOK: AcceptBookmarkEdit(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
    default: return FALSE;
  }
}
