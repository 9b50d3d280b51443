// The hexadecimal editor control of the system-exclusive dialog (TVHexEditWClass): the bytes of
// a data block (capacity, length, then the bytes) in rows of 16 cells, typed two digits a byte.
// The dialog owns the block; the control edits it in place and grows it by 128 bytes when full.
#include "sysex.h"

#include "editing.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/keys.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The window's extra bytes.
constexpr int W_BLOCK = 0, W_TOP = 2, W_ANCHOR = 10, W_END = 14, W_FONT = 18;
// Painting, hit testing, caret movement and the scroll arithmetic all count in this row width.
constexpr int ROW_BYTES = 16;
constexpr LONG GROWTH = 128;
// Reaches the parent as the notification code of a WM_COMMAND.
constexpr UINT HEX_NOTIFY = 0x402;
constexpr UINT DRAG_TIMER = 1;
constexpr UINT DRAG_TICK_MS = 120;
// Thumb positions run from 0 to this value; HexThumb and HexThumbTop must agree on it.
constexpr int THUMB_RANGE = 1000;

// One flag for the whole window class, not one per window. While it is set, the stored caret is
// already past the half-typed byte, and PlaceCaret steps back by one to draw it.
BOOL16 bPendingNibble;  // the first digit of a byte has been typed
int nDragRows;          // while a drag is held above (-1) or below (1) the control: its scroll

struct CELL {
  int w;
  int h;
};

CELL CellSize(HWND hwnd) {
  const HDC hdc = GetDC(hwnd);
  const HFONT hFont = GetWindowWord(hwnd, W_FONT);
  // With no font set, the device context's default font is measured, as in Paint.
  const HGDIOBJ hOld = hFont ? SelectObject(hdc, hFont) : 0;
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  if (hOld) SelectObject(hdc, hOld);
  ReleaseDC(hwnd, hdc);
  // The fallbacks keep both sizes above zero, since CellAt divides by them.
  return CELL{tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 6, tm.tmHeight > 0 ? tm.tmHeight : 12};
}

int VisibleRows(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int h = CellSize(hwnd).h;
  // Counts whole rows only: 100 pixels at 16 a row give 6. A very low window gives 0, which
  // callers that need a page raise to 1.
  return h > 0 ? rc.bottom / h : 0;
}

// The dialog keeps ownership of this handle; the control only stores it.
HGLOBAL Block(HWND hwnd) { return GetWindowWord(hwnd, W_BLOCK); }
LONG Top(HWND hwnd) { return static_cast<LONG>(GetWindowLong(hwnd, W_TOP)); }
LONG Anchor(HWND hwnd) { return static_cast<LONG>(GetWindowLong(hwnd, W_ANCHOR)); }
// The caret is the moving end of the selection. The selected bytes run from the smaller of anchor
// and caret up to, but not including, the larger, so equal offsets mean no selection.
LONG Caret(HWND hwnd) { return static_cast<LONG>(GetWindowLong(hwnd, W_END)); }

// Sent, not posted, so the parent acts at once; callers must have stored the new offsets before.
void Notify(HWND hwnd) {
  SendMessage(GetParent(hwnd), WM_COMMAND, static_cast<WPARAM>(GetDlgCtrlID(hwnd)), MAKELONG(hwnd, HEX_NOTIFY));
}

void PlaceCaret(HWND hwnd) {
  const CELL c = CellSize(hwnd);
  const LONG lRel = Caret(hwnd) - (bPendingNibble ? 1 : 0) - Top(hwnd);
  const int nCol = static_cast<int>(lRel % ROW_BYTES), nRow = static_cast<int>(lRel / ROW_BYTES);
  // A cell is three characters wide and its digits start half a character in. At width 8, column 2
  // begins at 48, the caret stands at 52, and a pending digit moves it on to 60.
  SetCaretPos(nCol * 3 * c.w + 3 * c.w / 6 + (bPendingNibble ? c.w : 0), nRow * c.h);
}

// The caret at an offset, the view scrolled to show it; the anchor follows unless extending.
void MoveCaret(HWND hwnd, LONG lOffset, BOOL bExtend) {
  const LONG lLength = SysexLength(Block(hwnd));
  if (lOffset < 0) lOffset = 0;
  // The offset equal to the length is allowed: it is the place behind the last byte where typing
  // appends.
  if (lOffset > lLength) lOffset = lLength;
  SetWindowLong(hwnd, W_END, lOffset);
  if (!bExtend) SetWindowLong(hwnd, W_ANCHOR, lOffset);
  // At least one row, or the scroll arithmetic below would put the top past the caret.
  const int nRows = VisibleRows(hwnd) > 0 ? VisibleRows(hwnd) : 1;
  LONG lTop = Top(hwnd);
  if (lOffset < lTop) lTop = lOffset - lOffset % ROW_BYTES;
  // Makes the caret's row the last one in view. With 10 rows, top 0 and offset 165, the top
  // becomes 165 - 5 - 144 = 16, and the last row shown starts at 160.
  if (lOffset >= lTop + nRows * ROW_BYTES) lTop = lOffset - lOffset % ROW_BYTES - (nRows - 1) * ROW_BYTES;
  SetWindowLong(hwnd, W_TOP, lTop < 0 ? 0 : lTop);
  InvalidateRect(hwnd, nullptr, TRUE);
  // The system has a single caret, so it is moved only while this window has the focus.
  if (GetFocus() == hwnd) PlaceCaret(hwnd);
  Notify(hwnd);
}

BOOL DeleteSelection(HWND hwnd) {
  const LONG lFrom = Anchor(hwnd) < Caret(hwnd) ? Anchor(hwnd) : Caret(hwnd);
  const LONG lTo = Anchor(hwnd) < Caret(hwnd) ? Caret(hwnd) : Anchor(hwnd);
  if (lFrom == lTo) return FALSE;
  SysexRemove(Block(hwnd), lFrom, lTo - lFrom);
  // Follows the removal so that clamping and scrolling use the new length.
  MoveCaret(hwnd, lFrom, FALSE);
  return TRUE;
}

// The first digit writes the high nibble of the byte at the caret (appended at the end) and
// leaves the caret after that byte, pending; the second fills in its low nibble.
void TypeDigit(HWND hwnd, int nDigit) {
  HGLOBAL hBlock = Block(hwnd);
  if (bPendingNibble) {
    const LONG lAt = Caret(hwnd) - 1;
    // Keeps the high nibble and replaces the low one: 40 followed by the digit A becomes 4A.
    SysexSetByte(hBlock, lAt, static_cast<BYTE>((SysexByte(hBlock, lAt) & 0xF0) + nDigit));
    bPendingNibble = 0;
    MoveCaret(hwnd, lAt + 1, FALSE);
    return;
  }
  // A first digit above 7 would set the top bit, which MIDI data bytes must not have, so typed
  // bytes stay within 00 to 7F.
  if (nDigit > 7) return MessageBeep(0);
  DeleteSelection(hwnd);
  const LONG lAt = Caret(hwnd);
  // Only at the end is a byte added; elsewhere typing overwrites. If the block cannot grow,
  // nothing has been typed and no digit is pending.
  if (lAt >= SysexLength(hBlock) && !SysexInsert(hBlock, lAt, nullptr, 1, GROWTH)) return;
  // The old low nibble stays until the second digit: typing 4 over 35 shows 45.
  SysexSetByte(hBlock, lAt, static_cast<BYTE>((nDigit << 4) | (SysexByte(hBlock, lAt) & 0x0F)));
  bPendingNibble = 1;
  // Set directly and not through MoveCaret, which would scroll when the byte is the last in view,
  // although the caret is still drawn inside that byte.
  SetWindowLong(hwnd, W_ANCHOR, lAt + 1);
  SetWindowLong(hwnd, W_END, lAt + 1);
  InvalidateRect(hwnd, nullptr, TRUE);
  if (GetFocus() == hwnd) PlaceCaret(hwnd);
  Notify(hwnd);
}

void CopySelection(HWND hwnd) {
  const LONG lFrom = Anchor(hwnd) < Caret(hwnd) ? Anchor(hwnd) : Caret(hwnd);
  const LONG lCount = (Anchor(hwnd) < Caret(hwnd) ? Caret(hwnd) : Anchor(hwnd)) - lFrom;
  // With nothing selected the clipboard keeps its contents.
  if (lCount > 0) PutSysexOnClipboard(hwnd, Block(hwnd), lFrom, lCount);
}

void Paste(HWND hwnd) {
  std::vector<BYTE> abBytes;
  // The clipboard is read before the selection is deleted, so a failed read costs the user
  // nothing.
  if (!TakeSysexFromClipboard(hwnd, &abBytes)) return;
  DeleteSelection(hwnd);
  if (!SysexInsert(Block(hwnd), Caret(hwnd), abBytes.data(), static_cast<LONG>(abBytes.size()), GROWTH)) return;
  // DeleteSelection left the caret at the insertion point; it now goes behind the pasted bytes.
  MoveCaret(hwnd, Caret(hwnd) + static_cast<LONG>(abBytes.size()), FALSE);
}

// The view moves by a page of rows and the caret keeps its row; Page Down stops at the last byte
// with the last page in view, not a view of one byte.
void PageCaret(HWND hwnd, int nPages, BOOL bExtend) {
  const LONG lLength = SysexLength(Block(hwnd));
  const LONG lPage = static_cast<LONG>(VisibleRows(hwnd) > 0 ? VisibleRows(hwnd) : 1) * ROW_BYTES;
  // With 500 bytes and 10 rows, a page is 160, the last byte 499 and the last top 340.
  const LONG lLast = lLength > 0 ? lLength - 1 : 0, lLastTop = lLength > lPage ? lLength - lPage : 0;
  const LONG lCaret = std::clamp<LONG>(Caret(hwnd) + nPages * lPage, 0, lLast);
  // The top is set before MoveCaret, which then finds the caret in view and leaves the scroll
  // alone. The upper limit includes the current top, so Page Down never pulls back a view that is
  // already further down.
  SetWindowLong(hwnd, W_TOP, std::clamp<LONG>(Top(hwnd) + nPages * lPage, 0, std::max(lLastTop, Top(hwnd))));
  MoveCaret(hwnd, lCaret, bExtend);
}

int DigitOfKey(WPARAM wKey) {
  // Virtual key codes of digits and letters equal their upper-case ASCII codes, so Shift makes no
  // difference.
  if (wKey >= '0' && wKey <= '9') return static_cast<int>(wKey - '0');
  if (wKey >= 'A' && wKey <= 'F') return static_cast<int>(wKey - 'A' + 10);
  if (wKey >= VK_NUMPAD0 && wKey <= VK_NUMPAD0 + 9) return static_cast<int>(wKey - VK_NUMPAD0);
  return -1;
}

void KeyDown(HWND hwnd, WPARAM wKey) {
  const BOOL bShift = GetKeyState(VK_SHIFT) < 0, bCtrl = GetKeyState(VK_CONTROL) < 0;
  const LONG lAt = Caret(hwnd), lLength = SysexLength(Block(hwnd));
  // Pressing a modifier ends a half-typed byte, which keeps its old low nibble. The shortcuts
  // below return before the general reset and rely on this one.
  if (wKey == VK_SHIFT || wKey == VK_CONTROL) return void(bPendingNibble = 0);
  const bool bCopyKey = wKey == 'C' || wKey == VK_INSERT || wKey == '8' || wKey == '9' || wKey == 'A' || wKey == 'B';
  if (bCtrl && bCopyKey) return CopySelection(hwnd);
  if (bCtrl && wKey == 'X') return CopySelection(hwnd), void(DeleteSelection(hwnd));
  // Shift+Insert must be caught here, ahead of the plain Insert that adds a byte.
  if ((bCtrl && wKey == 'V') || (bShift && wKey == VK_INSERT)) return Paste(hwnd);
  if (bShift && wKey == VK_DELETE) return CopySelection(hwnd), void(DeleteSelection(hwnd));
  if (bCtrl && wKey == VK_HOME) return MoveCaret(hwnd, 0, bShift);
  if (bCtrl && wKey == VK_END) return MoveCaret(hwnd, lLength, bShift);
  // Comes before the reset, because the second digit of a byte needs the pending flag still set.
  if (const int nDigit = DigitOfKey(wKey); nDigit >= 0 && !bCtrl) return TypeDigit(hwnd, nDigit);
  bPendingNibble = 0;
  switch (wKey) {
    case VK_LEFT: MoveCaret(hwnd, lAt - 1, bShift); break;
    case VK_RIGHT: MoveCaret(hwnd, lAt + 1, bShift); break;
    // In the first row the caret stays, yet MoveCaret still runs, so without Shift a selection
    // collapses.
    case VK_UP: MoveCaret(hwnd, lAt >= ROW_BYTES ? lAt - ROW_BYTES : lAt, bShift); break;
    // Moves only if there is a byte directly below.
    case VK_DOWN: MoveCaret(hwnd, lAt + ROW_BYTES < lLength ? lAt + ROW_BYTES : lAt, bShift); break;
    case VK_PRIOR:
    case VK_NEXT: PageCaret(hwnd, wKey == VK_NEXT ? 1 : -1, bShift); break;
    case VK_HOME: MoveCaret(hwnd, lAt - lAt % ROW_BYTES, bShift); break;
    case VK_END: {
      // Last cell of the caret's row: offset 20 gives 20 - 4 + 15 = 31. If the data ends earlier,
      // the last byte is taken instead.
      const LONG lRowEnd = lAt - lAt % ROW_BYTES + ROW_BYTES - 1;
      MoveCaret(hwnd, lRowEnd < lLength ? lRowEnd : (lLength > 0 ? lLength - 1 : 0), bShift);
      break;
    }
    // Deletes nothing; with the pending flag now clear, the caret is just redrawn at its stored
    // offset.
    case VK_BACK: PlaceCaret(hwnd); break;
    case VK_INSERT:
      DeleteSelection(hwnd);
      // The caret stays in front of the new byte, ready for its digits.
      if (SysexInsert(Block(hwnd), Caret(hwnd), nullptr, 1, GROWTH)) MoveCaret(hwnd, Caret(hwnd), FALSE);
      break;
    case VK_DELETE:
      // lLength was read before the deletion but is used only when nothing was deleted, so it
      // still holds.
      if (!DeleteSelection(hwnd) && lAt < lLength) {
        SysexRemove(Block(hwnd), lAt, 1);
        MoveCaret(hwnd, lAt, FALSE);
      }
      break;
    // The control asks for all keys, so the dialog manager no longer handles Tab and the focus
    // must be moved here.
    case VK_TAB: SetFocus(GetNextDlgTabItem(GetParent(hwnd), hwnd, bShift)); break;
    default: MessageBeep(0); break;
  }
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  const HDC hdc = BeginPaint(hwnd, &ps);
  const CELL c = CellSize(hwnd);
  const HFONT hFont = GetWindowWord(hwnd, W_FONT);
  const HGDIOBJ hOldFont = hFont ? SelectObject(hdc, hFont) : 0;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int nRows = VisibleRows(hwnd);
  const HPEN hPen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
  const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  // Lines stand at each cell's right edge, three characters apart, the same width that CellAt
  // divides by.
  for (int k = 1; k <= ROW_BYTES; ++k) MoveTo(hdc, 3 * c.w * k, 0), LineTo(hdc, 3 * c.w * k, rc.bottom);
  for (int k = 0; k <= nRows; ++k) MoveTo(hdc, 0, c.h * k), LineTo(hdc, rc.right, c.h * k);
  // A pen must not be deleted while it is selected into a device context.
  SelectObject(hdc, hOldPen);
  DeleteObject(hPen);
  // Keeps the text background from painting over the grid.
  SetBkMode(hdc, TRANSPARENT);
  const HGLOBAL hBlock = Block(hwnd);
  const LONG lLength = SysexLength(hBlock), lTop = Top(hwnd);
  const LONG lFrom = Anchor(hwnd) < Caret(hwnd) ? Anchor(hwnd) : Caret(hwnd);
  const LONG lTo = Anchor(hwnd) < Caret(hwnd) ? Caret(hwnd) : Anchor(hwnd);
  for (LONG i = lTop; i < lLength && i < lTop + nRows * ROW_BYTES; ++i) {
    // Cells are counted from the view's top and not from offset 0, as in PlaceCaret and CellAt;
    // the top need not be a multiple of 16.
    const int x = static_cast<int>((i - lTop) % ROW_BYTES) * 3 * c.w, y = static_cast<int>((i - lTop) / ROW_BYTES) * c.h;
    char szPair[4];
    std::snprintf(szPair, sizeof szPair, "%02X", SysexByte(hBlock, i));
    TextOut(hdc, x + 3 * c.w / 6, y, szPair, 2);
    // The end offset is not part of the selection, and nothing is inverted while a digit is
    // pending.
    if (i >= lFrom && i < lTo && !bPendingNibble) {
      const RECT rcCell{x, y, x + 3 * c.w, y + c.h};
      InvertRect(hdc, &rcCell);
    }
  }
  if (hOldFont) SelectObject(hdc, hOldFont);
  EndPaint(hwnd, &ps);
}

// The byte offset of the cell under a point of the client area, rows outside it clamped to the
// view.
LONG CellAt(HWND hwnd, int x, int y) {
  const CELL c = CellSize(hwnd);
  const int nRows = VisibleRows(hwnd) > 0 ? VisibleRows(hwnd) : 1;
  const int nCol = x < 0 ? 0 : x / (3 * c.w), nRow = y < 0 ? 0 : y / c.h;
  // May point past the data in a half-filled view; MoveCaret cuts it back to the length.
  return Top(hwnd) + (nRow < nRows ? nRow : nRows - 1) * ROW_BYTES + (nCol < ROW_BYTES ? nCol : ROW_BYTES - 1);
}

// While the mouse is captured, coordinates can be negative: 0xFFFB must become -5, hence the
// signed cast.
int PointX(LPARAM lParam) { return static_cast<short>(LOWORD(lParam)); }
int PointY(LPARAM lParam) { return static_cast<short>(HIWORD(lParam)); }

void Press(HWND hwnd, LPARAM lParam) {
  SetFocus(hwnd);
  // Capture brings in moves outside the control too, which Drag needs for scrolling.
  SetCapture(hwnd);
  bPendingNibble = 0;
  MoveCaret(hwnd, CellAt(hwnd, PointX(lParam), PointY(lParam)), FALSE);
}

// Held above or below the control, the view scrolls a row per tick of the timer.
void Drag(HWND hwnd, LPARAM lParam) {
  // Ignores a drag that began in another window.
  if (GetCapture() != hwnd) return;
  RECT rc;
  GetClientRect(hwnd, &rc);
  const int y = PointY(lParam);
  const int nRows = y < 0 ? -1 : y >= rc.bottom ? 1 : 0;
  // The timer starts and stops only on crossing an edge, so moves made outside do not restart it
  // and hold back its ticks.
  if (nRows && !nDragRows) SetTimer(hwnd, DRAG_TIMER, DRAG_TICK_MS, nullptr);
  if (!nRows && nDragRows) KillTimer(hwnd, DRAG_TIMER);
  nDragRows = nRows;
  // Inside the control the selection follows the mouse; outside, DragTick extends it.
  if (!nRows) MoveCaret(hwnd, CellAt(hwnd, PointX(lParam), y), TRUE);
}

void DragTick(HWND hwnd) {
  const LONG lTarget = Caret(hwnd) + nDragRows * ROW_BYTES;
  // A step beyond either end is dropped, not clamped, so the caret keeps its column.
  if (lTarget >= 0 && lTarget <= SysexLength(Block(hwnd))) MoveCaret(hwnd, lTarget, TRUE);
}

void Release(HWND hwnd) {
  // Must look at nDragRows before it is cleared, as that tells whether the timer runs.
  if (nDragRows) KillTimer(hwnd, DRAG_TIMER);
  nDragRows = 0;
  if (GetCapture() == hwnd) ReleaseCapture();
  bPendingNibble = 0;
}

}  // namespace

LRESULT TVRLHEXEDITPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_USER:
      // Attaches a block and starts over at its first byte. The parent is not notified.
      SetWindowWord(hwnd, W_BLOCK, static_cast<WORD>(wParam));
      SetWindowLong(hwnd, W_TOP, 0);
      SetWindowLong(hwnd, W_ANCHOR, 0);
      SetWindowLong(hwnd, W_END, 0);
      bPendingNibble = 0;
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_USER + 1: return Block(hwnd);
    case WM_USER + 2:
      // Scrolls the view without moving the caret or notifying the parent.
      SetWindowLong(hwnd, W_TOP, lParam < 0 ? 0 : lParam);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    // The handle is only remembered; the control never deletes the font.
    case WM_SETFONT: SetWindowWord(hwnd, W_FONT, static_cast<WORD>(wParam)); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTALLKEYS;
    case WM_SETFOCUS:
      // No bitmap: a solid bar 2 pixels wide and a row high, placed before it is shown.
      CreateCaret(hwnd, 0, 2, CellSize(hwnd).h);
      PlaceCaret(hwnd);
      ShowCaret(hwnd);
      return 0;
    case WM_KILLFOCUS:
      HideCaret(hwnd);
      DestroyCaret();
      return 0;
    case WM_KEYDOWN: KeyDown(hwnd, wParam); return 0;
    case WM_LBUTTONDOWN: Press(hwnd, lParam); return 0;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) Drag(hwnd, lParam);
      return 0;
    case WM_TIMER: DragTick(hwnd); return 0;
    case WM_LBUTTONUP: Release(hwnd); return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    default: return DefWindowProc(hwnd, message, wParam, lParam);
  }
}

// A snapshot on which the three scroll functions below work without a window.
HEXVIEW GetHexView(HWND hControl) { return {Top(hControl), Caret(hControl), VisibleRows(hControl)}; }

int HexThumb(const HEXVIEW& stView, LONG lLength) {
  const LONG lCaretRow = (stView.lCaret - stView.lTop) / ROW_BYTES;
  // Rows from the start to the caret, less one view. With top 320, caret 400 and 10 rows this is
  // 20 + 5 - 10 = 15; for 1600 bytes the span is 90 rows and the thumb stands at 15 * 1000 / 90 =
  // 166.
  const LONG lAbove = stView.lTop / ROW_BYTES + lCaretRow - stView.nRows;
  if (lAbove <= 0) return 0;
  const LONG lSpan = lLength / ROW_BYTES - stView.nRows;
  // A span below 1 is raised to 1, which avoids a division by zero when the data just fills the
  // view.
  const LONG lThumb = lAbove * THUMB_RANGE / (lSpan > 1 ? lSpan : 1);
  return static_cast<int>(lThumb < THUMB_RANGE ? lThumb : THUMB_RANGE);
}

LONG HexLineTop(const HEXVIEW& stView, int nStep, LONG lLength) {
  if (nStep < 0) return stView.lTop > ROW_BYTES ? stView.lTop - ROW_BYTES : 0;
  const LONG lLastTop = lLength - static_cast<LONG>(stView.nRows) * ROW_BYTES;
  // Goes down a full row while one more fits, else to the last full view. With 500 bytes and 10
  // rows, top 320 moves to 336, then to 340 and stays there.
  if (stView.lTop + static_cast<LONG>(stView.nRows + 1) * ROW_BYTES <= lLength) return stView.lTop + ROW_BYTES;
  return lLastTop > 0 ? lLastTop : 0;
}

LONG HexThumbTop(int nThumb, const HEXVIEW& stView, LONG lLength) {
  const LONG lSpan = lLength - static_cast<LONG>(stView.nRows) * ROW_BYTES;
  // Multiplied in 64 bits so that a long block cannot overflow. Thumb 500 with 1600 bytes and 10
  // rows gives 500 * 1440 / 1000 = 720; data that fits the view gives 0.
  return lSpan > 0 ? static_cast<LONG>(static_cast<long long>(nThumb) * lSpan / THUMB_RANGE) : 0;
}
