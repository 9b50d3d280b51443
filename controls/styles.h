// The dialog editor's style dialogs: the style record the editor hands over, its callbacks,
// the block the second-family dialogs share, and what the dialogs of the library have in common.
#pragma once

#include <win16/kernel.h>
#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/types.h>

#include <cstdint>

// The editor's callbacks: the id text to an id (low word nonzero when the text is one, the id
// in the high word), and an id to its text in the buffer of the given size.
using STRTOIDPROC = DWORD (*)(LPCSTR text);
using IDTOSTRPROC = WORD (*)(WORD id, LPSTR buffer, WORD size);

namespace ovctrl {

#pragma pack(push, 1)
// The editor's style record, in a global block the editor owns.
struct CTLSTYLE {
  WORD wX, wY, wCx, wCy;
  WORD wId;
  DWORD dwStyle;
  char szClass[20];
  char szTitle[94];
};
static_assert(sizeof(CTLSTYLE) == 128);

// What a second-family style function hands its dialog: the record and the two callbacks as
// callback addresses (EditorCallbackAddress).
struct STYLEBLOCK {
  HGLOBAL hStyle;
  DWORD lpfnStrToId;
  DWORD lpfnIdToStr;
};
static_assert(sizeof(STYLEBLOCK) == 10);
#pragma pack(pop)

// A host function does not fit the 32 bits a record holds: the library keeps the editor's
// callbacks and stands for each by its instance (high word) and a number of its own (low word).
DWORD EditorCallbackAddress(FARPROC callback);
FARPROC EditorCallback(DWORD address);

// A record in a global block, locked for the scope; Get() is null when the handle cannot be
// locked or its block is too small for the record.
template <class RECORD>
class Locked {
 public:
  explicit Locked(HGLOBAL block)
      : hBlock(block),
        pRecord(block != 0 && GlobalSize(block) >= sizeof(RECORD) ? static_cast<RECORD*>(GlobalLock(block)) : nullptr) {}
  ~Locked() {
    if (pRecord != nullptr) GlobalUnlock(hBlock);
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;
  RECORD* Get() const { return pRecord; }
  RECORD* operator->() const { return pRecord; }

 private:
  HGLOBAL hBlock;
  RECORD* pRecord;
};
using LockedStyle = Locked<CTLSTYLE>;
using LockedBlock = Locked<STYLEBLOCK>;

// The record's caption, terminated whatever the editor left in its 94 bytes.
struct CAPTION {
  char szText[sizeof(CTLSTYLE::szTitle) + 1];
};
CAPTION CaptionOf(const CTLSTYLE& style);
void SetCaption(CTLSTYLE& style, LPCSTR text);

// The id's text through the editor's function (empty without one), at most size - 1 characters.
void IdText(IDTOSTRPROC idToStr, WORD id, LPSTR buffer, WORD size);

// Runs the colour picker on the owner with the colour; adopts the picked one on OK.
bool PickColour(HWND owner, COLORREF& colour);

}  // namespace ovctrl

// A style function and its dialog procedure, both exported, over the family's procedure and
// runner with the class's table.
#define OVC_STYLE_EXPORTS(function, dialogProc, form, familyProc, runFamily)                     \
  BOOL dialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {                      \
    return familyProc(form, dialog, message, wParam, lParam);                                     \
  }                                                                                               \
  BOOL function(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr) {            \
    return runFamily(form, dialogProc, owner, style, strToId, idToStr);                           \
  }

extern "C" {
BOOL INCBUTTONSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVFADERSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVPOTSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVSWITCHSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVLEDSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVMETERSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVMOUSETXTSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVGROUPSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVBITRCBTNSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);
BOOL OVCHKRCBTNSTYLE(HWND owner, HGLOBAL style, STRTOIDPROC strToId, IDTOSTRPROC idToStr);

BOOL INCBUTTONDLGFN(HWND, UINT, WPARAM, LPARAM);
BOOL OVFADERDLGFN(HWND, UINT, WPARAM, LPARAM);
BOOL OVPOTDLGFN(HWND, UINT, WPARAM, LPARAM);
BOOL OVSWITCHDLGFN(HWND, UINT, WPARAM, LPARAM);
BOOL OVLEDDLGFN(HWND, UINT, WPARAM, LPARAM);
BOOL OVMETERDLGFN(HWND, UINT, WPARAM, LPARAM);
BOOL OVMOUSETXTDLGFN(HWND, UINT, WPARAM, LPARAM);
BOOL OVGROUPDLGFN(HWND, UINT, WPARAM, LPARAM);
BOOL OVBITRCBTNSTYLEDLG(HWND, UINT, WPARAM, LPARAM);
BOOL OVCHKRCBTNSTYLEDLG(HWND, UINT, WPARAM, LPARAM);
BOOL COLORDLGFN(HWND, UINT, WPARAM, LPARAM);
}
