// The colour picker the style dialogs share: three channels, each a scroll bar and an edit,
// and a swatch painted in the colour.
#include "styles.h"

#include "library.h"

#include <win16/dialog.h>

#include <algorithm>

namespace ovctrl {
namespace {

// The picker's working colour and, while it is open, its channels and the swatch's brush.
struct PICKER {
  // PickColour's input and, after OK, its result. The dialog edits nChannel instead, so Cancel
  // leaves this value as it came in.
  COLORREF crWork = 0;
  int nChannel[3] = {};  // red, green, blue
  HBRUSH hbrSwatch = 0;
};
PICKER gPicker;

constexpr int ID_SWATCH = 100;
constexpr int ID_FIRSTEDIT = 200;
constexpr int ID_FIRSTBAR = 300;
constexpr int kPage = 20;

COLORREF PickedColour() { return RGB(gPicker.nChannel[0], gPicker.nChannel[1], gPicker.nChannel[2]); }

void RemakeBrush() {
  // The old brush goes before its handle is overwritten; otherwise each channel change would leak
  // one GDI brush.
  if (gPicker.hbrSwatch != 0) DeleteObject(gPicker.hbrSwatch);
  gPicker.hbrSwatch = CreateSolidBrush(PickedColour());
}

void ShowChannel(HWND dialog, int channel) {
  SetScrollPos(GetDlgItem(dialog, ID_FIRSTBAR + channel), SB_CTL, gPicker.nChannel[channel], TRUE);
  SetDlgItemInt(dialog, ID_FIRSTEDIT + channel, static_cast<UINT>(gPicker.nChannel[channel]), FALSE);
}

// Scroll bar and edit changes both end here, so the clamp holds nChannel within 0 to 255 and the
// bar, the edit and the swatch stay in step. The brush is remade before the swatch is invalidated,
// because its repaint asks WM_CTLCOLOR for hbrSwatch.
void SetChannel(HWND dialog, int channel, int value) {
  gPicker.nChannel[channel] = std::clamp(value, 0, 255);
  RemakeBrush();
  ShowChannel(dialog, channel);
  InvalidateRect(GetDlgItem(dialog, ID_SWATCH), nullptr, TRUE);
}

void OpenPicker(HWND dialog) {
  gPicker.nChannel[0] = GetRValue(gPicker.crWork);
  gPicker.nChannel[1] = GetGValue(gPicker.crWork);
  gPicker.nChannel[2] = GetBValue(gPicker.crWork);
  for (int channel = 0; channel < 3; ++channel) {
    // The range comes before ShowChannel, since SetScrollPos keeps a position within the range the
    // bar has at that moment.
    SetScrollRange(GetDlgItem(dialog, ID_FIRSTBAR + channel), SB_CTL, 0, 255, FALSE);
    ShowChannel(dialog, channel);
  }
  RemakeBrush();
}

// The result may leave the range: a page down from 250 gives 270, which SetChannel cuts to 255.
// Codes not listed, such as SB_ENDSCROLL, return the value unchanged, and Scroll then does
// nothing.
int ScrolledValue(int value, WPARAM code, int thumb) {
  switch (code) {
    case SB_LINEUP: return value - 1;
    case SB_LINEDOWN: return value + 1;
    case SB_PAGEUP: return value - kPage;
    case SB_PAGEDOWN: return value + kPage;
    case SB_TOP: return 0;
    case SB_BOTTOM: return 255;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return thumb;
    default: return value;
  }
}

void Scroll(HWND dialog, WPARAM code, LPARAM lParam) {
  const int channel = GetDlgCtrlID(static_cast<HWND>(HIWORD(lParam))) - ID_FIRSTBAR;
  if (channel < 0 || channel > 2) return;
  const int value = ScrolledValue(gPicker.nChannel[channel], code, static_cast<std::int16_t>(LOWORD(lParam)));
  // By the time the thumb is released, tracking has usually stored the same value already;
  // SB_THUMBPOSITION still passes so that the bar is set to its final position.
  if (value != gPicker.nChannel[channel] || code == SB_THUMBPOSITION) SetChannel(dialog, channel, value);
}

// A number of 256 or more, or no number at all, gives the channel back its value.
void ReadChannelEdit(HWND dialog, int channel) {
  BOOL translated = FALSE;
  const UINT typed = GetDlgItemInt(dialog, ID_FIRSTEDIT + channel, &translated, FALSE);
  SetChannel(dialog, channel, translated && typed < 256 ? static_cast<int>(typed) : gPicker.nChannel[channel]);
}

BOOL PickerCommand(HWND dialog, WPARAM id, WORD code) {
  if (id >= ID_FIRSTEDIT && id < ID_FIRSTEDIT + 3) {
    // The number is read when the edit loses the focus, not at each key, so a half-typed value is
    // not rewritten. The EN_CHANGE that SetDlgItemInt raises is swallowed here too.
    if (code == EN_KILLFOCUS) ReadChannelEdit(dialog, static_cast<int>(id) - ID_FIRSTEDIT);
    return TRUE;
  }
  if (id == IDOK) {
    // Enter in an edit gives OK without taking the focus away: what is typed still counts.
    for (int channel = 0; channel < 3; ++channel) ReadChannelEdit(dialog, channel);
    gPicker.crWork = PickedColour();
    EndDialog(dialog, 1);
    return TRUE;
  }
  if (id == IDCANCEL) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

bool PickColour(HWND owner, COLORREF& colour) {
  gPicker.crWork = colour;
  // Cancel gives 0 and a dialog that could not be created gives -1; in both cases the caller's
  // colour stays untouched.
  if (DialogBox(LibraryInstance(), "COLORDLG", owner, COLORDLGFN) != 1) return false;
  colour = gPicker.crWork;
  return true;
}

}  // namespace ovctrl

using namespace ovctrl;

extern "C" BOOL COLORDLGFN(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: OpenPicker(dialog); return TRUE;
    case WM_CTLCOLOR:
      return GetDlgCtrlID(static_cast<HWND>(LOWORD(lParam))) == ID_SWATCH ? static_cast<BOOL>(gPicker.hbrSwatch) : 0;
    case WM_HSCROLL: Scroll(dialog, wParam, lParam); return TRUE;
    case WM_COMMAND: return PickerCommand(dialog, wParam, HIWORD(lParam));
    case WM_DESTROY:
      if (gPicker.hbrSwatch != 0) DeleteObject(gPicker.hbrSwatch);
      // Cleared so that the next picker's first RemakeBrush does not delete a stale handle.
      gPicker.hbrSwatch = 0;
      return FALSE;
    default: return FALSE;
  }
}
