// The keyboard interface of dialogs: Tab over the tab stops, arrows inside a group, Enter to
// the default button, Escape to Cancel and mnemonics, as far as each control's WM_GETDLGCODE
// answer leaves the key to the dialog.
#include <win16/controls.h>
#include "dialog_state.h"

#include <win16/keys.h>
#include <win16/kernel.h>

#include <cctype>
#include <string>
#include <vector>

namespace platform::dialog {

namespace {

DWORD StyleOf(HWND wnd) { return static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE)); }

// By the control's own style, so that it holds while the dialog is still hidden.
bool CanTakeFocus(HWND wnd) { return (StyleOf(wnd) & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE; }

// Lists the direct children in window order, which is the order that Tab, arrows and mnemonics
// follow. It is a copy, so messages sent during a walk do not change the list being walked.
std::vector<HWND> ControlsOf(HWND dialog) {
  std::vector<HWND> controls;
  for (HWND wnd = GetWindow(dialog, GW_CHILD); wnd; wnd = GetWindow(wnd, GW_HWNDNEXT)) controls.push_back(wnd);
  return controls;
}

// The dialog's direct child that holds the window (a combo box's edit counts as its combo box).
HWND ControlHolding(HWND dialog, HWND wnd) {
  // Climbs until the parent is the dialog. A window without WS_CHILD ends the climb with 0, as
  // happens when the focus is on a popup dialog itself.
  while (wnd && GetParent(wnd) != dialog) {
    if (!(StyleOf(wnd) & WS_CHILD)) return 0;
    wnd = GetParent(wnd);
  }
  return wnd;
}

std::ptrdiff_t IndexOf(const std::vector<HWND>& controls, HWND control) {
  for (std::size_t i = 0; i < controls.size(); ++i)
    if (controls[i] == control) return static_cast<std::ptrdiff_t>(i);
  return -1;
}

// Each control once, in order from the one after `start` (or the first when start is absent),
// wrapping round; backwards when `previous`.
template <class Visit>
HWND Walk(const std::vector<HWND>& controls, std::ptrdiff_t start, bool previous, Visit visit) {
  const auto count = static_cast<std::ptrdiff_t>(controls.size());
  if (count == 0) return 0;
  // Without a start, begin one step before the wanted first visit: forwards from count - 1 the
  // first step lands on 0, backwards from 0 it lands on count - 1.
  if (start < 0) start = previous ? 0 : count - 1;
  for (std::ptrdiff_t step = 1; step <= count; ++step) {
    // The added count repairs a negative remainder: with 4 controls, one step back from 0 gives
    // -1, then 3. The final step reaches the start itself, so a control that is the only match is
    // found again.
    const std::ptrdiff_t i = ((start + (previous ? -step : step)) % count + count) % count;
    if (visit(controls[i])) return controls[i];
  }
  return 0;
}

bool IsPushButton(LRESULT code) { return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0; }

// Follows the group from the clicked button back round to it, checking that button and clearing
// the others. Only controls that report themselves as radio buttons get the message, so other
// kinds in the group are left alone.
void CheckInGroup(HWND dialog, HWND radio) {
  HWND wnd = radio;
  do {
    if (DialogCode(wnd, nullptr) & DLGC_RADIOBUTTON) SendMessage(wnd, BM_SETCHECK, wnd == radio, 0);
    wnd = GetNextDlgGroupItem(dialog, wnd, FALSE);
  } while (wnd && wnd != radio);
}

void MoveByTab(HWND dialog, HWND focus, bool previous) {
  const HWND next = GetNextDlgTabItem(dialog, ControlHolding(dialog, focus), previous);
  if (next) SetDialogFocus(dialog, next);
}

void MoveInGroup(HWND dialog, HWND focus, bool previous) {
  const HWND next = GetNextDlgGroupItem(dialog, ControlHolding(dialog, focus), previous);
  if (!next) return;
  SetDialogFocus(dialog, next);
  // Moving onto an automatic radio button also selects it. The style bits alone do not prove the
  // kind, since other window classes use the same low bits for their own styles, so the control is
  // asked too.
  if ((StyleOf(next) & 0x0F) == BS_AUTORADIOBUTTON && (DialogCode(next, nullptr) & DLGC_RADIOBUTTON))
    ClickButton(dialog, next);
}

// A focused push button wins over the dialog's default. Otherwise the dialog is asked for its
// default id, with IDOK when it names none; the result is 0 if no control has that id.
HWND DefaultButton(HWND dialog, HWND focus) {
  if (focus && IsPushButton(DialogCode(focus, nullptr)) && IsChild(dialog, focus)) return focus;
  const LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
  const WORD id = HIWORD(defId) == DC_HASDEFID ? LOWORD(defId) : IDOK;
  return GetDlgItem(dialog, id);
}

void PressEnter(HWND dialog, HWND focus) {
  const HWND button = DefaultButton(dialog, focus);
  // A disabled button swallows Enter, but with no button at all the dialog still gets IDOK with a
  // null control.
  if (button && !IsWindowEnabled(button)) return;
  SendCommand(dialog, button ? static_cast<WORD>(GetDlgCtrlID(button)) : static_cast<WORD>(IDOK), button,
              BN_CLICKED);
}

void PressEscape(HWND dialog) {
  const HWND cancel = GetDlgItem(dialog, IDCANCEL);
  // As with Enter, a disabled Cancel button blocks the key, while a dialog without one still gets
  // IDCANCEL.
  if (cancel && !IsWindowEnabled(cancel)) return;
  SendCommand(dialog, IDCANCEL, cancel, BN_CLICKED);
}

char MnemonicOf(HWND control) {
  char text[256] = {};
  GetWindowText(control, text, sizeof text);
  for (const char* p = text; *p; ++p) {
    if (*p != '&') continue;
    // A doubled ampersand is a literal one and is skipped as a pair: "A&&B &Copy" gives 'C'. The
    // letter is upper-cased because the typed key is too.
    if (p[1] != '&') return static_cast<char>(std::toupper(static_cast<unsigned char>(p[1])));
    ++p;
  }
  return 0;
}

bool HasMnemonic(HWND control, char key) {
  const LRESULT code = DialogCode(control, nullptr);
  // Keeps an ampersand in, say, an edit's contents from being taken for a mnemonic.
  if (!(code & (DLGC_STATIC | DLGC_BUTTON | DLGC_RADIOBUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON))) return false;
  if ((code & DLGC_STATIC) && (StyleOf(control) & SS_NOPREFIX)) return false;
  return CanTakeFocus(control) && MnemonicOf(control) == key;
}

// A static's mnemonic takes the focus to the control after it; a button's presses the button.
bool GoToMnemonic(HWND dialog, HWND focus, char key) {
  const std::vector<HWND> controls = ControlsOf(dialog);
  const std::ptrdiff_t start = IndexOf(controls, ControlHolding(dialog, focus));
  // The search begins after the control holding the focus, so repeating a key moves on through
  // controls that share the letter.
  const HWND found = Walk(controls, start, false, [&](HWND wnd) { return HasMnemonic(wnd, key); });
  if (!found) return false;
  if (DialogCode(found, nullptr) & DLGC_STATIC) {
    const HWND next = Walk(controls, IndexOf(controls, found), false,
                           [](HWND wnd) { return CanTakeFocus(wnd) && !(DialogCode(wnd, nullptr) & DLGC_STATIC); });
    if (next) SetDialogFocus(dialog, next);
    // The key counts as handled even when no control could take the focus.
    return true;
  }
  // The focus moves first, so the dialog procedure already sees it on the button when the command
  // arrives.
  SetDialogFocus(dialog, found);
  ClickButton(dialog, found);
  return true;
}

// The top bit of the key state means "down", which makes the value negative.
bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// The focus as it is now: keys typed ahead were addressed to where the focus was then.
HWND CurrentFocus(HWND dialog, const MSG* msg) {
  const HWND focus = GetFocus();
  return focus && IsChild(dialog, focus) ? focus : msg->hwnd;
}

BOOL HandleKeyDown(HWND dialog, MSG* msg, LRESULT code) {
  const HWND focus = CurrentFocus(dialog, msg);
  switch (msg->wParam) {
    case VK_TAB:
      // The control wants this key: leaving the switch returns FALSE, and HandleDialogKeys then
      // dispatches the message to the control. The arrow keys below work the same way.
      if (code & DLGC_WANTTAB) break;
      MoveByTab(dialog, focus, ShiftDown());
      return TRUE;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      if (code & DLGC_WANTARROWS) break;
      MoveInGroup(dialog, focus, msg->wParam == VK_LEFT || msg->wParam == VK_UP);
      return TRUE;
    case VK_RETURN:
      PressEnter(dialog, focus);
      return TRUE;
    case VK_ESCAPE:
      PressEscape(dialog);
      return TRUE;
    default: break;
  }
  return FALSE;
}

BOOL HandleCharacter(HWND dialog, MSG* msg, LRESULT code) {
  const bool sys = msg->message == WM_SYSCHAR;
  // A control that wants characters keeps plain typing, but a WM_SYSCHAR, typed with Alt, still
  // searches the mnemonics.
  if (!sys && (code & DLGC_WANTCHARS)) return FALSE;
  const char key = static_cast<char>(std::toupper(static_cast<unsigned char>(msg->wParam & 0xFF)));
  return GoToMnemonic(dialog, CurrentFocus(dialog, msg), key);
}

bool IsDialogKey(UINT message) {
  return message == WM_KEYDOWN || message == WM_CHAR || message == WM_SYSCHAR;
}

}  // namespace

// The default push button looks so while the focus is on no other push button.
void ShowDefaultButton(HWND dialog, HWND focus) {
  auto state = FindDialogState(dialog);
  const HWND preset = state && state->defaultId ? GetDlgItem(dialog, state->defaultId) : 0;
  const bool onPushButton = focus && IsPushButton(DialogCode(focus, nullptr));
  // While a push button has the focus it is drawn as the default; once the focus leaves for
  // another kind of control, the preset button gets the look back.
  const HWND wanted = onPushButton ? focus : preset;
  for (HWND control : ControlsOf(dialog)) {
    const LRESULT code = DialogCode(control, nullptr);
    if (!IsPushButton(code)) continue;
    const bool isDefault = (code & DLGC_DEFPUSHBUTTON) != 0;
    // Only buttons whose look is wrong are restyled. The mask keeps the other bits of the low
    // style word and replaces just the button kind.
    if (isDefault != (control == wanted))
      SendMessage(control, BM_SETSTYLE, (StyleOf(control) & 0xFFF0) | (control == wanted ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                  TRUE);
  }
}

// With a message the control can answer for that very key; with null it describes itself in
// general.
LRESULT DialogCode(HWND control, MSG* msg) {
  return SendMessage(control, WM_GETDLGCODE, msg ? msg->wParam : 0, reinterpret_cast<LPARAM>(msg));
}

void SendCommand(HWND dialog, WORD id, HWND control, WORD code) {
  // The 16-bit layout of WM_COMMAND: the control handle in the low word of lParam, the
  // notification code in the high word.
  SendMessage(dialog, WM_COMMAND, id, MAKELONG(control, code));
}

void SetDialogFocus(HWND dialog, HWND control) {
  // Has to be stored before the activation below, which reads it to place the focus.
  if (auto state = FindDialogState(dialog)) state->savedFocus = control;
  // Activating the dialog restores the focus it keeps, this control.
  const HWND top = TopLevelOf(dialog);
  if (GetActiveWindow() != top && IsWindowVisible(top)) {
    SetActiveWindow(top);
    if (GetFocus() == control) return;
  }
  // Selects the whole text of an edit, so that typing replaces it.
  if (DialogCode(control, nullptr) & DLGC_HASSETSEL) SendMessage(control, EM_SETSEL, 0, MAKELONG(0, 0xFFFF));
  ShowDefaultButton(dialog, control);
  SetFocus(control);
}

void ClickButton(HWND dialog, HWND button) {
  // Automatic kinds change their check state before the command is sent, so a handler that reads
  // it gets the new state. A three-state box steps 0, 1, 2 and back to 0; other kinds only send
  // the command.
  const DWORD kind = StyleOf(button) & 0x0F;
  if (kind == BS_AUTOCHECKBOX) {
    SendMessage(button, BM_SETCHECK, SendMessage(button, BM_GETCHECK, 0, 0) ? 0 : 1, 0);
  } else if (kind == BS_AUTO3STATE) {
    SendMessage(button, BM_SETCHECK, (SendMessage(button, BM_GETCHECK, 0, 0) + 1) % 3, 0);
  } else if (kind == BS_AUTORADIOBUTTON) {
    CheckInGroup(dialog, button);
  }
  SendCommand(dialog, static_cast<WORD>(GetDlgCtrlID(button)), button, BN_CLICKED);
}

// A multi-line edit takes every key but Escape, which still cancels its dialog.
bool IsEscapeInEdit(const MSG* msg) {
  if (msg->message != WM_KEYDOWN || msg->wParam != VK_ESCAPE) return false;
  char className[8] = "";
  GetClassName(msg->hwnd, className, sizeof className);
  // A longer class name is cut to seven characters by the buffer, which still cannot equal "Edit".
  return lstrcmpi(className, "Edit") == 0;
}

// TRUE means the message was used up, either as a dialog key or by dispatching it here, so the
// caller must not dispatch it again. FALSE means that it does not belong to this dialog.
BOOL HandleDialogKeys(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  if (IsDialogKey(msg->message)) {
    // The dialog window itself is not asked; code 0 leaves all keys to the dialog handling.
    const LRESULT code = msg->hwnd == dialog ? 0 : DialogCode(msg->hwnd, msg);
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE)) || IsEscapeInEdit(msg)) {
      const BOOL done = msg->message == WM_KEYDOWN ? HandleKeyDown(dialog, msg, code) : HandleCharacter(dialog, msg, code);
      if (done) return TRUE;
    }
  }
  TranslateMessage(msg);
  DispatchMessage(msg);
  return TRUE;
}

}  // namespace platform::dialog

using namespace platform::dialog;

BOOL IsDialogMessage(HWND dialog, MSG* msg) {
  if (!msg || !IsWindow(dialog)) return FALSE;
  if (msg->hwnd != dialog && !IsChild(dialog, msg->hwnd)) return FALSE;
  // The checks above come first so that hooks see only messages of this dialog. A hook that takes
  // the message stops both key handling and dispatch.
  if (CallMsgFilter(msg, MSGF_DIALOGBOX)) return TRUE;
  return HandleDialogKeys(dialog, msg);
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = ControlsOf(dialog);
  // A control that is not a direct child has index -1, so the walk then starts at the first
  // control, or at the last when going backwards.
  const HWND found = Walk(controls, IndexOf(controls, control), previous != FALSE,
                         [](HWND wnd) { return (StyleOf(wnd) & WS_TABSTOP) && CanTakeFocus(wnd); });
  return found ? found : control;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
  const std::vector<HWND> controls = ControlsOf(dialog);
  const std::ptrdiff_t at = IndexOf(controls, control);
  if (at < 0) return 0;
  // The group runs from the last WS_GROUP control at or before this one up to the next one.
  std::ptrdiff_t first = at;
  while (first > 0 && !(StyleOf(controls[first]) & WS_GROUP)) --first;
  // With five controls and WS_GROUP on indexes 0 and 3, a control at index 1 gives first = 0 and
  // end = 3, so the arrows cycle through 0, 1 and 2.
  std::ptrdiff_t end = at + 1;
  while (end < static_cast<std::ptrdiff_t>(controls.size()) && !(StyleOf(controls[end]) & WS_GROUP)) ++end;
  const std::vector<HWND> group(controls.begin() + first, controls.begin() + end);
  // The index is made relative to the group, and wrapping inside this shorter list is what keeps
  // the arrows from leaving it.
  const HWND found = Walk(group, at - first, previous != FALSE, CanTakeFocus);
  return found ? found : control;
}
