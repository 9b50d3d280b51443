// The system-exclusive editor: the data block helpers (int32 capacity, int32 length, then the
// bytes after F0), the dialog on stEditEvent, the hexadecimal editor control, the "TivrelSysex"
// clipboard block and the ".SXD" import and export.
#pragma once

#include "song.h"

#include <win16/types.h>

#include <string>
#include <vector>

// A new block of the capacity holding the bytes; 0 when memory fails.
HGLOBAL NewSysexBlock(const BYTE* lpBytes, LONG lLength, LONG lCapacity);
LONG SysexLength(HGLOBAL hBlock);
BYTE SysexByte(HGLOBAL hBlock, LONG lAt);
void SysexSetByte(HGLOBAL hBlock, LONG lAt, BYTE cValue);
std::vector<BYTE> SysexBytes(HGLOBAL hBlock);
// Inserts n bytes (zeros without a source) at the offset, growing the block by at least the
// step when full; FALSE after 1102, the block as it was.
BOOL SysexInsert(HGLOBAL hBlock, LONG lAt, const BYTE* lpBytes, LONG lCount, LONG lGrowth);
void SysexRemove(HGLOBAL hBlock, LONG lAt, LONG lCount);
// Capacity set to the length and the block shrunk to length + 9 bytes.
void ShrinkSysex(HGLOBAL hBlock);

void PutSysexOnClipboard(HWND hOwner, HGLOBAL hBlock, LONG lFrom, LONG lCount);
BOOL TakeSysexFromClipboard(HWND hOwner, std::vector<BYTE>* lpBytes);

// Replaces the block's bytes with those of an ".SXD" file. A bad header shows 1105 and keeps the
// block; a bad pair shows 1105 and keeps the bytes read before it. FALSE when nothing was read.
BOOL ImportSxdFile(LPCSTR szPath, HGLOBAL hBlock);
// FALSE after 1103 (no bytes) or 1104 (the write failed).
BOOL ExportSxdFile(LPCSTR szPath, HGLOBAL hBlock);

// The view of a hexadecimal editor control: the first byte shown, the caret's offset and the
// whole rows that fit.
struct HEXVIEW {
  LONG lTop;
  LONG lCaret;
  int nRows;
};
HEXVIEW GetHexView(HWND hControl);
// The dialog's scroll bar over the view, 0..1000: by the caret's row against the data's rows.
int HexThumb(const HEXVIEW& stView, LONG lLength);
// The first byte shown after a line of the scroll bar (-1 up, 1 down): up stops at 0; down goes
// on while the view does not reach the end, else the last row ends the data.
LONG HexLineTop(const HEXVIEW& stView, int nStep, LONG lLength);
// The first byte shown for a thumb position 0..1000.
LONG HexThumbTop(int nThumb, const HEXVIEW& stView, LONG lLength);

extern "C" {
BOOL SYSEXEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);       // "SYSEXDIAL"
LRESULT TVRLHEXEDITPROC(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);  // TVHexEditWClass
}
