// The MCI event editor: a command text in the event's data block, tried at once with Play.
#include "editing.h"
#include "eventedit.h"

#include "dialogs.h"
#include "editing_ids.h"

#include <win16/dialog.h>
#include <win16/mmsystem.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr int MCI_BUFFER = 255;
constexpr int MCI_FIELD_CHARS = 253;
// The text follows two LONG fields, both holding its length with the terminator.
constexpr DWORD TEXT_OFFSET = 8;

// The text of the block, bounded by the block itself and by the buffer, always terminated;
// FALSE when the block cannot be locked.
BOOL ReadMciText(HGLOBAL hData, char* szText) {
  szText[0] = '\0';
  // No block is no failure: it reads as empty text, which is how AcceptMci stores an empty field.
  if (!hData) return TRUE;
  const auto* lpBlock = static_cast<const BYTE*>(GlobalLock(hData));
  if (!lpBlock) return FALSE;
  const DWORD dwSize = GlobalSize(hData);
  LONG lField = 0;
  if (dwSize >= sizeof lField) std::memcpy(&lField, lpBlock, sizeof lField);
  const LONG lInBlock = dwSize > TEXT_OFFSET ? static_cast<LONG>(dwSize - TEXT_OFFSET) : 0;
  // A stored length below 0 copies nothing, and one beyond the block stops at its end. For "play
  // x" the field says 7 and the block offers at least 8 bytes, so 7 are copied, the terminator
  // among them.
  const LONG lCopy = std::clamp<LONG>(std::min<LONG>(lField, lInBlock), 0, MCI_BUFFER - 1);
  std::memcpy(szText, lpBlock + TEXT_OFFSET, static_cast<std::size_t>(lCopy));
  szText[lCopy] = '\0';
  GlobalUnlock(hData);
  return TRUE;
}

// The limit counts the terminator, so the longest text still fits a buffer of MCI_BUFFER; the
// answer is the number of characters, 0 for an empty field.
int FieldText(HWND hDlg, char* szText) {
  return GetDlgItemText(hDlg, IDC_MCITEXT, szText, MCI_FIELD_CHARS + 1);
}

void PlayField(HWND hDlg) {
  char szText[MCI_BUFFER] = "";
  if (!FieldText(hDlg, szText)) return;
  const MCIERROR dwError = mciSendString(szText, nullptr, 0, 0);
  if (!dwError) return;
  char szError[128] = "";
  if (!mciGetErrorString(dwError, szError, sizeof szError)) return;
  char szMessage[160];
  std::snprintf(szMessage, sizeof szMessage, "MCI ERROR : %s", szError);
  MessageBox(hDlg, szMessage, "MCI Play Error", MB_OK | MB_ICONHAND);
}

// What can fail comes first, the position and then the new block, so that a refusal returns before
// stEditEvent is changed here and the dialog stays open.
BOOL AcceptMci(HWND hDlg) {
  LONG lTime = 0;
  if (!ReadEventPosition(hDlg, 479, &lTime)) return FALSE;
  char szText[MCI_BUFFER] = "";
  const int nLength = FieldText(hDlg, szText);
  HGLOBAL hNew = 0;
  if (nLength > 0) {
    hNew = NewMciBlock(szText);
    if (!hNew) return FALSE;
  }
  stEditEvent.lTime = lTime;
  if (const HGLOBAL hOld = EventData(stEditEvent)) GlobalFree(hOld);
  stEditEvent.cStatus = EV_MCI;
  SetEventData(stEditEvent, hNew);
  EndDialog(hDlg, 1);
  return TRUE;
}

}  // namespace

// Gives the block back unlocked, for the caller to own, or 0 after an error box. "play x" takes 6
// + 10 bytes: 8 for the two fields, 7 for the text with its terminator, and a zero byte left over.
HGLOBAL NewMciBlock(LPCSTR szText) {
  const auto lLength = static_cast<LONG>(std::strlen(szText));
  const HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(lLength) + 10);
  if (!hBlock) return ErrorBox(IDS_NOSYSEXMEMORY), HGLOBAL{0};
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hBlock));
  if (!lpBlock) {
    GlobalFree(hBlock);
    ErrorBox(IDS_NOSYSEXLOCK);
    return 0;
  }
  const LONG lField = lLength + 1;
  std::memcpy(lpBlock, &lField, sizeof lField);
  std::memcpy(lpBlock + 4, &lField, sizeof lField);
  std::memcpy(lpBlock + TEXT_OFFSET, szText, static_cast<std::size_t>(lLength) + 1);
  GlobalUnlock(hBlock);
  return hBlock;
}

BOOL MCIEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "MCI command edit")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      char szText[MCI_BUFFER];
      // Only an MCI event's data is read as text; for another kind of event the field starts
      // empty.
      if (!ReadMciText(stEditEvent.cStatus == EV_MCI ? EventData(stEditEvent) : HGLOBAL{0}, szText)) {
        ErrorBox(IDS_NOSYSEXLOCK);
        EndDialog(hDlg, 0);
        return TRUE;
      }
      PlaceAtCursor(hDlg);
      SetDlgItemText(hDlg, IDC_MCITEXT, szText);
      ShowEventPosition(hDlg, stEditEvent.lTime);
      SetFocus(GetDlgItem(hDlg, IDC_MCITEXT));
      // FALSE keeps the dialog manager from moving the focus just set.
      return FALSE;
    }
    case WM_COMMAND:
      switch (wParam) {
        case IDOK: return AcceptMci(hDlg);
        case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
        case IDC_MCIPLAY: PlayField(hDlg); return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}
