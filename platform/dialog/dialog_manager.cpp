// Dialogs from templates: the system dialog class, making a dialog and its controls in dialog
// units of its font, DefDlgProc, and the modal loop.
#include <win16/controls.h>
#include "dialog_state.h"

#include <win16/gdi.h>
#include <win16/menu.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace platform::dialog {

namespace {

// Turns a dialog template into a live window and runs it, modeless or modal. CreateDialog and
// DialogBox both go through MakeDialog, which picks the font first because its units scale the
// later rectangles, then creates the hidden window and its controls and sends WM_INITDIALOG. This
// map ties a window to its shared DialogState; DefDlgProc looks the state up, offers the message
// to the dialog procedure, falls back to the defaults, and drops the entry at WM_NCDESTROY.
// RunModal pumps messages until EndDialog marks the state ended, holding its own reference so that
// the result outlives the window.
std::map<HWND, std::shared_ptr<DialogState>>& Dialogs() {
  static std::map<HWND, std::shared_ptr<DialogState>> dialogs;
  return dialogs;
}

LRESULT SystemDialogProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefDlgProc(wnd, message, wParam, lParam);
}

// Registered by the first dialog of the session; global, so that every task finds it.
void RegisterSystemDialogClass() {
  WNDCLASS wc{};
  if (GetClassInfo(0, WC_DIALOG, &wc)) return;
  wc.style = CS_GLOBALCLASS | CS_SAVEBITS;
  wc.lpfnWndProc = SystemDialogProc;
  // DefDlgProc writes DWL_MSGRESULT into these extra bytes, so a class named by a template has to
  // reserve them as well.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.lpszClassName = WC_DIALOG;
  RegisterClass(&wc);
}

// The average width of the letters and the height of the font, as the dialog units count them.
POINT BaseUnitsOf(HFONT font) {
  const HDC hdc = GetDC(0);
  const HGDIOBJ old = SelectObject(hdc, font);
  TEXTMETRIC metrics{};
  GetTextMetrics(hdc, &metrics);
  static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  const int lettersWidth = LOWORD(GetTextExtent(hdc, kLetters, 52));
  SelectObject(hdc, old);
  ReleaseDC(0, hdc);
  // Halves the width of a letter pair, rounding to nearest: 390 pixels for the 52 letters give 390
  // / 26 = 15, then (15 + 1) / 2 = 8 for an average of 7.5.
  return POINT{(lettersWidth / 26 + 1) / 2, metrics.tmHeight};
}

HFONT CreateDialogFont(const resource::DialogFont& font) {
  const HDC hdc = GetDC(0);
  const int pixelsPerInch = GetDeviceCaps(hdc, LOGPIXELSY);
  ReleaseDC(0, hdc);
  // Points to pixels, rounded to nearest by the added 36: 8 points at 96 pixels per inch give
  // -(768 + 36) / 72 = -11. The negative sign asks for the character height without internal
  // leading.
  const int height = -(font.pointSize * pixelsPerInch + 36) / 72;
  return CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, DEFAULT_PITCH,
                    font.face.c_str());
}

void ScaleToPixels(const DialogState& state, RECT* rect) {
  rect->left = rect->left * state.baseX / 4;
  rect->right = rect->right * state.baseX / 4;
  rect->top = rect->top * state.baseY / 8;
  rect->bottom = rect->bottom * state.baseY / 8;
}

// Scales the edges, not the size, so that items which touch in dialog units also touch in pixels.
// With baseX 7, x 5 and cx 5 give left 35 / 4 = 8 and right 70 / 4 = 17, and a neighbour at x 10
// starts at 17 too.
RECT ToPixels(const DialogState& state, short x, short y, short cx, short cy) {
  RECT rect{x, y, x + cx, y + cy};
  ScaleToPixels(state, &rect);
  return rect;
}

// Has to run before any ToPixels call, as it sets the base units. A point size of 0, or a font
// that could not be created, leaves the stock system font, which is not owned and so is not
// deleted with the dialog.
void ChooseFont(DialogState& state, const resource::DialogTemplate& dialog) {
  if (dialog.font.pointSize != 0) {
    state.font = CreateDialogFont(dialog.font);
    state.ownsFont = state.font != 0;
  }
  if (!state.font) state.font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  const POINT units = BaseUnitsOf(state.font);
  state.baseX = units.x;
  state.baseY = units.y;
}

// The dialog's window rectangle: the template's client area, placed relative to the owner's
// client area on the screen (DS_ABSALIGN: to the screen); a child dialog's in its parent.
RECT FrameRectangle(const DialogState& state, const resource::DialogTemplate& dialog, DWORD style, HWND owner) {
  RECT rect = ToPixels(state, dialog.x, dialog.y, dialog.cx, dialog.cy);
  // Grows the rectangle outwards around the client area. FALSE leaves a menu bar out of the sum;
  // FitClientArea makes up for it once the menu is set.
  AdjustWindowRect(&rect, style, FALSE);
  if (owner && !(style & WS_CHILD) && (dialog.style & DS_ABSALIGN) == 0) {
    POINT origin{0, 0};
    ClientToScreen(owner, &origin);
    rect.left += origin.x;
    rect.right += origin.x;
    rect.top += origin.y;
    rect.bottom += origin.y;
  }
  return rect;
}

// Creates the controls in template order and stops at the first failure; the caller then destroys
// the dialog, which takes the controls already made with it.
bool CreateControls(HWND wnd, DialogState& state, const resource::DialogTemplate& dialog, HINSTANCE instance) {
  for (const resource::DialogItem& item : dialog.items) {
    const RECT rect = ToPixels(state, item.x, item.y, item.cx, item.cy);
    // A numeric text is passed on in the "#number" form for resource ordinals, so 5 becomes "#5".
    const std::string text = item.text.IsNumber() ? "#" + std::to_string(item.text.number) : item.text.text;
    const HWND control = CreateWindowEx(item.exStyle, item.className.c_str(), text.c_str(), item.style | WS_CHILD,
                                        rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                                        wnd, item.id, instance, nullptr);
    if (!control) return false;
    if (dialog.style & DS_SETFONT) SendMessage(control, WM_SETFONT, state.font, FALSE);
    // The first control that reports itself as a default push button supplies the default id; 0
    // means none has been found yet.
    if (state.defaultId == 0 && (DialogCode(control, nullptr) & DLGC_DEFPUSHBUTTON)) state.defaultId = item.id;
  }
  return true;
}

// A hidden dialog gets the focus when it is first activated.
void GiveInitialFocus(HWND wnd, DialogState& state, bool showing) {
  const HWND first = GetNextDlgTabItem(wnd, 0, FALSE);
  if (!first) return;
  // A hidden dialog only records the control; RestoreFocus picks it up from savedFocus on
  // activation.
  if (showing)
    SetDialogFocus(wnd, first);
  else
    state.savedFocus = first;
}

// The window's frame around a client area of exactly the template's size.
void FitClientArea(HWND wnd, int width, int height) {
  RECT frame, client;
  GetWindowRect(wnd, &frame);
  GetClientRect(wnd, &client);
  SetWindowPos(wnd, 0, 0, 0, width + (frame.right - frame.left) - client.right,
               height + (frame.bottom - frame.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

HWND MakeDialog(HINSTANCE instance, const resource::DialogTemplate* dialog, HWND owner, DLGPROC proc, LPARAM param,
                bool modal) {
  if (!dialog) return 0;
  RegisterSystemDialogClass();
  auto state = std::make_shared<DialogState>();
  state->proc = proc;
  ChooseFont(*state, *dialog);
  if (!(dialog->style & WS_CHILD)) owner = TopLevelOf(owner);  // a child dialog sits in the window given
  // Created hidden even if the template says visible, so that the controls exist and WM_INITDIALOG
  // has run before anything shows.
  const DWORD style = dialog->style & ~WS_VISIBLE;
  DWORD exStyle = dialog->exStyle;
  if (dialog->style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
  if (dialog->style & DS_SYSMODAL) exStyle |= WS_EX_TOPMOST;
  const RECT frame = FrameRectangle(*state, *dialog, style, owner);
  const char* className = dialog->className.empty() ? WC_DIALOG : dialog->className.c_str();
  const HWND wnd = CreateWindowEx(exStyle, className, dialog->caption.c_str(), style, frame.left, frame.top,
                                  frame.right - frame.left, frame.bottom - frame.top, owner, 0, instance, nullptr);
  if (!wnd) {
    // The state is not in the map yet, so ForgetDialog cannot free the font. After the next lines
    // DestroyWindow does that by way of WM_NCDESTROY.
    if (state->ownsFont) DeleteObject(state->font);
    return 0;
  }
  state->handle = wnd;
  // Messages sent during CreateWindowEx arrive before this entry exists, so DefDlgProc hands them
  // to DefWindowProc and the dialog procedure does not see them.
  Dialogs()[wnd] = state;
  if (!dialog->menu.IsNone()) SetMenu(wnd, LoadMenu(instance, dialog->menu.AsName()));
  const RECT client = ToPixels(*state, 0, 0, dialog->cx, dialog->cy);
  FitClientArea(wnd, client.right, client.bottom);
  SendMessage(wnd, WM_SETFONT, state->font, FALSE);
  if (!CreateControls(wnd, *state, *dialog, instance)) {
    DestroyWindow(wnd);
    return 0;
  }
  const LRESULT initResult = SendMessage(wnd, WM_INITDIALOG, GetNextDlgTabItem(wnd, 0, FALSE), param);
  // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
  if (!IsWindow(wnd)) return 0;
  // A modal dialog is shown whatever its style says, but one already ended during WM_INITDIALOG
  // stays hidden, and RunModal then returns its result without looping.
  const bool showing = (modal || (dialog->style & WS_VISIBLE)) && !state->ended;
  // A zero answer means that the procedure has placed the focus itself, so it is left alone. The
  // first tab stop is looked up again inside, as the procedure may have changed the controls.
  if (initResult) GiveInitialFocus(wnd, *state, showing);
  if (showing) ShowWindow(wnd, SW_SHOWNORMAL);
  return wnd;
}

// Messages whose answer is what the dialog procedure returns itself, not DWL_MSGRESULT.
bool AnswersDirectly(UINT message) {
  return message == WM_CTLCOLOR || message == WM_INITDIALOG;
}

LRESULT DefaultControlColour(WPARAM hdc, LPARAM lParam) {
  const int index = HIWORD(lParam) == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW;
  SetTextColor(static_cast<HDC>(hdc), GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(static_cast<HDC>(hdc), GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(index);
}

BOOL EraseWithDialogBrush(HWND wnd, HDC hdc) {
  // Asks by a message to the dialog itself, so that its procedure can supply the brush; otherwise
  // DefaultControlColour answers with the window colour's.
  const auto brush = static_cast<HBRUSH>(SendMessage(wnd, WM_CTLCOLOR, hdc, MAKELONG(wnd, CTLCOLOR_DLG)));
  if (!brush) return FALSE;
  RECT client;
  GetClientRect(wnd, &client);
  FillRect(hdc, &client, brush);
  return TRUE;
}

bool IsControlOf(HWND wnd, HWND control) { return control && IsChild(wnd, control); }

// Leaves a focus that is already inside the dialog, then tries the saved control, then the first
// tab stop. The saved handle is checked again because the control may be gone by now.
void RestoreFocus(HWND wnd, DialogState& state) {
  if (IsControlOf(wnd, GetFocus())) return;
  if (IsControlOf(wnd, state.savedFocus)) {
    SetFocus(state.savedFocus);
    return;
  }
  if (const HWND first = GetNextDlgTabItem(wnd, 0, FALSE)) SetDialogFocus(wnd, first);
}

void NextControl(HWND wnd, WPARAM wParam, LPARAM lParam) {
  // A nonzero low word of lParam means that wParam is the control's handle; otherwise wParam is a
  // direction, nonzero for the previous tab stop.
  HWND target = LOWORD(lParam) ? static_cast<HWND>(wParam) : GetNextDlgTabItem(wnd, GetFocus(), wParam != 0);
  if (IsControlOf(wnd, target)) SetDialogFocus(wnd, target);
}

// An empty optional means that there is no dialog default, and DefDlgProc goes on to
// DefWindowProc; a returned 0 is an answer and stops there.
std::optional<LRESULT> DefaultDialogBehaviour(HWND wnd, DialogState& state, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  switch (message) {
    case WM_CTLCOLOR: return DefaultControlColour(wParam, lParam);
    case WM_ERASEBKGND: return EraseWithDialogBrush(wnd, static_cast<HDC>(wParam));
    case WM_ACTIVATE:
      if (wParam == WA_INACTIVE) {
        if (IsControlOf(wnd, GetFocus())) state.savedFocus = GetFocus();
      } else {
        RestoreFocus(wnd, state);
      }
      return 0;
    case WM_SETFOCUS: RestoreFocus(wnd, state); return 0;
    case WM_CLOSE:
      // Closing becomes a press of Cancel, posted even if there is no such button. The window is
      // not destroyed here; the dialog procedure decides what follows.
      PostMessage(wnd, WM_COMMAND, IDCANCEL, MAKELONG(GetDlgItem(wnd, IDCANCEL), BN_CLICKED));
      return 0;
    case WM_GETFONT: return state.font;
    case DM_GETDEFID: return state.defaultId ? MAKELONG(state.defaultId, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      state.defaultId = wParam;
      // The focused control is passed along because a push button with the focus keeps the default
      // look in place of the new default.
      ShowDefaultButton(wnd, IsControlOf(wnd, GetFocus()) ? GetFocus() : 0);
      return TRUE;
    case WM_NEXTDLGCTL: NextControl(wnd, wParam, lParam); return 0;
    default: return std::nullopt;
  }
}

// Frees an owned font and drops the map's reference. Callers such as DefDlgProc and RunModal hold
// their own, so the state itself stays valid until they return.
void ForgetDialog(HWND wnd) {
  auto it = Dialogs().find(wnd);
  if (it == Dialogs().end()) return;
  if (it->second->ownsFont) DeleteObject(it->second->font);
  Dialogs().erase(it);
}

// Disables the windows a modal loop shuts out, and gives them back when it ends.
class ModalScope {
 public:
  ModalScope(HWND dialog, HWND owner, Modality modality) {
    if (owner) Disable(owner);
    if (modality == Modality::Owner) return;
    for (HWND wnd = GetTopWindow(0); wnd; wnd = GetWindow(wnd, GW_HWNDNEXT)) {
      if (wnd == dialog || !IsWindowVisible(wnd)) continue;
      if (modality == Modality::System || GetWindowTask(wnd) == GetCurrentTask()) Disable(wnd);
    }
  }
  ~ModalScope() { Release(); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

  // The owner is enabled again before the dialog goes, so that it becomes active in its place.
  void Release() {
    for (HWND wnd : disabled_)
      if (IsWindow(wnd)) EnableWindow(wnd, TRUE);
    disabled_.clear();
  }

 private:
  void Disable(HWND wnd) {
    // A window that is already disabled is not recorded, so Release does not enable what another
    // modal loop or the program had disabled. This also keeps the owner from being listed twice
    // when the loop over top-level windows meets it again.
    if (!IsWindowEnabled(wnd)) return;
    EnableWindow(wnd, FALSE);
    disabled_.push_back(wnd);
  }

  std::vector<HWND> disabled_;
};

bool TakeModalMessage(MSG* msg) {
  if (GetMessage(msg, 0, 0, 0)) return true;
  PostQuitMessage(msg->wParam);  // the loop that called DialogBox ends in its turn
  return false;
}

}  // namespace

std::shared_ptr<DialogState> FindDialogState(HWND dialog) {
  auto it = Dialogs().find(dialog);
  return it == Dialogs().end() ? nullptr : it->second;
}

HWND TopLevelOf(HWND wnd) {
  while (wnd && (GetWindowLong(wnd, GWL_STYLE) & WS_CHILD)) wnd = GetParent(wnd);
  return wnd;
}

// Takes over a dialog made beforehand and destroys it at the end. It returns -1 if the window is
// no dialog, or if the loop stops through WM_QUIT or the window's destruction without EndDialog
// having been called.
int RunModal(HWND dialog, HWND owner, Modality modality) {
  auto state = FindDialogState(dialog);
  if (!state) return -1;
  ModalScope scope(dialog, owner, modality);
  MSG msg{};
  while (!state->ended && IsWindow(dialog)) {
    if (!TakeModalMessage(&msg)) break;
    // A nonzero answer from the message-filter hook consumes the message, ahead of the dialog keys
    // and dispatch.
    if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) continue;
    if (!HandleDialogKeys(dialog, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  scope.Release();
  if (IsWindow(dialog)) DestroyWindow(dialog);
  if (owner && IsWindow(owner) && GetActiveWindow() != owner) SetActiveWindow(owner);
  return state->ended ? state->result : -1;
}

HWND CreateDialogFromTemplate(HINSTANCE instance, const resource::DialogTemplate& dialog, HWND owner, DLGPROC proc,
                              LPARAM param) {
  return MakeDialog(instance, &dialog, owner, proc, param, false);
}

int DialogBoxFromTemplate(HINSTANCE instance, const resource::DialogTemplate& dialog, HWND owner, DLGPROC proc,
                          LPARAM param) {
  const HWND wnd = MakeDialog(instance, &dialog, owner, proc, param, true);
  if (!wnd) return -1;
  // The owner is raised to its top-level window as in MakeDialog, so that the window disabled is
  // the one that owns the dialog.
  return RunModal(wnd, TopLevelOf(owner), (dialog.style & DS_SYSMODAL) ? Modality::System : Modality::Owner);
}

}  // namespace platform::dialog

using namespace platform::dialog;

HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return CreateDialogParam(instance, templateName, owner, proc, 0);
}

HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  const auto dialog = platform::resource::FindDialog(instance, templateName);
  return dialog ? CreateDialogFromTemplate(instance, *dialog, owner, proc, param) : 0;
}

int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc) {
  return DialogBoxParam(instance, templateName, owner, proc, 0);
}

// Returns -1 for a missing template as well as for a failed creation, since 0 can be a genuine
// result of EndDialog.
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param) {
  const auto dialog = platform::resource::FindDialog(instance, templateName);
  return dialog ? DialogBoxFromTemplate(instance, *dialog, owner, proc, param) : -1;
}

// Only marks the state: the window is destroyed by RunModal after its loop, so a modeless dialog
// stays open.
void EndDialog(HWND dialog, int result) {
  auto state = FindDialogState(dialog);
  if (!state) return;
  state->ended = true;
  state->result = result;
  PostMessage(dialog, WM_NULL, 0, 0);  // wakes the modal loop should it be waiting
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto state = FindDialogState(dialog);
  if (!state) return DefWindowProc(dialog, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    // The procedure sees this last message while the state is still registered; its answer is
    // ignored and the cleanup runs regardless.
    if (state->proc) state->proc(dialog, message, wParam, lParam);
    ForgetDialog(dialog);
    return DefWindowProc(dialog, message, wParam, lParam);
  }
  if (state->proc) {
    // Cleared for each message so that an old result is not returned. A nested message to the same
    // dialog clears it too, so a procedure sets its result after any such call.
    SetWindowLong(dialog, DWL_MSGRESULT, 0);
    const BOOL handled = state->proc(dialog, message, wParam, lParam);
    if (handled) return AnswersDirectly(message) ? handled : GetWindowLong(dialog, DWL_MSGRESULT);
  }
  if (auto answer = DefaultDialogBehaviour(dialog, *state, message, wParam, lParam)) return *answer;
  return DefWindowProc(dialog, message, wParam, lParam);
}

LPARAM GetDialogBaseUnits() {
  // Measured on the first call and kept, as the stock font serves the whole session.
  static const POINT units = BaseUnitsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  return MAKELONG(static_cast<WORD>(units.x), static_cast<WORD>(units.y));
}

void MapDialogRect(HWND dialog, RECT* rect) {
  auto state = FindDialogState(dialog);
  // The rectangle is left as it was if the window is no dialog.
  if (state && rect) ScaleToPixels(*state, rect);
}
