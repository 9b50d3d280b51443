// The song's comments: a free text edited in a dialog, imported from and exported to plain
// text files. The stored comment changes only on OK.
#include "optiondlgs.h"

#include "songfile.h"
#include "tivrel.h"
#include "tivrel_ids.h"

#include <dialogs.h>
#include <opendlg.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Moves the song's comment between its global block, the dialog's edit control and text files.
// ShowComments fills the edit from the block, while Clear and import change just the edit's text
// and export writes that text out. AcceptComments then replaces the block with what the edit
// holds. The file dialog takes its settings from shared globals, which RunTextFileDialog fills
// through CopyText before each run; CopyText cuts a text that does not fit and still ends it with
// a NUL.
void CopyText(char* szTo, int nSize, LPCSTR szFrom) { std::snprintf(szTo, static_cast<std::size_t>(nSize), "%s", szFrom); }

constexpr int IDC_TEXT = 100, IDC_SHOWONLOAD = 103, IDC_CLEAR = 113, IDC_EXPORT = 872, IDC_IMPORT = 873;
constexpr UINT MAX_COMMENT = 0xFFFE;  // the length is a word, and the block holds a NUL too

void ShowComments(HWND hDlg) {
  SendDlgItemMessage(hDlg, IDC_TEXT, EM_LIMITTEXT, MAX_COMMENT, 0);
  const char* lpText = stSongHdr.hComments ? static_cast<const char*>(GlobalLock(stSongHdr.hComments)) : nullptr;
  if (lpText) {
    const DWORD dwStored = GlobalSize(stSongHdr.hComments);
    // The length is bounded by the stored count, the block's size and the first NUL, so the block
    // need not end with one: a count of 500 on a block of 200 bytes reads at most 200.
    const std::string sText(lpText, strnlen(lpText, std::min<DWORD>(stSongHdr.wCommentLen, dwStored)));
    // sText is a copy, so the block can be unlocked before the edit takes the text.
    GlobalUnlock(stSongHdr.hComments);
    SetDlgItemText(hDlg, IDC_TEXT, sText.c_str());
  }
  CheckDlgButton(hDlg, IDC_SHOWONLOAD, stSongHdr.bShowComments ? 1 : 0);
}

std::string EditText(HWND hDlg) {
  const HWND hEdit = GetDlgItem(hDlg, IDC_TEXT);
  // GetWindowTextLength leaves out the NUL that GetWindowText writes, hence the extra character;
  // the resize then cuts the string to the characters copied.
  std::string sText(static_cast<std::size_t>(GetWindowTextLength(hEdit)) + 1, '\0');
  sText.resize(static_cast<std::size_t>(GetWindowText(hEdit, sText.data(), static_cast<int>(sText.size()))));
  return sText;
}

// As the user's own edit, so that OK sees the text modified.
void ReplaceText(HWND hDlg, const char* szText) {
  const HWND hEdit = GetDlgItem(hDlg, IDC_TEXT);
  // This form of EM_SETSEL packs the start into the low word and the end into the high word: a
  // text of 300 characters gives 0 and 300, which selects it all for the replacement.
  SendMessage(hEdit, EM_SETSEL, 0, MAKELONG(0, GetWindowTextLength(hEdit)));
  SendMessage(hEdit, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(szText));
}

// The edit's lines end with CR LF; a file's lines may end with LF alone.
std::string EditLines(const char* lpBytes, std::size_t nLength) {
  std::string sText;
  sText.reserve(nLength);
  for (std::size_t i = 0; i < nLength; ++i) {
    // "a", LF, "b" becomes "a", CR, LF, "b", while an LF already behind a CR stays as it is. The
    // test on i keeps the first byte from looking at one before it.
    if (lpBytes[i] == '\n' && (i == 0 || lpBytes[i - 1] != '\r')) sText += '\r';
    sText += lpBytes[i];
  }
  return sText;
}

void AcceptComments(HWND hDlg) {
  if (SendDlgItemMessage(hDlg, IDC_TEXT, EM_GETMODIFY, 0, 0)) bSongChanged = 1;
  // The text is taken from the edit before the old block is given up.
  const std::string sText = EditText(hDlg);
  if (stSongHdr.hComments) GlobalFree(stSongHdr.hComments);
  stSongHdr.hComments = 0;
  stSongHdr.wCommentLen = 0;
  // One byte more for the NUL, which wCommentLen does not count: "abc" takes 4 bytes with a length
  // of 3, and an empty text still gets a block of 1 byte.
  const HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE, sText.size() + 1);
  char* lpBlock = hBlock ? static_cast<char*>(GlobalLock(hBlock)) : nullptr;
  if (lpBlock) {
    std::memcpy(lpBlock, sText.c_str(), sText.size() + 1);
    GlobalUnlock(hBlock);
    // Handle and length are set only once the block is filled, so they describe the same text.
    stSongHdr.hComments = hBlock;
    stSongHdr.wCommentLen = static_cast<WORD>(sText.size());
  } else if (hBlock) {
    GlobalFree(hBlock);
  }
  stSongHdr.bShowComments = IsDlgButtonChecked(hDlg, IDC_SHOWONLOAD) ? 1 : 0;
  EndDialog(hDlg, 1);
}

// The open-file dialog on a text file of the song's directory; its handle or HFILE_ERROR.
HFILE RunTextFileDialog(HWND hDlg, LPCSTR szCaption, LPCSTR szProposed, BOOL bSave) {
  CopyText(szFileSpec, FILESPEC_SIZE, "*.TXT");
  CopyText(szDefExt, DEFEXT_SIZE, ".TXT");
  CopyText(szDlgCaption, DLGCAPTION_SIZE, szCaption);
  CopyText(szFileName, FILENAME_SIZE, szProposed);
  CopyText(szFileDir, FILEDIR_BUFFER, szSongDir);
  bSaveMode = static_cast<BOOL16>(bSave);
  const int nResult = DialogBox(hInst, "OPEN", hDlg, OPENDLG);
  // Any negative result, which includes DialogBox failing to open the dialog, becomes HFILE_ERROR,
  // so callers have one value to test.
  return nResult < 0 ? HFILE_ERROR : static_cast<HFILE>(nResult);
}

void ImportComments(HWND hDlg) {
  const HFILE hFile = RunTextFileDialog(hDlg, "Load Comment Text", "", FALSE);
  if (hFile == HFILE_ERROR) return;
  ImportCommentText(hDlg, hFile);
  // Closed here for every outcome, since ImportCommentText returns early in several cases and
  // leaves the handle open.
  _lclose(hFile);
}

// The song's file name with ".TXT" for its extension; none when that does not fit.
void ProposeTextName(char* szName) {
  // Room for a name of full length with an extension behind it, so that the length can be judged
  // after the extension is in place.
  char szProposed[FILENAME_SIZE + DEFEXT_SIZE];
  CopyText(szProposed, FILENAME_SIZE, szSongName);
  ReplaceExtension(szProposed, ".TXT");
  if (std::strlen(szProposed) >= static_cast<std::size_t>(FILENAME_SIZE)) szProposed[0] = '\0';
  CopyText(szName, FILENAME_SIZE, szProposed);
}

void ExportComments(HWND hDlg) {
  char szName[FILENAME_SIZE];
  ProposeTextName(szName);
  const HFILE hFile = RunTextFileDialog(hDlg, "Save Comment Text", szName, TRUE);
  if (hFile == HFILE_ERROR) return;
  // The text comes from the edit, so changes not yet accepted with OK are exported too.
  const std::string sText = EditText(hDlg);
  // A write of 0 bytes has a meaning of its own for _lwrite, setting the file's size, so an empty
  // text skips the call and counts as 0 of 0 written.
  const UINT nWritten = sText.empty() ? 0 : _lwrite(hFile, sText.data(), static_cast<UINT>(sText.size()));
  _lclose(hFile);
  if (nWritten != sText.size()) ErrorBox(IDS_COMMENTWRITEERROR);
}

BOOL CommentCommand(HWND hDlg, WPARAM wId, LPARAM lParam) {
  switch (wId) {
    case IDC_TEXT:
      // Into the text at its start, with nothing selected.
      if (HIWORD(lParam) == EN_SETFOCUS) SendDlgItemMessage(hDlg, IDC_TEXT, EM_SETSEL, 0, MAKELONG(0, 0));
      return TRUE;
    // Replaces the text in the edit alone, so Cancel still keeps the stored comment.
    case IDC_CLEAR: ReplaceText(hDlg, ""); return TRUE;
    case IDC_IMPORT: ImportComments(hDlg); return TRUE;
    case IDC_EXPORT: ExportComments(hDlg); return TRUE;
    case IDOK: AcceptComments(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
    default: return FALSE;
  }
}

}  // namespace

void ImportCommentText(HWND hDlg, HFILE hFile) {
  // Seeking to the end gives the file's length; the seek back to the start below must come before
  // the read.
  LONG lLength = _llseek(hFile, 0, 2);
  if (lLength > MAX_COMMENT_IMPORT) {
    if (!QuestionBox(IDS_COMMENTTOOLONG)) return;
    lLength = MAX_COMMENT_IMPORT;
  }
  _llseek(hFile, 0, 0);
  // An empty file, or a failed seek with its negative result, leaves the edit's text alone.
  if (lLength <= 0) return;
  std::string sBytes(static_cast<std::size_t>(lLength), '\0');
  if (_lread(hFile, sBytes.data(), static_cast<UINT>(lLength)) != static_cast<UINT>(lLength)) {
    ErrorBox(IDS_COMMENTSREADERROR);
    return;
  }
  // The text ends at the first NUL byte: "ab", NUL, "cd" imports as "ab". Since the edit is
  // changed last, a refused or failed import loses nothing.
  ReplaceText(hDlg, EditLines(sBytes.data(), std::strlen(sBytes.c_str())).c_str());
}

BOOL COMMENTDLGPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "comments")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: ShowComments(hDlg); return TRUE;
    case WM_COMMAND: return CommentCommand(hDlg, wParam, lParam);
    default: return FALSE;
  }
}
