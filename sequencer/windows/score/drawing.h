// Drawing the inside of a track's system line: each measure built by the notation builder and
// drawn as heads, rests, accidentals, ledger lines, ties, stems, flags and beams, with its
// symbols, lyrics and performance marks.
#pragma once

#include "notation.h"
#include "scoreview.h"

void DrawTrackLine(HDC hdc, SCOREVIEW* lpView, int y, std::int16_t nFirstSlot, std::int16_t nTrack, std::int16_t nClef);
void DrawMeasureNotes(HDC hdc, const SCOREVIEW* lpView, int yRef, int nSlot, NOTATIONBUF* lpBuf, std::int16_t nClefRow,
                      std::int16_t nTrack);
void DrawMeasureTexts(HDC hdc, const SCOREVIEW* lpView, int yRef, int nSlot, const NOTATIONBUF* lpBuf,
                      std::int16_t nClefRow, std::int16_t nTrack);
void DrawFlags(HDC hdc, const SCOREVIEW* lpView, int x, int y, int nValueRow, bool bStemUp);
// The meter and key a line's drawing has reached: a slot's bytes replace them where set.
void StartLineState(const SCOREVIEW* lpView, int nFirstSlot);
void AdvanceLineState(const SCOREVIEW* lpView, int nSlot);
