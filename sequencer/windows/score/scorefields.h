// The number fields that the score's settings dialog and its print dialog share: both give the
// score width, the font sizes, the measures per line and the grouping the same control ids and
// the same arrow buttons.
#pragma once

#include <win16/types.h>

namespace score_fields {

constexpr int IDC_WIDTH = 307;  // the score width in inches, "%3.1f"
constexpr int WIDTH_LOW = 10;   // tenths: the down arrow stops at 1.0 inch

int IntOf(HWND hDlg, int nId);
void SetInt(HWND hDlg, int nId, int nValue);
void ShowWidth(HWND hDlg, int nTenths);
int WidthTenths(HWND hDlg);
// The sizes 6 to 46 in steps of 2 to choose from, and the one set.
void FillSizes(HWND hDlg, int nId, int nPoints);
// Steps a number field within 1..nMax, wrapping at the bounds.
void Spin(HWND hDlg, int nId, int nBy, int nMax);
// Steps the width by a tenth within WIDTH_LOW..nHighTenths.
void SpinWidth(HWND hDlg, int nBy, int nHighTenths);

}  // namespace score_fields
