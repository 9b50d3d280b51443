// Printing the score: the print settings the song keeps, the Print Notation dialog, the page
// geometry and the page plan of the two modes (score: every chosen track together, one system
// group after another; parts: each chosen track on pages of its own), and the job itself.
#pragma once

#include "scoreview.h"

#include <services.h>
#include <song.h>
#include <win16/print.h>

#include <cstdint>

constexpr int PRINT_TEXT_SIZE = 80;  // at most 79 characters and their NUL
constexpr int COPIES_MAX = 999, MEASURES_MAX = 24, GROUPING_MAX = 64, PAGE_MAX = 998;

enum PRINTMODE : std::int16_t { PRINT_SCORE = 0, PRINT_PARTS = 1 };
enum PRINTRANGE : std::int16_t { PRINT_ALLPAGES = 0, PRINT_PAGERANGE = 1 };

#pragma pack(push, 1)
// The block the song file stores whole. The fonts, line heights and page geometry in it are
// the job's own while it runs; what a file brings there is never used.
struct PRINTSETTINGS {
  char szTitle[PRINT_TEXT_SIZE];
  char szAuthor[PRINT_TEXT_SIZE];
  char szFooter[PRINT_TEXT_SIZE];
  std::int16_t nCopies;
  std::int16_t nNotePoints;
  std::int16_t nMarkPoints;
  std::int16_t nLyricPoints;
  std::int16_t nWidthTenths;
  std::int16_t nMeasures;  // per line
  std::int16_t nSpare;
  std::int16_t nGrouping;  // in 64ths
  std::int16_t bFillBeats;
  std::int16_t bBeamNotes;
  std::int16_t nMode;   // PRINTMODE
  std::int16_t nRange;  // PRINTRANGE
  std::int16_t nFirstPage;  // 0-based
  std::int16_t nLastPage;
  WORD hTitleFont, hAuthorFont, hFooterFont;
  std::int16_t nTitleHeight, nAuthorHeight, nFooterHeight;
  std::int16_t nPageHeight;  // usable
  std::int16_t nPageWidth;
  std::int16_t nSpare2;
  std::int16_t nTopMargin;
  std::int16_t nBottomReserve;
  std::int16_t nLeftMargin;
  std::int16_t bUseTranspose;
};
#pragma pack(pop)
static_assert(sizeof(PRINTSETTINGS) == SCOREPRINT_SIZE);

// The job's settings, taken from the song's block and put back after the dialog.
extern PRINTSETTINGS stPrintSettings;
extern SCOREVIEW stPrintView;

// The track choice of the dialog: the track of each row (-1 after the last) and its choice.
struct PRINTROW {
  std::int16_t nTrack;
  std::int16_t bChosen;
};
extern PRINTROW stPrintRows[NUM_TRACKS];

// The frame's print dialog record: the device mode and names of the last set-up stay in it
// until the next job takes them.
extern PRINTDLG stPrintDlg;

// ---- Settings -------------------------------------------------------------------------------
void SetPrintDefaults();
// Brings a block read from a file within what printing can use: texts terminated, counts and
// the page range within their ranges, the run-time fields cleared.
void CheckPrintSettings(PRINTSETTINGS* lpSettings);
// stPrintSettings from the song's block, checked; and back into the block.
void TakePrintSettings();
void KeepPrintSettings();
// The settings into stPrintView (zero values take their defaults) and the tracks' notation
// values made valid.
void ApplyPrintSettings();

// ---- Page geometry and the page plan (pure) ------------------------------------------------
struct PRINTERPAGE {
  int nHorzRes, nVertRes;       // pixels
  int nPixelsX, nPixelsY;       // per inch
};
struct PAGEGEOMETRY {
  int nPageWidth;
  int nLeftMargin;  // the score centred
  int nTopMargin;
  int nBottomReserve;
  int nUsableHeight;
};
PAGEGEOMETRY PageGeometry(const PRINTERPAGE& stPrinter, int nScoreTenths, int nFooterHeight, bool bFooterText);

// The pages of a job: lines of nMeasuresPerLine measures, as many a page as fit in the room
// below the header (at least one), up to the song's last measure (0-based); the pages printed
// (0-based, first to last inclusive) and the measure the first of them starts at.
struct PAGEPLAN {
  int nLinesPerPage;
  int nPages;
  int nFirstPage, nLastPage;
  int nFirstMeasure;
};
PAGEPLAN PlanPages(const PRINTSETTINGS& stSettings, int nLastMeasure, int nMeasuresPerLine, int nRoom, int nLineHeight);

// ---- The job --------------------------------------------------------------------------------
BOOL SCOREPRINTPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The printer of the last set-up, else WIN.INI's device line; 0 when there is none.
HDC GetScorePrinterDC();
void CreatePrintFonts(HDC hdc);
void DeletePrintFonts();
// The page result that stopped printing (negative), else the last one.
int PrintScorePages(HDC hdc);
int PrintPartPages(HDC hdc);
// Below the header; nTrack -1 in score mode.
int DrawPageHeader(HDC hdc, std::int16_t nTrack);
void DrawPageFooter(HDC hdc, int nPage);
// The frame of a system line as paper shows it; nRaise lifts the outer bar lines to join the
// track above in its group.
void DrawPrintedFrame(HDC hdc, const SCOREVIEW* lpView, int y, std::int16_t nTrack, std::int16_t nLastMeasure,
                      int nRaise);
// PrintScore and PrinterSetup, the frame's commands, are in editors.h.
