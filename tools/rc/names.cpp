/*
 * Resolves the style and virtual-key names that a script may use without defining them. Two tables
 * map each name to its number; both are built on first use and stay unchanged afterwards.
 * PredefinedValue searches the styles and then the keys, while IsVirtualKeyName asks the key table
 * alone, so a caller can tell a key from a style that has the same number.
 */
#include "names.h"

#include <win16/resource.h>
#include <win16/user.h>

#include <map>

namespace lkrc {

namespace {

// The # operator takes the argument as spelled, before macro expansion, while the second use is
// expanded. LK_NAME(WS_CHILD) thus gives the text "WS_CHILD" and its value, and the two can't
// drift apart. A name the headers don't define fails to compile.
#define LK_NAME(name) {#name, name}

// The styles come from the layer's headers, so a script and the code that reads its templates
// agree on every value. A style added to <win16/resource.h> is added here too.
const std::map<std::string, std::int64_t>& Styles() {
  // Several names may share a value, since lookup goes only from name to number. The 64-bit type
  // holds a 32-bit style with its top bit set, such as 0x80000000, as a positive number.
  static const std::map<std::string, std::int64_t> table = {
      LK_NAME(WS_OVERLAPPED), LK_NAME(WS_POPUP), LK_NAME(WS_CHILD), LK_NAME(WS_MINIMIZE),
      LK_NAME(WS_VISIBLE), LK_NAME(WS_DISABLED), LK_NAME(WS_CLIPSIBLINGS), LK_NAME(WS_CLIPCHILDREN),
      LK_NAME(WS_MAXIMIZE), LK_NAME(WS_CAPTION), LK_NAME(WS_BORDER), LK_NAME(WS_DLGFRAME),
      LK_NAME(WS_VSCROLL), LK_NAME(WS_HSCROLL), LK_NAME(WS_SYSMENU), LK_NAME(WS_THICKFRAME),
      LK_NAME(WS_GROUP), LK_NAME(WS_TABSTOP), LK_NAME(WS_MINIMIZEBOX), LK_NAME(WS_MAXIMIZEBOX),
      LK_NAME(WS_OVERLAPPEDWINDOW), LK_NAME(WS_POPUPWINDOW), LK_NAME(WS_CHILDWINDOW),
      LK_NAME(WS_EX_DLGMODALFRAME), LK_NAME(WS_EX_NOPARENTNOTIFY), LK_NAME(WS_EX_TOPMOST),

      LK_NAME(DS_ABSALIGN), LK_NAME(DS_SYSMODAL), LK_NAME(DS_LOCALEDIT), LK_NAME(DS_SETFONT),
      LK_NAME(DS_MODALFRAME), LK_NAME(DS_NOIDLEMSG),

      LK_NAME(ES_LEFT), LK_NAME(ES_CENTER), LK_NAME(ES_RIGHT), LK_NAME(ES_MULTILINE),
      LK_NAME(ES_UPPERCASE), LK_NAME(ES_LOWERCASE), LK_NAME(ES_PASSWORD), LK_NAME(ES_AUTOVSCROLL),
      LK_NAME(ES_AUTOHSCROLL), LK_NAME(ES_NOHIDESEL), LK_NAME(ES_OEMCONVERT), LK_NAME(ES_READONLY),
      LK_NAME(ES_WANTRETURN),

      LK_NAME(BS_PUSHBUTTON), LK_NAME(BS_DEFPUSHBUTTON), LK_NAME(BS_CHECKBOX), LK_NAME(BS_AUTOCHECKBOX),
      LK_NAME(BS_RADIOBUTTON), LK_NAME(BS_3STATE), LK_NAME(BS_AUTO3STATE), LK_NAME(BS_GROUPBOX),
      LK_NAME(BS_USERBUTTON), LK_NAME(BS_AUTORADIOBUTTON), LK_NAME(BS_OWNERDRAW), LK_NAME(BS_LEFTTEXT),

      LK_NAME(SS_LEFT), LK_NAME(SS_CENTER), LK_NAME(SS_RIGHT), LK_NAME(SS_ICON), LK_NAME(SS_BLACKRECT),
      LK_NAME(SS_GRAYRECT), LK_NAME(SS_WHITERECT), LK_NAME(SS_BLACKFRAME), LK_NAME(SS_GRAYFRAME),
      LK_NAME(SS_WHITEFRAME), LK_NAME(SS_SIMPLE), LK_NAME(SS_LEFTNOWORDWRAP), LK_NAME(SS_NOPREFIX),

      LK_NAME(LBS_NOTIFY), LK_NAME(LBS_SORT), LK_NAME(LBS_NOREDRAW), LK_NAME(LBS_MULTIPLESEL),
      LK_NAME(LBS_OWNERDRAWFIXED), LK_NAME(LBS_OWNERDRAWVARIABLE), LK_NAME(LBS_HASSTRINGS),
      LK_NAME(LBS_USETABSTOPS), LK_NAME(LBS_NOINTEGRALHEIGHT), LK_NAME(LBS_MULTICOLUMN),
      LK_NAME(LBS_WANTKEYBOARDINPUT), LK_NAME(LBS_EXTENDEDSEL), LK_NAME(LBS_DISABLENOSCROLL),
      LK_NAME(LBS_STANDARD),

      LK_NAME(CBS_SIMPLE), LK_NAME(CBS_DROPDOWN), LK_NAME(CBS_DROPDOWNLIST), LK_NAME(CBS_OWNERDRAWFIXED),
      LK_NAME(CBS_OWNERDRAWVARIABLE), LK_NAME(CBS_AUTOHSCROLL), LK_NAME(CBS_OEMCONVERT), LK_NAME(CBS_SORT),
      LK_NAME(CBS_HASSTRINGS), LK_NAME(CBS_NOINTEGRALHEIGHT), LK_NAME(CBS_DISABLENOSCROLL),

      LK_NAME(SBS_HORZ), LK_NAME(SBS_VERT), LK_NAME(SBS_TOPALIGN), LK_NAME(SBS_LEFTALIGN),
      LK_NAME(SBS_BOTTOMALIGN), LK_NAME(SBS_RIGHTALIGN), LK_NAME(SBS_SIZEBOXTOPLEFTALIGN),
      LK_NAME(SBS_SIZEBOXBOTTOMRIGHTALIGN), LK_NAME(SBS_SIZEBOX),
  };
  return table;
}

#undef LK_NAME

// The virtual-key codes of the keyboard; letters and digits are their upper-case characters.
const std::map<std::string, std::int64_t>& VirtualKeys() {
  // The lambda runs once, when the static is initialized, which lets the loops add their entries
  // before the table becomes const.
  static const std::map<std::string, std::int64_t> table = [] {
    std::map<std::string, std::int64_t> keys = {
        {"VK_LBUTTON", 0x01}, {"VK_RBUTTON", 0x02}, {"VK_CANCEL", 0x03}, {"VK_MBUTTON", 0x04},
        {"VK_BACK", 0x08},    {"VK_TAB", 0x09},     {"VK_CLEAR", 0x0C},  {"VK_RETURN", 0x0D},
        {"VK_SHIFT", 0x10},   {"VK_CONTROL", 0x11}, {"VK_MENU", 0x12},   {"VK_PAUSE", 0x13},
        {"VK_CAPITAL", 0x14}, {"VK_ESCAPE", 0x1B},  {"VK_SPACE", 0x20},  {"VK_PRIOR", 0x21},
        {"VK_NEXT", 0x22},    {"VK_END", 0x23},     {"VK_HOME", 0x24},   {"VK_LEFT", 0x25},
        {"VK_UP", 0x26},      {"VK_RIGHT", 0x27},   {"VK_DOWN", 0x28},   {"VK_SELECT", 0x29},
        {"VK_PRINT", 0x2A},   {"VK_EXECUTE", 0x2B}, {"VK_SNAPSHOT", 0x2C}, {"VK_INSERT", 0x2D},
        {"VK_DELETE", 0x2E},  {"VK_HELP", 0x2F},    {"VK_MULTIPLY", 0x6A}, {"VK_ADD", 0x6B},
        {"VK_SEPARATOR", 0x6C}, {"VK_SUBTRACT", 0x6D}, {"VK_DECIMAL", 0x6E}, {"VK_DIVIDE", 0x6F},
        {"VK_NUMLOCK", 0x90}, {"VK_SCROLL", 0x91},
    };
    // VK_NUMPAD0 is 0x60 and VK_NUMPAD9 is 0x69, just below VK_MULTIPLY at 0x6A.
    for (int i = 0; i <= 9; ++i) keys["VK_NUMPAD" + std::to_string(i)] = 0x60 + i;
    // Counting starts at 1, so the base is one less than the first code: VK_F1 is 0x70 and VK_F24
    // is 0x87.
    for (int i = 1; i <= 24; ++i) keys["VK_F" + std::to_string(i)] = 0x6F + i;
    return keys;
  }();
  return table;
}

}  // namespace

// An unknown name gives an empty optional, not 0, because 0 is a real value for styles such as
// WS_OVERLAPPED. Test whether there is a value, not whether it is nonzero. Names are matched
// exactly, including case.
std::optional<std::int64_t> PredefinedValue(const std::string& name) {
  // The list holds pointers, so neither map is copied for a lookup.
  for (const auto* table : {&Styles(), &VirtualKeys()}) {
    auto found = table->find(name);
    if (found != table->end()) return found->second;
  }
  return std::nullopt;
}

// Letters and digits have no entries, so "VK_A" is false here; style names are false as well.
bool IsVirtualKeyName(const std::string& name) { return VirtualKeys().count(name) != 0; }

}  // namespace lkrc
