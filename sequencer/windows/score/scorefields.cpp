/*
 * Moves numbers in and out of dialog fields as text, so the field itself holds the value and each
 * spin step reads it, changes it and writes it back.
 */
#include "scorefields.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/user.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace score_fields {

int IntOf(HWND hDlg, int nId) {
  char szText[32] = {};
  GetDlgItemText(hDlg, nId, szText, sizeof szText);
  return std::atoi(szText);
}

void SetInt(HWND hDlg, int nId, int nValue) {
  char szText[16];
  std::snprintf(szText, sizeof szText, "%d", nValue);
  SetDlgItemText(hDlg, nId, szText);
}

void ShowWidth(HWND hDlg, int nTenths) {
  char szText[16];
  std::snprintf(szText, sizeof szText, "%3.1f", nTenths / 10.0);
  SetDlgItemText(hDlg, IDC_WIDTH, szText);
}

int WidthTenths(HWND hDlg) {
  char szText[32] = {};
  GetDlgItemText(hDlg, IDC_WIDTH, szText, sizeof szText);
  // The small addition keeps a product that lands just below a whole tenth from losing it; further
  // decimals are cut, so 6.57 gives 65.
  return static_cast<int>(std::trunc(std::atof(szText) * 10 + 1e-6));
}

void FillSizes(HWND hDlg, int nId, int nPoints) {
  for (int n = 6; n <= 46; n += 2) {
    char szText[8];
    std::snprintf(szText, sizeof szText, "%d", n);
    SendDlgItemMessage(hDlg, nId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szText));
  }
  SetInt(hDlg, nId, nPoints);
}

void Spin(HWND hDlg, int nId, int nBy, int nMax) {
  int n = IntOf(hDlg, nId) + nBy;
  // Wraps round at both ends, and text without a number counts as 0.
  if (n > nMax) n = 1;
  if (n < 1) n = nMax;
  SetInt(hDlg, nId, n);
}

void SpinWidth(HWND hDlg, int nBy, int nHighTenths) {
  const int n = WidthTenths(hDlg);
  // Stops at the limits instead of wrapping.
  if ((nBy < 0 && n > WIDTH_LOW) || (nBy > 0 && n < nHighTenths)) ShowWidth(hDlg, n + nBy);
}

}  // namespace score_fields
