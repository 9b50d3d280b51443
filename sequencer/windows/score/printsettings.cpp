// The print settings the song keeps, their defaults and checks, and the page geometry and page
// plan that the job prints by.
#include "printscore.h"

#include "scorewnd.h"

#include <win16/kernel.h>

#include <algorithm>
#include <cstring>

PRINTSETTINGS stPrintSettings;
SCOREVIEW stPrintView;
PRINTROW stPrintRows[NUM_TRACKS];

namespace {

constexpr int POINTS_MAX = 100;
constexpr int WIDTH_MAX = 360;  // tenths of an inch: the dialog's arrows stop at 36.0

// The defaults of a zero value.
constexpr std::int16_t NOTE_DEFAULT = 10, LYRIC_DEFAULT = 10, MARK_DEFAULT = 8, WIDTH_DEFAULT = 65,
                       MEASURES_DEFAULT = 3, SPARE_DEFAULT = 16, GROUPING_DEFAULT = 32;

// A text from a file may fill all 80 bytes; its last byte is given up so that string functions
// stop inside the field.
void Terminate(char (&szText)[PRINT_TEXT_SIZE]) { szText[PRINT_TEXT_SIZE - 1] = '\0'; }

// A count outside 0..nMax means nothing: 0, which takes the default.
std::int16_t WithinOrZero(std::int16_t nValue, int nMax) { return nValue >= 0 && nValue <= nMax ? nValue : 0; }

std::int16_t Flag(std::int16_t nValue) { return nValue ? 1 : 0; }

// Zero stands for a value that was not set, so it cannot be chosen as a value of its own.
std::int16_t OrDefault(std::int16_t nValue, std::int16_t nDefault) { return nValue ? nValue : nDefault; }

}  // namespace

// These starting values are not the same as the defaults for zero values: here a line has 4
// measures and the notes 12 points, while a zero becomes 3 measures and 10 points.
void SetPrintDefaults() {
  PRINTSETTINGS& s = stPrintSettings;
  s = {};
  s.nCopies = 1;
  s.nNotePoints = 12;
  s.nMarkPoints = 8;
  s.nLyricPoints = 10;
  s.nWidthTenths = 65;
  s.nMeasures = 4;
  s.nSpare = 16;
  s.nGrouping = 16;
  s.bFillBeats = s.bBeamNotes = 1;
  s.nMode = PRINT_SCORE;
  s.nRange = PRINT_ALLPAGES;
  s.nFirstPage = 0;
  // PlanPages cuts this down to the real last page once the length of the job is known.
  s.nLastPage = PAGE_MAX;
  KeepPrintSettings();
  // Forgets the last printer set-up too, so the next job uses the device line unless the user
  // chooses a printer again.
  for (HGLOBAL* lpBlock : {&stPrintDlg.hDevMode, &stPrintDlg.hDevNames}) {
    if (*lpBlock) GlobalFree(*lpBlock);
    *lpBlock = 0;
  }
}

void CheckPrintSettings(PRINTSETTINGS* lpSettings) {
  PRINTSETTINGS& s = *lpSettings;
  Terminate(s.szTitle);
  Terminate(s.szAuthor);
  Terminate(s.szFooter);
  // Copies fall back to 1 and not to 0, because ApplyPrintSettings has no default for them and 0
  // copies would print nothing.
  if (s.nCopies < 1 || s.nCopies > COPIES_MAX) s.nCopies = 1;
  s.nNotePoints = WithinOrZero(s.nNotePoints, POINTS_MAX);
  s.nMarkPoints = WithinOrZero(s.nMarkPoints, POINTS_MAX);
  s.nLyricPoints = WithinOrZero(s.nLyricPoints, POINTS_MAX);
  s.nWidthTenths = WithinOrZero(s.nWidthTenths, WIDTH_MAX);
  s.nMeasures = WithinOrZero(s.nMeasures, MEASURES_MAX);
  s.nGrouping = WithinOrZero(s.nGrouping, GROUPING_MAX);
  s.bFillBeats = Flag(s.bFillBeats);
  s.bBeamNotes = Flag(s.bBeamNotes);
  s.bUseTranspose = Flag(s.bUseTranspose);
  if (s.nMode != PRINT_PARTS) s.nMode = PRINT_SCORE;
  if (s.nRange != PRINT_PAGERANGE) s.nRange = PRINT_ALLPAGES;
  s.nFirstPage = std::clamp<std::int16_t>(s.nFirstPage, 0, PAGE_MAX);
  // The first page must be settled before this line, as it is the lower bound here: a range of 5
  // to 2 becomes 5 to 5.
  s.nLastPage = std::clamp<std::int16_t>(s.nLastPage, s.nFirstPage, PAGE_MAX);
  // Handles from a file mean nothing in this session, and DeletePrintFonts would pass nonzero ones
  // to DeleteObject.
  s.hTitleFont = s.hAuthorFont = s.hFooterFont = 0;
  s.nTitleHeight = s.nAuthorHeight = s.nFooterHeight = 0;
  s.nPageHeight = s.nPageWidth = s.nTopMargin = s.nBottomReserve = s.nLeftMargin = 0;
}

void TakePrintSettings() {
  std::memcpy(&stPrintSettings, stScorePrint, sizeof stPrintSettings);
  CheckPrintSettings(&stPrintSettings);
}

void KeepPrintSettings() { std::memcpy(stScorePrint, &stPrintSettings, sizeof stPrintSettings); }

void ApplyPrintSettings() {
  PRINTSETTINGS& s = stPrintSettings;
  s.nNotePoints = OrDefault(s.nNotePoints, NOTE_DEFAULT);
  s.nLyricPoints = OrDefault(s.nLyricPoints, LYRIC_DEFAULT);
  s.nMarkPoints = OrDefault(s.nMarkPoints, MARK_DEFAULT);
  s.nWidthTenths = OrDefault(s.nWidthTenths, WIDTH_DEFAULT);
  s.nMeasures = OrDefault(s.nMeasures, MEASURES_DEFAULT);
  s.nSpare = OrDefault(s.nSpare, SPARE_DEFAULT);
  s.nGrouping = OrDefault(s.nGrouping, GROUPING_DEFAULT);
  SCOREVIEW& v = stPrintView;
  v.nNotePoints = s.nNotePoints;
  v.nMarkPoints = s.nMarkPoints;
  v.nLyricPoints = s.nLyricPoints;
  v.nWidthTenths = s.nWidthTenths;
  // At least 1, because the page loops advance by cMeasures and 0 would repeat the same measures
  // on each line.
  v.cMeasures = static_cast<BYTE>(std::clamp<int>(s.nMeasures, 1, MEASURES_MAX));
  v.cGrouping = static_cast<BYTE>(std::clamp<int>(s.nGrouping, 1, GROUPING_MAX));
  v.bFillBeats = s.bFillBeats;
  v.bBeamNotes = s.bBeamNotes;
  v.bUseTranspose = s.bUseTranspose;
  MakeTrackNotationValid();
}

PAGEGEOMETRY PageGeometry(const PRINTERPAGE& p, int nScoreTenths, int nFooterHeight, bool bFooterText) {
  PAGEGEOMETRY g{};
  g.nPageWidth = p.nHorzRes;
  // The width in tenths of an inch; the guard keeps a resolution of 0 from dividing by zero.
  const int nPageTenths = p.nHorzRes * 10 / std::max(1, p.nPixelsX);
  // Dividing by 20 turns tenths into inches and halves the rest for the two sides. At 300 pixels
  // per inch and 2400 pixels across, the page has 80 tenths; a score of 65 leaves 15, so the
  // margin is 225 pixels.
  g.nLeftMargin = p.nPixelsX * (nPageTenths - nScoreTenths) / 20;
  g.nTopMargin = p.nPixelsY * 25 / 100;
  // Holds a quarter-inch margin, the line of the page number and, if there is one, the footer
  // text.
  g.nBottomReserve = g.nTopMargin + nFooterHeight + (bFooterText ? nFooterHeight : 0);
  g.nUsableHeight = p.nVertRes - g.nTopMargin - g.nBottomReserve;
  return g;
}

PAGEPLAN PlanPages(const PRINTSETTINGS& s, int nLastMeasure, int nMeasuresPerLine, int nRoom, int nLineHeight) {
  PAGEPLAN p{};
  nMeasuresPerLine = std::max(1, nMeasuresPerLine);
  p.nLinesPerPage = std::max(1, nRoom / std::max(1, nLineHeight));
  // The last measure is 0-based, hence the + 1. With last measure 49, 4 measures a line and 4
  // lines a page, 49 / 4 is 12, 12 / 4 is 3, and the job has 4 pages.
  p.nPages = nLastMeasure / nMeasuresPerLine / p.nLinesPerPage + 1;
  p.nFirstPage = s.nRange == PRINT_PAGERANGE ? s.nFirstPage : 0;
  p.nLastPage = s.nRange == PRINT_PAGERANGE ? std::min<int>(s.nLastPage, p.nPages - 1) : p.nPages - 1;
  // The lines of the skipped pages are counted as full: starting at page 2 with 4 lines of 4
  // measures gives measure 32.
  p.nFirstMeasure = p.nFirstPage * p.nLinesPerPage * nMeasuresPerLine;
  return p;
}
