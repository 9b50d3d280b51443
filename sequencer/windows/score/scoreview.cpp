// The score view: its fonts and glyph metrics, the layout of a line's measures, and the frame of
// a system line.
#include "scoreview.h"

#include "musictables.h"
#include "scoreout.h"

#include <song.h>
#include <timeconv.h>
#include <win16/kernel.h>
#include <win16/musicfont.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// The screen's view. The mouse code reads its metrics to turn points into pitches, so drawing and
// hit testing must use the same values.
SCOREVIEW stScreenView;

namespace {

constexpr int FACE_SIZE = 30;
// The size of the buffer in DrawStaff and the cap on nStaffGlyphs, and so the limit on how wide a
// staff can get.
constexpr int MAX_STAFF_GLYPHS = 253;
constexpr BYTE GLYPH_STAFF = 61, GLYPH_BAR = 108, GLYPH_TREBLE = 38, GLYPH_BASS = 63, GLYPH_END = 211;
constexpr BYTE GLYPH_GRID = 241, GLYPH_TEMPO = 242;

HFONT MakeFont(HDC hdcRef, int nPoints, const char* szKey, const char* szDefault, BYTE cCharSet, BYTE cFamily) {
  char szFace[FACE_SIZE];
  GetPrivateProfileString("Tivrel.Fonts", szKey, szDefault, szFace, sizeof szFace, "LINKORA.INI");
  // Points become pixels at the resolution of hdcRef: 24 points at 96 dots per inch give -32. The
  // negative sign asks GDI for character height without internal leading.
  const int nHeight = -(nPoints * GetDeviceCaps(hdcRef, LOGPIXELSY) / 72);
  return CreateFont(nHeight, 0, 0, 0, 0, 0, 0, 0, cCharSet, 2, 1, 2, cFamily, szFace);
}

ABC WidthsOf(HDC hdc, BYTE cCode) {
  ABC abc{};
  GetCharABCWidths(hdc, cCode, cCode, &abc);
  return abc;
}
// The bearings can be negative and abcB is unsigned, hence the cast before the sum.
int Advance(HDC hdc, BYTE cCode) {
  const ABC abc = WidthsOf(hdc, cCode);
  return abc.abcA + static_cast<int>(abc.abcB) + abc.abcC;
}
int Black(HDC hdc, BYTE cCode) { return static_cast<int>(WidthsOf(hdc, cCode).abcB); }

int TextHeight(HDC hdc, HFONT hFont) {
  const HGDIOBJ hOld = SelectObject(hdc, hFont);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, hOld);
  return tm.tmHeight;
}

// The key a signature shows: through the track's transpose, or the one of most accidentals.
int SignatureKey(const SCOREVIEW& v, int nKey, std::int16_t nTrack) {
  // With a track given, this is the key that track shows. With a negative nTrack it is the widest
  // signature among the playing transposed tracks and the plain key, so that one layout has room
  // for all of them.
  nKey = ValidKey(nKey);
  if (!v.bUseTranspose) return nKey;
  if (nTrack >= 0) return TransposeKey(static_cast<std::int16_t>(nKey), nTrack);
  int nWidest = nKey;
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t) {
    if (!stTracks[t].bPlay || stTracks[t].nTranspose == 0) continue;
    const int k = TransposeKey(static_cast<std::int16_t>(nKey), t);
    if (KeyTable[k].cCount > KeyTable[nWidest].cCount) nWidest = k;
  }
  return nWidest;
}

int KeyWidth(const SCOREVIEW& v, int nKey) {
  const KEYROW& k = KeyTable[nKey];
  return k.cCount * (k.bSharps ? v.nSharpAdvance : v.nFlatAdvance);
}

// Two digits of room as soon as either number exceeds 9: 12/8 takes two, 3/4 one.
// DrawTimeSignature returns its width by the same rule, and the two must agree.
int TimeWidth(const SCOREVIEW& v, int nBeats, int nUnit) {
  return (nBeats > 9 || nUnit > 9 ? 2 : 1) * v.nDigitAdvance;
}

// Turns staff steps into pixels, truncating toward zero; with fStep 4, three steps are 12 pixels.
int Step(const SCOREVIEW& v, double fSteps) { return static_cast<int>(std::trunc(v.fStep * fSteps)); }

// Draws in the font selected in hdc, which has to be the view's music font.
void Glyph(HDC hdc, int x, int y, BYTE cCode) {
  const char c = static_cast<char>(cCode);
  ScoreText(hdc, x, y, SF_MUSIC, &c, 1);
}

bool IsGrand(std::int16_t nTrack) { return stTracks[nTrack].cClef == CLEF_PIANO; }

void DrawStaff(HDC hdc, const SCOREVIEW& v, int y) {
  char szStaff[MAX_STAFF_GLYPHS];
  const int nCount = std::clamp<int>(v.nStaffGlyphs, 0, MAX_STAFF_GLYPHS);
  std::memset(szStaff, GLYPH_STAFF, sizeof szStaff);
  // The negative extra spacing makes neighbouring staff glyphs overlap, so the lines run without
  // gaps. It is set back to 0 because it would squeeze later text in the same device context.
  SetTextCharacterExtra(hdc, v.nStaffOverlap);
  ScoreText(hdc, v.stSlots[0].nX, y, SF_MUSIC, szStaff, nCount);
  SetTextCharacterExtra(hdc, 0);
}

void DrawBarLines(HDC hdc, const SCOREVIEW& v, int y, bool bGrand, std::int16_t nLastMeasure) {
  const int x0 = v.stSlots[0].nX;
  for (const int x : {x0, x0 + v.nWidthPixels}) {
    Glyph(hdc, x, y, GLYPH_BAR);
    if (!bGrand) continue;
    // The bars of the two staves do not meet; these two extra glyphs fill the gap between them.
    Glyph(hdc, x, y + v.nAscent - Step(v, 3), GLYPH_BAR);
    Glyph(hdc, x, y + v.nAscent + Step(v, 5), GLYPH_BAR);
    Glyph(hdc, x, y + v.nGrandGap, GLYPH_BAR);
  }
  for (int i = 1; i < v.cMeasures; ++i) {
    // The boundary after the song's last measure is left out, because DrawSongEnd puts its own
    // glyph there.
    if (v.stSlots[i - 1].nMeasure == nLastMeasure) continue;
    Glyph(hdc, v.stSlots[i].nX - 1, y, GLYPH_BAR);
    if (bGrand) Glyph(hdc, v.stSlots[i].nX - 1, y + v.nGrandGap, GLYPH_BAR);
  }
}

void DrawClefs(HDC hdc, const SCOREVIEW& v, int y, std::int16_t nTrack) {
  const int x = v.stSlots[0].nX + v.nBarAdvance;
  const BYTE cClef = stTracks[nTrack].cClef;
  if (cClef == CLEF_PIANO) {
    Glyph(hdc, x, y, GLYPH_TREBLE);
    Glyph(hdc, x, y + v.nGrandGap, GLYPH_BASS);
    return;
  }
  const int nClef = cClef < NUM_CLEFS ? cClef : int{CLEF_TREBLE};
  // The tenor clef is drawn two steps higher than the others. A clef number beyond the table is
  // drawn as treble.
  Glyph(hdc, x, nClef == CLEF_TENOR ? y - Step(v, 2) : y, ClefTable[nClef].cGlyph);
}

void DrawTrackName(HDC hdc, const SCOREVIEW& v, int y, std::int16_t nTrack) {
  char szName[40];
  const TRACK& t = stTracks[nTrack];
  std::snprintf(szName, sizeof szName, "%.20s", t.szName);
  for (std::size_t n = std::strlen(szName); n > 0 && szName[n - 1] == ' ';) szName[--n] = '\0';  // names are padded
  // A name of nothing but blanks is empty after the trimming and is replaced by the track's number
  // counted from 1.
  if (!szName[0]) std::snprintf(szName, sizeof szName, "Track %d", nTrack + 1);
  const int x = v.stSlots[0].nX, yText = y - v.nAscent;
  HGDIOBJ hOld = SelectObject(hdc, v.hMarkFont);
  ScoreText(hdc, x, yText, SF_MARKS, szName, static_cast<int>(std::strlen(szName)));
  // Measured while the mark font is still selected, since the tempo after it is drawn in the music
  // font and must start where the name ends.
  const int nNameWidth = LOWORD(GetTextExtent(hdc, szName, static_cast<int>(std::strlen(szName))));
  SelectObject(hdc, hOld);
  if (v.stSlots[0].nTempo < 0) return;
  char szTempo[16];
  std::snprintf(szTempo, sizeof szTempo, " %c%d", GLYPH_TEMPO, v.stSlots[0].nTempo);
  ToSmallDigits(szTempo);
  ScoreText(hdc, x + nNameWidth, yText, SF_MUSIC, szTempo, static_cast<int>(std::strlen(szTempo)));
}

// Starts at slot 1, because the name and tempo from DrawTrackName stand above slot 0. The mark
// font is selected only to measure its average width; the numbers are drawn in the music font.
void DrawMeasureNumbers(HDC hdc, const SCOREVIEW& v, int y) {
  HGDIOBJ hOld = SelectObject(hdc, v.hMarkFont);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  SelectObject(hdc, hOld);
  for (int i = 1; i < v.cMeasures; ++i) {
    const MEASURESLOT& s = v.stSlots[i];
    char szText[24];
    if (s.nTempo >= 0) std::snprintf(szText, sizeof szText, "%d %c%d", s.nMeasure + 1, GLYPH_TEMPO, s.nTempo);
    else std::snprintf(szText, sizeof szText, "%d", s.nMeasure + 1);
    ToSmallDigits(szText);
    ScoreText(hdc, s.nX - tm.tmAveCharWidth, y - v.nAscent, SF_MUSIC, szText, static_cast<int>(std::strlen(szText)));
  }
}

void DrawSongEnd(HDC hdc, const SCOREVIEW& v, int y, bool bGrand, std::int16_t nLastMeasure) {
  for (int i = 0; i < v.cMeasures; ++i) {
    if (v.stSlots[i].nMeasure != nLastMeasure) continue;
    // The end of a measure is the start of the next slot, which exists even for the last one on
    // the line because LayoutMeasures fills one slot more. Taking off the left bearing puts the
    // glyph's ink on that edge.
    const int x = v.stSlots[i + 1].nX - v.nEndBearing;
    Glyph(hdc, x, y, GLYPH_END);
    if (!bGrand) return;
    Glyph(hdc, x, y + v.nAscent - Step(v, 4), GLYPH_END);
    Glyph(hdc, x, y + v.nAscent + Step(v, 4), GLYPH_END);
    Glyph(hdc, x, y + v.nGrandGap, GLYPH_END);
    return;
  }
}

// Key and time signatures of every slot that shows them, on one staff.
void DrawSignatures(HDC hdc, const SCOREVIEW& v, int y, std::int16_t nTrack, int nStaff) {
  // The last key shown on this line, which DrawKeySignature needs to cancel it. At -1 there is
  // nothing to cancel.
  int nPrevious = -1;
  for (int i = 0; i < v.cMeasures; ++i) {
    const MEASURESLOT& s = v.stSlots[i];
    int x = s.nX + v.nBarAdvance + (i == 0 ? v.nClefAdvance : 0);
    if (s.cKey != SLOT_UNCHANGED) {
      x += DrawKeySignature(hdc, &v, y, x, i, nPrevious, nTrack, nStaff);
      nPrevious = s.cKey;
    }
    if (s.cBeats != SLOT_UNCHANGED || s.cBeatUnit != SLOT_UNCHANGED) x += DrawTimeSignature(hdc, &v, y, x, i);
  }
}

void DrawGrid(HDC hdc, const SCOREVIEW& v, int y, bool bGrand) {
  int nBeats = 4;
  for (int i = 0; i < v.cMeasures; ++i) {
    // The beat count carries over to slots that leave it unchanged.
    if (v.stSlots[i].cBeats != SLOT_UNCHANGED) nBeats = std::max<int>(1, v.stSlots[i].cBeats);
    for (int b = 0; b < nBeats; ++b) {
      // Multiplies before dividing, so rounding does not add up: three beats over 100 pixels start
      // at 0, 33 and 66.
      const int x = NoteAreaLeft(&v, i) + b * NoteAreaWidth(&v, i) / nBeats;
      Glyph(hdc, x, y, GLYPH_GRID);
      if (bGrand) Glyph(hdc, x, y + v.nGrandGap, GLYPH_GRID);
    }
  }
}

void FillSlot(MEASURESLOT& s, std::int16_t nMeasure) {
  s = {};
  s.nMeasure = nMeasure;
  // The returned ticks are not used. The call is made for the tempo, key and meter in force at the
  // measure, read from the nCur variables right after it.
  MBTToTicks(MBT{nMeasure, 0, 0});
  s.nTempo = nCurTempo;
  s.cKey = static_cast<BYTE>(ValidKey(nCurKey));
  s.cBeats = static_cast<BYTE>(std::clamp<int>(nCurBeats, 1, 254));
  // The beat length becomes the lower number of the meter: 480 ticks give 4, 240 give 8.
  s.cBeatUnit = static_cast<BYTE>(std::clamp(1920 / std::max<int>(1, nCurBeatLen), 1, 254));
}

}  // namespace

int NoteAreaLeft(const SCOREVIEW* lpView, int nSlot) {
  const MEASURESLOT& s = lpView->stSlots[nSlot];
  return s.nX + s.nHeader + lpView->nSharpAdvance;
}

int NoteAreaWidth(const SCOREVIEW* lpView, int nSlot) {
  const MEASURESLOT& s = lpView->stSlots[nSlot];
  // Leaves room for a note head at the right: width 200, header 60 and head 12 give 128. The
  // result is at least 1, even when the header fills the slot.
  return std::max(1, s.nWidth - s.nHeader - lpView->nHeadBlack);
}

// Clears each handle after deleting it, so a second call does nothing. The fonts must not be
// selected in a device context at this point.
void DeleteScoreFonts(SCOREVIEW* lpView) {
  for (HFONT* lpFont : {&lpView->hMusicFont, &lpView->hLyricFont, &lpView->hMarkFont}) {
    if (*lpFont) DeleteObject(*lpFont);
    *lpFont = 0;
  }
}

// Sizes the fonts by hdcRef but measures them in hdc. The point sizes and nWidthTenths must be set
// beforehand, and the font handles must be valid or 0, since the old fonts are deleted first. Call
// it before LayoutMeasures, which uses the advances found here.
void CreateScoreFonts(HDC hdc, HDC hdcRef, SCOREVIEW* lpView) {
  SCOREVIEW& v = *lpView;
  DeleteScoreFonts(lpView);
  v.hMusicFont = MakeFont(hdcRef, v.nNotePoints, "Music", MUSIC_FACE, SYMBOL_CHARSET, 0x52);
  v.hMarkFont = MakeFont(hdcRef, v.nMarkPoints, "Marks", "Arial", ANSI_CHARSET, 2);
  v.hLyricFont = MakeFont(hdcRef, v.nLyricPoints, "Lyrics", "Times New Roman", ANSI_CHARSET, 2);
  v.nMarkHeight = static_cast<std::int16_t>(TextHeight(hdc, v.hMarkFont));
  v.nLyricHeight = static_cast<std::int16_t>(TextHeight(hdc, v.hLyricFont));

  const HGDIOBJ hOld = SelectObject(hdc, v.hMusicFont);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  v.nAscent = static_cast<std::int16_t>(tm.tmAscent);
  v.nSystemSpacing = static_cast<std::int16_t>(tm.tmHeight * 3 / 2);
  v.nGrandGap = static_cast<std::int16_t>(tm.tmHeight);

  const ABC staff = WidthsOf(hdc, GLYPH_STAFF);
  v.nStaffAdvance = static_cast<std::int16_t>(staff.abcA + static_cast<int>(staff.abcB) + staff.abcC);
  v.nStaffOverlap = static_cast<std::int16_t>(-std::abs(staff.abcA + staff.abcC));
  // The distance from one staff glyph to the next once they overlap. With bearings -1 and -1 and a
  // black width of 12, the advance is 10, the overlap -2 and the distance 8. The minimum of 1
  // keeps the division below valid.
  const int s = std::max(1, v.nStaffAdvance + v.nStaffOverlap);
  const int nWidth = GetDeviceCaps(hdc, LOGPIXELSX) * v.nWidthTenths / 10;
  // The staff is made of whole glyphs, so its width is rounded down: 6.6 inches at 96 dots per
  // inch are 633 pixels, which hold 79 glyphs of 8, and nWidthPixels becomes 632.
  v.nStaffGlyphs = static_cast<std::int16_t>(std::min(nWidth / s, MAX_STAFF_GLYPHS));
  v.nWidthPixels = static_cast<std::int16_t>(v.nStaffGlyphs * s);

  v.nClefAdvance = static_cast<std::int16_t>(Advance(hdc, GLYPH_TREBLE));
  v.nSpaceAdvance = static_cast<std::int16_t>(Advance(hdc, ' '));
  v.nDigitAdvance = static_cast<std::int16_t>(Advance(hdc, '9'));
  v.nFlatAdvance = static_cast<std::int16_t>(Advance(hdc, GLYPH_FLAT));
  v.nSharpAdvance = static_cast<std::int16_t>(Advance(hdc, GLYPH_SHARP));
  v.nBarAdvance = static_cast<std::int16_t>(Advance(hdc, GLYPH_BAR));
  v.nStemBlack = static_cast<std::int16_t>(Black(hdc, 92));
  v.nBeamBlack = static_cast<std::int16_t>(Black(hdc, 91));
  v.nHeadBlack = static_cast<std::int16_t>(Black(hdc, 113));
  const int nLedgerBlack = Black(hdc, 95);
  v.nEndBearing = static_cast<std::int16_t>(WidthsOf(hdc, GLYPH_END).abcA);
  SelectObject(hdc, hOld);

  // A step, the distance between neighbouring degrees, is 2/23 of the ascent: 46 gives 4 pixels.
  // The tie height of two steps and the stem length of nine are taken from the ascent directly,
  // here 8 and 36.
  v.fStep = static_cast<float>(v.nAscent) * 2 / 23;
  v.nTieHeight = static_cast<std::int16_t>(v.nAscent * 2 * 2 / 23);
  v.nStemLength = static_cast<std::int16_t>(v.nAscent * 9 * 2 / 23);
  v.nHeadShift = static_cast<std::int16_t>(v.nHeadBlack - v.nStemBlack);
  // Centres the ledger line on the note head; it is negative when the line is the wider one, as
  // with 12 and 18, which give -3.
  v.nLedgerOffset = static_cast<std::int16_t>((v.nHeadBlack - nLedgerBlack) / 2);
  // Row 0 has no offset, so row r is stored at r - 1, and every reader has to subtract the one as
  // well.
  for (int r = 1; r < NUM_CLEFS; ++r)
    v.nClefOffsets[r - 1] = static_cast<std::int16_t>(std::trunc(ClefTable[r].cOffsetSteps * v.fStep));
}

// Fills the slots of a line and one beyond it, whose nX marks the right end of the last measure.
// Slot 0 carries its key, meter and tempo in full; later slots carry only what changes.
void LayoutMeasures(std::int16_t nFirstMeasure, std::int16_t nX0, SCOREVIEW* lpView, std::int16_t nTrack) {
  SCOREVIEW& v = *lpView;
  // The upper limit leaves room in stSlots for the extra slot.
  const int nMeasures = std::clamp<int>(v.cMeasures, 1, SLOTS_PER_LINE - 1);
  MEASURESLOT& first = v.stSlots[0];
  FillSlot(first, nFirstMeasure);
  const int nHeader = KeyWidth(v, SignatureKey(v, first.cKey, nTrack)) + v.nClefAdvance +
                      TimeWidth(v, first.cBeats, first.cBeatUnit);
  // The opening signatures are taken off first and the rest is shared equally. With 632 pixels, a
  // header of 72 and 4 measures, each gets 140 and the first slot is 212 wide.
  const int nShare = std::max(1, (v.nWidthPixels - nHeader) / nMeasures);
  first.nX = nX0;
  first.nWidth = static_cast<std::int16_t>(nHeader + nShare);
  first.nHeader = static_cast<std::int16_t>(nHeader + v.nSharpAdvance + v.nHeadBlack);
  const bool bConductor = stSongHdr.hConductor != 0;
  for (int i = 1; i <= nMeasures; ++i) {
    const MEASURESLOT& prev = v.stSlots[i - 1];
    MEASURESLOT& s = v.stSlots[i];
    MEASURESLOT now{};
    FillSlot(now, static_cast<std::int16_t>(nFirstMeasure + i));
    s = now;
    s.cSpare = SLOT_UNCHANGED;
    s.nX = static_cast<std::int16_t>(prev.nX + prev.nWidth);
    s.nWidth = static_cast<std::int16_t>(nShare);
    // Without a conductor list no later slot shows a tempo, key or meter, and the header needs
    // only the bar and a note head.
    if (!bConductor) {
      s.nTempo = -1;
      s.cKey = s.cBeats = s.cBeatUnit = SLOT_UNCHANGED;
      s.nHeader = static_cast<std::int16_t>(v.nBarAdvance + v.nHeadBlack);
      continue;
    }
    int nSlotHeader = v.nClefAdvance + v.nHeadBlack;
    // the previous slot's values, where that slot said "unchanged", come from its own measure
    MEASURESLOT was{};
    FillSlot(was, prev.nMeasure);
    s.nTempo = now.nTempo == was.nTempo ? -1 : now.nTempo;
    if (now.cKey == was.cKey) {
      s.cKey = SLOT_UNCHANGED;
    } else {
      const int nNew = SignatureKey(v, now.cKey, nTrack), nOld = SignatureKey(v, was.cKey, nTrack);
      // A change to a key without accidentals is shown by naturals that cancel the old key, so the
      // room is that of the old signature.
      nSlotHeader += KeyTable[nNew].cCount == 0 && KeyTable[nOld].cCount > 0 ? KeyWidth(v, nOld) : KeyWidth(v, nNew);
    }
    if (now.cBeats == was.cBeats && now.cBeatUnit == was.cBeatUnit) {
      s.cBeats = s.cBeatUnit = SLOT_UNCHANGED;
    } else {
      nSlotHeader += TimeWidth(v, now.cBeats, now.cBeatUnit);
    }
    s.nHeader = static_cast<std::int16_t>(nSlotHeader + v.nBarAdvance);
  }
}

std::int16_t DrawKeySignature(HDC hdc, const SCOREVIEW* lpView, int y, int x, int nSlot, int nPreviousKey,
                              std::int16_t nTrack, int nStaff) {
  const SCOREVIEW& v = *lpView;
  const int g = v.bUseTranspose ? TransposeKey(ValidKey(v.stSlots[nSlot].cKey), nTrack) : ValidKey(v.stSlots[nSlot].cKey);
  const int d = nPreviousKey < 0 ? -1 : (v.bUseTranspose ? TransposeKey(ValidKey(nPreviousKey), nTrack) : ValidKey(nPreviousKey));
  const int nDCount = d < 0 ? 0 : KeyTable[d].cCount;
  // Naturals appear only when the new key has no accidentals and the previous one had some. From
  // two sharps to three flats, just the flats are drawn.
  const bool bOwn = KeyTable[g].cCount > 0 || nDCount == 0;
  const KEYROW& shown = KeyTable[bOwn ? g : d];
  const BYTE cGlyph = bOwn ? (shown.bSharps ? GLYPH_SHARP : GLYPH_FLAT) : GLYPH_NATURAL;
  const BYTE* lpPositions = shown.bSharps ? SharpPositions : FlatPositions;
  const BYTE cClef = stTracks[nTrack].cClef;
  // The position tables fit the treble staff; the bass and percussion clefs and the lower staff of
  // a grand staff show the same accidentals two steps lower.
  const int nLower = nStaff == 2 || cClef == CLEF_BASS || cClef == CLEF_PERCUSSION ? 2 : 0;
  const int nAdvance = cGlyph == GLYPH_SHARP ? v.nSharpAdvance : v.nFlatAdvance;
  int nDrawn = 0;
  for (int i = 0; i < shown.cCount; ++i) {
    Glyph(hdc, x + nDrawn, y - Step(v, lpPositions[i] - nLower), cGlyph);
    nDrawn += nAdvance;
  }
  return static_cast<std::int16_t>(nDrawn);
}

std::int16_t DrawTimeSignature(HDC hdc, const SCOREVIEW* lpView, int y, int x, int nSlot) {
  const SCOREVIEW& v = *lpView;
  const MEASURESLOT& s = v.stSlots[nSlot];
  if (s.cBeats == SLOT_UNCHANGED && s.cBeatUnit == SLOT_UNCHANGED) return 0;
  const bool bWide = s.cBeats > 9 || s.cBeatUnit > 9;
  // Centring lets one digit stand in the middle above or below two. The old alignment must be
  // restored, or all later text would shift.
  const UINT uOldAlign = SetTextAlign(hdc, TA_CENTER);
  // With a digit advance of 10, the centre of 3/4 is 5 pixels in and that of 12/8 is 10, half of
  // the returned 10 and 20.
  x += v.nDigitAdvance / 2 + (bWide ? v.nDigitAdvance / 2 : 0);
  char szText[8];
  std::snprintf(szText, sizeof szText, "%d", s.cBeats);
  ScoreText(hdc, x, y - Step(v, 6), SF_MUSIC, szText, static_cast<int>(std::strlen(szText)));
  std::snprintf(szText, sizeof szText, "%d", s.cBeatUnit);
  ScoreText(hdc, x, y - Step(v, 2), SF_MUSIC, szText, static_cast<int>(std::strlen(szText)));
  SetTextAlign(hdc, uOldAlign);
  return static_cast<std::int16_t>(bWide ? 2 * v.nDigitAdvance : v.nDigitAdvance);
}

void DrawFrameCommon(HDC hdc, const SCOREVIEW* lpView, int y, std::int16_t nTrack, std::int16_t nLastMeasure) {
  const SCOREVIEW& v = *lpView;
  const bool bGrand = IsGrand(nTrack);
  // The staff goes first, with an opaque background. Everything after it is drawn transparently,
  // or the glyph cells would wipe out the staff lines.
  SetBkMode(hdc, OPAQUE);
  DrawStaff(hdc, v, y);
  if (bGrand) DrawStaff(hdc, v, y + v.nGrandGap);
  SetBkMode(hdc, TRANSPARENT);
  DrawClefs(hdc, v, y, nTrack);
  DrawMeasureNumbers(hdc, v, y);
  DrawSongEnd(hdc, v, y, bGrand, nLastMeasure);
  DrawSignatures(hdc, v, y, nTrack, 1);
  if (bGrand) DrawSignatures(hdc, v, y + v.nGrandGap, nTrack, 2);
}

// Needs the slots from LayoutMeasures and the music font selected in hdc. It adds the bar lines,
// the track name and the optional beat grid to what DrawFrameCommon draws.
void DrawSystemFrame(HDC hdc, const SCOREVIEW* lpView, int y, std::int16_t nTrack, std::int16_t nLastMeasure,
                     BOOL16 bShowGrid) {
  const SCOREVIEW& v = *lpView;
  const bool bGrand = IsGrand(nTrack);
  DrawFrameCommon(hdc, lpView, y, nTrack, nLastMeasure);
  DrawBarLines(hdc, v, y, bGrand, nLastMeasure);
  DrawTrackName(hdc, v, y, nTrack);
  if (bShowGrid) DrawGrid(hdc, v, y, bGrand);
}
