// Windows as objects, their classes and messages, window timers, and the session's tasks.
// Classes, windows and queues belong to the session's tasks: call these from a task (one
// holds the task lock), except where a function says otherwise. <win16/session.h> starts tasks.
#pragma once

#include <win16/types.h>

#include <string>

// ---- Messages -------------------------------------------------------------------------------
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_MOVE = 0x0003;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_ACTIVATE = 0x0006;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_ENABLE = 0x000A;
constexpr UINT WM_SETREDRAW = 0x000B;
constexpr UINT WM_SETTEXT = 0x000C;
constexpr UINT WM_GETTEXT = 0x000D;
constexpr UINT WM_GETTEXTLENGTH = 0x000E;
constexpr UINT WM_PAINT = 0x000F;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUERYENDSESSION = 0x0011;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_ERASEBKGND = 0x0014;
constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
constexpr UINT WM_ENDSESSION = 0x0016;
constexpr UINT WM_SHOWWINDOW = 0x0018;
constexpr UINT WM_CTLCOLOR = 0x0019;
constexpr UINT WM_ACTIVATEAPP = 0x001C;
constexpr UINT WM_SETCURSOR = 0x0020;
constexpr UINT WM_MOUSEACTIVATE = 0x0021;
constexpr UINT WM_GETMINMAXINFO = 0x0024;
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_SETFONT = 0x0030;
constexpr UINT WM_GETFONT = 0x0031;
constexpr UINT WM_NCCREATE = 0x0081;
constexpr UINT WM_NCDESTROY = 0x0082;
constexpr UINT WM_NCCALCSIZE = 0x0083;
constexpr UINT WM_NCHITTEST = 0x0084;
constexpr UINT WM_NCPAINT = 0x0085;
constexpr UINT WM_NCACTIVATE = 0x0086;
constexpr UINT WM_GETDLGCODE = 0x0087;
constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
constexpr UINT WM_NCLBUTTONUP = 0x00A2;
constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_KEYUP = 0x0101;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSKEYDOWN = 0x0104;
constexpr UINT WM_SYSKEYUP = 0x0105;
constexpr UINT WM_SYSCHAR = 0x0106;
constexpr UINT WM_INITDIALOG = 0x0110;
constexpr UINT WM_COMMAND = 0x0111;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_HSCROLL = 0x0114;
constexpr UINT WM_VSCROLL = 0x0115;
constexpr UINT WM_INITMENU = 0x0116;
constexpr UINT WM_INITMENUPOPUP = 0x0117;
constexpr UINT WM_MENUSELECT = 0x011F;
constexpr UINT WM_MENUCHAR = 0x0120;
constexpr UINT WM_ENTERIDLE = 0x0121;
constexpr UINT WM_MOUSEFIRST = 0x0200;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
constexpr UINT WM_RBUTTONDOWN = 0x0204;
constexpr UINT WM_RBUTTONUP = 0x0205;
constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
constexpr UINT WM_MBUTTONDOWN = 0x0207;
constexpr UINT WM_MBUTTONUP = 0x0208;
constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
constexpr UINT WM_MOUSELAST = 0x0209;
constexpr UINT WM_PARENTNOTIFY = 0x0210;
constexpr UINT WM_MDICREATE = 0x0220;
constexpr UINT WM_MDIDESTROY = 0x0221;
constexpr UINT WM_MDIACTIVATE = 0x0222;
constexpr UINT WM_MDIRESTORE = 0x0223;
constexpr UINT WM_MDINEXT = 0x0224;
constexpr UINT WM_MDIMAXIMIZE = 0x0225;
constexpr UINT WM_MDITILE = 0x0226;
constexpr UINT WM_MDICASCADE = 0x0227;
constexpr UINT WM_MDIICONARRANGE = 0x0228;
constexpr UINT WM_MDIGETACTIVE = 0x0229;
constexpr UINT WM_MDISETMENU = 0x0230;
constexpr UINT WM_USER = 0x0400;

// ---- Classes ---------------------------------------------------------------------------------
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_GLOBALCLASS = 0x4000;  // registered by a library, usable by every task

using ATOM = WORD;

struct WNDCLASS {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

ATOM RegisterClass(const WNDCLASS* wc);
BOOL UnregisterClass(LPCSTR className, HINSTANCE instance);
BOOL GetClassInfo(HINSTANCE instance, LPCSTR className, WNDCLASS* wc);
int GetClassName(HWND wnd, LPSTR buffer, int size);

// Class extra bytes by byte offset, or the class fields by these negative indices.
constexpr int GCW_HBRBACKGROUND = -10;
constexpr int GCW_HCURSOR = -12;
constexpr int GCW_HICON = -14;
constexpr int GCW_STYLE = -26;
constexpr int GCL_WNDPROC = -24;
WORD GetClassWord(HWND wnd, int offset);
WORD SetClassWord(HWND wnd, int offset, WORD value);
LPARAM GetClassLong(HWND wnd, int offset);
LPARAM SetClassLong(HWND wnd, int offset, LPARAM value);

// ---- Windows ---------------------------------------------------------------------------------
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;

constexpr int CW_USEDEFAULT = -32768;

struct CREATESTRUCT {
  void* lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  DWORD style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

// A child's menu argument is its control id.
HWND CreateWindow(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width,
                  int height, HWND parent, HMENU menu, HINSTANCE instance, void* param);
HWND CreateWindowEx(DWORD exStyle, LPCSTR className, LPCSTR title, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                    void* param);
BOOL DestroyWindow(HWND wnd);
BOOL IsWindow(HWND wnd);
HWND GetParent(HWND wnd);
HTASK GetWindowTask(HWND wnd);
int GetDlgCtrlID(HWND wnd);

// Window extra bytes by byte offset, or the window's fields by these negative indices.
constexpr int GWL_WNDPROC = -4;
constexpr int GWW_HINSTANCE = -6;
constexpr int GWW_HWNDPARENT = -8;
constexpr int GWW_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
WORD GetWindowWord(HWND wnd, int offset);
WORD SetWindowWord(HWND wnd, int offset, WORD value);
// A LONG in the extra bytes comes back sign-extended; GWL_WNDPROC holds a whole address.
LPARAM GetWindowLong(HWND wnd, int offset);
LPARAM SetWindowLong(HWND wnd, int offset, LPARAM value);

// Window properties: a 16-bit value under a name or an integer atom (MAKEINTATOM), gone with
// the window. SetProp answers FALSE for a window that is not one; GetProp and RemoveProp answer
// 0 for a property that is not set, RemoveProp the value it took away.
inline LPCSTR MAKEINTATOM(WORD atom) { return reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(atom)); }
BOOL SetProp(HWND wnd, LPCSTR name, HANDLE data);
HANDLE GetProp(HWND wnd, LPCSTR name);
HANDLE RemoveProp(HWND wnd, LPCSTR name);

BOOL SetWindowText(HWND wnd, LPCSTR text);
int GetWindowText(HWND wnd, LPSTR buffer, int size);
int GetWindowTextLength(HWND wnd);

// ---- Geometry --------------------------------------------------------------------------------
// Window rectangles are in screen coordinates; a child's position (MoveWindow, SetWindowPos,
// CreateWindow) is in its parent's client coordinates. Siblings are kept in z-order, the first
// made on top; a new top-level window goes on top of the others.
BOOL MoveWindow(HWND wnd, int x, int y, int width, int height, BOOL repaint);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
BOOL SetWindowPos(HWND wnd, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL ShowWindow(HWND wnd, int show);  // whether it was visible before
BOOL BringWindowToTop(HWND wnd);
void GetClientRect(HWND wnd, RECT* rect);
void GetWindowRect(HWND wnd, RECT* rect);
void ClientToScreen(HWND wnd, POINT* point);
void ScreenToClient(HWND wnd, POINT* point);
BOOL EnableWindow(HWND wnd, BOOL enable);  // whether it was disabled before
BOOL IsWindowVisible(HWND wnd);  // it and every parent have WS_VISIBLE
BOOL IsWindowEnabled(HWND wnd);
BOOL IsIconic(HWND wnd);
BOOL IsZoomed(HWND wnd);
BOOL IsChild(HWND parent, HWND wnd);
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
HWND GetWindow(HWND wnd, UINT relation);
HWND GetTopWindow(HWND wnd);  // 0: the topmost top-level window
using WNDENUMPROC = BOOL (*)(HWND wnd, LPARAM lParam);
// Every descendant, each before its own children, in z-order; stops when the callback answers FALSE.
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
// A top-level window by class and title; a null name matches any.
HWND FindWindow(LPCSTR className, LPCSTR title);
HWND GetDesktopWindow();  // stands for the screen: its rectangle, a parent of no window
// The deepest visible, enabled window under the screen point (disabled children are passed over).
HWND WindowFromPoint(POINT point);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
int GetSystemMetrics(int index);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);

// WM_SIZE's wParam.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;
constexpr WPARAM SIZE_MAXIMIZED = 2;

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

// ---- Painting --------------------------------------------------------------------------------
// A window gets WM_PAINT while part of it is invalid, parents before their children, after its
// posted messages and before its timers. Each top-level window draws into a backing surface of
// its own; its children draw into it too, clipped by WS_CLIPCHILDREN and WS_CLIPSIBLINGS, so a
// child that does not erase shows what its parent drew beneath it. What is drawn reaches the
// screen after EndPaint and ReleaseDC (a burst of them at most every few milliseconds) and
// whenever the task looks at its queue or at the mouse.
struct PAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background still needs erasing (WM_ERASEBKGND answered 0)
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
};

HDC BeginPaint(HWND wnd, PAINTSTRUCT* paint);
void EndPaint(HWND wnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND wnd);  // the client area; 0: a screen-sized DC that nothing shows
HDC GetWindowDC(HWND wnd);  // the whole window, non-client area included
int ReleaseDC(HWND wnd, HDC hdc);
// Without WS_CLIPCHILDREN the children under the rectangle become invalid too.
void InvalidateRect(HWND wnd, const RECT* rect, BOOL erase);  // null: the whole client area
void InvalidateRgn(HWND wnd, HRGN region, BOOL erase);
void ValidateRect(HWND wnd, const RECT* rect);
void ValidateRgn(HWND wnd, HRGN region);
BOOL GetUpdateRect(HWND wnd, RECT* rect, BOOL erase);
// Paints the window and its invalid children at once, before returning.
void UpdateWindow(HWND wnd);
// Moves the pixels of the client area (or of `scroll`) to wherever they land inside `clip` (the
// client area when null), also outside `scroll`, and invalidates what was uncovered; with no
// `scroll` rectangle the children move along.
void ScrollWindow(HWND wnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// WM_NCHITTEST answers.
constexpr LRESULT HTERROR = -2;
constexpr LRESULT HTTRANSPARENT = -1;
constexpr LRESULT HTNOWHERE = 0;
constexpr LRESULT HTCLIENT = 1;
constexpr LRESULT HTCAPTION = 2;
constexpr LRESULT HTSYSMENU = 3;
constexpr LRESULT HTSIZE = 4;
constexpr LRESULT HTMENU = 5;
constexpr LRESULT HTHSCROLL = 6;
constexpr LRESULT HTVSCROLL = 7;
constexpr LRESULT HTREDUCE = 8;
constexpr LRESULT HTZOOM = 9;
constexpr LRESULT HTLEFT = 10;
constexpr LRESULT HTRIGHT = 11;
constexpr LRESULT HTTOP = 12;
constexpr LRESULT HTTOPLEFT = 13;
constexpr LRESULT HTTOPRIGHT = 14;
constexpr LRESULT HTBOTTOM = 15;
constexpr LRESULT HTBOTTOMLEFT = 16;
constexpr LRESULT HTBOTTOMRIGHT = 17;
constexpr LRESULT HTBORDER = 18;

// ---- Mouse, keyboard, focus ------------------------------------------------------------------
// Mouse messages go to the deepest enabled window under the cursor, or to the capture window;
// client messages carry MK_* flags in wParam and the client point in lParam (16-bit each, so a
// captured point may be negative); non-client ones the hit code and the screen point.
// Double clicks come only to classes with CS_DBLCLKS. Key messages go to the focus window, or
// as WM_SYSKEY* to the active window when none has the focus; a key's lParam holds the repeat
// count, in bits 16..23 the character the key types (0 for none), bit 29 Alt, bit 30 the key
// was down, bit 31 it is going up.
HWND SetCapture(HWND wnd);  // the previous capture window
void ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND wnd);  // the previous focus window
HWND GetFocus();
HWND SetActiveWindow(HWND wnd);  // the previous active window
HWND GetActiveWindow();
// WM_ACTIVATE's wParam.
constexpr WPARAM WA_INACTIVE = 0;
constexpr WPARAM WA_ACTIVE = 1;
constexpr WPARAM WA_CLICKACTIVE = 2;
// Negative while down, bit 0 toggles at each press: as of the message last taken from the queue.
std::int16_t GetKeyState(int vk);
// Right now, while a task polls in a loop: negative while down, bit 0 pressed since last asked.
// Reading it brings in the input that has arrived and puts the task's drawing on the screen.
std::int16_t GetAsyncKeyState(int vk);
UINT GetDoubleClickTime();

// ---- Caret -----------------------------------------------------------------------------------
// One caret in the session, blinking by inverting its rectangle; hidden once created.
BOOL CreateCaret(HWND wnd, HBITMAP bitmap, int width, int height);  // bitmap 1: grey
void DestroyCaret();
void SetCaretPos(int x, int y);
void GetCaretPos(POINT* point);
void ShowCaret(HWND wnd);
void HideCaret(HWND wnd);
void SetCaretBlinkTime(UINT milliseconds);
UINT GetCaretBlinkTime();

// ---- Cursors ---------------------------------------------------------------------------------
// Standard cursors by MAKEINTRESOURCE id with instance 0; a module's own by name or id.
inline const LPCSTR IDC_ARROW = reinterpret_cast<LPCSTR>(std::uintptr_t{32512});
inline const LPCSTR IDC_IBEAM = reinterpret_cast<LPCSTR>(std::uintptr_t{32513});
inline const LPCSTR IDC_WAIT = reinterpret_cast<LPCSTR>(std::uintptr_t{32514});
inline const LPCSTR IDC_CROSS = reinterpret_cast<LPCSTR>(std::uintptr_t{32515});
inline const LPCSTR IDC_UPARROW = reinterpret_cast<LPCSTR>(std::uintptr_t{32516});
inline const LPCSTR IDC_SIZE = reinterpret_cast<LPCSTR>(std::uintptr_t{32640});
inline const LPCSTR IDC_ICON = reinterpret_cast<LPCSTR>(std::uintptr_t{32641});
inline const LPCSTR IDC_SIZENWSE = reinterpret_cast<LPCSTR>(std::uintptr_t{32642});
inline const LPCSTR IDC_SIZENESW = reinterpret_cast<LPCSTR>(std::uintptr_t{32643});
inline const LPCSTR IDC_SIZEWE = reinterpret_cast<LPCSTR>(std::uintptr_t{32644});
inline const LPCSTR IDC_SIZENS = reinterpret_cast<LPCSTR>(std::uintptr_t{32645});
HCURSOR LoadCursor(HINSTANCE instance, LPCSTR name);
// The class cursor is set on WM_SETCURSOR by DefWindowProc; SetCursor answers the previous one.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* point);
void SetCursorPos(int x, int y);
// Keeps the cursor inside the screen rectangle; null frees it.
void ClipCursor(const RECT* rect);
void GetClipCursor(RECT* rect);

// ---- Icons ------------------------------------------------------------------------------------
// Standard icons by MAKEINTRESOURCE id with instance 0; a module's own by name or id. Icons are
// 32 by 32; a module's icon is a bitmap whose magenta pixels are see-through.
inline const LPCSTR IDI_APPLICATION = reinterpret_cast<LPCSTR>(std::uintptr_t{32512});
inline const LPCSTR IDI_HAND = reinterpret_cast<LPCSTR>(std::uintptr_t{32513});
inline const LPCSTR IDI_QUESTION = reinterpret_cast<LPCSTR>(std::uintptr_t{32514});
inline const LPCSTR IDI_EXCLAMATION = reinterpret_cast<LPCSTR>(std::uintptr_t{32515});
inline const LPCSTR IDI_ASTERISK = reinterpret_cast<LPCSTR>(std::uintptr_t{32516});
HICON LoadIcon(HINSTANCE instance, LPCSTR name);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);

// ---- Message queues --------------------------------------------------------------------------
struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};

constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// The window filter takes that window's messages only (0: every message, the task's own
// included); the range first..last, or 0, 0 for all. Sent messages are answered first, then
// posted messages come in order, then WM_QUIT, then a due timer's WM_TIMER.
// FALSE when WM_QUIT was taken.
BOOL GetMessage(MSG* msg, HWND wnd, UINT first, UINT last);
BOOL PeekMessage(MSG* msg, HWND wnd, UINT first, UINT last, UINT remove);
void WaitMessage();
// The layer's own, for loops that poll the mouse (GetAsyncKeyState) between timed steps: gives
// up the task lock, so the other tasks run, until something arrives that the task has not seen
// since it last looked at its queue or the key state or waited here (the mouse button going up
// included), or until `milliseconds` have passed. Nothing is taken from the queue and nothing
// is answered.
void WaitMessageTimeout(UINT milliseconds);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Into another task's window: it runs in that task and the sender waits for the answer,
// answering what is sent to it meanwhile. 0 for a destroyed window or from a thread that is no task.
LRESULT SendMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
// Safe from any thread, interrupt time included; never blocks. Window 0 posts to the calling
// task's own queue.
BOOL PostMessage(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(HTASK task, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
BOOL InSendMessage();
void ReplyMessage(LRESULT result);
DWORD GetMessageTime();
LRESULT DefWindowProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND wnd, UINT message, WPARAM wParam, LPARAM lParam);
UINT RegisterWindowMessage(LPCSTR name);  // 0xC000..0xFFFF, the same for every task

// ---- Window timers ---------------------------------------------------------------------------
using TIMERPROC = void (*)(HWND wnd, UINT message, UINT id, DWORD time);
// WM_TIMER comes when nothing else is queued, at most one pending per timer. A timer of window
// 0 belongs to the calling task and gets a fresh id, the result.
UINT SetTimer(HWND wnd, UINT id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND wnd, UINT id);

// ---- Tasks -----------------------------------------------------------------------------------
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;

// Starts the program named first on the command line ("LKSETUP.EXE args") as a task of this
// session; a result below 32 is an error code.
UINT WinExec(LPCSTR commandLine, UINT show);
HTASK GetCurrentTask();
BOOL Yield();

// What a program module exports for WinExec, and a library for its loading and unloading.
extern "C" {
using WINMAINPROC = int (*)(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show);
using LIBMAINPROC = int (*)(HINSTANCE instance, WORD dataSegment, WORD heapSize, LPSTR commandLine);
using WEPPROC = int (*)(int exitType);
}

// ---- Help ------------------------------------------------------------------------------------
// Help file "NAME.HLP" is the page <the program's directory>/help/name.html (a file name with a
// directory keeps it), opened in the desktop's viewer (xdg-open) on the x11 display when the
// page exists, at the anchor of the keyword (percent-encoded). HELP_KEY's data is the keyword's
// address; the viewer is the desktop's, so HELP_QUIT closes nothing. FALSE for another command,
// a missing file name or keyword.
constexpr UINT HELP_INDEX = 0x0003;
constexpr UINT HELP_QUIT = 0x0002;
constexpr UINT HELP_KEY = 0x0101;
BOOL WinHelp(HWND wnd, LPCSTR file, UINT command, LPARAM data);

// ---- Test interface --------------------------------------------------------------------------
namespace platform::help {

struct HelpRequest {
  UINT command = 0;
  std::string file;     // as given
  std::string keyword;  // HELP_KEY's
  std::string page;     // the host path it maps to (empty for HELP_QUIT)
  std::string url;      // what the viewer is given
  bool shown = false;   // the viewer was started
};
// The last request WinHelp took (a default one before any).
HelpRequest LastHelpRequest();

}  // namespace platform::help
