// The first family of style dialogs (fader, arrow button, LED, meter, pot, switch, mouse
// texts): each a table of its boxes over one dialog procedure; and what every style dialog shares.
#include "styles.h"

#include "library.h"
#include "values.h"

#include <win16/dialog.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace ovctrl {

// ---- What the style dialogs share ------------------------------------------------------------
namespace {

// Created at the first call, so it does not depend on the order in which static objects are built.
// Entries must never be removed or moved, because a callback's position is part of the addresses
// handed out.
std::vector<FARPROC>& Callbacks() {
  static std::vector<FARPROC> vCallbacks;
  return vCallbacks;
}

}  // namespace

// A callback seen before keeps its number, so opening dialogs again does not make the list grow.
// Numbers start at 1: with instance 0x1234 the first callback gets 0x12340001. A null callback
// becomes 0, which EditorCallback turns back into null.
DWORD EditorCallbackAddress(FARPROC callback) {
  if (callback == nullptr) return 0;
  std::vector<FARPROC>& callbacks = Callbacks();
  std::size_t i = 0;
  while (i < callbacks.size() && callbacks[i] != callback) ++i;
  if (i == callbacks.size()) callbacks.push_back(callback);
  return (static_cast<DWORD>(LibraryInstance()) << 16) | static_cast<WORD>(i + 1);
}

// Null for an address of another instance, for number 0 and for a number not handed out yet.
FARPROC EditorCallback(DWORD address) {
  const std::vector<FARPROC>& callbacks = Callbacks();
  const WORD number = LOWORD(address);
  if (HIWORD(address) != LibraryInstance() || number == 0 || number > callbacks.size()) return nullptr;
  return callbacks[number - 1];
}

// The copy has one byte more than the title and starts zeroed, so a title that fills its 94 bytes
// still ends.
CAPTION CaptionOf(const CTLSTYLE& style) {
  CAPTION caption{};
  std::memcpy(caption.szText, style.szTitle, sizeof style.szTitle);
  return caption;
}

// Keeps at most 93 characters. strncpy fills the rest of the field with zeros but does not end a
// text that is too long, hence the last line.
void SetCaption(CTLSTYLE& style, LPCSTR text) {
  std::strncpy(style.szTitle, text, sizeof style.szTitle - 1);
  style.szTitle[sizeof style.szTitle - 1] = '\0';
}

// The size must be at least 1. The text is emptied first for the case without a function, and its
// last byte is ended afterwards whatever the editor's function wrote.
void IdText(IDTOSTRPROC idToStr, WORD id, LPSTR buffer, WORD size) {
  buffer[0] = '\0';
  if (idToStr != nullptr) idToStr(id, buffer, size);
  buffer[size - 1] = '\0';
}

// ---- The first family ------------------------------------------------------------------------
namespace {

// A box and its style bits. How the bits are tested depends on the list it is in: radio choices
// are compared under the mask of their group, check boxes need their bits set in the low word,
// system boxes in the high word.
struct CHOICE {
  WORD wId;
  WORD wBits;
};
using RADIOGROUP = std::vector<CHOICE>;  // the first choice is taken when no other fits

// How the caption is used: one colour as a decimal number, the meter's four numbers (low colour,
// high colour, segments, breakpoint), or plain text.
enum class CAPTIONUSE { Colour, Meter, Text };

struct FIRSTSTYLE {
  LPCSTR szTemplate;
  LPCSTR szClass;  // null: the mouse texts' dialog, which serves both classes
  CAPTIONUSE eCaption;
  // A function and not a value, so that a system colour is asked for when the dialog opens.
  COLORREF (*lpfnDefault)();  // the class's colour while the caption gives none
  // The ids of a group must run on without a gap from the first to the last choice, because
  // CheckRadioButton is given only these two.
  std::vector<RADIOGROUP> vRadios;
  std::vector<CHOICE> vChecks;
  std::vector<CHOICE> vSystemBoxes;  // bits of the style's high word
  // At most 40, as OpenFirstStyle has a buffer of 41 characters.
  WORD wIdLength;                    // characters of the id's text shown
  bool bAnswersHandle;               // the style function answers the record's handle
};

// These WS_ bits lie in the upper half of the style, so HIWORD makes 1, 2 and 0x800 of them. This
// list and kFrozen must stay above the tables, which copy them while they are initialised in
// order.
const std::vector<CHOICE> kSystemBoxes = {{200, HIWORD(WS_TABSTOP)}, {201, HIWORD(WS_GROUP)}, {202, HIWORD(WS_DISABLED)}};
const CHOICE kFrozen = {400, 0x100};
// A COLORREF has red in its low byte: 255 is red, 65280 (0xFF00) green, 0xFFFF yellow.
COLORREF Red() { return 255; }
COLORREF Green() { return 65280; }
COLORREF Yellow() { return 0xFFFF; }
COLORREF ButtonText() { return GetSysColor(COLOR_BTNTEXT); }
COLORREF NoColour() { return 0; }

const FIRSTSTYLE kFaderStyle = {"FADERSTYLE", "OVFaderScroll", CAPTIONUSE::Colour, Red,
                                {{{101, 1}, {102, 0}}}, {{103, 0x40}, kFrozen}, kSystemBoxes, 20, false};
const FIRSTSTYLE kArrowStyle = {"RODORESTYLE", "OVIncButton", CAPTIONUSE::Colour, ButtonText,
                                {{{101, 0}, {102, 1}}}, {}, kSystemBoxes, 20, false};
const FIRSTSTYLE kLedStyle = {"LEDSTYLE", "OVLed", CAPTIONUSE::Colour, Green, {{{101, 0}, {102, 1}}}, {}, {}, 20, false};
const FIRSTSTYLE kMeterStyle = {"METERSTYLE", "OVMeter", CAPTIONUSE::Meter, Green,
                                {{{101, 1}, {102, 0}}, {{103, 0x10}, {104, 0}}}, {}, {}, 40, false};
const FIRSTSTYLE kPotStyle = {"POTSTYLE", "OVRotaryPot", CAPTIONUSE::Colour, Yellow, {}, {kFrozen}, kSystemBoxes, 20, false};
// Two groups share the low word under the masks 0xC0 and 0x11. Style 0x91 gives 0x80 and 0x11 and
// so checks 101 and 104.
const FIRSTSTYLE kSwitchStyle = {"SWITCHSTYLE", "OVSwitch", CAPTIONUSE::Colour, Yellow,
                                 {{{101, 0x80}, {102, 0xC0}}, {{103, 0}, {104, 0x11}, {105, 0x10}}},
                                 {kFrozen}, kSystemBoxes, 20, true};
const FIRSTSTYLE kMouseTextStyle = {"OVMOUSETXTSTYLE", nullptr, CAPTIONUSE::Text, NoColour, {}, {}, {{202, HIWORD(WS_DISABLED)}},
                                    20, true};

// What the open first-family dialog works on; one dialog at a time for the whole library.
struct STYLEEDIT {
  HGLOBAL hStyle = 0;
  STRTOIDPROC lpfnStrToId = nullptr;
  IDTOSTRPROC lpfnIdToStr = nullptr;
  // Colours being edited; they reach the record only through WriteCaption on OK. The second one is
  // the meter's high colour.
  COLORREF crWork[2] = {};
};
STYLEEDIT gEdit;

const LPCSTR kStyleProp = MAKEINTATOM(1);
// A window property holds 16 bits, so the callback address is kept in two halves.
constexpr const char* kIdFnHi = "lpfnIdFnHi";
constexpr const char* kIdFnLo = "lpfnIdFnLo";
constexpr int ID_IDTEXT = 100;
// Ids have a meaning per template: 101 is the caption's edit box for the mouse texts and a radio
// button in other dialogs; 105 is the meter's breakpoint and a radio button of the switch.
constexpr int ID_CAPTIONTEXT = 101;
constexpr int ID_BREAKPOINT = 105;
constexpr int ID_SEGMENTS = 106;
constexpr int ID_COLOR = 800;
constexpr int ID_HICOLOR = 801;
constexpr WORD kIdTextRead = 20;

// The bits the group decides on: 0x80 and 0xC0 give the mask 0xC0.
WORD GroupMask(const RADIOGROUP& group) {
  WORD mask = 0;
  for (const CHOICE& choice : group) mask |= choice.wBits;
  return mask;
}

// The group must not be empty. For the switch's first group a style of 0x40 fits neither 0x80 nor
// 0xC0, so the first choice, 101, is taken. The reference points into the group that was passed.
const CHOICE& ChoiceOfStyle(const RADIOGROUP& group, WORD style) {
  const WORD mask = GroupMask(group);
  for (const CHOICE& choice : group) {
    if ((style & mask) == choice.wBits) return choice;
  }
  return group.front();
}

// Falls back to the first choice too, when no button of the group is checked.
WORD CheckedChoiceBits(HWND dialog, const RADIOGROUP& group) {
  for (const CHOICE& choice : group) {
    if (IsDlgButtonChecked(dialog, choice.wId)) return choice.wBits;
  }
  return group.front().wBits;
}

void SetBoxes(const FIRSTSTYLE& form, HWND dialog, DWORD style) {
  for (const RADIOGROUP& group : form.vRadios)
    CheckRadioButton(dialog, group.front().wId, group.back().wId, ChoiceOfStyle(group, LOWORD(style)).wId);
  // A box whose entry had several bits would show checked only with all of them set.
  for (const CHOICE& box : form.vChecks) CheckDlgButton(dialog, box.wId, (LOWORD(style) & box.wBits) == box.wBits);
  for (const CHOICE& box : form.vSystemBoxes) CheckDlgButton(dialog, box.wId, (HIWORD(style) & box.wBits) != 0);
}

// A radio pair replaces the whole low word; the mouse texts keep theirs.
DWORD StyleFromBoxes(const FIRSTSTYLE& form, HWND dialog, DWORD style) {
  WORD low = form.eCaption == CAPTIONUSE::Text ? LOWORD(style) : 0;
  for (const RADIOGROUP& group : form.vRadios) low |= CheckedChoiceBits(dialog, group);
  for (const CHOICE& box : form.vChecks) {
    if (IsDlgButtonChecked(dialog, box.wId)) low |= box.wBits;
  }
  // Only the listed bits of the high word change; others, such as WS_CHILD and WS_VISIBLE, pass
  // through. With an empty list the whole word stays.
  WORD high = HIWORD(style);
  for (const CHOICE& box : form.vSystemBoxes) {
    if (IsDlgButtonChecked(dialog, box.wId)) high |= box.wBits;
    else high &= static_cast<WORD>(~box.wBits);
  }
  return (static_cast<DWORD>(high) << 16) | low;
}

void ShowCaption(const FIRSTSTYLE& form, HWND dialog, const CTLSTYLE& style) {
  const CAPTION caption = CaptionOf(style);
  switch (form.eCaption) {
    case CAPTIONUSE::Colour:
      gEdit.crWork[0] = static_cast<COLORREF>(CaptionColour(caption.szText, static_cast<LONG>(form.lpfnDefault())));
      break;
    case CAPTIONUSE::Meter: {
      const MeterSetup setup = MeterCaption(caption.szText, MeterSetup{65280, 255, 10, 6});
      gEdit.crWork[0] = setup.crLow;
      gEdit.crWork[1] = setup.crHigh;
      SetDlgItemInt(dialog, ID_SEGMENTS, setup.wSegments, FALSE);
      SetDlgItemInt(dialog, ID_BREAKPOINT, setup.wBreak, FALSE);
      break;
    }
    case CAPTIONUSE::Text: SetDlgItemText(dialog, ID_CAPTIONTEXT, caption.szText); break;
  }
}

// The counterpart of ShowCaption, and must write the form that one reads: green alone is "65280",
// a meter may be "65280 255 10 6".
void WriteCaption(const FIRSTSTYLE& form, HWND dialog, CTLSTYLE& style) {
  CAPTION caption{};
  switch (form.eCaption) {
    case CAPTIONUSE::Colour:
      std::snprintf(caption.szText, sizeof caption.szText, "%ld", static_cast<long>(gEdit.crWork[0]));
      break;
    case CAPTIONUSE::Meter:
      std::snprintf(caption.szText, sizeof caption.szText, "%ld %ld %d %d", static_cast<long>(gEdit.crWork[0]),
                    static_cast<long>(gEdit.crWork[1]), static_cast<int>(GetDlgItemInt(dialog, ID_SEGMENTS, nullptr, TRUE)),
                    static_cast<int>(GetDlgItemInt(dialog, ID_BREAKPOINT, nullptr, TRUE)));
      break;
    // Limited to the record's title and not to the larger local buffer, so the text read is the
    // text SetCaption keeps.
    case CAPTIONUSE::Text: GetDlgItemText(dialog, ID_CAPTIONTEXT, caption.szText, sizeof style.szTitle); break;
  }
  SetCaption(style, caption.szText);
}

// Only asks for some text. Whether it is a valid id is decided by the editor's function in
// ConfirmFirstStyle.
void EnableOkForId(HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDOK), GetWindowTextLength(GetDlgItem(dialog, ID_IDTEXT)) > 0);
}

void RemoveStyleProps(HWND dialog) {
  RemoveProp(dialog, kStyleProp);
  RemoveProp(dialog, kIdFnHi);
  RemoveProp(dialog, kIdFnLo);
}

// Properties have to be removed before their window is destroyed, so the ways out go through here
// once they are set.
void CloseFirstStyle(HWND dialog, int result) {
  RemoveStyleProps(dialog);
  EndDialog(dialog, result);
}

// Missing properties read as 0 and so give a null callback.
STRTOIDPROC StringToIdOf(HWND dialog) {
  const DWORD address = (static_cast<DWORD>(GetProp(dialog, kIdFnHi)) << 16) | GetProp(dialog, kIdFnLo);
  return reinterpret_cast<STRTOIDPROC>(EditorCallback(address));
}

void OpenFirstStyle(const FIRSTSTYLE& form, HWND dialog) {
  EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
  // No property is set yet, so EndDialog is enough here.
  if (gEdit.hStyle == 0) return EndDialog(dialog, 0);
  const DWORD strToId = EditorCallbackAddress(reinterpret_cast<FARPROC>(gEdit.lpfnStrToId));
  // Set before the record is locked: ConfirmFirstStyle finds the record and the callback through
  // these, and CloseFirstStyle can clean up if locking fails.
  SetProp(dialog, kStyleProp, gEdit.hStyle);
  SetProp(dialog, kIdFnHi, HIWORD(strToId));
  SetProp(dialog, kIdFnLo, LOWORD(strToId));
  const LockedStyle style(gEdit.hStyle);
  if (style.Get() == nullptr) return CloseFirstStyle(dialog, 0);
  SetBoxes(form, dialog, style->dwStyle);
  ShowCaption(form, dialog, *style.Get());
  if (gEdit.lpfnIdToStr != nullptr) {
    char text[41];
    // One more than the characters shown, for the terminating zero.
    IdText(gEdit.lpfnIdToStr, style->wId, text, static_cast<WORD>(form.wIdLength + 1));
    SetDlgItemText(dialog, ID_IDTEXT, text);
  } else {
    EnableWindow(GetDlgItem(dialog, ID_IDTEXT), FALSE);
  }
  // Without a class in the table, as for the mouse texts, the record keeps the class it came with.
  if (form.szClass != nullptr) std::snprintf(style->szClass, sizeof style->szClass, "%s", form.szClass);
  EnableOkForId(dialog);
}

void ConfirmFirstStyle(const FIRSTSTYLE& form, HWND dialog) {
  const STRTOIDPROC strToId = StringToIdOf(dialog);
  if (strToId == nullptr) return CloseFirstStyle(dialog, 1);
  char text[kIdTextRead + 1];
  GetDlgItemText(dialog, ID_IDTEXT, text, sizeof text);
  // An answer of 0x00650001 means a valid id, 101. It is checked before the record is touched, so
  // a rejected text changes nothing and the dialog stays open.
  const DWORD id = strToId(text);
  if (LOWORD(id) == 0) return;  // not an id: the user corrects it
  const LockedStyle style(GetProp(dialog, kStyleProp));
  if (style.Get() == nullptr) return CloseFirstStyle(dialog, 0);
  style->wId = HIWORD(id);
  // Built from the old style, because the bits without a box are carried over from it.
  style->dwStyle = StyleFromBoxes(form, dialog, style->dwStyle);
  WriteCaption(form, dialog, *style.Get());
  CloseFirstStyle(dialog, 1);
}

BOOL FirstStyleProc(const FIRSTSTYLE& form, HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    OpenFirstStyle(form, dialog);
    return TRUE;
  }
  if (message != WM_COMMAND) return FALSE;
  // In a 16-bit WM_COMMAND wParam is the control's id and the high word of lParam the
  // notification.
  switch (wParam) {
    case ID_IDTEXT:
      if (HIWORD(lParam) == EN_CHANGE) EnableOkForId(dialog);
      return TRUE;
    case ID_COLOR: PickColour(dialog, gEdit.crWork[0]); return TRUE;
    case ID_HICOLOR: PickColour(dialog, gEdit.crWork[1]); return TRUE;
    case IDOK: ConfirmFirstStyle(form, dialog); return TRUE;
    case IDCANCEL: CloseFirstStyle(dialog, 0); return TRUE;
    default: return FALSE;
  }
}

BOOL RunFirstStyle(const FIRSTSTYLE& form, DLGPROC proc, HWND owner, HGLOBAL style, STRTOIDPROC strToId,
                   IDTOSTRPROC idToStr) {
  // Filled before DialogBox, which sends WM_INITDIALOG before it returns, and emptied afterwards
  // so that no handle of the editor is kept.
  gEdit = STYLEEDIT{style, strToId, idToStr, {}};
  const int result = DialogBox(LibraryInstance(), form.szTemplate, owner, proc);
  gEdit = STYLEEDIT{};
  // Only 1 means OK. Cancel, a record that cannot be locked and a dialog that cannot be created
  // (-1) all answer FALSE.
  if (result != 1) return FALSE;
  return form.bAnswersHandle ? static_cast<BOOL>(style) : TRUE;
}

}  // namespace

}  // namespace ovctrl

using namespace ovctrl;

extern "C" {

// Each line defines a style function and its dialog procedure for one table. They stand inside
// extern "C" so that they are exported under their plain names.
#define FIRST(function, dialogProc, form) OVC_STYLE_EXPORTS(function, dialogProc, form, FirstStyleProc, RunFirstStyle)
FIRST(OVFADERSTYLE, OVFADERDLGFN, kFaderStyle)
FIRST(INCBUTTONSTYLE, INCBUTTONDLGFN, kArrowStyle)
FIRST(OVLEDSTYLE, OVLEDDLGFN, kLedStyle)
FIRST(OVMETERSTYLE, OVMETERDLGFN, kMeterStyle)
FIRST(OVPOTSTYLE, OVPOTDLGFN, kPotStyle)
FIRST(OVSWITCHSTYLE, OVSWITCHDLGFN, kSwitchStyle)
FIRST(OVMOUSETXTSTYLE, OVMOUSETXTDLGFN, kMouseTextStyle)
#undef FIRST

}  // extern "C"
