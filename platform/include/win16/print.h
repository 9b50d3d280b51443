// Printing: printer device contexts, the document and page functions, and the common print
// dialog in its print and set-up forms.
#pragma once

#include <win16/types.h>

// ---- Printer device contexts ----------------------------------------------------------------
// The printers: "PDF file" (always there; it asks for the file's name when the document names
// none) and every destination of the system's print service. A printer DC has 300 pixels to
// the inch over the paper of its device mode; the screen's DC answers for the display.
constexpr LPCSTR kPdfFilePrinter = "PDF file";

constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr short DMORIENT_PORTRAIT = 1;
constexpr short DMORIENT_LANDSCAPE = 2;
constexpr short DMPAPER_LETTER = 1;
constexpr short DMPAPER_LEGAL = 5;
constexpr short DMPAPER_A4 = 9;

constexpr int CCHDEVICENAME = 32;

struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSpecVersion;
  WORD dmDriverVersion;
  WORD dmSize;
  WORD dmDriverExtra;
  DWORD dmFields;
  short dmOrientation;
  short dmPaperSize;
  short dmPaperLength;  // tenths of a millimetre; unused here
  short dmPaperWidth;
  short dmScale;
  short dmCopies;
  short dmDefaultSource;
  short dmPrintQuality;
  short dmColor;
  short dmDuplex;
};
static_assert(sizeof(DEVMODE) == 64);

// Offsets in bytes from the block's start to NUL-terminated names.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
static_assert(sizeof(DEVNAMES) == 8);
constexpr WORD DN_DEFAULTPRN = 0x0001;

// A device context for the printer named by device (driver and output are kept for the
// device line's sake); the device mode's paper, orientation and copies when given. 0 for a
// printer that is not there.
HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR output, const DEVMODE* initData);

// ---- Documents and pages ---------------------------------------------------------------------
struct DOCINFO {
  int cbSize;
  LPCSTR lpszDocName;
  LPCSTR lpszOutput;  // a file to print to; null: the printer's own destination
};

constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;
constexpr int SP_USERABORT = -3;
constexpr int SP_OUTOFDISK = -4;
constexpr int SP_OUTOFMEMORY = -5;

// Called by EndPage before the page goes out; FALSE stops the job, and EndPage answers
// SP_USERABORT.
using LPABORTPROC = BOOL (*)(HDC hdc, int code);

int SetAbortProc(HDC hdc, LPABORTPROC proc);
// A job number above 0, or SP_ERROR (no printer DC, a job already open, no output file).
int StartDoc(HDC hdc, const DOCINFO* info);
int StartPage(HDC hdc);
int EndPage(HDC hdc);
// EndDoc hands the finished document to its destination; AbortDoc drops it, and a partial
// file is deleted.
int EndDoc(HDC hdc);
int AbortDoc(HDC hdc);

// ---- The print dialog ------------------------------------------------------------------------
constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;

struct PRINTDLG {
  DWORD lStructSize;
  HWND hwndOwner;
  HGLOBAL hDevMode;   // DEVMODE in and out; allocated when 0
  HGLOBAL hDevNames;  // DEVNAMES in and out; allocated when 0
  HDC hDC;            // out, with PD_RETURNDC
  DWORD Flags;
  WORD nFromPage;
  WORD nToPage;
  WORD nMinPage;
  WORD nMaxPage;
  WORD nCopies;
  HINSTANCE hInstance;
};

// TRUE after OK (or at once with PD_RETURNDEFAULT), FALSE after Cancel. The default printer is
// WIN.INI's "device" line of section "windows" when it names a printer that is there, else
// "PDF file".
BOOL PrintDlg(PRINTDLG* pd);
