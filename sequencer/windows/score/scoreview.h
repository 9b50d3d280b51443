// One output device's view of the score: its fonts, the glyph metrics the drawing measures with,
// the slots of the system line being drawn, and the notation choices of the song's settings. The
// window keeps one for the screen and printing one for the printer.
#pragma once

#include <win16/types.h>

#include <cstdint>

constexpr int SLOTS_PER_LINE = 25;  // at most 24 measures a line, and the one after it
constexpr BYTE SLOT_UNCHANGED = 255;

// One measure of the line: what it shows at its start and where it stands.
struct MEASURESLOT {
  std::int16_t nMeasure;  // 0-based
  std::int16_t nTempo;    // -1: unchanged from the previous slot
  BYTE cKey;              // SLOT_UNCHANGED or a key index
  BYTE cBeats;
  BYTE cBeatUnit;  // the meter's denominator
  BYTE cSpare;
  std::int16_t nX;       // left edge
  std::int16_t nWidth;
  std::int16_t nHeader;  // clef, key and time signature room before the first note
};

struct SCOREVIEW {
  MEASURESLOT stSlots[SLOTS_PER_LINE];
  HFONT hMusicFont;
  HFONT hLyricFont;
  HFONT hMarkFont;
  std::int16_t nNotePoints;
  std::int16_t nMarkPoints;
  std::int16_t nLyricPoints;
  std::int16_t nWidthTenths;
  BYTE cMeasures;
  BYTE cResolution;  // of the track being drawn
  BYTE cGrouping;    // in 64ths
  std::int16_t nStaffAdvance;
  std::int16_t nStaffOverlap;
  std::int16_t nAscent;
  std::int16_t nWidthPixels;
  std::int16_t nStaffGlyphs;
  float fStep;  // half a staff space
  std::int16_t nLyricHeight;
  std::int16_t nMarkHeight;
  std::int16_t nSpaceAdvance;
  std::int16_t nFlatAdvance;
  std::int16_t nSharpAdvance;
  std::int16_t nDigitAdvance;
  std::int16_t nClefAdvance;
  std::int16_t nBarAdvance;
  std::int16_t nHeadBlack;  // glyph 113, a head with its stem
  std::int16_t nStemBlack;  // glyph 92
  std::int16_t nBeamBlack;  // glyph 91
  std::int16_t nEndBearing;  // left bearing of the end mark
  std::int16_t nSystemSpacing;
  std::int16_t nGrandGap;
  std::int16_t nSpare[2];
  std::int16_t nStemLength;
  std::int16_t nHeadShift;
  std::int16_t nTieHeight;
  std::int16_t nLedgerOffset;
  std::int16_t bFillBeats;
  std::int16_t bBeamNotes;
  std::int16_t bUseTranspose;
  std::int16_t nClefOffsets[5];  // clef rows 1 to 5
};

extern SCOREVIEW stScreenView;

// (Re)creates the view's three fonts, hdc giving the metrics and hdcRef the vertical resolution
// for the point sizes, and measures the glyphs the drawing places by.
void CreateScoreFonts(HDC hdc, HDC hdcRef, SCOREVIEW* lpView);
void DeleteScoreFonts(SCOREVIEW* lpView);
// Fills the slots of one line from firstMeasure; track decides the signatures' widths, -1 the
// widest over every track.
void LayoutMeasures(std::int16_t nFirstMeasure, std::int16_t nX0, SCOREVIEW* lpView, std::int16_t nTrack);
std::int16_t DrawKeySignature(HDC hdc, const SCOREVIEW* lpView, int y, int x, int nSlot, int nPreviousKey,
                              std::int16_t nTrack, int nStaff);
std::int16_t DrawTimeSignature(HDC hdc, const SCOREVIEW* lpView, int y, int x, int nSlot);
// What the frames on the screen and on paper share: the staves, clefs, measure numbers and
// tempos, the song's end and the signatures.
void DrawFrameCommon(HDC hdc, const SCOREVIEW* lpView, int y, std::int16_t nTrack, std::int16_t nLastMeasure);
// The frame of one track's system line on the screen: staff, bar lines, clef, name, measure
// numbers and tempos, the song's end, signatures and the beat grid. y is the staff's reference.
void DrawSystemFrame(HDC hdc, const SCOREVIEW* lpView, int y, std::int16_t nTrack, std::int16_t nLastMeasure,
                     BOOL16 bShowGrid);
// The note area of a slot: its left x and width.
int NoteAreaLeft(const SCOREVIEW* lpView, int nSlot);
int NoteAreaWidth(const SCOREVIEW* lpView, int nSlot);
