// The text event and music symbol editors.
#include "textdialogs.h"

#include "score_ids.h"
#include "scoreview.h"

#include <dialogs.h>
#include <editors.h>
#include <eventedit.h>
#include <program.h>
#include <services.h>

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/gdi.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <algorithm>
#include <cstdio>

namespace {

// The two dialogs share the number 200: it is the edit field in one and the list box in the other.
constexpr int IDC_TEXT = 200, IDC_LYRIC = 110, IDC_MARK = 111, IDC_SYMBOLS = 200;
constexpr LONG TICK_LIMIT = 479;
// Both buffers add one byte for the closing zero. Up to 255 characters are shown, and what is read
// back at OK is cut to 254.
constexpr int SHOWN_TEXT = 255, STORED_TEXT = 254;
constexpr int FIRST_GLYPH = 33, LAST_GLYPH = 254;

// Returns FALSE on its normal path because it has set the focus itself; TRUE would let the dialog
// manager move it to the first control.
BOOL InitText(HWND hDlg) {
  char szText[SHOWN_TEXT + 1] = "";
  // An event without a block opens with an empty field. A block that cannot be read ends the
  // dialog with 0, which the caller takes like Cancel.
  if (const HGLOBAL hText = EventData(stEditEvent); hText && !GetEventText(hText, szText, sizeof szText)) {
    ErrorBox(IDS_NOSYSEXLOCK);
    EndDialog(hDlg, 0);
    return FALSE;
  }
  SetDlgItemText(hDlg, IDC_TEXT, szText);
  PlaceAtCursor(hDlg);  // beside the click, as the other event editors open
  ShowEventPosition(hDlg, stEditEvent.lTime);
  CheckRadioButton(hDlg, IDC_LYRIC, IDC_MARK, stEditEvent.cStatus == EV_LYRIC ? IDC_LYRIC : IDC_MARK);
  SetFocus(GetDlgItem(hDlg, IDC_TEXT));
  return FALSE;
}

// The old block goes only once the new text (or none) is in place: a failed allocation leaves
// the event as it was.
void AcceptText(HWND hDlg) {
  LONG lTime = 0;
  // A refused position leaves the dialog open and the event untouched, so the user can correct the
  // fields.
  if (!ReadEventPosition(hDlg, TICK_LIMIT, &lTime)) return;
  char szText[STORED_TEXT + 1] = "";
  GetDlgItemText(hDlg, IDC_TEXT, szText, sizeof szText);
  HGLOBAL hNew = 0;
  // An empty text allocates nothing and leaves hNew 0, so the event ends up without a block.
  if (szText[0] && !(hNew = NewMciBlock(szText))) {
    EndDialog(hDlg, 0);
    return;
  }
  // The event owns its block, so the replaced one is freed here. Until SetEventData below,
  // stEditEvent still holds the freed handle and must not be read through it.
  if (const HGLOBAL hOld = EventData(stEditEvent)) GlobalFree(hOld);
  stEditEvent.lTime = lTime;
  stEditEvent.cStatus = IsDlgButtonChecked(hDlg, IDC_LYRIC) ? EV_LYRIC : EV_MARK;
  SetEventData(stEditEvent, hNew);
  EndDialog(hDlg, 1);
}

// Every code of the music font, one a cell, the list's cells as wide and high as its glyphs.
void FillSymbols(HWND hDlg) {
  const HWND hList = GetDlgItem(hDlg, IDC_SYMBOLS);
  const HFONT hFont = stScreenView.hMusicFont;
  // Without the music font the list keeps its own font and cell size, and is still filled.
  if (hFont) {
    SendMessage(hList, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), 0);
    HDC hdc = GetDC(hList);
    const HGDIOBJ hOld = SelectObject(hdc, hFont);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    // The old font goes back in before the release, so that the device context does not keep the
    // music font selected.
    SelectObject(hdc, hOld);
    ReleaseDC(hList, hdc);
    SendMessage(hList, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(tm.tmMaxCharWidth), 0);
    SendMessage(hList, LB_SETITEMHEIGHT, 0, tm.tmHeight);
  }
  // Items are added in code order, and the selection code relies on item n being code n + 33. A
  // sorted list box would break that.
  for (int c = FIRST_GLYPH; c <= LAST_GLYPH; ++c) {
    char szItem[4];
    std::snprintf(szItem, sizeof szItem, " %c", static_cast<char>(c));
    SendMessage(hList, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(szItem));
  }
  // A new symbol with code 0 gives -33, which names no item.
  SendMessage(hList, LB_SETCURSEL, static_cast<WPARAM>(stEditEvent.cData2 - FIRST_GLYPH), 0);
}

void AcceptSymbol(HWND hDlg) {
  LONG lTime = 0;
  if (!ReadEventPosition(hDlg, TICK_LIMIT, &lTime)) return;
  const auto lIndex = static_cast<LONG>(SendDlgItemMessage(hDlg, IDC_SYMBOLS, LB_GETCURSEL, 0, 0));
  // With nothing selected LB_GETCURSEL returns -1 and the event keeps its glyph. Item 184 gives
  // 184 + 33 = 217.
  if (lIndex >= 0 && lIndex <= LAST_GLYPH - FIRST_GLYPH) stEditEvent.cData2 = static_cast<BYTE>(lIndex + FIRST_GLYPH);
  stEditEvent.lTime = lTime;
  EndDialog(hDlg, 1);
}

}  // namespace

// DialogHelp sees the messages first, and what it handles goes no further. Cancel ends with 0
// without having written to stEditEvent, as the fields are copied there in AcceptText alone.
BOOL LYRICEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "lyrics and markings edit dialog")) return TRUE;
  if (message == WM_INITDIALOG) return InitText(hDlg);
  if (message != WM_COMMAND) return FALSE;
  switch (wParam) {
    case IDOK: AcceptText(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
    default: return FALSE;
  }
}

// Differs from the text editor in that nothing here can fail at opening, so the dialog is placed
// and filled straight away.
BOOL SYMBOLEDITPROC(HWND hDlg, UINT message, WPARAM wParam, LPARAM) {
  if (DialogHelp(hDlg, message, wParam, "symbol edit")) return TRUE;
  if (message == WM_INITDIALOG) {
    PlaceAtCursor(hDlg);
    ShowEventPosition(hDlg, stEditEvent.lTime);
    FillSymbols(hDlg);
    SetFocus(GetDlgItem(hDlg, IDC_SYMBOLS));
    return FALSE;
  }
  if (message != WM_COMMAND) return FALSE;
  switch (wParam) {
    case IDOK: AcceptSymbol(hDlg); return TRUE;
    case IDCANCEL: EndDialog(hDlg, 0); return TRUE;
    default: return FALSE;
  }
}
