// A print job of the score: the printer, the fonts and page geometry of the job, the abort
// dialog while it runs, and the printer set-up the frame keeps for the next job.
#include "print_ids.h"
#include "printscore.h"

#include <abortdlg.h>
#include <editors.h>
#include <program.h>

#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <cstdio>
#include <string>

PRINTDLG stPrintDlg = {sizeof(PRINTDLG), 0, 0, 0, 0, PD_RETURNDC | PD_NOSELECTION, 0, 0, 0, 0, 1, 0};

namespace {

constexpr int DEVICE_LINE_SIZE = 81;  // at most 80 characters
constexpr int FACE_SIZE = 30;

// The offsets in DEVNAMES count from the start of the block itself, so the block must stay locked
// while this runs.
std::string NameIn(const DEVNAMES* lpNames, WORD wOffset) { return reinterpret_cast<const char*>(lpNames) + wOffset; }

// Takes the handle by reference and zeroes it, so a block is not freed twice and GetScorePrinterDC
// can see that the set-up is used up.
void FreeBlock(HGLOBAL& hBlock) {
  if (hBlock) GlobalFree(hBlock);
  hBlock = 0;
}

// The printer the last set-up chose; its blocks are used once.
HDC LastSetupPrinter() {
  const auto* lpNames = static_cast<const DEVNAMES*>(GlobalLock(stPrintDlg.hDevNames));
  const auto* lpMode = stPrintDlg.hDevMode ? static_cast<const DEVMODE*>(GlobalLock(stPrintDlg.hDevMode)) : nullptr;
  HDC hdc = 0;
  // The temporary strings live until CreateDC returns. Without a device mode lpMode is null and
  // the driver uses its own default settings.
  if (lpNames)
    hdc = CreateDC(NameIn(lpNames, lpNames->wDriverOffset).c_str(), NameIn(lpNames, lpNames->wDeviceOffset).c_str(),
                   NameIn(lpNames, lpNames->wOutputOffset).c_str(), lpMode);
  if (lpMode) GlobalUnlock(stPrintDlg.hDevMode);
  GlobalUnlock(stPrintDlg.hDevNames);
  // Both blocks go even when CreateDC failed, so the next job without a new set-up turns to the
  // device line.
  FreeBlock(stPrintDlg.hDevNames);
  FreeBlock(stPrintDlg.hDevMode);
  return hdc;
}

// The next comma-separated field of the device line, spaces after the comma skipped.
std::string NextField(const std::string& sLine, std::size_t& nAt) {
  while (nAt < sLine.size() && sLine[nAt] == ' ') ++nAt;
  const std::size_t nComma = sLine.find(',', nAt);
  const std::string s = sLine.substr(nAt, nComma == std::string::npos ? std::string::npos : nComma - nAt);
  // After the last field nAt stays at the end of the line, so a further call returns an empty
  // string.
  nAt = nComma == std::string::npos ? sLine.size() : nComma + 1;
  return s;
}

HDC DeviceLinePrinter() {
  char szLine[DEVICE_LINE_SIZE] = {};
  // An empty or absent entry means that no default printer is set.
  if (!GetProfileString("windows", "device", "", szLine, sizeof szLine)) return 0;
  const std::string sLine = szLine;
  std::size_t nAt = 0;
  // The line names device, driver and port in this order, while CreateDC wants the driver first.
  // The declarators are evaluated from left to right, so each call goes on where the one before
  // left nAt.
  const std::string sDevice = NextField(sLine, nAt), sDriver = NextField(sLine, nAt), sPort = NextField(sLine, nAt);
  return CreateDC(sDriver.c_str(), sDevice.c_str(), sPort.c_str(), nullptr);
}

HFONT PrintFont(HDC hdc, int nPoints, const char* szKey, const char* szDefault, BYTE cFamily) {
  char szFace[FACE_SIZE];
  GetPrivateProfileString("Tivrel.Fonts", szKey, szDefault, szFace, sizeof szFace, "LINKORA.INI");
  // A negative height asks for the character height without the internal leading. A point is 1/72
  // inch: 12 points at 300 pixels per inch give -50, and 10 points give -41 after the integer
  // division.
  const int nHeight = -(nPoints * GetDeviceCaps(hdc, LOGPIXELSY) / 72);
  return CreateFont(nHeight, 0, 0, 0, 0, 0, 0, 0, ANSI_CHARSET, 2, 1, 2, static_cast<BYTE>(VARIABLE_PITCH | cFamily),
                    szFace);
}

std::int16_t LineHeight(HDC hdc, HFONT hFont) {
  // Text metrics describe the selected font, so the font is selected just for the measurement.
  const HGDIOBJ hOld = SelectObject(hdc, hFont);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, hOld);
  return static_cast<std::int16_t>(tm.tmHeight + tm.tmExternalLeading);
}

// Needs nFooterHeight, so CreatePrintFonts has to run before it.
void SetPageGeometry(HDC hdc) {
  PRINTSETTINGS& s = stPrintSettings;
  const PRINTERPAGE stPrinter{GetDeviceCaps(hdc, HORZRES), GetDeviceCaps(hdc, VERTRES), GetDeviceCaps(hdc, LOGPIXELSX),
                              GetDeviceCaps(hdc, LOGPIXELSY)};
  const PAGEGEOMETRY g = PageGeometry(stPrinter, s.nWidthTenths, s.nFooterHeight, s.szFooter[0] != '\0');
  s.nPageWidth = static_cast<std::int16_t>(g.nPageWidth);
  s.nLeftMargin = static_cast<std::int16_t>(g.nLeftMargin);
  s.nTopMargin = static_cast<std::int16_t>(g.nTopMargin);
  s.nBottomReserve = static_cast<std::int16_t>(g.nBottomReserve);
  s.nPageHeight = static_cast<std::int16_t>(g.nUsableHeight);
}

std::string FrameTitle() {
  char szTitle[128] = {};
  if (hFrameWnd) GetWindowText(hFrameWnd, szTitle, sizeof szTitle);
  return szTitle;
}

// The modeless abort dialog over the disabled frame, showing the title and the author.
void ShowAbortDialog() {
  hAbortDlg = CreateDialog(hInst, "ABORTDLG", hFrameWnd, ABORTDLG);
  if (hAbortDlg) {
    const std::string sText = std::string(stPrintSettings.szTitle) + "\n" + stPrintSettings.szAuthor;
    SetDlgItemText(hAbortDlg, IDC_ABORTTEXT, sText.c_str());
    ShowWindow(hAbortDlg, SW_SHOW);
  }
  // Clears a Cancel left over from an earlier job, which would otherwise abort this one.
  bPrintAbort = 0;
  // With the frame disabled, the user cannot give it commands while the job runs.
  if (hFrameWnd) EnableWindow(hFrameWnd, FALSE);
}

void CloseAbortDialog() {
  // The frame is enabled before the dialog goes; with its owner still disabled, Windows would
  // activate some other window instead.
  if (hFrameWnd) EnableWindow(hFrameWnd, TRUE);
  if (hAbortDlg) DestroyWindow(hAbortDlg);
  hAbortDlg = 0;
}

// Prints the pages and ends the document, or aborts it after a failure or the user's Cancel.
void PrintDocument(HDC hdc) {
  // The order matters: the fonts give the line heights, the geometry is computed from them, and
  // the page functions use both.
  CreateScoreFonts(hdc, hdc, &stPrintView);
  CreatePrintFonts(hdc);
  SetPageGeometry(hdc);
  SetTextAlign(hdc, TA_LEFT | TA_TOP);
  const int nResult = stPrintSettings.nMode == PRINT_PARTS ? PrintPartPages(hdc) : PrintScorePages(hdc);
  // The flag is tested as well as the result, since a Cancel may come without a page call
  // reporting a failure.
  if (nResult < 0 || bPrintAbort) AbortDoc(hdc);
  else if (EndDoc(hdc) < 0) ErrorBox(IDS_PRINTPROBLEM);
  DeletePrintFonts();
}

}  // namespace

HDC GetScorePrinterDC() { return stPrintDlg.hDevNames ? LastSetupPrinter() : DeviceLinePrinter(); }

// Has to get the printer's own device context, because both the font sizes and the measured line
// heights depend on its resolution.
void CreatePrintFonts(HDC hdc) {
  PRINTSETTINGS& s = stPrintSettings;
  s.hTitleFont = PrintFont(hdc, 24, "PrintTitle", "Arial Bold", FF_SWISS);
  s.hAuthorFont = PrintFont(hdc, 12, "PrintAuthor", "Times New Roman", FF_ROMAN);
  s.hFooterFont = PrintFont(hdc, 10, "PrintFooter", "Times New Roman", FF_ROMAN);
  s.nTitleHeight = LineHeight(hdc, s.hTitleFont);
  s.nAuthorHeight = LineHeight(hdc, s.hAuthorFont);
  s.nFooterHeight = LineHeight(hdc, s.hFooterFont);
}

void DeletePrintFonts() {
  PRINTSETTINGS& s = stPrintSettings;
  for (WORD* lpFont : {&s.hTitleFont, &s.hAuthorFont, &s.hFooterFont}) {
    if (*lpFont) DeleteObject(*lpFont);
    *lpFont = 0;
  }
  DeleteScoreFonts(&stPrintView);
}

// FALSE means that there was no printer or the document did not start. A cancelled dialog and a
// job that failed on its pages both return TRUE.
BOOL PrintScore() {
  if (DialogBox(hInst, "SCOREPRINT", hFrameWnd, SCOREPRINTPROC) != 1) return TRUE;
  const HCURSOR hOldCursor = SetCursor(LoadCursor(0, IDC_WAIT));
  ApplyPrintSettings();
  const HDC hdc = GetScorePrinterDC();
  if (!hdc) {
    SetCursor(hOldCursor);
    ErrorBox(IDS_PRINTNOPRINTER);
    return FALSE;
  }
  // The abort procedure has to be set before StartDoc, so that the user can cancel from the start.
  SetAbortProc(hdc, ABORTPROC);
  const std::string sTitle = FrameTitle();
  const DOCINFO stDoc{sizeof(DOCINFO), sTitle.c_str(), nullptr};
  if (StartDoc(hdc, &stDoc) <= 0) {
    SetCursor(hOldCursor);
    ErrorBox(IDS_PRINTNOSTART);
    DeleteDC(hdc);
    return FALSE;
  }
  ShowAbortDialog();
  SetCursor(hOldCursor);
  PrintDocument(hdc);
  CloseAbortDialog();
  DeleteDC(hdc);
  return TRUE;
}

void PrinterSetup() {
  stPrintDlg.hwndOwner = hFrameWnd;
  // The flag turns the common print dialog into the set-up dialog for this call and is taken out
  // again afterwards. The device blocks it leaves in stPrintDlg are what LastSetupPrinter uses.
  stPrintDlg.Flags |= PD_PRINTSETUP;
  PrintDlg(&stPrintDlg);
  stPrintDlg.Flags &= ~PD_PRINTSETUP;
  if (stPrintDlg.hDC) DeleteDC(stPrintDlg.hDC);  // the set-up only chooses; a job makes its own
  stPrintDlg.hDC = 0;
}
