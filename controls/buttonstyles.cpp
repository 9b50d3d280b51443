// The second family of style dialogs (group frame, bitmap button, check/radio button): the
// style function hands its dialog a shared block with the record and the editor's callbacks.
#include "styles.h"

#include "library.h"

#include <win16/dialog.h>

namespace ovctrl {
namespace {

// What sets one dialog of the family apart: its template, its range of radio buttons, the two
// functions that translate between the low word of the style and a radio button, and whether it
// has the boxes for the window bits. The procedures below take everything else from the shared
// block.
struct SECONDSTYLE {
  LPCSTR szTemplate;
  WORD wFirstRadio, wLastRadio;
  WORD (*lpfnRadioOfType)(WORD type);
  WORD (*lpfnTypeOfRadio)(WORD radio);
  bool bSystemBoxes;
};

// Type 2 and all values not listed show as radio 107, which BitButtonType turns into 2.
WORD BitButtonRadio(WORD type) {
  switch (type) {
    case 1: return 102;
    case 0: return 103;
    case 0x8000: return 104;
    case 4: return 105;
    case 9: return 106;
    case 3: return 108;
    default: return 107;
  }
}
WORD BitButtonType(WORD radio) {
  static constexpr WORD kTypes[] = {1, 0, 0x8000, 4, 9, 2, 3};  // radios 102 to 108
  // The radio must lie from 102 to 108, because it is used as an index without a check.
  // CheckedRadio keeps to this range for the bitmap button's form.
  return kTypes[radio - 102];
}

// Tests bits in this order, so a type with bit 4 is 105 whatever else is set: 4 gives 105, 9 gives
// 106, 3 gives 108 and 2 gives 107.
WORD CheckRadioRadio(WORD type) {
  if (type & 4) return 105;
  if ((type & 9) == 9) return 106;
  if ((type & 3) == 3) return 108;
  return 107;
}
WORD CheckRadioType(WORD radio) {
  switch (radio) {
    case 105: return 4;
    case 106: return 9;
    case 107: return 2;
    default: return 3;
  }
}

// Kinds 1 to 4 map to 103 to 106. Every other kind shows as 107, which GroupType turns into 5.
WORD GroupRadio(WORD type) {
  const WORD kind = type & 0xF;
  return kind >= 1 && kind <= 4 ? static_cast<WORD>(102 + kind) : WORD{107};
}
WORD GroupType(WORD radio) { return static_cast<WORD>(radio - 102); }

const SECONDSTYLE kGroupStyle = {"OVGROUPSTYLE", 103, 107, GroupRadio, GroupType, false};
const SECONDSTYLE kBitButtonStyle = {"BITRADIOSTYLE", 102, 108, BitButtonRadio, BitButtonType, true};
const SECONDSTYLE kCheckRadioStyle = {"BITRADIOSTYLE", 102, 108, CheckRadioRadio, CheckRadioType, true};

constexpr const char* kBlockProp = "Prop";
constexpr int ID_IDTEXT = 100;
constexpr int ID_CAPTIONTEXT = 101;
constexpr WORD kIdTextLength = 81;
constexpr struct {
  int nId;
  DWORD dwBit;
} kSystemBoxes[] = {{200, WS_TABSTOP}, {201, WS_GROUP}, {202, WS_DISABLED}};

WORD CheckedRadio(const SECONDSTYLE& form, HWND dialog) {
  for (WORD id = form.wFirstRadio; id <= form.wLastRadio; ++id) {
    if (IsDlgButtonChecked(dialog, id)) return id;
  }
  // With no radio checked the form translates 0xFFFF: the group and bitmap forms give 107, the
  // check form 105, because bit 4 is set.
  return form.lpfnRadioOfType(0xFFFF);
}

void OpenSecondStyle(const SECONDSTYLE& form, HWND dialog, HGLOBAL block) {
  const LockedBlock shared(block);
  if (shared.Get() == nullptr) return EndDialog(dialog, 0);
  const LockedStyle style(shared.Get()->hStyle);
  if (style.Get() == nullptr) return EndDialog(dialog, 0);
  // The property is how ConfirmSecondStyle finds the block later. It is set only once both the
  // block and the record could be locked.
  SetProp(dialog, kBlockProp, block);
  SetDlgItemText(dialog, ID_CAPTIONTEXT, CaptionOf(*style.Get()).szText);
  char text[kIdTextLength + 1];
  IdText(reinterpret_cast<IDTOSTRPROC>(EditorCallback(shared.Get()->lpfnIdToStr)), style->wId, text, sizeof text);
  SetDlgItemText(dialog, ID_IDTEXT, text);
  CheckRadioButton(dialog, form.wFirstRadio, form.wLastRadio, form.lpfnRadioOfType(LOWORD(style->dwStyle)));
  if (!form.bSystemBoxes) return;
  for (const auto& box : kSystemBoxes) CheckDlgButton(dialog, box.nId, (style->dwStyle & box.dwBit) != 0);
}

// The id is read as the first family reads it: the low word says whether the text is an id,
// the high word is the id. A text that is none keeps the dialog open.
void ConfirmSecondStyle(const SECONDSTYLE& form, HWND dialog) {
  const LockedBlock shared(GetProp(dialog, kBlockProp));
  if (shared.Get() == nullptr) return EndDialog(dialog, 0);
  const LockedStyle style(shared.Get()->hStyle);
  if (style.Get() == nullptr) return EndDialog(dialog, 0);
  const auto strToId = reinterpret_cast<STRTOIDPROC>(EditorCallback(shared.Get()->lpfnStrToId));
  // Without this callback the text cannot be read as an id, and the record keeps its old one.
  if (strToId != nullptr) {
    char text[kIdTextLength + 1];
    GetDlgItemText(dialog, ID_IDTEXT, text, sizeof text);
    const DWORD id = strToId(text);
    // An answer of 0x00640001 is accepted and gives id 100; with 0 in the low word the dialog
    // stays open and the record is untouched.
    if (LOWORD(id) == 0) return;
    style->wId = HIWORD(id);
  }
  CAPTION caption{};
  // Reads no more than the record's title can hold, whatever the size of the local buffer.
  GetDlgItemText(dialog, ID_CAPTIONTEXT, caption.szText, sizeof style->szTitle);
  SetCaption(*style.Get(), caption.szText);
  // Keeps the window bits in the high word and replaces the type: 0x50010000 with radio 106 on the
  // bitmap form becomes 0x50010009. The boxes then set or clear their own bits.
  DWORD bits = (style->dwStyle & 0xFFFF0000) | form.lpfnTypeOfRadio(CheckedRadio(form, dialog));
  if (form.bSystemBoxes) {
    for (const auto& box : kSystemBoxes) bits = IsDlgButtonChecked(dialog, box.nId) ? (bits | box.dwBit) : (bits & ~box.dwBit);
  }
  style->dwStyle = bits;
  EndDialog(dialog, 1);
}

BOOL SecondStyleProc(const SECONDSTYLE& form, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OpenSecondStyle(form, dialog, static_cast<HGLOBAL>(lParam)); return TRUE;
    // The property must go before the window does; the block itself is freed by RunSecondStyle.
    case WM_DESTROY: RemoveProp(dialog, kBlockProp); return FALSE;
    case WM_COMMAND:
      if (wParam == IDOK) ConfirmSecondStyle(form, dialog);
      else if (wParam == IDCANCEL) EndDialog(dialog, 0);
      else return FALSE;
      return TRUE;
    default: return FALSE;
  }
}

BOOL RunSecondStyle(const SECONDSTYLE& form, DLGPROC proc, HWND owner, HGLOBAL style, STRTOIDPROC strToId,
                    IDTOSTRPROC idToStr) {
  const HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(STYLEBLOCK));
  if (block == 0) return FALSE;
  auto* shared = static_cast<STYLEBLOCK*>(GlobalLock(block));
  if (shared == nullptr) {
    GlobalFree(block);
    return FALSE;
  }
  *shared = STYLEBLOCK{style, EditorCallbackAddress(reinterpret_cast<FARPROC>(strToId)),
                       EditorCallbackAddress(reinterpret_cast<FARPROC>(idToStr))};
  // The dialog locks the block itself, so it is unlocked here. The handle travels as the parameter
  // of WM_INITDIALOG and stays valid until the dialog has returned.
  GlobalUnlock(block);
  const HWND focus = GetFocus();
  const int result = DialogBoxParam(LibraryInstance(), form.szTemplate, owner, proc, block);
  // The window that had the focus may be gone by now, so it is checked first.
  if (focus != 0 && IsWindow(focus)) SetFocus(focus);
  GlobalFree(block);
  // Only a confirmed dialog ends with 1; cancelling, a failed lock and a dialog that could not be
  // opened all give FALSE.
  return result == 1;
}

}  // namespace
}  // namespace ovctrl

using namespace ovctrl;

extern "C" {

#define SECOND(function, dialogProc, form) OVC_STYLE_EXPORTS(function, dialogProc, form, SecondStyleProc, RunSecondStyle)
SECOND(OVGROUPSTYLE, OVGROUPDLGFN, kGroupStyle)
SECOND(OVBITRCBTNSTYLE, OVBITRCBTNSTYLEDLG, kBitButtonStyle)
SECOND(OVCHKRCBTNSTYLE, OVCHKRCBTNSTYLEDLG, kCheckRadioStyle)
#undef SECOND

}  // extern "C"
