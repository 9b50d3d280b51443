// The printed pages: the frame of a system line as paper shows it, the page header and footer,
// and the pages of score mode and parts mode.
#include "printscore.h"

#include "drawing.h"
#include "musictables.h"
#include "print_ids.h"
#include "scoreout.h"

#include <timeconv.h>
#include <win16/gdi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr BYTE GLYPH_BRACE_TOP = 167, GLYPH_BRACE_BOTTOM = 234, GLYPH_TEMPO = 242;
constexpr int NAME_INDENT = 3;  // pixels: the name clears the outer bar line

int Step(const SCOREVIEW& v, double fSteps) { return static_cast<int>(std::trunc(v.fStep * fSteps)); }

bool IsGrand(std::int16_t nTrack) { return stTracks[nTrack].cClef == CLEF_PIANO; }

void Glyphs(HDC hdc, int x, int y, const char* szText) {
  ScoreText(hdc, x, y, SF_MUSIC, szText, static_cast<int>(std::strlen(szText)));
}

// A name as the song pads it, without the padding.
std::string Trimmed(const char* szName, std::size_t nMax) {
  // strnlen bounds the read, so a name that fills its field without a NUL is taken whole and
  // nothing behind it is read.
  std::string s(szName, strnlen(szName, nMax));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The low word of the extent is the width, the high word the height. The font selected in hdc is
// the one measured, so the caller selects it first.
int TextWidth(HDC hdc, const std::string& s) {
  return LOWORD(GetTextExtent(hdc, s.c_str(), static_cast<int>(s.size())));
}

void Text(HDC hdc, int x, int y, const std::string& s) { TextOut(hdc, x, y, s.c_str(), static_cast<int>(s.size())); }

// Converts the song's length in ticks to the measure it falls in, the number that PlanPages counts
// up to and the page loops stop at.
std::int16_t LastMeasure() {
  MBT stPosition{};
  TicksToMBT(stSongHdr.lSongLength, &stPosition);
  return stPosition.nMeasure;
}

bool IsEndSlot(const SCOREVIEW& v, int nSlot, std::int16_t nLastMeasure) { return v.stSlots[nSlot].nMeasure == nLastMeasure; }

// The outer lines run unbroken from the raised top through the lower staff of a grand track, while
// the inner ones are drawn staff by staff and leave the gap open. The right outer line comes from
// nWidthPixels and not from a slot, so the loop starts at 1 and draws just the lines between
// measures.
void DrawPrintedBarLines(HDC hdc, const SCOREVIEW& v, int y, bool bGrand, std::int16_t nLastMeasure, int nRaise) {
  const int yTop = y + v.nAscent - Step(v, 8.5), yBottom = y + v.nAscent;
  const int nGap = bGrand ? v.nGrandGap : 0;
  const int x0 = v.stSlots[0].nX;
  for (const int x : {x0, x0 + v.nWidthPixels}) ScoreLine(hdc, x, yTop - nRaise, x, yBottom + nGap);
  for (int i = 1; i < v.cMeasures; ++i) {
    // The boundary behind the song's last measure gets no plain line here.
    if (IsEndSlot(v, i - 1, nLastMeasure)) continue;
    const int x = v.stSlots[i].nX - 1;
    ScoreLine(hdc, x, yTop, x, yBottom);
    if (bGrand) ScoreLine(hdc, x, yTop + nGap, x, yBottom + nGap);
  }
}

void DrawBrace(HDC hdc, const SCOREVIEW& v, int y) {
  const int x = v.stSlots[0].nX - v.nDigitAdvance;
  const char szTop[] = {static_cast<char>(GLYPH_BRACE_TOP), 0}, szBottom[] = {static_cast<char>(GLYPH_BRACE_BOTTOM), 0};
  Glyphs(hdc, x, y - Step(v, 1), szTop);
  Glyphs(hdc, x, y + v.nGrandGap - (Step(v, 2) + v.nAscent / 2), szBottom);
}

void DrawPrintedName(HDC hdc, const SCOREVIEW& v, int y, std::int16_t nTrack) {
  std::string sName = Trimmed(stTracks[nTrack].szName, 20);
  // A name of blanks counts as empty after trimming; the track number is shown from 1, so track 0
  // becomes Track 1.
  if (sName.empty()) sName = "  Track " + std::to_string(nTrack + 1);
  const int x = v.stSlots[0].nX + NAME_INDENT, yText = y - v.nAscent;
  const HGDIOBJ hOld = SelectObject(hdc, v.hMarkFont);
  ScoreText(hdc, x, yText, SF_MARKS, sName.c_str(), static_cast<int>(sName.size()));
  // Measured while the mark font is still selected, because the tempo is placed right behind the
  // name by this width.
  const int nNameWidth = TextWidth(hdc, sName);
  SelectObject(hdc, hOld);
  // A negative tempo in the first slot means the line carries no tempo mark, just the name.
  if (v.stSlots[0].nTempo < 0) return;
  char szTempo[16];
  std::snprintf(szTempo, sizeof szTempo, "%c%d", GLYPH_TEMPO, v.stSlots[0].nTempo);
  ToSmallDigits(szTempo);
  Glyphs(hdc, x + nNameWidth, yText, szTempo);
}

// The chosen tracks in the dialog's order.
std::vector<std::int16_t> ChosenTracks() {
  std::vector<std::int16_t> tracks;
  for (const PRINTROW& r : stPrintRows) {
    // The first negative track ends the list, so the rows behind it are not looked at.
    if (r.nTrack < 0) break;
    // The upper bound matters because the number is later used as an index into stTracks.
    if (r.bChosen && r.nTrack < NUM_TRACKS) tracks.push_back(r.nTrack);
  }
  return tracks;
}

int TrackHeight(const SCOREVIEW& v, std::int16_t nTrack) { return v.nSystemSpacing + (IsGrand(nTrack) ? v.nGrandGap : 0); }

// Draws from the slots that stPrintView holds at the moment, so LayoutMeasures has to run for the
// line's measures first.
void DrawSystem(HDC hdc, int y, std::int16_t nTrack, std::int16_t nLastMeasure, int nRaise) {
  DrawPrintedFrame(hdc, &stPrintView, y, nTrack, nLastMeasure, nRaise);
  DrawTrackLine(hdc, &stPrintView, y, 0, nTrack, stTracks[nTrack].cClef);
}

// Starts a page with the music font and the staff's spacing: the StartPage result, a page that
// did not start made a failure.
int BeginPage(HDC hdc) {
  const int nResult = StartPage(hdc);
  // StartPage reports success with a positive value. Turning 0 into SP_ERROR lets the callers test
  // for a negative result alone.
  if (nResult < 1) return nResult < 0 ? nResult : SP_ERROR;
  // A new page can come with the device context's default attributes, so the font and the spacing
  // are set for each page and not once for the job.
  SelectObject(hdc, stPrintView.hMusicFont);
  SetTextCharacterExtra(hdc, 0);
  return nResult;
}

// A page failure is reported, unless the user aborted.
int Reported(int nResult) {
  if (nResult < 0 && nResult != SP_USERABORT) ErrorBox(IDS_PRINTPROBLEM);
  return nResult;
}

// The height the header of a page takes, from the top margin down.
int HeaderHeight(std::int16_t nTrack) {
  const PRINTSETTINGS& s = stPrintSettings;
  // Adds up the lines that DrawPageHeader prints, so the pages can be planned before the first one
  // starts. In score mode nTrack is -1 and no instrument line is counted.
  int nHeight = s.nTopMargin + s.nTitleHeight + s.nAuthorHeight;
  if (nTrack >= 0 && stTracks[nTrack].szInstrument[0]) nHeight += s.nAuthorHeight;
  return nHeight;
}

// What is left of the usable height below the header and the gap under it. (The header and
// the music share the usable height, so that the last line never runs into the footer.)
int RoomBelowHeader(std::int16_t nTrack) { return stPrintSettings.nPageHeight - HeaderHeight(nTrack); }

// Built once for a score mode job and drawn again for each line of measures; offsets runs parallel
// to tracks.
struct SCOREGROUP {
  std::vector<std::int16_t> tracks;
  std::vector<int> offsets;  // of each track within the group
  int nHeight = 0;
};

// Stacks the tracks and leaves two ascents of air around the group. With a spacing of 40, a grand
// gap of 30 and an ascent of 10, a plain, a piano and a plain track get the offsets 0, 40 and 110
// and a height of 150 + 20 = 170. Without tracks the height is the two ascents alone.
SCOREGROUP GroupOf(const std::vector<std::int16_t>& tracks) {
  SCOREGROUP g;
  g.tracks = tracks;
  int nOffset = 0;
  for (const std::int16_t t : tracks) {
    g.offsets.push_back(nOffset);
    nOffset += TrackHeight(stPrintView, t);
  }
  g.nHeight = nOffset + 2 * stPrintView.nAscent;
  return g;
}

void DrawGroup(HDC hdc, const SCOREGROUP& g, int yGroup, std::int16_t nLastMeasure) {
  for (std::size_t i = 0; i < g.tracks.size(); ++i) {
    // The staff directly above lies one nSystemSpacing higher, even when it is the lower staff of
    // a grand track, so this raise joins the outer bar lines into one. The first track has nothing
    // above it to join.
    const int nRaise = i == 0 ? 0 : stPrintView.nSystemSpacing;
    DrawSystem(hdc, yGroup + g.offsets[i], g.tracks[i], nLastMeasure, nRaise);
  }
}

}  // namespace

void DrawPrintedFrame(HDC hdc, const SCOREVIEW* lpView, int y, std::int16_t nTrack, std::int16_t nLastMeasure,
                      int nRaise) {
  const SCOREVIEW& v = *lpView;
  const bool bGrand = IsGrand(nTrack);
  const HPEN hPen = CreatePen(PS_SOLID, std::max<int>(1, v.nStemBlack), 0);
  const HGDIOBJ hOldPen = SelectObject(hdc, hPen);
  DrawFrameCommon(hdc, lpView, y, nTrack, nLastMeasure);
  DrawPrintedBarLines(hdc, v, y, bGrand, nLastMeasure, nRaise);
  if (bGrand) DrawBrace(hdc, v, y);
  DrawPrintedName(hdc, v, y, nTrack);
  // The old pen goes back first, because GDI must not be asked to delete an object that is still
  // selected.
  SelectObject(hdc, hOldPen);
  DeleteObject(hPen);
}

// Returns the y just below the header, where the callers start the music. With a top margin of 75,
// a title of 100 and an author line of 50 that is 225, or 275 for a part with an instrument line.
// The font and the alignment are put back, since the staff drawing that follows relies on them.
int DrawPageHeader(HDC hdc, std::int16_t nTrack) {
  const PRINTSETTINGS& s = stPrintSettings;
  const UINT uOldAlign = SetTextAlign(hdc, TA_CENTER | TA_TOP);
  const HGDIOBJ hOld = SelectObject(hdc, s.hTitleFont);
  int y = s.nTopMargin;
  Text(hdc, s.nPageWidth / 2, y, s.szTitle);
  y += s.nTitleHeight;
  SelectObject(hdc, s.hAuthorFont);
  if (nTrack < 0) {
    Text(hdc, s.nPageWidth / 2, y, s.szAuthor);
  } else {
    SetTextAlign(hdc, TA_RIGHT | TA_TOP);
    // The score is centred on the page, so the left margin serves as the right one too.
    Text(hdc, s.nPageWidth - s.nLeftMargin, y, s.szAuthor);
    SetTextAlign(hdc, TA_LEFT | TA_TOP);
    Text(hdc, s.nLeftMargin, y, Trimmed(stTracks[nTrack].szName, sizeof stTracks[nTrack].szName));
    const std::string sInstrument = Trimmed(stTracks[nTrack].szInstrument, sizeof stTracks[nTrack].szInstrument);
    if (!sInstrument.empty()) {
      Text(hdc, s.nLeftMargin, y + s.nAuthorHeight, sInstrument);
      y += s.nAuthorHeight;
    }
  }
  SelectObject(hdc, hOld);
  SetTextAlign(hdc, uOldAlign);
  return y + s.nAuthorHeight;
}

void DrawPageFooter(HDC hdc, int nPage) {
  const PRINTSETTINGS& s = stPrintSettings;
  const UINT uOldAlign = SetTextAlign(hdc, TA_CENTER | TA_TOP);
  const HGDIOBJ hOld = SelectObject(hdc, s.hFooterFont);
  // This is where the usable height ends. With 3000 pixels down the page, a top margin of 75 and
  // two footer lines of 40, the usable height is 2770, so the footer starts at 2845 and ends at
  // 2925, one margin above the edge.
  int y = s.nPageHeight + s.nTopMargin;
  if (s.szFooter[0]) {
    Text(hdc, s.nPageWidth / 2, y, s.szFooter);
    y += s.nFooterHeight;
  }
  Text(hdc, s.nPageWidth / 2, y, "Page " + std::to_string(nPage + 1));
  SelectObject(hdc, hOld);
  SetTextAlign(hdc, uOldAlign);
}

int PrintScorePages(HDC hdc) {
  const PRINTSETTINGS& s = stPrintSettings;
  const SCOREGROUP g = GroupOf(ChosenTracks());
  const int nRoom = RoomBelowHeader(-1);
  // The job is refused before a page starts; the negative result makes PrintDocument abort the
  // document.
  if (g.nHeight >= nRoom) {
    ErrorBox(IDS_PRINTFIT);
    return SP_APPABORT;
  }
  const std::int16_t nLastMeasure = LastMeasure();
  const int nPerLine = stPrintView.cMeasures;
  const PAGEPLAN plan = PlanPages(s, nLastMeasure, nPerLine, nRoom, g.nHeight);
  int nResult = 0;
  for (int c = 0; c < s.nCopies; ++c) {
    // Each copy starts over at the first measure, so copies come out as complete sets. A page
    // range that begins behind the last page leaves the page loop empty and the result 0.
    int nMeasure = plan.nFirstMeasure;
    for (int nPage = plan.nFirstPage; nPage <= plan.nLastPage; ++nPage) {
      if ((nResult = BeginPage(hdc)) < 0) return Reported(nResult);
      const int yHeader = DrawPageHeader(hdc, -1);
      SelectObject(hdc, stPrintView.hMusicFont);
      // lines past the song's end stay blank
      for (int k = 0; k < plan.nLinesPerPage && nMeasure <= nLastMeasure; ++k, nMeasure += nPerLine) {
        // The layout has to come before the drawing, which reads the slots it fills. It gets -1 in
        // place of a track because the whole group shares it.
        LayoutMeasures(static_cast<std::int16_t>(nMeasure), static_cast<std::int16_t>(s.nLeftMargin), &stPrintView, -1);
        // yHeader already contains the top margin; the second one is the gap under the header. The
        // planned room therefore ends at nPageHeight + nTopMargin, exactly where the footer
        // begins.
        DrawGroup(hdc, g, yHeader + s.nTopMargin + stPrintView.nAscent + k * g.nHeight, nLastMeasure);
      }
      DrawPageFooter(hdc, nPage);
      if ((nResult = EndPage(hdc)) < 0) return Reported(nResult);
    }
  }
  return nResult;
}

int PrintPartPages(HDC hdc) {
  const PRINTSETTINGS& s = stPrintSettings;
  const std::int16_t nLastMeasure = LastMeasure();
  const int nPerLine = stPrintView.cMeasures;
  int nResult = 0;
  // Each part is planned by itself, since its header and system height depend on the track. All
  // copies of a part precede the next part, and both the page numbers and the page range start
  // again with each.
  for (const std::int16_t t : ChosenTracks()) {
    const int nSystemHeight = stPrintView.nAscent + TrackHeight(stPrintView, t);
    const int nPitch = nSystemHeight + stPrintView.nAscent;
    const int nRoom = RoomBelowHeader(t);
    // A part that does not fit ends the whole job, even after earlier parts have gone through.
    if (nPitch > nRoom) {
      ErrorBox(IDS_PRINTFIT);
      return SP_APPABORT;
    }
    const PAGEPLAN plan = PlanPages(s, nLastMeasure, nPerLine, nRoom, nPitch);
    // For example, a room of 1000 and a pitch of 300 give 3 lines, and half of the remaining 100
    // moves them down by 50.
    const int nOffset = (nRoom - nPitch * plan.nLinesPerPage) / 2;  // the systems centred
    for (int c = 0; c < s.nCopies; ++c) {
      int nMeasure = plan.nFirstMeasure;
      for (int nPage = plan.nFirstPage; nPage <= plan.nLastPage; ++nPage) {
        if ((nResult = BeginPage(hdc)) < 0) return Reported(nResult);
        const int yHeader = DrawPageHeader(hdc, t) + nOffset;
        SelectObject(hdc, stPrintView.hMusicFont);
        for (int k = 0; k < plan.nLinesPerPage && nMeasure <= nLastMeasure; ++k, nMeasure += nPerLine) {
          LayoutMeasures(static_cast<std::int16_t>(nMeasure), static_cast<std::int16_t>(s.nLeftMargin), &stPrintView, t);
          DrawSystem(hdc, nSystemHeight * k + s.nTopMargin + stPrintView.nAscent + yHeader, t, nLastMeasure, 0);
        }
        DrawPageFooter(hdc, nPage);
        if ((nResult = EndPage(hdc)) < 0) return Reported(nResult);
      }
    }
  }
  return nResult;
}
