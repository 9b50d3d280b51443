// The track selection the track sheet and the song editor's track-name pane share, and how the
// caret keys move it.
#include "tracksheet.h"

#include <win16/keys.h>

#include <algorithm>
#include <cstring>

std::int16_t nCaretTrack;
std::int16_t nAnchorTrack;
BOOL16 bTrackDrag;
BOOL16 bDragTimer;
BOOL16 bDragDown;
std::int16_t nPopupTrack;

namespace {

constexpr std::int16_t LAST_TRACK = NUM_TRACKS - 1;

std::int16_t Clamp(int n, int nLow, int nHigh) { return static_cast<std::int16_t>(std::clamp(n, nLow, std::max(nLow, nHigh))); }
// The last first track that still fills the rows.
int LastTopTrack(const SHEETVIEW& stView) { return std::max(0, NUM_TRACKS - stView.nVisibleRows); }

void DeselectAll() { std::memset(stSelected, 0, sizeof stSelected); }

// Page Up and Page Down: a range to the anchor, or the caret alone.
std::int16_t PageTo(std::int16_t nPos, BOOL bExtend) {
  if (bExtend) {
    SelectTrackRange(nPos, nAnchorTrack);
    nCaretTrack = nPos;
  } else {
    DeselectAll();
    nCaretTrack = nAnchorTrack = nPos;
    stSelected[nPos] = 1;
  }
  return nPos;
}

// Up and Down: a range shrinks by its old caret track, or the caret moves alone.
std::int16_t StepTo(std::int16_t nPos, BOOL bExtend, bool bShrinks) {
  if (bExtend) {
    if (bShrinks) stSelected[nCaretTrack] = 0;
    nCaretTrack = nPos;
  } else {
    DeselectAll();
    nCaretTrack = nAnchorTrack = nPos;
  }
  stSelected[nPos] = 1;
  return nPos;
}

}  // namespace

void SelectTrackRange(std::int16_t nFrom, std::int16_t nTo) {
  const int nLow = std::min(nFrom, nTo), nHigh = std::max(nFrom, nTo);
  for (int t = 0; t < NUM_TRACKS; ++t) stSelected[t] = t >= nLow && t <= nHigh ? 1 : 0;
}

std::int16_t FirstSelectedTrack() {
  for (std::int16_t t = 0; t < NUM_TRACKS; ++t)
    if (stSelected[t]) return t;
  return -1;
}

std::int16_t MoveTrackCaret(UINT wKey, BOOL bExtend, SHEETVIEW& stView) {
  const int nRows = stView.nVisibleRows;
  switch (wKey) {
    case VK_PRIOR:
      stView.nTopTrack = Clamp(stView.nTopTrack - nRows, 0, LastTopTrack(stView));
      return PageTo(Clamp(nCaretTrack - nRows, 0, LAST_TRACK), bExtend);
    case VK_NEXT:
      stView.nTopTrack = Clamp(stView.nTopTrack + nRows, 0, LastTopTrack(stView));
      return PageTo(Clamp(nCaretTrack + nRows, 0, LAST_TRACK), bExtend);
    case VK_END:
      stView.nTopTrack = static_cast<std::int16_t>(LastTopTrack(stView));
      if (!bExtend) nAnchorTrack = LAST_TRACK;
      nCaretTrack = LAST_TRACK;
      SelectTrackRange(nAnchorTrack, LAST_TRACK);
      return LAST_TRACK;
    case VK_HOME:
      stView.nTopTrack = 0;
      if (!bExtend) nAnchorTrack = 0;
      nCaretTrack = 0;
      SelectTrackRange(0, nAnchorTrack);
      return 0;
    case VK_UP: {
      if (stView.nTopTrack == 0 && nCaretTrack == 0) return -1;
      const std::int16_t nPos = StepTo(Clamp(nCaretTrack - 1, 0, LAST_TRACK), bExtend, nAnchorTrack < nCaretTrack);
      if (nPos < stView.nTopTrack) stView.nTopTrack = Clamp(stView.nTopTrack - 1, 0, LastTopTrack(stView));
      return nPos;
    }
    case VK_DOWN: {
      if (nCaretTrack == LAST_TRACK) return -1;
      const std::int16_t nPos = StepTo(Clamp(nCaretTrack + 1, 0, LAST_TRACK), bExtend, nCaretTrack < nAnchorTrack);
      if (nPos > stView.nTopTrack + nRows - 1) stView.nTopTrack = Clamp(stView.nTopTrack + 1, 0, LastTopTrack(stView));
      return nPos;
    }
    default: return -1;
  }
}
