// Note and text drawing of one system line.
#include "drawing.h"

#include "musictables.h"
#include "scoreout.h"

#include <editors.h>
#include <song.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Draws a track's line measure by measure from left to right, in one pass for a single staff and
// two for a piano track. DrawTrackLine has a measure built into a NOTATIONBUF, then draws its
// notes and texts through a MEASUREFRAME, which turns onsets and pitches into coordinates. The
// note pass writes head positions and value rows back into the items, and the beam pass reads
// them, so beams come last. FrameOf takes meter and key from the shared stLine, so StartLineState
// must run at the first slot and AdvanceLineState at each later one before that measure is drawn.
constexpr BYTE GLYPH_LEDGER = 95;
constexpr BYTE GLYPH_FLAG_UP = 106, GLYPH_FLAG_DOWN = 74, GLYPH_FLAGS_UP = 251, GLYPH_FLAGS_DOWN = 240;
constexpr int TEXT_SIZE = 256;
// Longest lengths, in 64ths, that take a first, second and third beam: the dotted eighth,
// sixteenth and thirty-second. A length of 4 passes 12 and 6 but not 3, so it has two beams.
constexpr int BEAM_LEVELS[3] = {12, 6, 3};
constexpr int WHOLE_ROWS = 2;   // 96 and 64
constexpr int CENTRED_ROWS = 4;  // whole and half rests stand in the middle of their span

struct LINESTATE {
  int nBeats = 4;
  int nUnit = 4;
  int nKey = 0;
};
LINESTATE stLine;

int Trunc(double v) { return static_cast<int>(std::trunc(v)); }

struct MEASUREFRAME {
  const SCOREVIEW* v;
  int a;        // y of the clef's reference index
  int nRef;     // the clef's reference index
  int t;        // note area left
  int u;        // note area width
  int nMeasure64;
  int nKey;     // for positions, through the track's transpose when shown transposed
  int nSlot;

  int OnsetX(int nOnset) const { return nOnset < 1 ? t : t + nOnset * u / nMeasure64; }
  // Higher degrees get a smaller y. With a step of 2.5, three degrees above the reference
  // truncates from 7.5 to 7 above a.
  int IndexY(int nIndex) const { return a - Trunc(v->fStep * (nIndex - nRef)); }
  int PitchY(int nPitch) const { return IndexY(DiatonicIndex(nPitch, nKey)); }
};

MEASUREFRAME FrameOf(const SCOREVIEW* v, int yRef, int nSlot, std::int16_t nClefRow, std::int16_t nTrack) {
  MEASUREFRAME f{};
  f.v = v;
  f.a = yRef;
  f.nRef = ClefTable[nClefRow].cReference;
  f.t = NoteAreaLeft(v, nSlot);
  f.u = NoteAreaWidth(v, nSlot);
  // The measure in 64ths: 6/8 gives 64 / 8 * 6 = 48. The outer limit of 1 keeps OnsetX from
  // dividing by zero when the unit exceeds 64.
  f.nMeasure64 = std::max(1, 64 / std::max(1, stLine.nUnit) * stLine.nBeats);
  f.nKey = v->bUseTranspose ? TransposeKey(static_cast<std::int16_t>(stLine.nKey), nTrack) : stLine.nKey;
  f.nSlot = nSlot;
  return f;
}

void Glyphs(HDC hdc, int x, int y, const BYTE* lpCodes) {
  char szText[4];
  int n = 0;
  for (; n < 3 && lpCodes[n]; ++n) szText[n] = static_cast<char>(lpCodes[n]);
  ScoreText(hdc, x, y, SF_MUSIC, szText, n);
}

void Glyph(HDC hdc, int x, int y, BYTE cCode) {
  const BYTE codes[2] = {cCode, 0};
  Glyphs(hdc, x, y, codes);
}

// Per diatonic step of the octave (-1 to 7): the x of the accidental in force, and whether one
// was drawn or is in force there.
struct ACCIDENTALS {
  int x[9];
  bool bDrawn[9];
  void Clear() {
    std::fill(std::begin(x), std::end(x), -1);
    std::fill(std::begin(bDrawn), std::end(bDrawn), false);
  }
};

bool InSignature(int nPitchClass, int nKey) {
  const KEYROW& k = KeyTable[nKey];
  const BYTE* lpClasses = k.bSharps ? SharpClasses : FlatClasses;
  for (int i = 0; i < k.cCount; ++i)
    if (lpClasses[i] == nPitchClass) return true;
  return false;
}

void DrawAccidental(HDC hdc, const MEASUREFRAME& f, ACCIDENTALS& m, const NOTEITEM& n, int xOnset, int y, bool bMoved) {
  const int nClass = n.cPitch % 12;
  const KEYROW& k = KeyTable[f.nKey];
  // Steps start at -1, hence the shift by one. The octave is dropped, so an accidental counts for
  // its step in other octaves too.
  const int s = k.cSteps[nClass] + 1;
  const BYTE cNeed = k.cNeeds[nClass];
  const int xSign = xOnset - f.v->nSharpAdvance - (bMoved ? f.v->nHeadShift : 0);
  if (cNeed) {
    // A sign already in force is not repeated, but a second note at the same x, such as the octave
    // in a chord, gets its own.
    if (m.x[s] < 0 || m.x[s] == xOnset) Glyph(hdc, xSign, y, cNeed);
    m.x[s] = xOnset;
    m.bDrawn[s] = true;
    return;
  }
  // The pitch agrees with the signature, so it needs a sign just when an earlier accidental on its
  // step must be undone. In C major an F sharp followed by F draws a natural; in G major an F
  // natural followed by F sharp draws a sharp.
  if (m.x[s] < 0) return;
  if (m.x[s] >= xOnset || m.bDrawn[s]) {
    const BYTE cCancel = !InSignature(nClass, f.nKey) ? GLYPH_NATURAL : (k.bSharps ? GLYPH_SHARP : GLYPH_FLAT);
    Glyph(hdc, xSign, y, cCancel);
  }
  m.x[s] = -1;
  m.bDrawn[s] = false;
}

void DrawLedgers(HDC hdc, const MEASUREFRAME& f, std::int16_t nClefRow, int nIndex, int x) {
  const CLEFROW& c = ClefTable[nClefRow];
  // Positive counts are lines below the staff, negative ones lines above, two degrees apart. In
  // the treble clef index 33 has a count of 2 and gets lines at 35 and 33.
  const int nCount = c.cLedgers[std::clamp(nIndex, 0, NUM_INDEXES - 1)];
  for (int i = 0; i < std::abs(nCount); ++i) {
    const int nLine = nCount > 0 ? c.cLedgerBelow - 2 * i : c.cLedgerAbove + 2 * i;
    Glyph(hdc, x + f.v->nLedgerOffset, f.IndexY(nLine), GLYPH_LEDGER);
  }
}

void DrawTies(HDC hdc, const MEASUREFRAME& f, const NOTEITEM& n) {
  const SCOREVIEW& v = *f.v;
  const MEASURESLOT& slot = v.stSlots[f.nSlot];
  const bool bUp = n.cFlags & STEM_UP;
  const int yTop = n.nHeadY + v.nAscent - v.nTieHeight, yBottom = n.nHeadY + v.nAscent + v.nTieHeight;
  const bool bShowsSignature = slot.cKey != SLOT_UNCHANGED || slot.cBeats != SLOT_UNCHANGED;
  // The previous measure's tie stops at that measure's right edge, and a key or meter shown here
  // stands between it and the first head, so a short arc is added before the head.
  if ((n.cFlags & TIE_IN) && n.nOnset == 0 && bShowsSignature)
    ScoreArc(hdc, n.nHeadX - v.nHeadBlack, yTop, n.nHeadX, yBottom, bUp);
  if (n.cFlags & TIE_OUT) {
    const int nEnd = n.nOnset + n.nSounding;
    const int xEnd = nEnd >= f.nMeasure64 ? slot.nX + slot.nWidth : f.OnsetX(nEnd);
    ScoreArc(hdc, n.nHeadX + v.nHeadBlack, yTop, xEnd, yBottom, bUp);
  }
}

// A stem of its own, with the value's flags.
void DrawSingleStem(HDC hdc, const MEASUREFRAME& f, const NOTEITEM& n) {
  const SCOREVIEW& v = *f.v;
  // nStemEnd still holds a pitch here; DrawBeamGroup overwrites it with a y for the notes it
  // beams.
  const int yFar = f.PitchY(n.nStemEnd);
  if (n.cFlags & STEM_UP) {
    ScoreLine(hdc, n.nHeadX + v.nHeadShift, n.nHeadY + v.nAscent, n.nHeadX + v.nHeadShift, yFar + v.nAscent - v.nStemLength);
    DrawFlags(hdc, &v, n.nHeadX, yFar, n.cValueRow, true);
  } else {
    // A down stem starts at the nStemEnd height and ends one stem length below the note's own
    // head, so its flags are placed from nHeadY and not from yFar.
    ScoreLine(hdc, n.nHeadX, yFar + v.nAscent, n.nHeadX, n.nHeadY + v.nAscent + v.nStemLength);
    DrawFlags(hdc, &v, n.nHeadX, n.nHeadY + v.nStemLength, n.cValueRow, false);
  }
}

void DrawNote(HDC hdc, const MEASUREFRAME& f, NOTEITEM& n, std::int16_t nClefRow, ACCIDENTALS& acc, int& nMemIndex,
              int& nMemOnset) {
  const SCOREVIEW& v = *f.v;
  const int nIndex = DiatonicIndex(n.cPitch, f.nKey);
  const int y = f.IndexY(nIndex);
  const bool bUp = n.cFlags & STEM_UP;
  const int xOnset = f.OnsetX(n.nOnset);
  int x = xOnset;
  bool bMoved = false;
  // Heads a second or less apart at one onset would overlap, so the later one moves aside by a
  // head shift. Forgetting the onset then keeps the next head in place: of indexes 35, 36 and 37
  // only 36 moves.
  if (nMemOnset == n.nOnset && std::abs(nIndex - nMemIndex) <= 1) {
    x += bUp ? v.nHeadShift : -v.nHeadShift;
    bMoved = true;
    nMemOnset = -1;
  } else {
    nMemIndex = nIndex;
    nMemOnset = n.nOnset;
  }
  DrawAccidental(hdc, f, acc, n, xOnset, y, bMoved);
  const int nRow = NoteValueRow(n.nDisplayed);
  const NOTEVALUE& value = NoteValueTable[nRow];
  const int xHead = nRow < WHOLE_ROWS ? x + v.nLedgerOffset / 2 : x;
  Glyphs(hdc, xHead, y, nClefRow == CLEF_PERCUSSION ? value.cDrumHead : value.cHead);
  n.nHeadX = static_cast<std::int16_t>(x);
  n.nHeadY = static_cast<std::int16_t>(y);
  n.cValueRow = static_cast<BYTE>(nRow);
  DrawLedgers(hdc, f, nClefRow, nIndex, x);
  DrawTies(hdc, f, n);
  // With beaming on, stems wait for DrawBeams, which needs the whole group. A zero nStemEnd marks
  // a chord note that has no stem of its own.
  if (!v.bBeamNotes && nRow >= WHOLE_ROWS && n.nStemEnd != 0) DrawSingleStem(hdc, f, n);
}

void DrawRest(HDC hdc, const MEASUREFRAME& f, const NOTEITEM& n, int yMiddle) {
  const int nRow = NoteValueRow(n.nDisplayed);
  const NOTEVALUE& value = NoteValueTable[nRow];
  // In 4/4 a whole rest at onset 0 stands at 32/64 of the width, the middle of the area; rests
  // below the centred rows stand at their onset.
  const int x = nRow < CENTRED_ROWS ? f.t + f.u * (n.nOnset + value.nLength / 2) / f.nMeasure64 : f.OnsetX(n.nOnset);
  Glyphs(hdc, x, yMiddle, value.cRest);
}

int StemX(const SCOREVIEW& v, const NOTEITEM& n) { return (n.cFlags & STEM_UP) ? n.nHeadX + v.nHeadShift : n.nHeadX; }

// The y of a beam's edge at x, on the line between two stem ends.
int BeamY(int x, int x1, int y1, int x2, int y2) { return x2 == x1 ? y1 : y1 + (x - x1) * (y2 - y1) / (x2 - x1); }

void FillBeam(HDC hdc, const SCOREVIEW& v, int x1, int y1, int x2, int y2, bool bUp) {
  const int h = bUp ? v.nBeamBlack : -v.nBeamBlack;
  const POINT pts[4] = {{x1, y1}, {x2, y2}, {x2, y2 + h}, {x1, y1 + h}};
  ScorePolygon(hdc, pts, 4);
}

// One beam group (indexes of its stem-owning notes): stem ends on a line, stems, beams.
void DrawBeamGroup(HDC hdc, const MEASUREFRAME& f, NOTEITEM* lpItems, const std::vector<int>& group) {
  const SCOREVIEW& v = *f.v;
  NOTEITEM& first = lpItems[group.front()];
  NOTEITEM& last = lpItems[group.back()];
  const bool bUp = first.cFlags & STEM_UP;
  const int nLimit = Trunc(v.fStep);
  const int nSign = bUp ? -1 : 1;
  int y1 = f.PitchY(first.nStemEnd) + nSign * v.nStemLength;
  int y2 = f.PitchY(last.nStemEnd) + nSign * v.nStemLength;
  // Limits the slant to one degree by moving the end nearer the heads outward, so stems grow and
  // never shrink. With up stems ending at 50 and 40 and a limit of 4, the first end becomes 44.
  if (bUp) {
    if (y1 > y2 + nLimit) y1 = y2 + nLimit;
    if (y2 > y1 + nLimit) y2 = y1 + nLimit;
  } else {
    if (y1 < y2 - nLimit) y1 = y2 - nLimit;
    if (y2 < y1 - nLimit) y2 = y1 - nLimit;
  }
  // Zero in nStemEnd means no stem, so a computed y of 0 is nudged off it.
  y1 = y1 == 0 ? 1 : y1;
  y2 = y2 == 0 ? 1 : y2;
  const int nSpan = last.nOnset - first.nOnset;
  for (const int i : group) {
    NOTEITEM& n = lpItems[i];
    // The ends follow the onsets: 40 and 48 at onsets 0 and 16 give 44 at onset 8. A zero span
    // would divide by zero, so it takes y1.
    int yEnd = nSpan ? y1 + (n.nOnset - first.nOnset) * (y2 - y1) / nSpan : y1;
    if (yEnd == 0) yEnd = nSign;
    n.nStemEnd = static_cast<std::int16_t>(yEnd);
    ScoreLine(hdc, StemX(v, n), n.nHeadY + v.nAscent, StemX(v, n), yEnd + v.nAscent);
  }
  const int nSpacing = v.nBeamBlack * 3 / 2 + 1;
  for (std::size_t k = 1; k < group.size(); ++k) {
    const NOTEITEM& a = lpItems[group[k - 1]];
    const NOTEITEM& b = lpItems[group[k]];
    const int xa = StemX(v, a), xb = StemX(v, b);
    const int ya = a.nStemEnd + v.nAscent, yb = b.nStemEnd + v.nAscent;
    for (int level = 0; level < 3; ++level) {
      const bool bA = a.nDisplayed <= BEAM_LEVELS[level], bB = b.nDisplayed <= BEAM_LEVELS[level];
      if (!bA && !bB) break;
      const int nShift = -nSign * level * nSpacing;
      if (bA && bB) {
        FillBeam(hdc, v, xa, ya + nShift, xb, yb + nShift, bUp);
      } else {
        // A dotted eighth (12) and a following sixteenth (4) share the first beam. At the second
        // level only the sixteenth qualifies, and it gets a stub of half a head shift back toward
        // the eighth.
        const int nStub = v.nHeadShift / 2;
        const int xFrom = bA ? xa : xb, xTo = bA ? xa + nStub : xb - nStub;
        FillBeam(hdc, v, std::min(xFrom, xTo), BeamY(std::min(xFrom, xTo), xa, ya, xb, yb) + nShift, std::max(xFrom, xTo),
                 BeamY(std::max(xFrom, xTo), xa, ya, xb, yb) + nShift, bUp);
      }
    }
  }
}

void DrawBeams(HDC hdc, const MEASUREFRAME& f, NOTELIST& l) {
  const SCOREVIEW& v = *f.v;
  // Without a set grouping, beams break every 32 64ths: eighths at 0, 8, 16 and 24 form one group
  // and the eighth at 32 starts the next.
  const int nGrouping = v.cGrouping ? v.cGrouping : 32;
  std::vector<int> group;
  int nBoundary = nGrouping;
  auto close = [&] {
    if (group.size() == 1) DrawSingleStem(hdc, f, l.lpItems[group.front()]);
    else if (group.size() > 1) DrawBeamGroup(hdc, f, l.lpItems, group);
    group.clear();
  };
  for (WORD i = 0; i < l.wCount; ++i) {
    NOTEITEM& n = l.lpItems[i];
    if (n.cKind == ITEM_NOTE && n.nStemEnd == 0) continue;  // a chord member: the chord's stem is its first note's
    while (n.nOnset >= nBoundary) {
      close();
      nBoundary += nGrouping;
    }
    if (n.cKind != ITEM_NOTE) {
      close();
      continue;
    }
    if (n.nDisplayed >= 16) {
      close();
      if (n.cValueRow >= WHOLE_ROWS) DrawSingleStem(hdc, f, n);
      continue;
    }
    group.push_back(i);
  }
  close();
}

// Lyrics stand half the grand staff gap below the staff, between the staves of a grand staff.
// Under a single staff they also keep clear of a stem drawn down from the middle line, so that
// a syllable under a B4 or C5 is not crossed by its stem.
int LyricTop(const MEASUREFRAME& f, std::int16_t nClefRow, std::int16_t nTrack) {
  const SCOREVIEW& v = *f.v;
  const int yBetweenStaves = f.a + v.nGrandGap / 2 - Trunc(2 * v.fStep) + v.nMarkHeight;
  if (stTracks[nTrack].cClef == CLEF_PIANO) return yBetweenStaves;
  const int yBelowStems = f.PitchY(ClefTable[nClefRow].cThreshold) + v.nAscent + v.nStemLength + Trunc(v.fStep);
  return std::max(yBetweenStaves, yBelowStems);
}

}  // namespace

void StartLineState(const SCOREVIEW* lpView, int nFirstSlot) {
  // Nothing before the given slot is consulted, so a first slot that leaves meter or key unchanged
  // means 4/4 or key 0.
  stLine = {};
  AdvanceLineState(lpView, nFirstSlot);
}

void AdvanceLineState(const SCOREVIEW* lpView, int nSlot) {
  const MEASURESLOT& s = lpView->stSlots[nSlot];
  if (s.cBeats != SLOT_UNCHANGED) stLine.nBeats = std::max<int>(1, s.cBeats);
  if (s.cBeatUnit != SLOT_UNCHANGED) stLine.nUnit = std::max<int>(1, s.cBeatUnit);
  if (s.cKey != SLOT_UNCHANGED) stLine.nKey = ValidKey(s.cKey);
}

void DrawFlags(HDC hdc, const SCOREVIEW* lpView, int x, int y, int nValueRow, bool bStemUp) {
  const int c = NoteValueTable[nValueRow].cFlags;
  const SCOREVIEW& v = *lpView;
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  const int nStep = Trunc(v.fStep);
  if (c == 1) {
    if (bStemUp) Glyph(hdc, x, y, GLYPH_FLAG_UP);
    else Glyph(hdc, x, y + nStep - tm.tmHeight, GLYPH_FLAG_DOWN);
    return;
  }
  // Further flags step two degrees at a time toward the head, downward on an up stem and upward on
  // a down stem.
  for (int i = 0; i < c; ++i) {
    if (bStemUp) Glyph(hdc, x, y - tm.tmHeight + i * 2 * nStep, GLYPH_FLAGS_UP);
    else Glyph(hdc, x, y - i * 2 * nStep, GLYPH_FLAGS_DOWN);
  }
}

void DrawMeasureNotes(HDC hdc, const SCOREVIEW* lpView, int yRef, int nSlot, NOTATIONBUF* lpBuf, std::int16_t nClefRow,
                      std::int16_t nTrack) {
  const MEASUREFRAME f = FrameOf(lpView, yRef, nSlot, nClefRow, nTrack);
  const HPEN hPen = CreatePen(PS_SOLID, std::max<int>(1, lpView->nStemBlack), RGB(0, 0, 0));
  const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  const HGDIOBJ hOldBrush = SelectObject(hdc, GetStockObject(BLACK_BRUSH));
  const int nOldFill = SetPolyFillMode(hdc, WINDING);
  const int yMiddle = f.PitchY(ClefTable[nClefRow].cThreshold);
  // Accidentals start afresh with each call, so none carries over the bar line.
  ACCIDENTALS acc;
  acc.Clear();
  int nMemIndex = -100, nMemOnset = -1;
  NOTELIST& l = lpBuf->stNotes;
  for (WORD i = 0; i < l.wCount; ++i) {
    NOTEITEM& n = l.lpItems[i];
    if (n.cKind == ITEM_NOTE) {
      DrawNote(hdc, f, n, nClefRow, acc, nMemIndex, nMemOnset);
    } else if (n.cKind == ITEM_REST) {
      DrawRest(hdc, f, n, yMiddle);
      nMemOnset = -1;
    }
  }
  if (lpView->bBeamNotes) DrawBeams(hdc, f, l);
  SetPolyFillMode(hdc, nOldFill);
  SelectObject(hdc, hOldBrush);
  SelectObject(hdc, hOldPen);
  DeleteObject(hPen);
}

void DrawMeasureTexts(HDC hdc, const SCOREVIEW* lpView, int yRef, int nSlot, const NOTATIONBUF* lpBuf,
                      std::int16_t nClefRow, std::int16_t nTrack) {
  const MEASUREFRAME f = FrameOf(lpView, yRef, nSlot, nClefRow, nTrack);
  const SCOREVIEW& v = *lpView;
  const TEXTLIST& l = lpBuf->stTexts;
  for (WORD i = 0; i < l.wCount; ++i) {
    const TEXTITEM& t = l.lpItems[i];
    const int x = f.OnsetX(t.nOnset);
    if (t.cStatus == EV_SYMBOL) {
      Glyph(hdc, x, f.PitchY(t.cData1), static_cast<BYTE>(t.wData2));
      continue;
    }
    if (t.cStatus != EV_MARK && t.cStatus != EV_LYRIC) continue;
    char szText[TEXT_SIZE];
    if (!GetEventText(t.wHandle, szText, TEXT_SIZE - 1)) continue;
    const bool bMark = t.cStatus == EV_MARK;
    const int y = bMark ? f.a - v.nAscent : LyricTop(f, nClefRow, nTrack);
    const HGDIOBJ hOld = SelectObject(hdc, bMark ? v.hMarkFont : v.hLyricFont);
    ScoreText(hdc, x, y, bMark ? SF_MARKS : SF_LYRICS, szText, static_cast<int>(std::strlen(szText)));
    SelectObject(hdc, hOld);
  }
}

void DrawTrackLine(HDC hdc, SCOREVIEW* lpView, int y, std::int16_t nFirstSlot, std::int16_t nTrack, std::int16_t nClef) {
  const TRACK& t = stTracks[nTrack];
  lpView->cResolution = t.cResolution;
  struct STAFF {
    std::int16_t nRow, nHigh, nLow;
    BOOL16 bTexts;
    int yRef;
  };
  STAFF staves[2];
  int nStaves = 1;
  if (nClef == CLEF_PIANO) {
    // With a split note of 60 the treble staff takes 60 to 127 and the bass 0 to 59. Texts go with
    // the upper staff alone, or they would be drawn twice.
    const std::int16_t nSplit = t.cSplitNote;
    staves[0] = {CLEF_TREBLE, 127, nSplit, 1, y + lpView->nClefOffsets[CLEF_TREBLE - 1]};
    staves[1] = {CLEF_BASS, static_cast<std::int16_t>(nSplit - 1), 0, 0,
                 y + lpView->nGrandGap + lpView->nClefOffsets[CLEF_BASS - 1]};
    nStaves = 2;
  } else {
    const std::int16_t nRow = nClef < NUM_CLEFS ? nClef : std::int16_t{CLEF_TREBLE};
    staves[0] = {nRow, 127, 0, 1, y + lpView->nClefOffsets[nRow - 1]};
  }
  const int nLast = std::min<int>(nFirstSlot + lpView->cMeasures, SLOTS_PER_LINE - 1);
  for (int s = 0; s < nStaves; ++s) {
    const STAFF& st = staves[s];
    NOTATIONBUF buf{};
    // The track builder gets its returned index back for the next measure, so slots must be taken
    // in order. Index and line state restart for each staff, since the first staff's pass leaves
    // them at the end of the line.
    LONG lIndex = 0;
    StartLineState(lpView, nFirstSlot);
    for (int nSlot = nFirstSlot; nSlot < nLast; ++nSlot) {
      if (nSlot > nFirstSlot) AdvanceLineState(lpView, nSlot);
      const auto n = static_cast<std::int16_t>(nSlot);
      if (t.nMode == MODE_PATTERN)
        BuildPatternMeasure(lpView, &buf, n, nTrack, st.nHigh, st.nLow, st.bTexts, st.bTexts, st.nRow);
      else
        lIndex = BuildTrackMeasure(lpView, &buf, n, lIndex, nTrack, st.nHigh, st.nLow, st.bTexts, st.bTexts, st.nRow);
      DrawMeasureNotes(hdc, lpView, st.yRef, nSlot, &buf, st.nRow, nTrack);
      DrawMeasureTexts(hdc, lpView, st.yRef, nSlot, &buf, st.nRow, nTrack);
      // This has to follow both drawing calls, which read the buffer; the same buffer then serves
      // the next measure.
      NextMeasure(&buf);
    }
    FreeNotation(&buf);
  }
}
