// Menus, accelerators and the multiple-document interface (frame, client and children).
// A menu bar belongs to a top-level window (SetMenu, or the class's or CreateWindow's menu);
// pop-ups open from it by mouse, by Alt or F10 and the arrows, or by Alt and an item's '&'
// mnemonic. While a menu is open the owner gets WM_ENTERIDLE (MSGF_MENU, the open pop-up's
// window) each time the queue runs dry.
#pragma once

#include <win16/user.h>

// ---- Menu item flags -------------------------------------------------------------------------
constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;

// ---- System commands (WM_SYSCOMMAND's wParam) --------------------------------------------------
constexpr WPARAM SC_SIZE = 0xF000;
constexpr WPARAM SC_MOVE = 0xF010;
constexpr WPARAM SC_MINIMIZE = 0xF020;
constexpr WPARAM SC_MAXIMIZE = 0xF030;
constexpr WPARAM SC_NEXTWINDOW = 0xF040;
constexpr WPARAM SC_CLOSE = 0xF060;
constexpr WPARAM SC_MOUSEMENU = 0xF090;
constexpr WPARAM SC_KEYMENU = 0xF100;  // lParam: the mnemonic typed with Alt, 0 for Alt or F10 alone
constexpr WPARAM SC_RESTORE = 0xF120;

// WM_ENTERIDLE's wParam while a menu is open.
constexpr WPARAM MSGF_MENU = 2;

// ---- Menus ---------------------------------------------------------------------------------------
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);  // with its pop-ups
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
BOOL SetMenu(HWND wnd, HMENU menu);  // the old menu stays alive
HMENU GetMenu(HWND wnd);
void DrawMenuBar(HWND wnd);
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for no menu
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a pop-up or no item, 0 for a separator
// A pop-up answers its item count in the high byte; -1 for no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int size, UINT flags);
// The previous MF_GRAYED|MF_DISABLED state or MF_CHECKED state; -1 for no such item.
BOOL EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
// `newItem` is the command id, or with MF_POPUP the pop-up's handle.
BOOL AppendMenu(HMENU menu, UINT flags, UINT newItem, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT newItem, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT newItem, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // a pop-up goes with it
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // a pop-up stays alive
// The window's own copy of the standard system menu (Restore, Move, Size, Minimize, Maximize,
// Close); revert TRUE goes back to the standard one and answers 0.
HMENU GetSystemMenu(HWND wnd, BOOL revert);

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
// A modal loop with the pop-up at the screen point; the item chosen is posted to `owner` as
// WM_COMMAND. Answers FALSE for no menu or window.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

// ---- Accelerators ----------------------------------------------------------------------------
// A key message matching an entry of the table sends WM_COMMAND (wParam the command, HIWORD of
// lParam 1) to the window and answers TRUE; when the command is an item of the window's menu,
// WM_INITMENU goes first and a disabled or grayed item sends nothing.
int TranslateAccelerator(HWND wnd, HACCEL accelerators, const MSG* msg);

// ---- Multiple-document interface -------------------------------------------------------------
// The client is a child of the frame of class "MDICLIENT", made with a CLIENTCREATESTRUCT as the
// CreateWindow parameter. Its children are made with WM_MDICREATE and run DefMDIChildProc; the
// window list goes at the end of the window menu with ids from idFirstChild, the active one
// checked. WM_MDIGETACTIVE answers MAKELONG(active child, maximized).
struct CLIENTCREATESTRUCT {
  HMENU hWindowMenu;
  UINT idFirstChild;
};

struct MDICREATESTRUCT {
  LPCSTR szClass;
  LPCSTR szTitle;
  HINSTANCE hOwner;
  int x, y, cx, cy;  // CW_USEDEFAULT for the next cascade place and size
  DWORD style;       // WS_MINIMIZE, WS_MAXIMIZE, WS_HSCROLL, WS_VSCROLL are kept
  LPARAM lParam;     // the child's CREATESTRUCT lpCreateParams points at this record
};

constexpr WPARAM MDITILE_VERTICAL = 0x0000;
constexpr WPARAM MDITILE_HORIZONTAL = 0x0001;
constexpr WPARAM MDITILE_SKIPDISABLED = 0x0002;

LRESULT DefFrameProc(HWND wnd, HWND mdiClient, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT DefMDIChildProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Ctrl+F4 closes, Ctrl+F6 / Ctrl+Shift+F6 go to the next / previous child.
BOOL TranslateMDISysAccel(HWND mdiClient, const MSG* msg);
