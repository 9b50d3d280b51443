// The system-exclusive data blocks, their clipboard block and ".SXD" files, and the dialog that
// edits one event's bytes on a copy.
#include "sysex.h"

#include "dialogs.h"
#include "editing.h"
#include "editing_ids.h"
#include "eventedit.h"
#include "sxdfile.h"

#include <opendlg.h>
#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/user.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Keeps system-exclusive bytes in movable global blocks and lets a dialog edit them. The block
// helpers lock and unlock within each call and pass through ReadHeader, which limits the stored
// sizes to the real block. The dialog works on hWorkCopy, a copy of the event's bytes: OK hands
// that block to stEditEvent, Cancel frees it. Clipboard and file transfers go through byte
// vectors, so a block changes only after the incoming data has been read.
constexpr DWORD BYTES_OFFSET = 8;
// An event without data starts with room for 512 bytes, while one with data gets 128 bytes beyond
// its length, so that small insertions need no reallocation.
constexpr LONG NEW_CAPACITY = 512;
constexpr LONG COPY_SPARE = 128;
constexpr int IDC_SXHEX = 200, IDC_SXSCROLL = 201, IDC_SXCOUNT = 202, IDC_SXROW0 = 100, IDC_SXEXPORT = 872,
              IDC_SXIMPORT = 873;
constexpr int OFFSET_LABELS = 12;

// Copied as it stands to and from the start of a block, so its size must stay equal to
// BYTES_OFFSET.
struct HEADER {
  LONG lCapacity;
  LONG lLength;
};

// Gives zero sizes for a null handle, a block under 8 bytes or a failed lock. The corrections are
// made in the returned copy only; the block keeps what it stores until WriteHeader runs.
HEADER ReadHeader(HGLOBAL hBlock) {
  HEADER stHeader{0, 0};
  const DWORD dwSize = hBlock ? GlobalSize(hBlock) : 0;
  auto* lpBlock = dwSize >= BYTES_OFFSET ? static_cast<BYTE*>(GlobalLock(hBlock)) : nullptr;
  if (!lpBlock) return stHeader;
  std::memcpy(&stHeader, lpBlock, sizeof stHeader);
  GlobalUnlock(hBlock);
  // Trusted only as far as the block reaches.
  const LONG lRoom = static_cast<LONG>(dwSize - BYTES_OFFSET);
  // Capacity is limited first because the length is then measured against it. In a block of 20
  // bytes, a stored capacity of 100 and length of 50 both become 12.
  if (stHeader.lCapacity < 0 || stHeader.lCapacity > lRoom) stHeader.lCapacity = lRoom;
  if (stHeader.lLength < 0 || stHeader.lLength > stHeader.lCapacity) stHeader.lLength = stHeader.lCapacity;
  return stHeader;
}

void WriteHeader(HGLOBAL hBlock, const HEADER& stHeader) {
  if (auto* lpBlock = static_cast<BYTE*>(GlobalLock(hBlock))) {
    std::memcpy(lpBlock, &stHeader, sizeof stHeader);
    GlobalUnlock(hBlock);
  }
}

// Callers go on with the same handle, but the memory behind it may move, so no pointer from an
// earlier lock may be used after this. On failure the header still tells the old capacity.
BOOL Grow(HGLOBAL hBlock, LONG lCapacity) {
  // The extra byte lies beyond the capacity, as in NewSysexBlock and ShrinkSysex.
  if (!GlobalReAlloc(hBlock, static_cast<DWORD>(lCapacity) + BYTES_OFFSET + 1, GMEM_MOVEABLE | GMEM_ZEROINIT)) {
    ErrorBox(IDS_NOSYSEXMEMORY);
    return FALSE;
  }
  HEADER stHeader = ReadHeader(hBlock);
  stHeader.lCapacity = lCapacity;
  WriteHeader(hBlock, stHeader);
  return TRUE;
}

// ---- The dialog -------------------------------------------------------------------------------
HGLOBAL hWorkCopy;

HWND HexControl(HWND hDlg) { return GetDlgItem(hDlg, IDC_SXHEX); }

// Refreshes all that depends on the view or the length, and so runs after each scroll, import or
// change notice. With 32 as the first byte shown, the twelve labels run 32, 48 and so on to 208.
void UpdateLabels(HWND hDlg) {
  const HEXVIEW stView = GetHexView(HexControl(hDlg));
  const LONG lTop = stView.lTop;
  for (int k = 0; k < OFFSET_LABELS; ++k) {
    char szText[16];
    std::snprintf(szText, sizeof szText, "%6ld", static_cast<long>(lTop + 16 * k));
    SetDlgItemText(hDlg, IDC_SXROW0 + k, szText);
  }
  char szCount[16];
  const LONG lLength = SysexLength(hWorkCopy);
  std::snprintf(szCount, sizeof szCount, "%6d", static_cast<int>(lLength));
  SetDlgItemText(hDlg, IDC_SXCOUNT, szCount);
  const HWND hScroll = GetDlgItem(hDlg, IDC_SXSCROLL);
  EnableWindow(hScroll, lLength > 0);
  SetScrollPos(hScroll, SB_CTL, HexThumb(stView, lLength), TRUE);
}

// The scroll bar moves the view by lines or to the thumb; its pages go to the control as keys.
void ScrollView(HWND hDlg, WPARAM wCode, int nThumb) {
  const HWND hHex = HexControl(hDlg);
  const HEXVIEW stView = GetHexView(hHex);
  const LONG lLength = SysexLength(hWorkCopy);
  switch (wCode) {
    case SB_LINEUP:
    case SB_LINEDOWN:
      SetFocus(hHex);
      // The message carries the offset of the new first byte shown; the limits at both ends come
      // from HexLineTop.
      SendMessage(hHex, WM_USER + 2, 0, HexLineTop(stView, wCode == SB_LINEDOWN ? 1 : -1, lLength));
      break;
    case SB_PAGEUP:
    case SB_PAGEDOWN: SendMessage(hHex, WM_KEYDOWN, wCode == SB_PAGEDOWN ? VK_NEXT : VK_PRIOR, 0); break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: SendMessage(hHex, WM_USER + 2, 0, HexThumbTop(nThumb, stView, lLength)); break;
    default: return;
  }
  UpdateLabels(hDlg);
}

// Builds the working copy before anything reads it, since UpdateLabels takes the length from
// hWorkCopy. 20 bytes of old data give a block with a capacity of 148.
BOOL OpenSysexDialog(HWND hDlg) {
  const HGLOBAL hOld = EventData(stEditEvent);
  const std::vector<BYTE> abOld = hOld ? SysexBytes(hOld) : std::vector<BYTE>{};
  hWorkCopy = NewSysexBlock(abOld.data(), static_cast<LONG>(abOld.size()),
                            hOld ? static_cast<LONG>(abOld.size()) + COPY_SPARE : NEW_CAPACITY);
  if (!hWorkCopy) {
    ErrorBox(IDS_NOSYSEXMEMORY);
    EndDialog(hDlg, 0);
    return TRUE;
  }
  PlaceAtCursor(hDlg);
  // The range must match the 0 to 1000 scale of HexThumb and HexThumbTop.
  SetScrollRange(GetDlgItem(hDlg, IDC_SXSCROLL), SB_CTL, 0, 1000, FALSE);
  SetScrollPos(GetDlgItem(hDlg, IDC_SXSCROLL), SB_CTL, 0, FALSE);
  // The control is given its block before the labels are drawn from its view.
  SendMessage(HexControl(hDlg), WM_USER, hWorkCopy, 0);
  UpdateLabels(hDlg);
  ShowEventPosition(hDlg, stEditEvent.lTime);
  return TRUE;
}

// The position is read first: if that fails, the dialog stays open with the event and its old
// block untouched. Only then is the old block freed and replaced.
BOOL AcceptSysex(HWND hDlg) {
  LONG lTime = 0;
  if (!ReadEventPosition(hDlg, 479, &lTime)) return FALSE;
  stEditEvent.lTime = lTime;
  if (const HGLOBAL hOld = EventData(stEditEvent)) GlobalFree(hOld);
  ShrinkSysex(hWorkCopy);
  stEditEvent.cStatus = EV_SYSEX;
  SetEventData(stEditEvent, hWorkCopy);
  // The event owns the block from here on, so the handle is cleared to keep a later Cancel path
  // from freeing it.
  hWorkCopy = 0;
  EndDialog(hDlg, 1);
  return TRUE;
}

// The file dialog of the program's other files; FALSE when cancelled.
BOOL ChooseSxdFile(HWND hDlg, BOOL bSave, char* szPath, int nSize) {
  // The OPEN dialog takes its caption, filter, extension and mode from these shared variables, so
  // they are set before it runs.
  std::snprintf(szDlgCaption, sizeof szDlgCaption, "%s", bSave ? "Export System Exclusive" : "Import System Exclusive");
  std::snprintf(szFileSpec, sizeof szFileSpec, "*.SXD");
  std::snprintf(szDefExt, sizeof szDefExt, "SXD");
  szFileName[0] = '\0';
  bSaveMode = bSave ? 1 : 0;
  const int nResult = DialogBox(hInst, "OPEN", hDlg, OPENDLG);
  if (nResult < 0) return FALSE;
  // The dialog returns an open file handle, which is closed at once because import and export open
  // the file again by its path.
  _lclose(static_cast<HFILE>(nResult));
  if (szOpenPath[0] == '/' || szOpenPath[0] == '\\')
    std::snprintf(szPath, static_cast<std::size_t>(nSize), "%s", szOpenPath);
  else
    std::snprintf(szPath, static_cast<std::size_t>(nSize), "%s%s", szFileDir, szOpenPath);
  return TRUE;
}

void ImportCommand(HWND hDlg) {
  char szPath[OPENPATH_SIZE + FILEDIR_BUFFER];
  if (!ChooseSxdFile(hDlg, FALSE, szPath, sizeof szPath)) return;
  ImportSxdFile(szPath, hWorkCopy);
  // The import replaced the bytes without the control's knowledge, so it is given the block again
  // before the labels are refreshed.
  SendMessage(HexControl(hDlg), WM_USER, hWorkCopy, 0);
  UpdateLabels(hDlg);
}

void ExportCommand(HWND hDlg) {
  // Tested before the file dialog, so that no file name is asked for when there is nothing to
  // write.
  if (SysexLength(hWorkCopy) <= 0) return void(ErrorBox(IDS_SXDNOTHING));
  char szPath[OPENPATH_SIZE + FILEDIR_BUFFER];
  if (ChooseSxdFile(hDlg, TRUE, szPath, sizeof szPath)) ExportSxdFile(szPath, hWorkCopy);
}

}  // namespace

// Raises a capacity that is below the length. Without a source the bytes stay zero from the
// allocation. The caller owns the block and shows any message about failure.
HGLOBAL NewSysexBlock(const BYTE* lpBytes, LONG lLength, LONG lCapacity) {
  if (lCapacity < lLength) lCapacity = lLength;
  const HGLOBAL hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(lCapacity) + BYTES_OFFSET + 1);
  auto* lpBlock = hBlock ? static_cast<BYTE*>(GlobalLock(hBlock)) : nullptr;
  if (!lpBlock) {
    if (hBlock) GlobalFree(hBlock);
    return 0;
  }
  const HEADER stHeader{lCapacity, lLength};
  std::memcpy(lpBlock, &stHeader, sizeof stHeader);
  if (lLength > 0 && lpBytes) std::memcpy(lpBlock + BYTES_OFFSET, lpBytes, static_cast<std::size_t>(lLength));
  GlobalUnlock(hBlock);
  return hBlock;
}

LONG SysexLength(HGLOBAL hBlock) { return ReadHeader(hBlock).lLength; }

// The result is a separate copy, empty for a null or empty block or when the lock fails, so it
// stays valid while the block moves or is freed.
std::vector<BYTE> SysexBytes(HGLOBAL hBlock) {
  const LONG lLength = SysexLength(hBlock);
  std::vector<BYTE> abBytes;
  if (const auto* lpBlock = lLength > 0 ? static_cast<const BYTE*>(GlobalLock(hBlock)) : nullptr) {
    abBytes.assign(lpBlock + BYTES_OFFSET, lpBlock + BYTES_OFFSET + lLength);
    GlobalUnlock(hBlock);
  }
  return abBytes;
}

// Outside the data the result is 0, which a caller can't tell from a stored zero.
BYTE SysexByte(HGLOBAL hBlock, LONG lAt) {
  if (lAt < 0 || lAt >= SysexLength(hBlock)) return 0;
  const auto* lpBlock = static_cast<const BYTE*>(GlobalLock(hBlock));
  const BYTE cValue = lpBlock ? lpBlock[BYTES_OFFSET + lAt] : 0;
  GlobalUnlock(hBlock);
  return cValue;
}

// Changes existing bytes only; an offset at or past the length is ignored, and adding bytes is
// left to SysexInsert.
void SysexSetByte(HGLOBAL hBlock, LONG lAt, BYTE cValue) {
  if (lAt < 0 || lAt >= SysexLength(hBlock)) return;
  if (auto* lpBlock = static_cast<BYTE*>(GlobalLock(hBlock))) {
    lpBlock[BYTES_OFFSET + lAt] = cValue;
    GlobalUnlock(hBlock);
  }
}

// An offset equal to the length appends. With length 510, capacity 512, 4 bytes to insert and a
// growth of 128, the capacity becomes 510 + 4 + 128 = 642.
BOOL SysexInsert(HGLOBAL hBlock, LONG lAt, const BYTE* lpBytes, LONG lCount, LONG lGrowth) {
  HEADER stHeader = ReadHeader(hBlock);
  if (lAt < 0 || lAt > stHeader.lLength || lCount <= 0) return FALSE;
  if (stHeader.lLength + lCount > stHeader.lCapacity) {
    if (!Grow(hBlock, stHeader.lLength + lCount + lGrowth)) return FALSE;
    // Read again because the header is written back whole at the end, and the old copy would undo
    // the new capacity.
    stHeader = ReadHeader(hBlock);
  }
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hBlock));
  if (!lpBlock) return FALSE;
  BYTE* lpAt = lpBlock + BYTES_OFFSET + lAt;
  // The tail moves up before the gap is filled, or the new bytes would overwrite it. Source and
  // target can overlap, hence memmove.
  std::memmove(lpAt + lCount, lpAt, static_cast<std::size_t>(stHeader.lLength - lAt));
  if (lpBytes)
    std::memcpy(lpAt, lpBytes, static_cast<std::size_t>(lCount));
  else
    std::memset(lpAt, 0, static_cast<std::size_t>(lCount));
  GlobalUnlock(hBlock);
  stHeader.lLength += lCount;
  WriteHeader(hBlock, stHeader);
  return TRUE;
}

void SysexRemove(HGLOBAL hBlock, LONG lAt, LONG lCount) {
  HEADER stHeader = ReadHeader(hBlock);
  if (lAt < 0 || lAt >= stHeader.lLength || lCount <= 0) return;
  // A count past the end is cut to what is there: length 10, offset 7 and count 5 remove 3 bytes.
  // The capacity doesn't change.
  if (lCount > stHeader.lLength - lAt) lCount = stHeader.lLength - lAt;
  auto* lpBlock = static_cast<BYTE*>(GlobalLock(hBlock));
  if (!lpBlock) return;
  BYTE* lpAt = lpBlock + BYTES_OFFSET + lAt;
  std::memmove(lpAt, lpAt + lCount, static_cast<std::size_t>(stHeader.lLength - lAt - lCount));
  GlobalUnlock(hBlock);
  stHeader.lLength -= lCount;
  WriteHeader(hBlock, stHeader);
}

// The header is lowered before the memory is, so the sizes still fit the block if the reallocation
// fails.
void ShrinkSysex(HGLOBAL hBlock) {
  HEADER stHeader = ReadHeader(hBlock);
  stHeader.lCapacity = stHeader.lLength;
  WriteHeader(hBlock, stHeader);
  GlobalReAlloc(hBlock, static_cast<DWORD>(stHeader.lLength) + BYTES_OFFSET + 1, GMEM_MOVEABLE);
}

void PutSysexOnClipboard(HWND hOwner, HGLOBAL hBlock, LONG lFrom, LONG lCount) {
  const std::vector<BYTE> abAll = SysexBytes(hBlock);
  if (lFrom < 0 || lFrom + lCount > static_cast<LONG>(abAll.size())) return;
  // The count goes in front of the bytes because GlobalSize may report more than was asked for.
  const HGLOBAL hClip = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(lCount) + 4);
  if (!hClip) return void(ErrorBox(IDS_NOCLIPMEMORY));
  auto* lpClip = static_cast<BYTE*>(GlobalLock(hClip));
  if (!lpClip) {
    GlobalFree(hClip);
    return void(ErrorBox(IDS_NOCLIPLOCK));
  }
  std::memcpy(lpClip, &lCount, sizeof lCount);
  std::memcpy(lpClip + 4, abAll.data() + lFrom, static_cast<std::size_t>(lCount));
  GlobalUnlock(hClip);
  if (!OpenClipboard(hOwner)) {
    GlobalFree(hClip);
    return void(ErrorBox(IDS_NOCLIPBOARD));
  }
  EmptyClipboard();
  // From here the clipboard owns the memory; on the failure paths above it is still ours and is
  // freed.
  SetClipboardData(RegisterClipboardFormat("TivrelSysex"), hClip);
  CloseClipboard();
}

// The vector is changed only when the result is TRUE. The clipboard keeps its block, so it is
// unlocked but not freed.
BOOL TakeSysexFromClipboard(HWND hOwner, std::vector<BYTE>* lpBytes) {
  if (!OpenClipboard(hOwner)) return ErrorBox(IDS_NOCLIPBOARD), FALSE;
  const HANDLE hClip = GetClipboardData(RegisterClipboardFormat("TivrelSysex"));
  BOOL bTaken = FALSE;
  if (!hClip) {
    ErrorBox(IDS_CLIPEMPTY);
  } else if (const auto* lpClip = static_cast<const BYTE*>(GlobalLock(hClip))) {
    LONG lCount = 0;
    const DWORD dwSize = GlobalSize(hClip);
    if (dwSize >= 4) std::memcpy(&lCount, lpClip, sizeof lCount);
    // A block under 4 bytes leaves the count at 0, so the unsigned subtraction is not reached and
    // can't wrap. A block of 10 bytes can hold a count of 6 at most.
    if (lCount > 0 && static_cast<DWORD>(lCount) <= dwSize - 4) {
      lpBytes->assign(lpClip + 4, lpClip + 4 + lCount);
      bTaken = TRUE;
    }
    GlobalUnlock(hClip);
  } else {
    ErrorBox(IDS_NOCLIPLOCK);
  }
  CloseClipboard();
  return bTaken;
}

BOOL ImportSxdFile(LPCSTR szPath, HGLOBAL hBlock) {
  std::ifstream stFile(szPath, std::ios::binary);
  if (!stFile) return ErrorBox(IDS_SXDFORMAT), FALSE;
  const std::string sText((std::istreambuf_iterator<char>(stFile)), std::istreambuf_iterator<char>());
  if (!IsSxdHeader(sText)) return ErrorBox(IDS_SXDFORMAT), FALSE;
  // The text is read completely before the block is emptied, so a file refused by the header check
  // costs no data.
  const SXDREAD stRead = ReadSxdBytes(sText);
  if (stRead.bBad) ErrorBox(IDS_SXDFORMAT);
  SysexRemove(hBlock, 0, SysexLength(hBlock));
  if (!stRead.abBytes.empty() &&
      !SysexInsert(hBlock, 0, stRead.abBytes.data(), static_cast<LONG>(stRead.abBytes.size()), COPY_SPARE))
    return FALSE;
  return TRUE;
}

BOOL ExportSxdFile(LPCSTR szPath, HGLOBAL hBlock) {
  const std::vector<BYTE> abBytes = SysexBytes(hBlock);
  if (abBytes.empty()) return ErrorBox(IDS_SXDNOTHING), FALSE;
  const std::string sText = FormatSxd(abBytes);
  std::ofstream stFile(szPath, std::ios::binary | std::ios::trunc);
  stFile.write(sText.data(), static_cast<std::streamsize>(sText.size()));
  stFile.close();
  // Tested after the close, because buffered text may be written only then. A failed open leaves
  // the stream in error too, so this one test covers it.
  if (!stFile) return ErrorBox(IDS_SXDWRITE), FALSE;
  return TRUE;
}

BOOL SYSEXEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (DialogHelp(hDlg, message, wParam, "system exclusive edit")) return TRUE;
  switch (message) {
    case WM_INITDIALOG: return OpenSysexDialog(hDlg);
    case WM_VSCROLL:
      // The high word of lParam is the scroll bar's window and the low word the thumb position.
      if (HIWORD(lParam) == GetDlgItem(hDlg, IDC_SXSCROLL)) ScrollView(hDlg, wParam, static_cast<short>(LOWORD(lParam)));
      return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK: return AcceptSysex(hDlg);
        case IDCANCEL:
          // Only the working copy goes; the event still has its own block.
          if (hWorkCopy) GlobalFree(hWorkCopy);
          hWorkCopy = 0;
          EndDialog(hDlg, 0);
          return TRUE;
        case IDC_SXIMPORT: ImportCommand(hDlg); return TRUE;
        case IDC_SXEXPORT: ExportCommand(hDlg); return TRUE;
        case IDC_SXHEX:
          // The hexadecimal control reports through this code, and the offsets, count and thumb
          // are brought up to date.
          if (HIWORD(lParam) == 0x402) UpdateLabels(hDlg);
          return TRUE;
        default: return FALSE;
      }
    default: return FALSE;
  }
}
