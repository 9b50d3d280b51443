// The dialog manager: dialogs from templates (modal and modeless), their keyboard interface,
// the dialog items, message boxes and the message-filter hook. Call from a task.
#pragma once

#include <win16/controls.h>
#include <win16/resource.h>
#include <win16/user.h>

#include <vector>

// ---- Dialog windows --------------------------------------------------------------------------
// The extra bytes of a dialog window (a class of dialogs registers cbWndExtra = DLGWINDOWEXTRA
// and a window procedure that ends in DefDlgProc). DWL_MSGRESULT holds what a message answers
// when the dialog procedure returns TRUE for it; DWL_USER is free for the dialog procedure.
// The dialog procedure itself is kept by the dialog manager, not in the extra bytes.
constexpr int DLGWINDOWEXTRA = 30;
constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_USER = 8;

// The system's dialog class, used when a template names none.
inline const LPCSTR WC_DIALOG = "#32770";

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

constexpr UINT DM_GETDEFID = WM_USER + 0;
constexpr UINT DM_SETDEFID = WM_USER + 1;
constexpr WORD DC_HASDEFID = 0x534B;  // DM_GETDEFID's high word when there is a default button
constexpr UINT WM_NEXTDLGCTL = 0x0028;


HWND CreateDialog(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
// Runs the dialog with its own message loop while its owner is disabled; answers what
// EndDialog was given, or -1 when the dialog could not be made.
int DialogBox(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
void EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The keyboard interface of a modeless dialog: TRUE when the message was used up.
BOOL IsDialogMessage(HWND dialog, MSG* msg);

// ---- Dialog units --------------------------------------------------------------------------
// The system font's base units: average character width (low word), height (high word).
LPARAM GetDialogBaseUnits();
// Dialog units of this dialog's font to pixels: x * width / 4, y * height / 8.
void MapDialogRect(HWND dialog, RECT* rect);

// ---- Dialog items ----------------------------------------------------------------------------
HWND GetDlgItem(HWND dialog, int id);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size);
// Decimal, 16 bits wide: -32768..32767 when signed, else 0..65535. Leading and trailing blanks
// are allowed; anything else answers 0 with *translated FALSE.
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
// The next (or previous) visible, enabled WS_TABSTOP control, wrapping; control 0 starts
// before the first.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
// The next (or previous) visible, enabled control of the control's WS_GROUP group, wrapping.
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);

// ---- Directory lists -------------------------------------------------------------------------
// pathSpec is a directory part and a file pattern ("..\*.MID"): the directory part becomes the
// current directory, list `listId` (0: none) is filled with LB_DIR of the pattern ("*.*" when
// there is none) and `fileType`, static `staticId` (0: none) shows the current directory, and
// pathSpec keeps the pattern alone. FALSE, with nothing changed, for a directory that is none.
// The host has no drives: DDL_DRIVES adds no entry.
int DlgDirList(HWND dialog, LPSTR pathSpec, int listId, int staticId, UINT fileType);
// The selected entry of such a list into buffer (at most size - 1 characters): a directory
// "[name]" as "name\" and TRUE, a file as its name and FALSE; "" and FALSE without a selection.
BOOL DlgDirSelectEx(HWND dialog, LPSTR buffer, int size, int listId);

// ---- Message boxes ---------------------------------------------------------------------------
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;

// A modal box over `owner` (caption 0: "Error"); answers the button's IDOK..IDNO, 0 when the
// box could not be made. Escape answers IDCANCEL, or IDOK in a box with OK alone.
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// The beep of a message box of that icon type (0xFFFF: the plain beep).
void MessageBeep(UINT type);

// ---- Hooks -----------------------------------------------------------------------------------
// The message filter: called with MSGF_DIALOGBOX and the MSG's address in lParam for every
// message a dialog's or message box's loop (and IsDialogMessage) takes; a nonzero answer uses
// the message up.
constexpr int WH_MSGFILTER = -1;
constexpr int MSGF_DIALOGBOX = 0;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);
// Task 0: every task's messages. A hook goes when the task that set it ends.
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE instance, HTASK task);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
BOOL CallMsgFilter(MSG* msg, int code);

// ---- Test interface --------------------------------------------------------------------------
namespace platform::dialog {

// The message boxes open now, the newest last.
std::vector<HWND> OpenMessageBoxes();
// How many times MessageBeep has sounded in this session.
int BeepCount();
// The MB_ type an open message box was made with; 0 for a window that is none.
UINT MessageBoxType(HWND box);

}  // namespace platform::dialog
