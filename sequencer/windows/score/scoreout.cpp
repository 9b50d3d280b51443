/*
 * Draws text, lines, arcs and polygons through GDI and, while lpScoreRecorder is set, appends a
 * line of text describing each call.
 */
#include "scoreout.h"

#include <cstdio>

// Not owned here: whoever attaches a recorder keeps it alive and sets this back to null.
SCORERECORDER* lpScoreRecorder = nullptr;

namespace {

void Record(const std::string& sCall) {
  if (lpScoreRecorder) lpScoreRecorder->calls.push_back(sCall);
}

}  // namespace

void ScoreText(HDC hdc, int x, int y, SCOREFONT eFont, const char* szText, int nCount) {
  // Draws with the font already selected in hdc; eFont only names it in the recording, so the
  // caller must select the matching one.
  TextOut(hdc, x, y, szText, nCount);
  if (!lpScoreRecorder) return;
  // Indexed by SCOREFONT, so the order must follow that enum.
  static const char* const FONTS[] = {"music", "marks", "lyrics"};
  std::string s = "text " + std::to_string(x) + " " + std::to_string(y) + " " + FONTS[eFont];
  // Codes are written unsigned: 211, not -45.
  for (int i = 0; i < nCount; ++i) s += " " + std::to_string(static_cast<unsigned char>(szText[i]));
  Record(s);
}

void ScoreLine(HDC hdc, int x1, int y1, int x2, int y2) {
  MoveTo(hdc, x1, y1);
  LineTo(hdc, x2, y2);
  Record("line " + std::to_string(x1) + " " + std::to_string(y1) + " " + std::to_string(x2) + " " + std::to_string(y2));
}

void ScoreArc(HDC hdc, int left, int top, int right, int bottom, bool bLower) {
  const int yMid = (top + bottom) / 2;
  // counter-clockwise from the start point to the end point
  if (bLower) Arc(hdc, left, top, right, bottom, left, yMid, right, yMid);
  else Arc(hdc, left, top, right, bottom, right, yMid, left, yMid);
  Record("arc " + std::to_string(left) + " " + std::to_string(top) + " " + std::to_string(right) + " " +
         std::to_string(bottom) + (bLower ? " lower" : " upper"));
}

void ScorePolygon(HDC hdc, const POINT* lpPoints, int nCount) {
  Polygon(hdc, lpPoints, nCount);
  std::string s = "poly";
  for (int i = 0; i < nCount; ++i) s += " " + std::to_string(lpPoints[i].x) + " " + std::to_string(lpPoints[i].y);
  Record(s);
}
