// The print dialog in its print and set-up forms, and the box that asks for a PDF file's name.
// The dialogs are laid out here in dialog units, as the message boxes are.
#include "printers.h"

#include "dialog/dialog_state.h"

#include <win16/controls.h>
#include <win16/dialog.h>
#include <win16/kernel.h>
#include <win16/user.h>

#include <cstdlib>
#include <cstring>
#include <map>

namespace platform::print {

namespace {

using resource::DialogItem;
using resource::DialogTemplate;

// CheckRadioButton clears every button from the first id to the last, so IDC_ALL to IDC_PAGES and
// IDC_PORTRAIT to IDC_LANDSCAPE must stay in ascending order with no other control's id in
// between.
enum : WORD {
  IDC_PRINTER = 1136,
  IDC_PAPER = 1137,
  IDC_ALL = 1056,
  IDC_PAGES = 1058,
  IDC_FROM = 1152,
  IDC_TO = 1153,
  IDC_COPIES = 1154,
  IDC_PORTRAIT = 1060,
  IDC_LANDSCAPE = 1061,
  IDC_FILENAME = 1160,
};

DialogItem Item(const char* className, const char* text, WORD id, DWORD style, short x, short y, short cx, short cy) {
  DialogItem item;
  item.className = className;
  item.text.text = text;
  item.id = id;
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  return item;
}

// Set two units lower than the y given, so that a label and a field laid out with the same y have
// their text in line. The id 0xFFFF marks a control that the code never addresses.
DialogItem Label(const char* text, short x, short y, short cx) {
  return Item("STATIC", text, 0xFFFF, SS_LEFT, x, y + 2, cx, 10);
}
DialogItem Edit(WORD id, short x, short y, short cx) {
  return Item("EDIT", "", id, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, x, y, cx, 12);
}
// The height of 70 includes the opened list. There is no sorting style, and Init and Accept rely
// on that: a list position is also an index into the printers or papers.
DialogItem DropList(WORD id, short x, short y, short cx) {
  return Item("COMBOBOX", "", id, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, x, y, cx, 70);
}
// WS_GROUP on the first button opens the group within which checking one button clears the others.
DialogItem Radio(const char* text, WORD id, bool first, short x, short y) {
  return Item("BUTTON", text, id, BS_AUTORADIOBUTTON | WS_TABSTOP | (first ? WS_GROUP : 0), x, y, 60, 12);
}
DialogItem Group(const char* text, short x, short y, short cx, short cy) {
  return Item("BUTTON", text, 0xFFFF, BS_GROUPBOX, x, y, cx, cy);
}
// Each push button opens a group of its own, which also closes the radio group before it.
DialogItem Button(const char* text, WORD id, bool isDefault, short x, short y) {
  return Item("BUTTON", text, id, (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | WS_GROUP, x, y, 50, 14);
}

DialogTemplate Frame(const char* caption, short cx, short cy, std::vector<DialogItem> items) {
  DialogTemplate dialog;
  dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT;
  dialog.x = 30;
  dialog.y = 20;
  dialog.cx = cx;
  dialog.cy = cy;
  dialog.caption = caption;
  dialog.font = resource::DialogFont{8, "Helv"};
  dialog.items = std::move(items);
  return dialog;
}

// The order of the items is the tab order, and a label's mnemonic leads to the control after it,
// so each label must stand directly before its field.
DialogTemplate PrintForm() {
  return Frame("Print", 226, 98,
               {Label("&Printer:", 8, 8, 40), DropList(IDC_PRINTER, 50, 8, 168),
                Group("Print Range", 8, 28, 132, 60), Radio("&All", IDC_ALL, true, 16, 40),
                Radio("P&ages", IDC_PAGES, false, 16, 54), Label("&From:", 28, 68, 22), Edit(IDC_FROM, 50, 68, 26),
                Label("&To:", 82, 68, 14), Edit(IDC_TO, 98, 68, 26), Label("&Copies:", 150, 36, 30),
                Edit(IDC_COPIES, 182, 34, 36), Button("OK", IDOK, true, 168, 56), Button("Cancel", IDCANCEL, false, 168, 76)});
}

DialogTemplate SetupForm() {
  return Frame("Print Setup", 226, 112,
               {Label("&Printer:", 8, 8, 40), DropList(IDC_PRINTER, 50, 8, 168), Label("Paper &Size:", 8, 28, 40),
                DropList(IDC_PAPER, 50, 28, 110), Group("Orientation", 8, 48, 100, 48),
                Radio("P&ortrait", IDC_PORTRAIT, true, 16, 60), Radio("&Landscape", IDC_LANDSCAPE, false, 16, 76),
                Button("OK", IDOK, true, 168, 56), Button("Cancel", IDCANCEL, false, 168, 76)});
}

// What the dialog shows and returns.
struct Choice {
  DWORD flags = 0;
  std::vector<PrinterName> printers;
  // Index into printers, and the position in the form's printer list.
  std::size_t printer = 0;
  DEVMODE mode{};
  // Pages are inclusive. PrintDlg replaces these defaults with the caller's values before the form
  // opens.
  WORD from = 1, to = 1, minPage = 1, maxPage = 0xFFFF, copies = 1;
};

// What each open dialog of this file works on (a property holds only 16 bits).
std::map<HWND, void*>& Open() {
  // Entries are untyped because the print forms store a Choice here and the file name box its own
  // structure; each dialog procedure must read back the type it stored.
  static std::map<HWND, void*> open;
  return open;
}
// Valid from WM_INITDIALOG until WM_DESTROY; for a window without an entry the lookup would add a
// null one.
Choice* ChoiceOf(HWND dlg) { return static_cast<Choice*>(Open()[dlg]); }

// Keeps the radio buttons and the two page fields in step: the fields can be edited only while
// Pages is chosen.
void ShowRange(HWND dlg, bool pages) {
  CheckRadioButton(dlg, IDC_ALL, IDC_PAGES, pages ? IDC_PAGES : IDC_ALL);
  EnableWindow(GetDlgItem(dlg, IDC_FROM), pages);
  EnableWindow(GetDlgItem(dlg, IDC_TO), pages);
}

void Init(HWND dlg, Choice& c) {
  for (const PrinterName& p : c.printers) SendDlgItemMessage(dlg, IDC_PRINTER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(p.device.c_str()));
  SendDlgItemMessage(dlg, IDC_PRINTER, CB_SETCURSEL, static_cast<WPARAM>(c.printer), 0);
  if (c.flags & PD_PRINTSETUP) {
    // The first paper stays selected if none matches.
    int selected = 0;
    for (std::size_t i = 0; i < Papers().size(); ++i) {
      SendDlgItemMessage(dlg, IDC_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Papers()[i].name));
      if (Papers()[i].id == PaperOf(c.mode.dmPaperSize).id) selected = static_cast<int>(i);
    }
    SendDlgItemMessage(dlg, IDC_PAPER, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
    CheckRadioButton(dlg, IDC_PORTRAIT, IDC_LANDSCAPE,
                     c.mode.dmOrientation == DMORIENT_LANDSCAPE ? IDC_LANDSCAPE : IDC_PORTRAIT);
    // The set-up form has none of the controls below.
    return;
  }
  SetDlgItemInt(dlg, IDC_COPIES, c.copies, FALSE);
  SetDlgItemInt(dlg, IDC_FROM, c.from, FALSE);
  SetDlgItemInt(dlg, IDC_TO, c.to, FALSE);
  ShowRange(dlg, c.flags & PD_PAGENUMS);
  if (c.flags & PD_NOPAGENUMS) EnableWindow(GetDlgItem(dlg, IDC_PAGES), FALSE);
}

// A field that is no number in its range takes the focus with its text selected.
bool ReadNumber(HWND dlg, int id, int low, int high, WORD& out) {
  BOOL ok = FALSE;
  const UINT value = GetDlgItemInt(dlg, id, &ok, FALSE);
  // A value too large for an int turns negative in the cast and fails the lower bound, as the
  // callers' lower bounds are at least 1. Their upper bounds fit a WORD, so the later cast loses
  // nothing.
  if (!ok || static_cast<int>(value) < low || static_cast<int>(value) > high) {
    MessageBox(dlg, "This value is out of range.", "Print", MB_OK | MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(dlg, id));
    SendDlgItemMessage(dlg, id, EM_SETSEL, 0, MAKELONG(0, 0x7FFF));
    return false;
  }
  out = static_cast<WORD>(value);
  return true;
}

// Moves the controls' state into the Choice; false keeps the dialog open. The Choice may be partly
// changed by then, which does no harm: a later OK reads everything again, and after Cancel
// PrintDlg copies nothing back.
bool Accept(HWND dlg, Choice& c) {
  const LRESULT printer = SendDlgItemMessage(dlg, IDC_PRINTER, CB_GETCURSEL, 0, 0);
  // A negative answer means no selection, and the earlier printer stays.
  if (printer >= 0) c.printer = static_cast<std::size_t>(printer);
  std::strncpy(c.mode.dmDeviceName, c.printers[c.printer].device.c_str(), CCHDEVICENAME - 1);
  // strncpy writes no terminator when the name fills the space.
  c.mode.dmDeviceName[CCHDEVICENAME - 1] = 0;
  if (c.flags & PD_PRINTSETUP) {
    const LRESULT paper = SendDlgItemMessage(dlg, IDC_PAPER, CB_GETCURSEL, 0, 0);
    if (paper >= 0) c.mode.dmPaperSize = Papers()[static_cast<std::size_t>(paper)].id;
    c.mode.dmOrientation = IsDlgButtonChecked(dlg, IDC_LANDSCAPE) ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    return true;
  }
  if (!ReadNumber(dlg, IDC_COPIES, 1, 999, c.copies)) return false;
  // The form offers no selection choice, so that flag is dropped; the page flag returns only once
  // both numbers are accepted.
  c.flags &= ~(PD_PAGENUMS | PD_SELECTION);
  if (IsDlgButtonChecked(dlg, IDC_PAGES)) {
    if (!ReadNumber(dlg, IDC_FROM, c.minPage, c.maxPage, c.from)) return false;
    // The lower bound is the first page just read, so a range of 5 to 3 is refused.
    if (!ReadNumber(dlg, IDC_TO, c.from, c.maxPage, c.to)) return false;
    c.flags |= PD_PAGENUMS;
  }
  c.mode.dmCopies = static_cast<short>(c.copies);
  return true;
}

// Serves both forms; Init and Accept tell them apart by PD_PRINTSETUP.
BOOL PrintDlgProc(HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      // The pointer arrives only with this message, so it is kept for the OK that comes later.
      Open()[dlg] = reinterpret_cast<void*>(lParam);
      Init(dlg, *reinterpret_cast<Choice*>(lParam));
      return TRUE;
    case WM_COMMAND:
      // The whole wParam is taken as the control's id, as in Win16, where the notification code
      // travels in lParam.
      switch (wParam) {
        case IDC_ALL:
        case IDC_PAGES: ShowRange(dlg, wParam == IDC_PAGES); return TRUE;
        case IDOK:
          if (Accept(dlg, *ChoiceOf(dlg))) EndDialog(dlg, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(dlg, IDCANCEL); return TRUE;
        default: return FALSE;
      }
    case WM_DESTROY: Open().erase(dlg); return FALSE;
    default: return FALSE;
  }
}

// ---- The blocks the caller keeps -------------------------------------------------------------
std::string NameAt(const DEVNAMES* names, WORD offset) {
  // Offsets count bytes from the start of the block. The text is copied, so the result outlives
  // the unlocking.
  return std::string(reinterpret_cast<const char*>(names) + offset);
}

// Writes the three names behind the header and returns the handle to use from then on, which may
// differ from the one passed in, or 0 if there is no memory.
HGLOBAL StoreDevNames(HGLOBAL block, const PrinterName& p, bool isDefault) {
  // The 3 is for the terminators: names of 7, 3 and 4 characters take 8 + 4 + 5 = 17 bytes after
  // the header.
  const std::size_t size = sizeof(DEVNAMES) + p.driver.size() + p.device.size() + p.port.size() + 3;
  block = block ? GlobalReAlloc(block, size, GMEM_MOVEABLE) : GlobalAlloc(GMEM_MOVEABLE, size);
  if (!block) return 0;
  auto* names = static_cast<DEVNAMES*>(GlobalLock(block));
  char* text = reinterpret_cast<char*>(names);
  WORD at = sizeof(DEVNAMES);
  // Appends one string with its terminator and returns the offset where it began.
  auto put = [&](const std::string& s) {
    std::memcpy(text + at, s.c_str(), s.size() + 1);
    const WORD offset = at;
    at = static_cast<WORD>(at + s.size() + 1);
    return offset;
  };
  names->wDriverOffset = put(p.driver);
  names->wDeviceOffset = put(p.device);
  names->wOutputOffset = put(p.port);
  names->wDefault = isDefault ? DN_DEFAULTPRN : 0;
  GlobalUnlock(block);
  return block;
}

HGLOBAL StoreDevMode(HGLOBAL block, const DEVMODE& mode) {
  block = block ? GlobalReAlloc(block, sizeof(DEVMODE), GMEM_MOVEABLE) : GlobalAlloc(GMEM_MOVEABLE, sizeof(DEVMODE));
  if (!block) return 0;
  std::memcpy(GlobalLock(block), &mode, sizeof mode);
  GlobalUnlock(block);
  return block;
}

// The caller's earlier choice when its blocks name a printer that is still there.
void TakeEarlierChoice(const PRINTDLG& pd, Choice& c) {
  // A block too small for its structure is ignored, as is a missing one.
  if (pd.hDevNames && GlobalSize(pd.hDevNames) >= sizeof(DEVNAMES)) {
    const auto* names = static_cast<const DEVNAMES*>(GlobalLock(pd.hDevNames));
    const std::string device = NameAt(names, names->wDeviceOffset);
    GlobalUnlock(pd.hDevNames);
    // A name that matches no printer leaves the index as it was, on the default printer if that
    // was found.
    for (std::size_t i = 0; i < c.printers.size(); ++i)
      if (c.printers[i].device == device) c.printer = i;
  }
  // Must follow the search, since the defaults belong to the printer finally selected. Of the
  // caller's mode only paper and orientation are carried over.
  c.mode = DefaultDevMode(c.printers[c.printer].device);
  if (pd.hDevMode && GlobalSize(pd.hDevMode) >= sizeof(DEVMODE)) {
    const auto* mode = static_cast<const DEVMODE*>(GlobalLock(pd.hDevMode));
    c.mode.dmPaperSize = PaperOf(mode->dmPaperSize).id;
    c.mode.dmOrientation = mode->dmOrientation == DMORIENT_LANDSCAPE ? DMORIENT_LANDSCAPE : DMORIENT_PORTRAIT;
    GlobalUnlock(pd.hDevMode);
  }
}

}  // namespace

// Returns the name typed, or an empty string after Cancel; a field left empty on OK gives the same
// result.
std::string AskOutputFile(const std::string& suggestion) {
  DialogTemplate box = Frame("Print To File", 200, 56,
                             {Label("&Output File Name:", 8, 8, 80), Edit(IDC_FILENAME, 8, 20, 184),
                              Button("OK", IDOK, true, 40, 38), Button("Cancel", IDCANCEL, false, 110, 38)});
  struct Ask {
    std::string name;
  } ask{suggestion};
  // Captures nothing, so that it can serve as a plain dialog procedure; it reaches the structure
  // through lParam and then through Open().
  auto proc = [](HWND dlg, UINT message, WPARAM wParam, LPARAM lParam) -> BOOL {
    if (message == WM_INITDIALOG) {
      Open()[dlg] = reinterpret_cast<void*>(lParam);
      SetDlgItemText(dlg, IDC_FILENAME, reinterpret_cast<Ask*>(lParam)->name.c_str());
      return TRUE;
    }
    // Other commands, such as the edit field's notifications, are left to the default handling.
    if (message != WM_COMMAND || (wParam != IDOK && wParam != IDCANCEL)) return FALSE;
    auto* asked = static_cast<Ask*>(Open()[dlg]);
    char name[1024];
    // Longer names are cut to 1023 characters and the terminator.
    GetDlgItemText(dlg, IDC_FILENAME, name, sizeof name);
    asked->name = wParam == IDOK ? name : "";
    // This procedure does not handle WM_DESTROY, so the entry is removed here, before the box
    // closes.
    Open().erase(dlg);
    EndDialog(dlg, static_cast<int>(wParam));
    return TRUE;
  };
  const HWND owner = GetActiveWindow();
  if (dialog::DialogBoxFromTemplate(0, box, owner, proc, reinterpret_cast<LPARAM>(&ask)) != IDOK) return {};
  return ask.name;
}

// The printer the user picked becomes the system's default: the device line every program
// that prints without a dialog of its own reads.
void MakeDefault(const PrinterName& p) {
  // The order is device, driver, port, unlike the DEVNAMES block, which begins with the driver.
  const std::string line = p.device + "," + p.driver + "," + p.port;
  WriteProfileString("windows", "device", line.c_str());
}

}  // namespace platform::print

// Fills a Choice from the caller's structure, lets a form change it unless PD_RETURNDEFAULT is
// set, and writes it back. A cancelled dialog returns FALSE with the structure untouched.
BOOL PrintDlg(PRINTDLG* pd) {
  using namespace platform::print;
  if (!pd) return FALSE;
  Choice c;
  c.flags = pd->Flags;
  c.printers = Printers();
  const PrinterName fallback = DefaultPrinter();
  // Preselects the default printer; this must come before TakeEarlierChoice, which may override
  // it.
  for (std::size_t i = 0; i < c.printers.size(); ++i)
    if (c.printers[i].device == fallback.device) c.printer = i;
  TakeEarlierChoice(*pd, c);
  c.copies = pd->nCopies ? pd->nCopies : 1;
  c.minPage = pd->nMinPage ? pd->nMinPage : 1;
  // A last page below the first counts as no limit: with both at 0 the range is 1 to 0xFFFF.
  c.maxPage = pd->nMaxPage >= c.minPage ? pd->nMaxPage : 0xFFFF;
  c.from = pd->nFromPage ? pd->nFromPage : c.minPage;
  // A last page before the first is raised to it: from 3 with to 0 gives 3 to 3.
  c.to = pd->nToPage >= c.from ? pd->nToPage : c.from;
  if (!(pd->Flags & PD_RETURNDEFAULT)) {
    const DialogTemplate form = (pd->Flags & PD_PRINTSETUP) ? SetupForm() : PrintForm();
    if (platform::dialog::DialogBoxFromTemplate(0, form, pd->hwndOwner, PrintDlgProc, reinterpret_cast<LPARAM>(&c)) != IDOK)
      return FALSE;
    // Reached only after OK, so neither Cancel nor PD_RETURNDEFAULT changes the system's default.
    MakeDefault(c.printers[c.printer]);
  }
  const PrinterName& chosen = c.printers[c.printer];
  // The caller's blocks are resized and refilled where they exist, so it must go on with the
  // handles stored here.
  pd->hDevNames = StoreDevNames(pd->hDevNames, chosen, chosen.device == fallback.device);
  pd->hDevMode = StoreDevMode(pd->hDevMode, c.mode);
  pd->Flags = c.flags;
  pd->nCopies = c.copies;
  pd->nFromPage = c.from;
  pd->nToPage = c.to;
  // Accept leaves PD_RETURNDC alone, so the caller's request is still in the flags. The context
  // gets the chosen paper and orientation through the mode.
  pd->hDC = (pd->Flags & PD_RETURNDC) ? CreateDC(chosen.driver.c_str(), chosen.device.c_str(), nullptr, &c.mode) : 0;
  // Success depends on the two blocks alone; a caller that asked for a context has to check hDC
  // itself.
  return pd->hDevNames && pd->hDevMode;
}
