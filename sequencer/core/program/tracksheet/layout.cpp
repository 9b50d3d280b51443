// The track sheet's geometry from its font's metrics, and the text of every cell.
#include "tracksheet.h"

#include <cstdio>

namespace {

// Where each column's text starts, in average character widths; the last one ends column 13.
constexpr int anPositions[SHEET_COLUMNS + 1] = {4, 29, 54, 56, 62, 70, 75, 80, 86, 93, 100, 105, 110, 115, 125};

// Padded to seven characters each, like the blank text for an unknown mode in TrackCellText, so
// with opaque text a new mode covers the old one. Indexed by nMode, so the order must follow the
// mode values.
constexpr const char* aszModes[] = {"Linear ", "Loop   ", "Pattern", "Setup  ", "Link   "};

// "%2d" of a value counted from 1, or " --" for none.
void NumberOrDashes(BYTE cValue, char* szText) {
  // The test comes before the + 1: a stored 0 shows as " 1", while VALUE_NONE must not be counted
  // up.
  if (cValue == VALUE_NONE)
    std::snprintf(szText, CELL_TEXT_SIZE, " --");
  else
    std::snprintf(szText, CELL_TEXT_SIZE, "%2d", cValue + 1);
}

// "%3d" of a stored value, or " ---" for none.
void ValueOrDashes(int nValue, bool bNone, char* szText) {
  // The caller decides bNone from the raw byte, since nValue may already be shifted, as pan is.
  if (bNone)
    std::snprintf(szText, CELL_TEXT_SIZE, " ---");
  else
    std::snprintf(szText, CELL_TEXT_SIZE, "%3d", nValue);
}

}  // namespace

const char* const aszSheetHeaders[SHEET_COLUMNS] = {"Name", "Instrument", "+",    "Stat", "Mode", "Map",  "Port",
                                                    "Chan", "Pitch",      "Bank", "Prog", " Vol", "Pan", "Events"};

// Two pixels of spacing go on top of the character height. A width of 0 would put every column
// boundary at x = 0, so it is raised to 1.
SHEETLAYOUT MakeSheetLayout(int nCharHeight, int nAveCharWidth) {
  return SHEETLAYOUT{nCharHeight + 2, nAveCharWidth > 0 ? nAveCharWidth : 1};
}

// nColumn may equal SHEET_COLUMNS, as the table has one extra entry for the right end.
int ColumnTextX(const SHEETLAYOUT& stLayout, int nColumn) { return anPositions[nColumn] * stLayout.nCharWidth; }

// Half a character left of the text: at width 8, column 1 has its text at 232 and its boundary at
// 228.
int ColumnBoundary(const SHEETLAYOUT& stLayout, int nColumn) {
  return ColumnTextX(stLayout, nColumn) - stLayout.nCharWidth / 2;
}

// A boundary pixel belongs to the column on its left: at width 8, x = 228 gives column 0 and 229
// gives column 1. Columns from SHEET_EDITABLE on give -1.
std::int16_t ColumnFromX(const SHEETLAYOUT& stLayout, int x) {
  if (x < ColumnBoundary(stLayout, 0) || x > ColumnBoundary(stLayout, SHEET_EDITABLE)) return -1;
  for (std::int16_t i = 0; i < SHEET_EDITABLE; ++i)
    if (x <= ColumnBoundary(stLayout, i + 1)) return i;
  return -1;
}

// Row 0 is the header, hence the - 1: with rows of 18 pixels and top track 10, y = 40 is the
// second data row, track 11. DragTo reads a negative result as above the rows and one of
// NUM_TRACKS or more as below them.
std::int16_t TrackFromY(const SHEETLAYOUT& stLayout, int y, std::int16_t nTopTrack, std::int16_t nVisibleRows) {
  if (y < stLayout.nRowHeight) return -1;
  const int nRow = y / stLayout.nRowHeight - 1;
  if (nRow >= nVisibleRows) return 65;
  return static_cast<std::int16_t>(nTopTrack + nRow);
}

void TrackCellText(const TRACK& t, int nColumn, char* szText) {
  switch (nColumn) {
    // The precision stops the read at the array's end, so a name that fills it needs no
    // terminator.
    case 0: std::snprintf(szText, CELL_TEXT_SIZE, "%.*s", static_cast<int>(sizeof t.szName), t.szName); break;
    case 1: std::snprintf(szText, CELL_TEXT_SIZE, "%.*s", static_cast<int>(sizeof t.szInstrument), t.szInstrument); break;
    case 2: std::snprintf(szText, CELL_TEXT_SIZE, "%s", t.bSolo ? "+" : " "); break;
    case 3: std::snprintf(szText, CELL_TEXT_SIZE, "%s", t.bPlay & 1 ? "Play" : "Mute"); break;
    case 4: std::snprintf(szText, CELL_TEXT_SIZE, "%s", t.nMode >= 0 && t.nMode <= MODE_LINK ? aszModes[t.nMode] : "       "); break;
    case 5: NumberOrDashes(t.cKeyMap, szText); break;
    case 6: std::snprintf(szText, CELL_TEXT_SIZE, "%2d", t.cPort + 1); break;
    case 7: NumberOrDashes(t.cChan, szText); break;
    case 8: std::snprintf(szText, CELL_TEXT_SIZE, "%3d", t.nTranspose); break;
    case 9:
      if (t.bRoland)
        std::snprintf(szText, CELL_TEXT_SIZE, "%3dR", t.nBank);
      else
        std::snprintf(szText, CELL_TEXT_SIZE, "%5d", t.nBank);
      break;
    case 10: ValueOrDashes(t.cProg, t.cProg == VALUE_NONE, szText); break;
    case 11: ValueOrDashes(t.cVolume, t.cVolume == VALUE_NONE, szText); break;
    // Pan is shown around its centre: a stored 64 gives 0, and a stored 0 gives -64.
    case 12: ValueOrDashes(t.cPan - 64, t.cPan == VALUE_NONE, szText); break;
    // Shows one less than the stored count, so 0 and 1 both give 0. Left-justified in seven
    // places, so that fewer digits still cover the old ones.
    case 13: std::snprintf(szText, CELL_TEXT_SIZE, " %-7ld", static_cast<long>(t.lEvents > 0 ? t.lEvents - 1 : 0)); break;
    default: szText[0] = 0; break;
  }
}
