// The notation builder: the event scan of a track or pattern chain, and the passes that turn a
// measure's notes into written values, rests, stems and beam groups.
#include "notation.h"

#include "musictables.h"

#include <timeconv.h>
#include <win16/kernel.h>

#include <algorithm>
#include <cstring>

namespace {

// Ceiling for lengths in 64ths. It lies below 32767, so values clamped to it survive the casts
// into the 16-bit fields of NOTEITEM and NOTATIONBUF.
constexpr std::int16_t MAX_LENGTH64 = 32000;
constexpr BYTE DOT = 46;
constexpr BYTE SUSTAIN = 64;

// ---- Lists ------------------------------------------------------------------------------------

template <typename ITEM>
void FreeList(ITEMLIST<ITEM>& l) {
  if (l.hBlock) {
    GlobalUnlock(l.hBlock);
    GlobalFree(l.hBlock);
  }
  // With handle, pointer and counts at zero, a second FreeList does nothing and MakeRoom can start
  // the list afresh.
  l = {};
}

// Room for one more item; on failure the list is released.
template <typename ITEM>
bool MakeRoom(ITEMLIST<ITEM>& l) {
  if (l.wCount < l.wCapacity) return true;
  // Capacities are 16-bit. Growing by 512, the list reaches 65024 items at most, since another
  // step would overflow the WORD.
  if (l.wCapacity > 0xFFFF - LIST_GROWTH) {
    FreeList(l);
    return false;
  }
  const auto wCapacity = static_cast<WORD>(l.wCapacity + LIST_GROWTH);
  const DWORD dwBytes = DWORD{wCapacity} * sizeof(ITEM);
  HGLOBAL hBlock = l.hBlock;
  if (hBlock) {
    // The block must be unlocked to be free to move, so item pointers and references taken before
    // a growth are stale afterwards. Callers copy an item before they insert.
    GlobalUnlock(hBlock);
    if (!GlobalReAlloc(hBlock, dwBytes, GMEM_MOVEABLE | GMEM_ZEROINIT)) hBlock = 0;
  } else {
    hBlock = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, dwBytes);
  }
  auto* lpItems = hBlock ? static_cast<ITEM*>(GlobalLock(hBlock)) : nullptr;
  if (!lpItems) {
    // A failed reallocation leaves the old block allocated under l.hBlock, while a failed lock
    // leaves the new handle. Either way the block is freed and the list becomes empty, so callers
    // see a wCount of 0 after a failure.
    if (hBlock) GlobalFree(hBlock);
    else if (l.hBlock) GlobalFree(l.hBlock);
    l = {};
    return false;
  }
  l.hBlock = hBlock;
  l.lpItems = lpItems;
  l.wCapacity = wCapacity;
  return true;
}

// Before existing items of a later onset, or of the same onset and a pitch not below.
bool InsertOrdered(NOTELIST& l, const NOTEITEM& stItem) {
  if (!MakeRoom(l)) return false;
  // Moves items up from the end, so an item that belongs last costs no move. With 60 and 67 at one
  // onset, inserting 64 shifts only the 67. Chords therefore stand lowest pitch first, which the
  // stem code relies on.
  int i = l.wCount;
  for (; i > 0; --i) {
    const NOTEITEM& prev = l.lpItems[i - 1];
    if (prev.nOnset < stItem.nOnset || (prev.nOnset == stItem.nOnset && prev.cPitch < stItem.cPitch)) break;
    l.lpItems[i] = prev;
  }
  l.lpItems[i] = stItem;
  ++l.wCount;
  return true;
}

// ---- The measure frame ------------------------------------------------------------------------

LONG Quantum(const SCOREVIEW& v) {
  // A resolution outside 1 to 32 reads as 16. The quantum is that fraction of a whole note's 1920
  // ticks: 16 gives 120 ticks, 32 gives 60.
  const int nResolution = v.cResolution >= 1 && v.cResolution <= 32 ? v.cResolution : 16;
  return 1920 / nResolution;
}

LONG MeasureTick(std::int16_t nMeasure) { return MBTToTicks(MBT{nMeasure, 0, 0}); }

void FrameMeasure(const SCOREVIEW& v, NOTATIONBUF& b, std::int16_t nSlot) {
  const std::int16_t nMeasure = v.stSlots[nSlot].nMeasure;
  // The next measure is converted first because each conversion leaves its own measure's meter in
  // the globals. Swapping the two calls would frame this measure with the meter of the one after
  // it.
  const LONG lNext = MeasureTick(static_cast<std::int16_t>(nMeasure + 1));
  b.lMeasureStart = MeasureTick(nMeasure);  // leaves this measure's meter and key
  b.nBeats = nCurBeats > 0 ? nCurBeats : 4;
  const int nBeatLen = nCurBeatLen > 0 ? nCurBeatLen : 480;
  // Beats per whole note turned into 64ths per beat: 480 ticks give 1920 / 480 = 4, then 64 / 4 =
  // 16; 240 ticks give 8. Both max calls keep the divisors and the result at 1 or more.
  b.nBeat64 = static_cast<std::int16_t>(std::max(1, 64 / std::max(1, 1920 / nBeatLen)));
  b.nMeasure64 = static_cast<std::int16_t>(std::min<int>(b.nBeat64 * b.nBeats, MAX_LENGTH64));
  // Separates the last grid point from the next bar line. In a first measure of 4/4 with a quantum
  // of 120 the limit is 1920 - 60 = 1860: an event at 1859 rounds to 1800 and stays, one at 1860
  // rounds to 1920 and is left for the next measure.
  b.lMeasureLimit = lNext - Quantum(v) / 2;
}

// Rounds to the nearest grid point, halves upward: with q = 120, 59 becomes 0 and 60 becomes 120.
LONG RoundedStart(LONG lTime, LONG q) { return q * ((lTime + q / 2) / q); }

// One event of the scan; false when a list could not grow.
bool TakeEvent(const SCOREVIEW& v, NOTATIONBUF& b, const EVENT& e, LONG lStart, std::int16_t nSlot,
               std::int16_t nTrack, std::int16_t nHighNote, std::int16_t nLowNote, BOOL16 bLyrics, BOOL16 bMarks,
               std::int16_t nClefRow) {
  const LONG q = Quantum(v);
  const LONG rs = RoundedStart(lStart, q);
  if ((e.cStatus & 0xF0) == 0x90) {
    int nPitch = e.cData1;
    if (v.bUseTranspose) nPitch += stTracks[nTrack].nTranspose;
    // The duration comes from the event's own times, because lStart may be shifted by the position
    // of a pattern in its chain.
    const LONG lEnd = lStart + (e.lOffTime - e.lTime);
    // The end rounds down while the start rounds to the nearest, so the two can meet: at q = 120 a
    // note from 70 to 230 gets 120 for both. AddNoteItem then raises the length to one quantum.
    const LONG re = q * (lEnd / q);
    // A note begun before the measure is taken only in slot 0, and only if it sounds past the bar
    // line. In later slots its remainder already waits in the note list through stCarry, and
    // taking it again would double it.
    if (rs < b.lMeasureStart && (re <= b.lMeasureStart || nSlot != 0)) return true;
    if (nPitch < nLowNote || nPitch > nHighNote) return true;
    return AddNoteItem(&b, &v, static_cast<BYTE>(nPitch), rs, re);
  }
  if (rs < b.lMeasureStart || !IsTextEventShown(e, bLyrics, bMarks, nLowNote, nHighNote)) return true;
  TEXTITEM t{e.cStatus, 0, static_cast<std::int16_t>((rs - b.lMeasureStart) / TICKS_PER_64TH), e.cData1, e.cData2,
             MAKEWORD(e.cData1, e.cData2)};
  if ((e.cStatus & 0xF0) == 0xB0) {  // the sustain pedal, shown as a symbol
    t.cStatus = EV_SYMBOL;
    // Any controller value from 1 up counts as pedal down; only 0 is a release.
    t.wData2 = e.cData2 >= 1 ? GLYPH_PEDAL_DOWN : GLYPH_PEDAL_UP;
    t.cData1 = static_cast<BYTE>((ClefTable[nClefRow].cReference + 3) & 0xFF);
    t.wHandle = 0;
  }
  return AddTextItem(&b, t);
}

// Notes that run past the bar line keep their part here and carry the rest into the next measure.
bool SplitAtBarLine(NOTATIONBUF& b) {
  for (WORD i = 0; i < b.stNotes.wCount; ++i) {
    NOTEITEM& n = b.stNotes.lpItems[i];
    if (n.nOnset + n.nSounding <= b.nMeasure64) continue;
    // With 64 units in the measure, a note at onset 56 sounding 24 keeps 8 here and carries 16 to
    // onset 0 of the next measure.
    const auto nKept = static_cast<std::int16_t>(b.nMeasure64 - n.nOnset);
    NOTEITEM stRest = n;
    stRest.nOnset = 0;
    stRest.nSounding = static_cast<std::int16_t>(n.nSounding - nKept);
    stRest.nDisplayed = stRest.nSounding;
    // The remainder starts with TIE_IN alone. If it is still longer than the next measure, this
    // same pass splits it again there and sets its TIE_OUT.
    stRest.cFlags = static_cast<BYTE>((n.cFlags & ~(TIE_OUT | TIE_IN)) | TIE_IN);
    n.nSounding = n.nDisplayed = nKept;
    n.cFlags |= TIE_OUT;
    if (!InsertCarryItem(&b, stRest)) return false;
  }
  return true;
}

// The order matters. Bar line splits come first so that no note outlasts the measure; display
// lengths must be known before values are split; rests fill what the final values leave open; and
// stems come last because rests break beam groups.
void FinishMeasure(const SCOREVIEW& v, NOTATIONBUF& b, std::int16_t nClefRow) {
  SplitAtBarLine(b);
  if (b.stNotes.wCount > 0) {
    SetDisplayLengths(&v, &b);
    SplitTiedValues(&b);
    FillRests(&b);
    SetStemsAndBeams(&v, &b, nClefRow);
  } else {
    // With no notes the whole measure is one gap, so FillRests alone writes its rests and the end
    // item.
    FillRests(&b);
  }
}

// ---- Ties -------------------------------------------------------------------------------------

// The item keeps k 64ths and ties into a copy that holds the rest; false when memory failed.
bool SplitItem(NOTELIST& l, WORD i, std::int16_t k) {
  // Copied by value, since InsertOrdered may move the block. At onset 8 with 16 displayed and k =
  // 8, the item keeps 8 and the copy takes 8 at onset 16.
  NOTEITEM stCopy = l.lpItems[i];
  stCopy.nOnset = static_cast<std::int16_t>(stCopy.nOnset + k);
  stCopy.nSounding = static_cast<std::int16_t>(std::max(1, stCopy.nSounding - k));
  stCopy.nDisplayed = static_cast<std::int16_t>(std::max(1, stCopy.nDisplayed - k));
  // The copy also inherits a TIE_OUT the item already had, so a tie over the bar line leaves from
  // the last piece.
  stCopy.cFlags = static_cast<BYTE>(stCopy.cFlags | TIE_IN);
  NOTEITEM& n = l.lpItems[i];
  n.nDisplayed = std::max<std::int16_t>(1, k);
  n.nSounding = n.nDisplayed;
  n.cFlags |= TIE_OUT;
  return InsertOrdered(l, stCopy);
}

// Splits a value that crosses a beat or one of its halves; true when it split.
bool SplitAtSubdivision(NOTELIST& l, WORD i, int nBeat64, bool& bFailed) {
  const NOTEITEM& n = l.lpItems[i];
  // Tests the beat, then its halves. An onset on a line of the current grid ends the search, so a
  // value that starts on a beat is never split here.
  for (int g = nBeat64; g >= 1; g /= 2) {
    const int r = n.nOnset % g;
    if (r == 0) return false;
    // A value of one and a half grid units stays whole as a dotted value. With a beat of 16, a
    // note at onset 8 showing 24 is kept (48 = 3 * 16), while one showing 16 becomes 8 and 8.
    if (n.nDisplayed + r > g && n.nDisplayed * 2 != 3 * g) {
      bFailed = !SplitItem(l, i, static_cast<std::int16_t>(g - r));
      return true;
    }
  }
  return false;
}

// Splits off the longest writable value when the length is none.
bool SplitToWritable(NOTELIST& l, WORD i) {
  const std::int16_t d = l.lpItems[i].nDisplayed;
  // Relies on the table running from long to short: the first row below d is the longest value
  // that fits, so 20 becomes 16 and 4. A length of 1 reaches the closing 0 row and stays as it is.
  for (const NOTEVALUE& row : NoteValueTable) {
    if (row.nLength == d || row.nLength == 0) return true;
    if (row.nLength < d) return SplitItem(l, i, row.nLength);
  }
  return true;
}

// ---- Rests ------------------------------------------------------------------------------------

bool InsertRest(NOTELIST& l, int nOnset, int nLength) {
  NOTEITEM r{};
  r.cKind = ITEM_REST;
  r.nOnset = static_cast<std::int16_t>(nOnset);
  r.nSounding = r.nDisplayed = static_cast<std::int16_t>(nLength);
  return InsertOrdered(l, r);
}

// Rests from c up to c + gap: first up to the next beat or subdivision, then the largest that fit.
// Returns how many were inserted, -1 when memory failed.
int FillGap(NOTELIST& l, int c, int nGap, int nBeat64, int nCap) {
  int nInserted = 0;
  // Aligns once, at the coarsest grid line the gap crosses. From c = 6 with a gap of 10 and a beat
  // of 16, the 16 grid is not crossed but the 8 grid is: a rest of 2 leads to 8, then one of 8
  // fills the remainder.
  for (int g = nBeat64; g >= 1 && nGap > 0; g /= 2) {
    const int r = c % g;
    if (r != 0 && r + nGap > g) {
      if (!InsertRest(l, c, g - r)) return -1;
      ++nInserted;
      c += g - r;
      nGap -= g - r;
      break;
    }
  }
  while (nGap > 0) {
    // Halves the cap until it fits. Stopping at 1 guarantees that each round shortens the gap.
    int s = nCap;
    while (s > nGap && s > 1) s /= 2;
    if (!InsertRest(l, c, s)) return -1;
    ++nInserted;
    c += s;
    nGap -= s;
  }
  return nInserted;
}

// ---- Stems ------------------------------------------------------------------------------------

struct RANGE {
  // A half-open range of list indexes; wFirst equal to wEnd means that no group is open.
  WORD wFirst;
  WORD wEnd;
};

bool StemUpFor(const NOTEITEM* lpItems, RANGE g, int nThreshold, bool bBeam) {
  if (!bBeam) return false;  // judged per note below
  const bool bOneChord = lpItems[g.wFirst].nOnset == lpItems[g.wEnd - 1].nOnset;
  // Items are sorted by onset and then pitch, so equal onsets at both ends mean a single chord,
  // and its lowest note decides.
  if (bOneChord) return lpItems[g.wFirst].cPitch < nThreshold;
  long lSum = 0;
  for (WORD i = g.wFirst; i < g.wEnd; ++i) lSum += lpItems[i].cPitch;
  // Compares the average pitch with the threshold without dividing. For 67 and 74 against a
  // threshold of 71, 141 < 142 turns the stems up.
  return lSum < static_cast<long>(nThreshold) * (g.wEnd - g.wFirst);
}

// Directions, stem ends and chord stems of one beam group of notes.
void SetGroupStems(NOTEITEM* lpItems, RANGE g, int nThreshold, bool bBeam) {
  const bool bGroupUp = StemUpFor(lpItems, g, nThreshold, bBeam);
  for (WORD i = g.wFirst; i < g.wEnd; ++i) {
    NOTEITEM& n = lpItems[i];
    const bool bUp = bBeam ? bGroupUp : n.cPitch < nThreshold;
    n.cFlags = static_cast<BYTE>(bUp ? (n.cFlags | STEM_UP) : (n.cFlags & ~STEM_UP));
    n.cStemRef = n.cPitch;
    n.nStemEnd = n.cPitch;
  }
  for (WORD i = g.wFirst; i < g.wEnd;) {
    WORD j = i + 1;
    BYTE cLow = lpItems[i].cPitch, cHigh = cLow;
    for (; j < g.wEnd && lpItems[j].nOnset == lpItems[i].nOnset; ++j) {
      // Only the first, lowest item of a chord keeps a stem end; 0 tells the others to draw none.
      lpItems[j].nStemEnd = 0;
      cLow = std::min(cLow, lpItems[j].cPitch);
      cHigh = std::max(cHigh, lpItems[j].cPitch);
    }
    if (bBeam) {
      // The stem must span the chord, so it ends at the top note when up and at the bottom note
      // when down. For 60, 64 and 67 with stems up, the item of 60 gets 67.
      const BYTE cFar = (lpItems[i].cFlags & STEM_UP) ? cHigh : cLow;
      lpItems[i].nStemEnd = cFar;
      lpItems[i].cStemRef = cFar;
    }
    i = j;
  }
}

// The first multiple of the grouping above an onset.
int NextBoundary(int nOnset, int nGrouping) { return (nOnset / nGrouping + 1) * nGrouping; }

}  // namespace

// Rows must stay in descending length and end with 0, because both searches through the table stop
// on that order. Unset bytes of the glyph arrays are zero and so terminate the strings.
const NOTEVALUE NoteValueTable[NUM_NOTEVALUES] = {
    {96, 1, 0, {119, DOT}, {183, DOT}, {225, DOT}},
    {64, 0, 0, {119}, {183}, {225}},
    {48, 1, 0, {250, DOT}, {238, DOT}, {225, DOT}},
    {32, 0, 0, {250}, {238}, {225}},
    {24, 1, 0, {246, DOT}, {206, DOT}, {226, DOT}},
    {16, 0, 0, {246}, {206}, {226}},
    {12, 1, 1, {246, DOT}, {228, DOT}, {226, DOT}},
    {8, 0, 1, {246}, {228}, {226}},
    {6, 1, 2, {246, DOT}, {197, DOT}, {226, DOT}},
    {4, 0, 2, {246}, {197}, {226}},
    {3, 1, 3, {246, DOT}, {168, DOT}, {226, DOT}},
    {2, 0, 3, {246}, {168}, {226}},
    {0, 0, 4, {246}, {244}, {226}},
};

int NoteValueRow(int nLength) {
  // A length of 20 gives the row of 16, one above 96 gives the first row, and 1 gives the closing
  // row. The length must not be negative, since that row's 0 is what stops the loop.
  int i = 0;
  while (NoteValueTable[i].nLength > nLength) ++i;
  return i;
}

bool InsertNoteItem(NOTELIST* lpList, const NOTEITEM& stItem) { return InsertOrdered(*lpList, stItem); }

bool InsertCarryItem(NOTATIONBUF* lpBuf, const NOTEITEM& stItem) { return InsertOrdered(lpBuf->stCarry, stItem); }

bool AddTextItem(NOTATIONBUF* lpBuf, const TEXTITEM& stItem) {
  TEXTLIST& l = lpBuf->stTexts;
  if (!MakeRoom(l)) return false;
  // Texts stay in the order of the scan; unlike notes they are not sorted.
  l.lpItems[l.wCount++] = stItem;
  return true;
}

bool AddNoteItem(NOTATIONBUF* lpBuf, const SCOREVIEW* lpView, BYTE cPitch, LONG lStart, LONG lEnd) {
  // One quantum in 64ths, the shortest length a note may get: 120 ticks give 64 / 16 = 4.
  const LONG lQuantum64 = 64 / (1920 / Quantum(*lpView));
  LONG lLength = std::clamp<LONG>((lEnd - lStart) / TICKS_PER_64TH, lQuantum64, MAX_LENGTH64);
  NOTEITEM n{};
  n.cKind = ITEM_NOTE;
  n.cPitch = cPitch;
  if (lStart >= lpBuf->lMeasureStart) {
    n.nOnset = static_cast<std::int16_t>((lStart - lpBuf->lMeasureStart) / TICKS_PER_64TH);
  } else {
    // A note held over from before the measure starts at onset 0 as the end of a tie, and only its
    // part after the bar line counts: from 1800 to 2400 with the measure at 1920, 480 / 30 = 16.
    n.cFlags = TIE_IN;
    lLength = std::clamp<LONG>((lEnd - lpBuf->lMeasureStart) / TICKS_PER_64TH, 1, MAX_LENGTH64);
  }
  n.nSounding = n.nDisplayed = static_cast<std::int16_t>(lLength);
  return InsertOrdered(lpBuf->stNotes, n);
}

bool IsTextEventShown(const EVENT& stEvent, BOOL16 bLyrics, BOOL16 bMarks, std::int16_t nLowNote,
                      std::int16_t nHighNote) {
  const BYTE s = stEvent.cStatus;
  // The pedal belongs to no pitch, so only a scan whose range reaches down to 0 takes it. When two
  // scans divide the pitches between them, it appears once.
  if ((s & 0xF0) == 0xB0) return stEvent.cData1 == SUSTAIN && nLowNote == 0;
  switch (s) {
    case EV_SYMBOL: return stEvent.cData1 >= nLowNote && stEvent.cData1 <= nHighNote;
    case EV_MARK: return bMarks != 0;
    case EV_LYRIC: return bLyrics != 0;
    default: return false;
  }
}

// Returns the index of the event that stopped the scan, which is where the next measure's scan can
// resume. For slot 0, lFirstEvent must lie early enough to include notes still sounding at the bar
// line.
LONG BuildTrackMeasure(SCOREVIEW* lpView, NOTATIONBUF* lpBuf, std::int16_t nSlot, LONG lFirstEvent,
                       std::int16_t nTrack, std::int16_t nHighNote, std::int16_t nLowNote, BOOL16 bLyrics,
                       BOOL16 bMarks, std::int16_t nClefRow) {
  FrameMeasure(*lpView, *lpBuf, nSlot);
  const TRACK& t = stTracks[nTrack];
  auto* lpList = t.hEvents ? static_cast<EVENTLIST*>(GlobalLock(t.hEvents)) : nullptr;
  LONG i = lFirstEvent;
  if (lpList) {
    const EVENT* lpEvents = ListEvents(lpList);
    const LONG q = Quantum(*lpView);
    for (; i < lpList->lCount; ++i) {
      const EVENT& e = lpEvents[i];
      // Events must be in time order, as the first one past the limit ends the scan. It is not
      // consumed and belongs to a later measure.
      if (e.cStatus == EV_END || RoundedStart(e.lTime, q) > lpBuf->lMeasureLimit) break;
      if (!TakeEvent(*lpView, *lpBuf, e, e.lTime, nSlot, nTrack, nHighNote, nLowNote, bLyrics, bMarks, nClefRow))
        break;
    }
    GlobalUnlock(t.hEvents);
  }
  FinishMeasure(*lpView, *lpBuf, nClefRow);
  return i;
}

LONG PatternEntryLength(const PATTERN& p) {
  // In 3/4 a measure is 1920 / 4 * 3 = 1440 ticks, so a pattern of 5000 ticks takes 4320. A beat
  // unit or beat count of 0 gives a length of 0.
  const LONG lPatMeasure = p.cBeatUnit ? 1920L / p.cBeatUnit * p.cBeats : 0;
  return lPatMeasure > 0 ? p.lLength / lPatMeasure * lPatMeasure : 0;
}

// Keeps no position between measures: each call walks the chain from its start and adds up the
// entry lengths to find the patterns that overlap this measure.
void BuildPatternMeasure(SCOREVIEW* lpView, NOTATIONBUF* lpBuf, std::int16_t nSlot, std::int16_t nTrack,
                         std::int16_t nHighNote, std::int16_t nLowNote, BOOL16 bLyrics, BOOL16 bMarks,
                         std::int16_t nClefRow) {
  FrameMeasure(*lpView, *lpBuf, nSlot);
  const TRACK& t = stTracks[nTrack];
  const auto* lpChain = t.hPatList ? static_cast<const std::int16_t*>(GlobalLock(t.hPatList)) : nullptr;
  LONG lEntryStart = 0;
  bool bRoom = true;
  for (int nEntry = 0; lpChain && bRoom && nEntry < t.nPatCount; ++nEntry) {
    if (lEntryStart >= lpBuf->lMeasureLimit) break;
    const int nPattern = lpChain[nEntry];
    if (nPattern < 0 || nPattern >= NUM_PATTERNS) break;
    const PATTERN& p = stPatterns[nPattern];
    const LONG lLength = PatternEntryLength(p);
    if (lEntryStart + lLength > lpBuf->lMeasureStart && p.hEvents) {
      if (auto* lpList = static_cast<EVENTLIST*>(GlobalLock(p.hEvents))) {
        const EVENT* lpEvents = ListEvents(lpList);
        for (LONG i = 0; bRoom && i < lpList->lCount && lpEvents[i].cStatus != EV_END; ++i) {
          const LONG lTime = lEntryStart + lpEvents[i].lTime;
          // Events past the pattern's whole measures are dropped, because the next entry of the
          // chain starts there.
          if (lpEvents[i].lTime >= lLength || RoundedStart(lTime, Quantum(*lpView)) > lpBuf->lMeasureLimit) break;
          bRoom = TakeEvent(*lpView, *lpBuf, lpEvents[i], lTime, nSlot, nTrack, nHighNote, nLowNote, bLyrics, bMarks,
                            nClefRow);
        }
        GlobalUnlock(p.hEvents);
      }
    }
    lEntryStart += lLength;
  }
  if (lpChain) GlobalUnlock(t.hPatList);
  FinishMeasure(*lpView, *lpBuf, nClefRow);
}

void SetDisplayLengths(const SCOREVIEW* lpView, NOTATIONBUF* lpBuf) {
  NOTELIST& l = lpBuf->stNotes;
  const int nBeat = lpBuf->nBeat64;
  for (WORD i = 0; i < l.wCount;) {
    const int nOnset = l.lpItems[i].nOnset;
    WORD j = i;
    int nLongest = 0;
    for (; j < l.wCount && l.lpItems[j].nOnset == nOnset; ++j) nLongest = std::max<int>(nLongest, l.lpItems[j].nSounding);
    // A value may reach only to the next onset or the bar line, so overlapping notes are cut and
    // the measure reads as a single voice. All notes of a chord share the longest length within
    // that gap.
    const int nGap = (j < l.wCount ? l.lpItems[j].nOnset : lpBuf->nMeasure64) - nOnset;
    // Extends the value to the end of its beat: onset 0 with length 6 and a beat of 16 becomes 16,
    // still limited by the gap below.
    if (lpView->bFillBeats) nLongest += nBeat - (nOnset + nLongest) % nBeat;
    for (; i < j; ++i) l.lpItems[i].nDisplayed = static_cast<std::int16_t>(std::min(nLongest, nGap));
  }
}

void SplitTiedValues(NOTATIONBUF* lpBuf) {
  NOTELIST& l = lpBuf->stNotes;
  // Pieces split off land behind i and are visited in turn. With a beat of 16, onset 4 showing 40
  // becomes 12, then 28 at onset 16, which splits into 24 and 4.
  for (WORD i = 0; i < l.wCount; ++i) {
    if (l.lpItems[i].cKind != ITEM_NOTE) continue;
    bool bFailed = false;
    SplitAtSubdivision(l, i, lpBuf->nBeat64, bFailed);
    if (bFailed || !SplitToWritable(l, i)) return;
  }
}

void FillRests(NOTATIONBUF* lpBuf) {
  NOTELIST& l = lpBuf->stNotes;
  // One rest covers at most a whole note or the measure. In 3/4 the cap is 48, so an empty measure
  // gets a single dotted rest.
  const int nCap = std::min<int>(lpBuf->nMeasure64, 64);
  int c = 0;
  for (WORD i = 0; i < l.wCount; ++i) {
    const NOTEITEM n = l.lpItems[i];
    if (n.nOnset > c) {
      const int nInserted = FillGap(l, c, n.nOnset - c, lpBuf->nBeat64, nCap);
      if (nInserted < 0) return;
      // The rests went in before this note, so the index moves on with it; otherwise the loop
      // would meet the same note again.
      i = static_cast<WORD>(i + nInserted);
    }
    c = n.nOnset + n.nDisplayed;
  }
  if (lpBuf->nMeasure64 > c && FillGap(l, c, lpBuf->nMeasure64 - c, lpBuf->nBeat64, nCap) < 0) return;
  NOTEITEM stEnd{};
  stEnd.cKind = ITEM_END;
  stEnd.nOnset = lpBuf->nMeasure64;
  if (MakeRoom(l)) l.lpItems[l.wCount++] = stEnd;
}

void SetStemsAndBeams(const SCOREVIEW* lpView, NOTATIONBUF* lpBuf, std::int16_t nClefRow) {
  NOTELIST& l = lpBuf->stNotes;
  const int nThreshold = ClefTable[nClefRow].cThreshold;
  const int nGrouping = lpView->cGrouping ? lpView->cGrouping : 32;
  const bool bBeam = lpView->bBeamNotes != 0;
  RANGE g{0, 0};
  int nBoundary = 0;
  auto close = [&] {
    if (g.wEnd > g.wFirst) SetGroupStems(l.lpItems, g, nThreshold, bBeam);
  };
  for (WORD i = 0; i < l.wCount; ++i) {
    const NOTEITEM& n = l.lpItems[i];
    if (n.cKind != ITEM_NOTE) {
      close();
      // A rest or the end item closes the group, and the new empty range starts behind it.
      g = {static_cast<WORD>(i + 1), static_cast<WORD>(i + 1)};
      continue;
    }
    const bool bOpen = g.wEnd > g.wFirst;
    const NOTEITEM* lpPrev = bOpen ? &l.lpItems[g.wEnd - 1] : nullptr;
    const bool bChordMember = lpPrev && lpPrev->nOnset == n.nOnset;
    // Beams join values shorter than a quarter that follow without a real gap and start before the
    // group's boundary. With a grouping of 32, eighths at 0, 8, 16 and 24 join, and the one at 32
    // opens a new group.
    const bool bJoins = lpPrev && lpPrev->nDisplayed < 16 && n.nDisplayed < 16 && n.nOnset < nBoundary &&
                        n.nOnset <= lpPrev->nOnset + lpPrev->nDisplayed + 1;
    if (bChordMember || bJoins) {
      g.wEnd = static_cast<WORD>(i + 1);
      continue;
    }
    close();
    g = {i, static_cast<WORD>(i + 1)};
    nBoundary = NextBoundary(n.nOnset, nGrouping);
  }
  close();
}

void NextMeasure(NOTATIONBUF* lpBuf) {
  FreeList(lpBuf->stNotes);
  FreeList(lpBuf->stTexts);
  // The block changes owner by a plain copy, so stCarry must be cleared next or two lists would
  // free the same block. The remainders are then in place before the next scan adds its notes.
  lpBuf->stNotes = lpBuf->stCarry;
  lpBuf->stCarry = {};
}

void FreeNotation(NOTATIONBUF* lpBuf) {
  FreeList(lpBuf->stNotes);
  FreeList(lpBuf->stTexts);
  // Remainders do not pass to another line, where the scan of slot 0 finds held notes again from
  // their events.
  FreeList(lpBuf->stCarry);
}
