// The notation builder: one measure of one track turned into notation items, in 64th notes
// (30 ticks): the notes quantized to the track's resolution, their displayed lengths, the ties
// that split them into writable values, the rests that fill the gaps, stems and beam groups; and
// beside them the symbols, lyrics, marks and sustain-pedal marks of the measure.
#pragma once

#include "scoreview.h"

#include <song.h>

#include <cstdint>

constexpr BYTE ITEM_NOTE = 0x90;
constexpr BYTE ITEM_REST = 0x80;
constexpr BYTE ITEM_END = 0xFC;

constexpr BYTE TIE_OUT = 0x01;   // a tie leaves this item for the next
constexpr BYTE TIE_IN = 0x02;    // this item continues a tie
constexpr BYTE STEM_UP = 0x04;

constexpr int TICKS_PER_64TH = 30;
constexpr int LIST_GROWTH = 512;

constexpr BYTE GLYPH_PEDAL_DOWN = 161;
constexpr BYTE GLYPH_PEDAL_UP = 42;

// Onsets are 16-bit, so that a measure of any meter the song can hold fits.
struct NOTEITEM {
  BYTE cKind;
  BYTE cFlags;
  std::int16_t nOnset;
  BYTE cPitch;
  std::int16_t nStemEnd;  // the chord's far pitch for the item that draws the stem, 0 for none;
                          // the drawing puts the stem end's y here when it beams
  std::int16_t nSounding;
  std::int16_t nDisplayed;
  std::int16_t nHeadX;
  std::int16_t nHeadY;
  BYTE cValueRow;
  BYTE cStemRef;  // the chord's far pitch
};

struct TEXTITEM {
  BYTE cStatus;  // EV_SYMBOL (a sustain pedal arrives as one), EV_LYRIC, EV_MARK
  BYTE cZero;
  std::int16_t nOnset;
  BYTE cData1;   // a symbol's position, as a pitch
  WORD wData2;   // a symbol's glyph
  WORD wHandle;  // both data bytes: a lyric's or mark's text block
};

// A list of items in one movable block, grown LIST_GROWTH items at a time.
template <typename ITEM>
struct ITEMLIST {
  HGLOBAL hBlock;
  ITEM* lpItems;
  WORD wCapacity;
  WORD wCount;
};
using NOTELIST = ITEMLIST<NOTEITEM>;
using TEXTLIST = ITEMLIST<TEXTITEM>;

struct NOTATIONBUF {
  NOTELIST stNotes;
  TEXTLIST stTexts;
  LONG lMeasureStart;
  LONG lMeasureLimit;  // the next measure's start less half a quantum
  std::int16_t nBeats;
  std::int16_t nBeat64;     // 64ths per beat
  std::int16_t nMeasure64;  // 64ths per measure
  NOTELIST stCarry;         // tied remainders for the next measure of the line
};

struct NOTEVALUE {
  std::int16_t nLength;  // in 64ths; 0 ends the table
  BYTE bDotted;
  BYTE cFlags;
  BYTE cHead[3];  // glyph strings, the dot after a dotted value's glyph
  BYTE cRest[3];
  BYTE cDrumHead[3];
};
constexpr int NUM_NOTEVALUES = 13;
extern const NOTEVALUE NoteValueTable[NUM_NOTEVALUES];
// The first row not longer than a length.
int NoteValueRow(int nLength);

LONG BuildTrackMeasure(SCOREVIEW* lpView, NOTATIONBUF* lpBuf, std::int16_t nSlot, LONG lFirstEvent,
                       std::int16_t nTrack, std::int16_t nHighNote, std::int16_t nLowNote, BOOL16 bLyrics,
                       BOOL16 bMarks, std::int16_t nClefRow);
// The span one entry of a track's pattern list takes: the pattern's whole measures.
LONG PatternEntryLength(const PATTERN& p);
void BuildPatternMeasure(SCOREVIEW* lpView, NOTATIONBUF* lpBuf, std::int16_t nSlot, std::int16_t nTrack,
                         std::int16_t nHighNote, std::int16_t nLowNote, BOOL16 bLyrics, BOOL16 bMarks,
                         std::int16_t nClefRow);

bool AddNoteItem(NOTATIONBUF* lpBuf, const SCOREVIEW* lpView, BYTE cPitch, LONG lStart, LONG lEnd);
bool InsertNoteItem(NOTELIST* lpList, const NOTEITEM& stItem);
bool InsertCarryItem(NOTATIONBUF* lpBuf, const NOTEITEM& stItem);
bool AddTextItem(NOTATIONBUF* lpBuf, const TEXTITEM& stItem);
bool IsTextEventShown(const EVENT& stEvent, BOOL16 bLyrics, BOOL16 bMarks, std::int16_t nLowNote,
                      std::int16_t nHighNote);

void SetDisplayLengths(const SCOREVIEW* lpView, NOTATIONBUF* lpBuf);
void SplitTiedValues(NOTATIONBUF* lpBuf);
void FillRests(NOTATIONBUF* lpBuf);
void SetStemsAndBeams(const SCOREVIEW* lpView, NOTATIONBUF* lpBuf, std::int16_t nClefRow);

// After a measure is drawn: its lists go and the carried remainders become the next note list.
void NextMeasure(NOTATIONBUF* lpBuf);
// At the end of a line: every list goes.
void FreeNotation(NOTATIONBUF* lpBuf);
