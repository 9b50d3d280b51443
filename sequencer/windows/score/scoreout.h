// The score's drawing calls. Each goes to the device context; a recorder, when one is attached,
// also keeps a line of text for each, so that tests read what was drawn where.
#pragma once

#include <win16/gdi.h>

#include <string>
#include <vector>

struct SCORERECORDER {
  // "text <x> <y> <font> <codes...>", "line <x1> <y1> <x2> <y2>", "arc <left> <top> <right>
  // <bottom> <upper|lower>", "poly <x1> <y1> ... "
  std::vector<std::string> calls;
};
extern SCORERECORDER* lpScoreRecorder;

enum SCOREFONT { SF_MUSIC, SF_MARKS, SF_LYRICS };

void ScoreText(HDC hdc, int x, int y, SCOREFONT eFont, const char* szText, int nCount);
void ScoreLine(HDC hdc, int x1, int y1, int x2, int y2);
// Half an elliptic arc in the box: the lower half or the upper half.
void ScoreArc(HDC hdc, int left, int top, int right, int bottom, bool bLower);
void ScorePolygon(HDC hdc, const POINT* lpPoints, int nCount);
