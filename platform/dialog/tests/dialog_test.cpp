// Modeless dialogs: making them from templates, the keyboard interface, the dialog items, the
// dialog units of a font, and DefDlgProc under a dialog class of a program's own.
#include "dialog_test_support.h"

#include <win16/gdi.h>

#include <cstring>

namespace {

using namespace dialog_test;
using platform::resource::DialogItem;
using platform::resource::DialogTemplate;
namespace screen = platform::screen;

// The radio ids are consecutive because CheckRadioButton takes a first and a last id and treats
// what lies between as the group.
constexpr WORD kNameLabel = 100, kName = 101, kCheck = 102, kRadioA = 103, kRadioB = 104, kRadioC = 105,
               kDisabled = 106, kHidden = 107, kApply = 108, kTabEater = 109;

// Label, edit, check box, a group of three radio buttons, a disabled and a hidden tab stop,
// Apply, OK (the default) and Cancel.
DialogTemplate NavigationTemplate() {
  // Item order is tab order, and each WS_GROUP starts a new group. The radio group therefore runs
  // from kRadioA up to the WS_GROUP on kDisabled; dropping that flag would let the arrows run on
  // into the buttons after it. Only the first radio has WS_TABSTOP, which makes the group a single
  // stop for Tab. Item() adds WS_VISIBLE to every control, so "Gone" is created visible and has to
  // be hidden afterwards.
  return Template("Navigation", 200, 120,
                  {Item("TStatic", "&Name:", kNameLabel, 0, 4, 4, 30, 10),
                   Item("TEdit", "", kName, WS_TABSTOP | WS_GROUP, 40, 4, 80, 12),
                   Item("TButton", "&Loud", kCheck, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 4, 20, 60, 10),
                   Item("TButton", "One", kRadioA, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 4, 34, 60, 10),
                   Item("TButton", "Two", kRadioB, BS_AUTORADIOBUTTON, 4, 46, 60, 10),
                   Item("TButton", "Three", kRadioC, BS_AUTORADIOBUTTON, 4, 58, 60, 10),
                   Item("TButton", "Off", kDisabled, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED | WS_GROUP, 80, 34, 40, 14),
                   Item("TButton", "Gone", kHidden, BS_PUSHBUTTON | WS_TABSTOP, 80, 50, 40, 14),
                   Item("TButton", "&Apply", kApply, BS_PUSHBUTTON | WS_TABSTOP, 130, 80, 40, 14),
                   Item("TButton", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 40, 100, 40, 14),
                   Item("TButton", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 90, 100, 40, 14)});
}

class DialogTest : public ::testing::Test {
 protected:
  // Both logs are static and outlive a test, so entries of the previous one must go before the
  // next dialog opens.
  void SetUp() override {
    Commands().clear();
    EditSelections().clear();
  }

  // Pumps once after creation so that messages already waiting are handled before the test sends
  // input. When creation fails wnd is 0, and Pump then merely skips IsDialogMessage, so the caller
  // can still check the result.
  HWND Open(const DialogTemplate& dialog, DLGPROC proc = RecordingDialogProc) {
    HWND wnd = platform::dialog::CreateDialogFromTemplate(0, dialog, 0, proc, 0);
    Pump(wnd);
    return wnd;
  }

  // Hides the item "Gone" so that tabbing passes over it.
  HWND OpenNavigation() {
    HWND wnd = Open(NavigationTemplate());
    ShowWindow(GetDlgItem(wnd, kHidden), SW_HIDE);
    return wnd;
  }

  // Members are built in this order and destroyed in reverse: the task exists before the control
  // classes are registered and until they are unregistered. Tests destroy their dialogs
  // themselves, before either goes.
  platform::ScopedTask task_;
  StandInControls controls_;
};

int FocusId() { return GetDlgCtrlID(GetFocus()); }

TEST_F(DialogTest, InitDialogTrueFocusesTheFirstTabStopAndSelectsAnEditsText) {
  HWND wnd = OpenNavigation();
  ASSERT_NE(wnd, 0);
  EXPECT_EQ(FocusId(), kName);
  // The label comes first in the template but has no WS_TABSTOP, so the edit is the first stop. It
  // must be sent EM_SETSEL exactly once.
  EXPECT_EQ(EditSelections(), std::vector<HWND>{GetDlgItem(wnd, kName)});
  char className[16];
  GetClassName(wnd, className, sizeof className);
  EXPECT_STREQ(className, "#32770");
  DestroyWindow(wnd);
}

TEST_F(DialogTest, InitDialogFalseKeepsTheFocusTheProcedureChose) {
  static HWND sFirstTabStop = 0;
  DLGPROC chooser = [](HWND dialog, UINT message, WPARAM wParam, LPARAM) -> BOOL {
    if (message != WM_INITDIALOG) return FALSE;
    // WM_INITDIALOG carries in wParam the control that would get the focus. Answering FALSE tells
    // the dialog manager to leave the focus where the procedure put it, here on Cancel.
    sFirstTabStop = wParam;
    SetFocus(GetDlgItem(dialog, IDCANCEL));
    return FALSE;
  };
  HWND wnd = Open(NavigationTemplate(), chooser);
  EXPECT_EQ(sFirstTabStop, GetDlgItem(wnd, kName));
  EXPECT_EQ(FocusId(), IDCANCEL);
  DestroyWindow(wnd);
}

TEST_F(DialogTest, TabAndShiftTabVisitTheEnabledVisibleTabStopsInOrderAndWrap) {
  HWND wnd = OpenNavigation();
  std::vector<int> forward;
  // The focus starts on kName and there are six reachable stops, so the sixth Tab comes back to
  // kName. kDisabled and kHidden have WS_TABSTOP too and must be missing from the list, as must
  // the second and third radios.
  for (int i = 0; i < 6; ++i) {
    screen::PressKey(VK_TAB);
    Pump(wnd);
    forward.push_back(FocusId());
  }
  EXPECT_EQ(forward, (std::vector<int>{kCheck, kRadioA, kApply, IDOK, IDCANCEL, kName}));
  // Shift stays down around the Tab and is released before pumping. Going back from kName, the
  // first stop, wraps to Cancel, the last.
  screen::KeyDown(VK_SHIFT);
  screen::PressKey(VK_TAB);
  screen::KeyUp(VK_SHIFT);
  Pump(wnd);
  EXPECT_EQ(FocusId(), IDCANCEL);
  // Moving the focus by Tab must not click anything, not even the check box or the radio it lands
  // on.
  EXPECT_TRUE(Commands().empty());
  DestroyWindow(wnd);
}

TEST_F(DialogTest, ArrowsMoveInsideTheGroupAndCheckAutomaticRadioButtons) {
  HWND wnd = OpenNavigation();
  SetFocus(GetDlgItem(wnd, kRadioA));
  // From One the three presses go to Two, Three and round to One. The Up that follows wraps the
  // other way, to Three.
  for (UINT key : {VK_DOWN, VK_DOWN, VK_DOWN}) {
    screen::PressKey(key);
    Pump(wnd);
  }
  EXPECT_EQ(FocusId(), kRadioA);  // wrapped round the group of three
  screen::PressKey(VK_UP);
  Pump(wnd);
  EXPECT_EQ(FocusId(), kRadioC);
  EXPECT_EQ(IsDlgButtonChecked(wnd, kRadioC), 1u);
  EXPECT_EQ(IsDlgButtonChecked(wnd, kRadioA), 0u);
  EXPECT_EQ(IsDlgButtonChecked(wnd, kRadioB), 0u);
  // An arrow onto an automatic radio button also clicks it, so the last command comes from the
  // button that ended up checked. The code 0 is BN_CLICKED.
  EXPECT_EQ(Commands().back(), (Command{kRadioC, GetDlgItem(wnd, kRadioC), 0}));
  DestroyWindow(wnd);
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonOrTheFocusedPushButtonAndEscapeCancels) {
  HWND wnd = OpenNavigation();
  // The focus is still in the edit here, so Enter goes to the default button, OK. Once Apply has
  // the focus, Enter presses Apply instead.
  screen::PressKey(VK_RETURN);
  Pump(wnd);
  SetFocus(GetDlgItem(wnd, kApply));
  screen::PressKey(VK_RETURN);
  Pump(wnd);
  screen::PressKey(VK_ESCAPE);
  Pump(wnd);
  const std::vector<Command> expected{{IDOK, GetDlgItem(wnd, IDOK), 0},
                                      {kApply, GetDlgItem(wnd, kApply), 0},
                                      {IDCANCEL, GetDlgItem(wnd, IDCANCEL), 0}};
  EXPECT_EQ(Commands(), expected);
  DestroyWindow(wnd);
}

TEST_F(DialogTest, TheFocusedPushButtonIsTheDefaultMeanwhile) {
  HWND wnd = OpenNavigation();
  // The low four bits of a button's style hold its BS_ kind; the mask strips the window styles so
  // that the kinds can be compared directly.
  auto kind = [&](int id) { return GetWindowLong(GetDlgItem(wnd, id), GWL_STYLE) & 0x0F; };
  // With TRUE in lParam, wParam is the handle of the control to focus; with FALSE it would mean
  // next or previous. Going through this message rather than SetFocus lets the dialog manager move
  // the default style along with the focus.
  SendMessage(wnd, WM_NEXTDLGCTL, GetDlgItem(wnd, kApply), TRUE);
  EXPECT_EQ(FocusId(), kApply);
  EXPECT_EQ(kind(kApply), static_cast<LPARAM>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(kind(IDOK), static_cast<LPARAM>(BS_PUSHBUTTON));
  // The edit is no push button, so the default style must return to OK, the dialog's own default,
  // when the focus leaves Apply.
  SendMessage(wnd, WM_NEXTDLGCTL, GetDlgItem(wnd, kName), TRUE);
  EXPECT_EQ(kind(kApply), static_cast<LPARAM>(BS_PUSHBUTTON));
  EXPECT_EQ(kind(IDOK), static_cast<LPARAM>(BS_DEFPUSHBUTTON));
  DestroyWindow(wnd);
}

TEST_F(DialogTest, DefaultIdCanBeChangedAndEnterFollowsIt) {
  HWND wnd = OpenNavigation();
  EXPECT_EQ(SendMessage(wnd, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  // The focus remains in the edit, so the Enter below can reach Apply only through the new default
  // id. The styles must change as well: Apply gains the default style and OK loses it.
  SendMessage(wnd, DM_SETDEFID, kApply, 0);
  EXPECT_EQ(GetWindowLong(GetDlgItem(wnd, kApply), GWL_STYLE) & 0x0F, static_cast<LPARAM>(BS_DEFPUSHBUTTON));
  EXPECT_EQ(GetWindowLong(GetDlgItem(wnd, IDOK), GWL_STYLE) & 0x0F, static_cast<LPARAM>(BS_PUSHBUTTON));
  screen::PressKey(VK_RETURN);
  Pump(wnd);
  EXPECT_EQ(Commands(), (std::vector<Command>{{kApply, GetDlgItem(wnd, kApply), 0}}));
  DestroyWindow(wnd);
}

TEST_F(DialogTest, MnemonicsGoPastAStaticToItsControlAndPressButtons) {
  HWND wnd = OpenNavigation();
  SetFocus(GetDlgItem(wnd, IDOK));
  // The letter belongs to the label "&Name:", which answers DLGC_STATIC and cannot take the focus,
  // so the focus passes to the next control, the edit.
  screen::TypeText("n");  // a button has the focus: the plain letter is a mnemonic
  Pump(wnd);
  EXPECT_EQ(FocusId(), kName);
  // Both letters are mnemonics, of "&Loud" and "&Apply". The edit answers DLGC_WANTCHARS, so they
  // must arrive as text and press nothing; the command log at the end, with only the Alt+L click
  // in it, confirms that.
  screen::TypeText("la");  // the edit takes characters itself
  Pump(wnd);
  char text[16];
  GetDlgItemText(wnd, kName, text, sizeof text);
  EXPECT_STREQ(text, "la");
  // With Alt held the letter is a mnemonic even though the edit has the focus, and for a check box
  // it both moves the focus and toggles the check.
  screen::KeyDown(VK_MENU);
  screen::PressKey('L');
  screen::KeyUp(VK_MENU);
  Pump(wnd);
  EXPECT_EQ(FocusId(), kCheck);
  EXPECT_EQ(IsDlgButtonChecked(wnd, kCheck), 1u);
  EXPECT_EQ(Commands(), (std::vector<Command>{{kCheck, GetDlgItem(wnd, kCheck), 0}}));
  DestroyWindow(wnd);
}

// DLGC_WANTTAB makes IsDialogMessage leave Tab to the control instead of moving the focus.
LRESULT TabEaterProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_GETDLGCODE) return DLGC_WANTTAB;
  return DefWindowProc(wnd, message, wParam, lParam);
}

TEST_F(DialogTest, AControlThatWantsTabKeepsIt) {
  WNDCLASS wc{};
  wc.lpfnWndProc = TabEaterProc;
  wc.lpszClassName = "TabEater";
  RegisterClass(&wc);
  // OK is a second tab stop on purpose: with only one stop, the focus would stay put even if Tab
  // were handled by the dialog.
  HWND wnd = Open(Template("Tabs", 100, 40,
                           {Item("TabEater", "", kTabEater, WS_TABSTOP, 4, 4, 40, 12),
                            Item("TButton", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 50, 4, 40, 14)}));
  EXPECT_EQ(FocusId(), kTabEater);
  screen::PressKey(VK_TAB);
  Pump(wnd);
  EXPECT_EQ(FocusId(), kTabEater);
  DestroyWindow(wnd);
  UnregisterClass("TabEater", 0);
}

TEST_F(DialogTest, ItemIntegersAreSixteenBitsWithTheTranslatedFlag) {
  HWND wnd = OpenNavigation();
  struct Case {
    const char* text;
    BOOL isSigned;
    UINT value;
    BOOL translated;
  };
  // The cases sit on both sides of each limit: 65535 and 65536 unsigned, 32767 and 32768 signed,
  // with -32768 as the lowest value. Blanks around the number are accepted, while blanks inside
  // it, trailing letters, an empty text and a minus sign without isSigned all give 0 with the flag
  // FALSE.
  const Case cases[] = {{"42", FALSE, 42, TRUE},        {"  60  ", FALSE, 60, TRUE},  {"-5", TRUE, static_cast<UINT>(-5), TRUE},
                        {"-5", FALSE, 0, FALSE},        {"65535", FALSE, 65535, TRUE}, {"65536", FALSE, 0, FALSE},
                        {"32767", TRUE, 32767, TRUE},   {"32768", TRUE, 0, FALSE},    {"-32768", TRUE, static_cast<UINT>(-32768), TRUE},
                        {"", FALSE, 0, FALSE},          {"12x", FALSE, 0, FALSE},     {"1 2", FALSE, 0, FALSE}};
  for (const Case& c : cases) {
    SetDlgItemText(wnd, kName, c.text);
    // Starts as neither TRUE nor FALSE, so a call that leaves the flag untouched fails in every
    // case.
    BOOL translated = -1;
    EXPECT_EQ(GetDlgItemInt(wnd, kName, &translated, c.isSigned), c.value) << '"' << c.text << '"';
    EXPECT_EQ(translated, c.translated) << '"' << c.text << '"';
  }
  char text[16];
  SetDlgItemInt(wnd, kName, static_cast<UINT>(-300), TRUE);
  GetDlgItemText(wnd, kName, text, sizeof text);
  EXPECT_STREQ(text, "-300");
  SetDlgItemInt(wnd, kName, 65000, FALSE);
  GetDlgItemText(wnd, kName, text, sizeof text);
  EXPECT_STREQ(text, "65000");
  // Preset to TRUE so that the call has to clear it; the value 0 alone could also be a translated
  // "0".
  BOOL translated = TRUE;
  EXPECT_EQ(GetDlgItemInt(wnd, 999, &translated, FALSE), 0u);  // no such item
  EXPECT_FALSE(translated);
  DestroyWindow(wnd);
}

TEST_F(DialogTest, CheckRadioButtonChecksOneOfTheRange) {
  HWND wnd = OpenNavigation();
  // Picks the middle of the range, so a neighbour on either side is seen to be unchecked.
  CheckRadioButton(wnd, kRadioA, kRadioC, kRadioB);
  EXPECT_EQ(IsDlgButtonChecked(wnd, kRadioA), 0u);
  EXPECT_EQ(IsDlgButtonChecked(wnd, kRadioB), 1u);
  EXPECT_EQ(IsDlgButtonChecked(wnd, kRadioC), 0u);
  CheckDlgButton(wnd, kCheck, 1);
  EXPECT_EQ(IsDlgButtonChecked(wnd, kCheck), 1u);
  EXPECT_EQ(SendDlgItemMessage(wnd, kCheck, BM_GETCHECK, 0, 0), 1);
  DestroyWindow(wnd);
}

// The frame's pixels of a dialog unit rectangle: x * width / 4, y * height / 8 of the font.
TEST_F(DialogTest, DialogUnitsArePixelsOfTheDialogFont) {
  struct FontCase {
    WORD pointSize;
    const char* face;
  };
  // Size 0 leaves DS_SETFONT out, so that dialog uses the system font and its units must equal
  // GetDialogBaseUnits.
  const FontCase fonts[] = {{0, ""}, {8, "Helv"}, {10, "Helv"}, {8, "MS Sans Serif"}, {12, "Courier"}};
  const LPARAM systemUnits = GetDialogBaseUnits();
  for (const FontCase& font : fonts) {
    DialogTemplate dialog = Template("Units", 100, 50, {Item("TButton", "OK", IDOK, BS_PUSHBUTTON, 10, 20, 40, 14)});
    dialog.font.pointSize = font.pointSize;
    dialog.font.face = font.face;
    if (font.pointSize) dialog.style |= DS_SETFONT;
    HWND wnd = Open(dialog);
    ASSERT_NE(wnd, 0);
    // Four by eight dialog units map to exactly one base unit each way, because 4 * width / 4 is
    // width and 8 * height / 8 is height. This reads the dialog's base units without knowing how
    // they were stored.
    RECT units{0, 0, 4, 8};
    MapDialogRect(wnd, &units);
    const int width = units.right, height = units.bottom;
    const HFONT hfont = static_cast<HFONT>(SendMessage(wnd, WM_GETFONT, 0, 0));
    HDC hdc = GetDC(wnd);
    SelectObject(hdc, hfont);
    TEXTMETRIC metrics{};
    GetTextMetrics(hdc, &metrics);
    // Measures all 52 letters at once, so the expected width is their average, rounded to nearest
    // in integers. A total of 364 gives 364 / 26 = 14, then (14 + 1) / 2 = 7; a total of 390, an
    // average of 7.5, gives (15 + 1) / 2 = 8.
    const int letters = LOWORD(GetTextExtent(hdc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52));
    ReleaseDC(wnd, hdc);
    EXPECT_EQ(width, (letters / 26 + 1) / 2) << font.face << ' ' << font.pointSize;
    EXPECT_EQ(height, metrics.tmHeight) << font.face << ' ' << font.pointSize;
    if (!font.pointSize) {
      EXPECT_EQ(systemUnits, MAKELONG(width, height));
    }
    RECT client;
    GetClientRect(wnd, &client);
    // The template size is that of the client area, without caption and frame. With base units of
    // 8 by 16, 100 by 50 units make 200 by 100 pixels.
    EXPECT_EQ(client.right, 100 * width / 4);
    EXPECT_EQ(client.bottom, 50 * height / 8);
    RECT button;
    GetWindowRect(GetDlgItem(wnd, IDOK), &button);
    POINT origin{0, 0};
    ClientToScreen(wnd, &origin);
    // Each edge is converted from its own unit position, not as origin plus converted size. With a
    // height of 13 the top is 20 * 13 / 8 = 32 and the bottom 34 * 13 / 8 = 55, whereas adding the
    // converted height, 14 * 13 / 8 = 22, would give 54.
    EXPECT_EQ(button.left - origin.x, 10 * width / 4);
    EXPECT_EQ(button.top - origin.y, 20 * height / 8);
    EXPECT_EQ(button.right - origin.x, 50 * width / 4);
    EXPECT_EQ(button.bottom - origin.y, 34 * height / 8);
    std::printf("%-14s %2d pt: 4 x 8 dialog units = %d x %d pixels\n", font.pointSize ? font.face : "system",
                font.pointSize, width, height);
    DestroyWindow(wnd);
  }
}

// A program's own dialog class, as the control library registers one: DLGWINDOWEXTRA bytes and
// a window procedure that answers some WM_CTLCOLOR types itself and leaves the rest to DefDlgProc.
LRESULT OwnDialogClassProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // The high word of lParam is the kind of control asking and wParam its device context. The text
  // background is set along with the returned brush so that both have the same colour.
  if (message == WM_CTLCOLOR && HIWORD(lParam) == CTLCOLOR_DLG) {
    SetBkColor(static_cast<HDC>(wParam), GetSysColor(COLOR_BTNFACE));
    return GetSysColorBrush(COLOR_BTNFACE);
  }
  return DefDlgProc(wnd, message, wParam, lParam);
}

BOOL ResultSettingProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_USER + 7) {
    // A dialog procedure's return value only says whether the message was handled. The result for
    // the sender goes into DWL_MSGRESULT, and DefDlgProc returns it from there.
    SetWindowLong(dialog, DWL_MSGRESULT, 1234);
    return TRUE;
  }
  return FALSE;
}

TEST_F(DialogTest, ADialogClassOfItsOwnRunsOnDefDlgProc) {
  WNDCLASS wc{};
  wc.lpfnWndProc = OwnDialogClassProc;
  // DefDlgProc keeps its per-dialog data, including the DWL_ slots used below, in these extra
  // bytes; a class without them has no room for it.
  wc.cbWndExtra = DLGWINDOWEXTRA;
  wc.lpszClassName = "OwnDlg";
  ASSERT_NE(RegisterClass(&wc), 0);
  DialogTemplate dialog = Template("Own class", 100, 50, {Item("TButton", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 20, 40, 14)});
  dialog.className = "OwnDlg";
  HWND wnd = Open(dialog, ResultSettingProc);
  ASSERT_NE(wnd, 0);
  EXPECT_EQ(FocusId(), IDOK);
  EXPECT_EQ(SendMessage(wnd, WM_USER + 7, 0, 0), 1234);  // DWL_MSGRESULT of a handled message
  SetWindowLong(wnd, DWL_USER, 77);
  EXPECT_EQ(GetWindowLong(wnd, DWL_USER), 77);
  // The background comes from the class's WM_CTLCOLOR answer; edits keep the window colour.
  Pump(wnd);
  HDC hdc = GetDC(wnd);
  EXPECT_EQ(static_cast<HBRUSH>(SendMessage(wnd, WM_CTLCOLOR, hdc, MAKELONG(wnd, CTLCOLOR_DLG))),
            GetSysColorBrush(COLOR_BTNFACE));
  // The OK button merely serves as a valid control handle here. CTLCOLOR_EDIT is a type
  // OwnDialogClassProc does not answer, so this checks the answer of DefDlgProc.
  EXPECT_EQ(static_cast<HBRUSH>(SendMessage(wnd, WM_CTLCOLOR, hdc, MAKELONG(GetDlgItem(wnd, IDOK), CTLCOLOR_EDIT))),
            GetSysColorBrush(COLOR_WINDOW));
  ReleaseDC(wnd, hdc);
  // Closing asks for Cancel.
  SendMessage(wnd, WM_CLOSE, 0, 0);
  Commands().clear();
  DestroyWindow(wnd);
  UnregisterClass("OwnDlg", 0);
}

TEST_F(DialogTest, AChildDialogSitsInItsParentsClientArea) {
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Host";
  RegisterClass(&wc);
  HWND host = CreateWindow("Host", "Host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 400, 300, 0, 0, 0, nullptr);
  DialogTemplate panel = Template("", 100, 40,
                                  {Item("TButton", "One", 1, BS_PUSHBUTTON | WS_TABSTOP, 4, 4, 40, 14),
                                   Item("TButton", "Two", 2, BS_PUSHBUTTON | WS_TABSTOP, 50, 4, 40, 14)});
  // Replaces the popup and caption styles that Template sets. As a child, the panel takes its x
  // and y, in dialog units, from the client area of the host.
  panel.style = WS_CHILD | WS_VISIBLE;
  panel.x = 8;
  panel.y = 16;
  HWND wnd = platform::dialog::CreateDialogFromTemplate(0, panel, host, RecordingDialogProc, 0);
  ASSERT_NE(wnd, 0);
  EXPECT_EQ(GetParent(wnd), host);
  RECT rect;
  GetWindowRect(wnd, &rect);
  POINT origin{0, 0};
  ClientToScreen(host, &origin);
  // Converts the template position with the panel's own units: 8 units are two base widths and 16
  // units two base heights.
  RECT units{8, 16, 0, 0};
  MapDialogRect(wnd, &units);
  EXPECT_EQ(rect.left - origin.x, units.left);
  EXPECT_EQ(rect.top - origin.y, units.top);
  Pump(wnd);
  EXPECT_EQ(FocusId(), 1);
  screen::PressKey(VK_TAB);
  Pump(wnd);
  EXPECT_EQ(FocusId(), 2);
  // Destroying the host destroys the child dialog with it, which has to happen before the class is
  // unregistered.
  DestroyWindow(host);
  UnregisterClass("Host", 0);
}

TEST_F(DialogTest, AControlThatCannotBeMadeFailsTheDialog) {
  // No class of this name is registered, so creating the item fails. Besides the 0 result, the
  // search by caption checks that no half-built dialog window is left behind.
  HWND wnd = Open(Template("Broken", 100, 50, {Item("NoSuchClass", "", 5, 0, 0, 0, 10, 10)}));
  EXPECT_EQ(wnd, 0);
  EXPECT_EQ(FindWindow(nullptr, "Broken"), 0);
}

}  // namespace
