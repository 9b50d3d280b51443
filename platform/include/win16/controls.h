// The standard controls (classes "BUTTON", "STATIC", "EDIT", "LISTBOX", "COMBOBOX", "SCROLLBAR"),
// registered by the layer for every task, their messages and notifications, the scroll bar
// interface of every window, and the clipboard. Control styles (BS_*, SS_*, ES_*, LBS_*, CBS_*,
// SBS_*) are in <win16/resource.h>.
//
// Notifications reach the parent as WM_COMMAND with the 16-bit packing: wParam the control id,
// lParam MAKELONG(control window, notification code). WM_CTLCOLOR asks the parent for the
// brush: wParam the control's DC, lParam MAKELONG(control window, CTLCOLOR_*).
#pragma once

#include <win16/types.h>
#include <win16/user.h>

// ---- Messages every control shares -------------------------------------------------------------
constexpr UINT WM_CUT = 0x0300;
constexpr UINT WM_COPY = 0x0301;
constexpr UINT WM_PASTE = 0x0302;
constexpr UINT WM_CLEAR = 0x0303;
constexpr UINT WM_UNDO = 0x0304;

constexpr WORD CTLCOLOR_MSGBOX = 0;
constexpr WORD CTLCOLOR_EDIT = 1;
constexpr WORD CTLCOLOR_LISTBOX = 2;
constexpr WORD CTLCOLOR_BTN = 3;
constexpr WORD CTLCOLOR_DLG = 4;
constexpr WORD CTLCOLOR_SCROLLBAR = 5;
constexpr WORD CTLCOLOR_STATIC = 6;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// ---- Owner drawing -------------------------------------------------------------------------------
constexpr UINT ODT_MENU = 1;
constexpr UINT ODT_LISTBOX = 2;
constexpr UINT ODT_COMBOBOX = 3;
constexpr UINT ODT_BUTTON = 4;

constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODA_SELECT = 0x0002;
constexpr UINT ODA_FOCUS = 0x0004;

constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_GRAYED = 0x0002;
constexpr UINT ODS_DISABLED = 0x0004;
constexpr UINT ODS_CHECKED = 0x0008;
constexpr UINT ODS_FOCUS = 0x0010;

// WM_DRAWITEM's lParam points at it; wParam is the control id.
struct DRAWITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemAction;
  UINT itemState;
  HWND hwndItem;
  HDC hDC;
  RECT rcItem;
  DWORD itemData;
};

// WM_MEASUREITEM's lParam points at it; the owner fills in itemHeight (and itemWidth).
struct MEASUREITEMSTRUCT {
  UINT CtlType;
  UINT CtlID;
  UINT itemID;
  UINT itemWidth;
  UINT itemHeight;
  DWORD itemData;
};

// ---- Statics ----------------------------------------------------------------------------------
constexpr UINT STM_SETICON = WM_USER + 0;  // wParam the icon; answers the previous one
constexpr UINT STM_GETICON = WM_USER + 1;

// ---- Buttons -------------------------------------------------------------------------------------
constexpr UINT BM_GETCHECK = WM_USER + 0;
constexpr UINT BM_SETCHECK = WM_USER + 1;
constexpr UINT BM_GETSTATE = WM_USER + 2;
constexpr UINT BM_SETSTATE = WM_USER + 3;
constexpr UINT BM_SETSTYLE = WM_USER + 4;  // wParam the style, lParam TRUE to redraw

constexpr WPARAM BST_UNCHECKED = 0;
constexpr WPARAM BST_CHECKED = 1;
constexpr WPARAM BST_INDETERMINATE = 2;
// BM_GETSTATE: the check in bits 0..1, then these.
constexpr LRESULT BST_PUSHED = 0x0004;
constexpr LRESULT BST_FOCUS = 0x0008;

constexpr WORD BN_CLICKED = 0;
constexpr WORD BN_PAINT = 1;
constexpr WORD BN_HILITE = 2;
constexpr WORD BN_UNHILITE = 3;
constexpr WORD BN_DISABLE = 4;
constexpr WORD BN_DOUBLECLICKED = 5;


// ---- Clipboard ------------------------------------------------------------------------------------
// One clipboard for the session. A window opens it, EmptyClipboard makes that window its owner
// and frees what it held, and SetClipboardData hands a global block over to it (the block then
// belongs to the clipboard: don't free it). Formats from RegisterClipboardFormat are 0xC000..
// and the same for every task. Plain text also goes to the host's clipboard on the x11 display.
constexpr UINT CF_TEXT = 1;
constexpr UINT CF_BITMAP = 2;
constexpr UINT CF_METAFILEPICT = 3;
constexpr UINT CF_SYLK = 4;
constexpr UINT CF_DIF = 5;
constexpr UINT CF_TIFF = 6;
constexpr UINT CF_OEMTEXT = 7;
constexpr UINT CF_DIB = 8;
constexpr UINT CF_PALETTE = 9;

BOOL OpenClipboard(HWND wnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();
HANDLE SetClipboardData(UINT format, HANDLE data);
HANDLE GetClipboardData(UINT format);
BOOL IsClipboardFormatAvailable(UINT format);
UINT EnumClipboardFormats(UINT format);  // the format after `format` (0: the first), 0 at the end
UINT RegisterClipboardFormat(LPCSTR name);
HWND GetClipboardOwner();

// ---- Scroll bars ----------------------------------------------------------------------------------
// A window's own bars (WS_HSCROLL, WS_VSCROLL) and the SCROLLBAR control share this interface.
// Clicks send WM_HSCROLL / WM_VSCROLL with wParam the SB_* code and lParam MAKELONG(position,
// control) — to the window itself for its own bars (control 0), to the parent for a control.
// The position means something for SB_THUMBTRACK and SB_THUMBPOSITION only; the receiver moves
// the thumb itself with SetScrollPos. An arrow held down repeats; every press ends with
// SB_ENDSCROLL. A window's bar has the range 0..100 until set; a control's is 0..0 (no thumb).
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;

constexpr WPARAM SB_LINEUP = 0;
constexpr WPARAM SB_LINELEFT = 0;
constexpr WPARAM SB_LINEDOWN = 1;
constexpr WPARAM SB_LINERIGHT = 1;
constexpr WPARAM SB_PAGEUP = 2;
constexpr WPARAM SB_PAGELEFT = 2;
constexpr WPARAM SB_PAGEDOWN = 3;
constexpr WPARAM SB_PAGERIGHT = 3;
constexpr WPARAM SB_THUMBPOSITION = 4;
constexpr WPARAM SB_THUMBTRACK = 5;
constexpr WPARAM SB_TOP = 6;
constexpr WPARAM SB_LEFT = 6;
constexpr WPARAM SB_BOTTOM = 7;
constexpr WPARAM SB_RIGHT = 7;
constexpr WPARAM SB_ENDSCROLL = 8;

constexpr UINT ESB_ENABLE_BOTH = 0x0000;
constexpr UINT ESB_DISABLE_LTUP = 0x0001;
constexpr UINT ESB_DISABLE_RTDN = 0x0002;
constexpr UINT ESB_DISABLE_BOTH = 0x0003;

// Setting an empty range (min == max) on a window's bar hides it, a real range shows it again.
void SetScrollRange(HWND wnd, int bar, int min, int max, BOOL redraw);
void GetScrollRange(HWND wnd, int bar, int* min, int* max);
int SetScrollPos(HWND wnd, int bar, int pos, BOOL redraw);  // the previous position; kept in range
int GetScrollPos(HWND wnd, int bar);
void ShowScrollBar(HWND wnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND wnd, int bar, UINT arrows);  // ESB_*

// ---- Edits ----------------------------------------------------------------------------------------
// Lines of a multi-line edit end with "\r\n". Character positions count from 0.
constexpr UINT EM_GETSEL = WM_USER + 0;  // MAKELONG(start, end)
constexpr UINT EM_SETSEL = WM_USER + 1;  // lParam MAKELONG(start, end); start -1: no selection
constexpr UINT EM_LINESCROLL = WM_USER + 6;  // lParam MAKELONG(lines down, characters right)
constexpr UINT EM_GETMODIFY = WM_USER + 8;
constexpr UINT EM_SETMODIFY = WM_USER + 9;
constexpr UINT EM_GETLINECOUNT = WM_USER + 10;
constexpr UINT EM_LINEINDEX = WM_USER + 11;  // wParam line (-1: the caret's), its first character
constexpr UINT EM_LINELENGTH = WM_USER + 17;  // wParam a character of the line
constexpr UINT EM_REPLACESEL = WM_USER + 18;  // lParam the text
constexpr UINT EM_GETLINE = WM_USER + 20;  // wParam line, lParam buffer whose first WORD is its size
constexpr UINT EM_LIMITTEXT = WM_USER + 21;  // wParam the most characters, 0: no limit
constexpr UINT EM_LINEFROMCHAR = WM_USER + 25;  // wParam -1: the caret's line
constexpr UINT EM_SETPASSWORDCHAR = WM_USER + 28;
constexpr UINT EM_GETFIRSTVISIBLELINE = WM_USER + 30;
constexpr UINT EM_SETREADONLY = WM_USER + 31;

constexpr WORD EN_SETFOCUS = 0x0100;
constexpr WORD EN_KILLFOCUS = 0x0200;
constexpr WORD EN_CHANGE = 0x0300;  // after the user changed the text and it is shown
constexpr WORD EN_UPDATE = 0x0400;  // after the user changed the text, before it is shown
constexpr WORD EN_MAXTEXT = 0x0501;  // typing went past the limit

// ---- List boxes -----------------------------------------------------------------------------------
constexpr LRESULT LB_OKAY = 0;
constexpr LRESULT LB_ERR = -1;
constexpr LRESULT LB_ERRSPACE = -2;

constexpr UINT LB_ADDSTRING = WM_USER + 1;  // lParam the text (the item data without LBS_HASSTRINGS when owner-drawn)
constexpr UINT LB_INSERTSTRING = WM_USER + 2;  // wParam the index, -1: at the end
constexpr UINT LB_DELETESTRING = WM_USER + 3;
constexpr UINT LB_RESETCONTENT = WM_USER + 5;
constexpr UINT LB_SETSEL = WM_USER + 6;  // multiple selection: wParam TRUE to select, lParam the index (-1: all)
constexpr UINT LB_SETCURSEL = WM_USER + 7;  // single selection: wParam the index, -1: none
constexpr UINT LB_GETSEL = WM_USER + 8;
constexpr UINT LB_GETCURSEL = WM_USER + 9;
constexpr UINT LB_GETTEXT = WM_USER + 10;
constexpr UINT LB_GETTEXTLEN = WM_USER + 11;
constexpr UINT LB_GETCOUNT = WM_USER + 12;
constexpr UINT LB_SELECTSTRING = WM_USER + 13;  // wParam the item to search after (-1: all), lParam the prefix
constexpr UINT LB_DIR = WM_USER + 14;  // wParam DDL_* attributes, lParam the file pattern
constexpr UINT LB_GETTOPINDEX = WM_USER + 15;
constexpr UINT LB_FINDSTRING = WM_USER + 16;  // as LB_SELECTSTRING, without selecting
constexpr UINT LB_GETSELCOUNT = WM_USER + 17;
constexpr UINT LB_GETSELITEMS = WM_USER + 18;  // wParam the room, lParam an int array
constexpr UINT LB_SETTABSTOPS = WM_USER + 19;  // wParam the count, lParam an int array of dialog units
constexpr UINT LB_GETHORIZONTALEXTENT = WM_USER + 20;
constexpr UINT LB_SETHORIZONTALEXTENT = WM_USER + 21;
constexpr UINT LB_SETCOLUMNWIDTH = WM_USER + 22;
constexpr UINT LB_SETTOPINDEX = WM_USER + 24;
constexpr UINT LB_GETITEMRECT = WM_USER + 25;
constexpr UINT LB_GETITEMDATA = WM_USER + 26;
constexpr UINT LB_SETITEMDATA = WM_USER + 27;
constexpr UINT LB_SETCARETINDEX = WM_USER + 31;
constexpr UINT LB_GETCARETINDEX = WM_USER + 32;
constexpr UINT LB_SETITEMHEIGHT = WM_USER + 33;
constexpr UINT LB_GETITEMHEIGHT = WM_USER + 34;
constexpr UINT LB_FINDSTRINGEXACT = WM_USER + 35;

// With LBS_NOTIFY.
constexpr WORD LBN_ERRSPACE = static_cast<WORD>(-2);
constexpr WORD LBN_SELCHANGE = 1;
constexpr WORD LBN_DBLCLK = 2;
constexpr WORD LBN_SELCANCEL = 3;
constexpr WORD LBN_SETFOCUS = 4;
constexpr WORD LBN_KILLFOCUS = 5;

// LB_DIR's attributes: which files, and directories (shown as "[name]"). Drives are not listed.
constexpr UINT DDL_READWRITE = 0x0000;
constexpr UINT DDL_READONLY = 0x0001;
constexpr UINT DDL_HIDDEN = 0x0002;
constexpr UINT DDL_SYSTEM = 0x0004;
constexpr UINT DDL_DIRECTORY = 0x0010;
constexpr UINT DDL_ARCHIVE = 0x0020;
constexpr UINT DDL_DRIVES = 0x4000;
constexpr UINT DDL_EXCLUSIVE = 0x8000;

// ---- Combo boxes ----------------------------------------------------------------------------------
// The height given to a drop-down combo box includes its list; closed, it shows only its top.
constexpr LRESULT CB_OKAY = 0;
constexpr LRESULT CB_ERR = -1;
constexpr LRESULT CB_ERRSPACE = -2;

constexpr UINT CB_GETEDITSEL = WM_USER + 0;
constexpr UINT CB_LIMITTEXT = WM_USER + 1;
constexpr UINT CB_SETEDITSEL = WM_USER + 2;
constexpr UINT CB_ADDSTRING = WM_USER + 3;
constexpr UINT CB_DELETESTRING = WM_USER + 4;
constexpr UINT CB_DIR = WM_USER + 5;
constexpr UINT CB_GETCOUNT = WM_USER + 6;
constexpr UINT CB_GETCURSEL = WM_USER + 7;
constexpr UINT CB_GETLBTEXT = WM_USER + 8;
constexpr UINT CB_GETLBTEXTLEN = WM_USER + 9;
constexpr UINT CB_INSERTSTRING = WM_USER + 10;
constexpr UINT CB_RESETCONTENT = WM_USER + 11;
constexpr UINT CB_FINDSTRING = WM_USER + 12;
constexpr UINT CB_SELECTSTRING = WM_USER + 13;
constexpr UINT CB_SETCURSEL = WM_USER + 14;
constexpr UINT CB_SHOWDROPDOWN = WM_USER + 15;
constexpr UINT CB_GETITEMDATA = WM_USER + 16;
constexpr UINT CB_SETITEMDATA = WM_USER + 17;
constexpr UINT CB_GETDROPPEDSTATE = WM_USER + 23;
constexpr UINT CB_FINDSTRINGEXACT = WM_USER + 24;

constexpr WORD CBN_SELCHANGE = 1;
constexpr WORD CBN_DBLCLK = 2;
constexpr WORD CBN_SETFOCUS = 3;
constexpr WORD CBN_KILLFOCUS = 4;
constexpr WORD CBN_EDITCHANGE = 5;
constexpr WORD CBN_EDITUPDATE = 6;
constexpr WORD CBN_DROPDOWN = 7;
constexpr WORD CBN_CLOSEUP = 8;
constexpr WORD CBN_SELENDOK = 9;
