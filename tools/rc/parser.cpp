/*
 * Turns the tokens of a resource script into encoded resources by recursive descent. Parse runs
 * Statement until the tokens are used up; for a named resource, Statement reads the name and the
 * type, lets a method for that type read the body, and passes the encoded bytes to Add. The
 * methods share one cursor, next_, which only moves forward, so each starts where the last one
 * stopped. Strings take another path: StringTable gathers them in maps and StringBlocks groups
 * them after the last statement, since separate tables can feed one block. The first syntax error
 * ends the parse through Fail.
 */
#include "parser.h"

#include "names.h"
#include "resource/dib.h"

#include <win16/resource.h>
#include <win16/user.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <stdexcept>

namespace lkrc {

namespace fs = std::filesystem;

namespace {

// Only text is folded to upper case, so keyword must be given in capitals or it can't match. The
// final length test refuses longer words: "MENUS" against "MENU" leaves the loop with i at 4, but
// the size is 5.
bool SameKeyword(const std::string& text, const char* keyword) {
  std::size_t i = 0;
  for (; keyword[i] != '\0'; ++i)
    if (i >= text.size() || std::toupper(static_cast<unsigned char>(text[i])) != keyword[i]) return false;
  return i == text.size();
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The controls a dialog names by keyword, with their classes and the styles they get unless the
// script adds or removes some.
struct ShorthandControl {
  // Must be in capitals, because SameKeyword folds only the script's side.
  const char* keyword;
  const char* className;
  // Holds just what sets this control apart; ShorthandControl adds kControlStyle to it.
  DWORD style;
  // When false, the statement starts with the control id and item.text is left as constructed.
  bool hasText;
};

// Keywords are compared as whole words, so the order of the rows doesn't matter: PUSHBUTTON can't
// match DEFPUSHBUTTON.
constexpr ShorthandControl kShorthands[] = {
    {"LTEXT", "STATIC", SS_LEFT | WS_GROUP, true},
    {"RTEXT", "STATIC", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", "STATIC", SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", "BUTTON", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", "BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"GROUPBOX", "BUTTON", BS_GROUPBOX, true},
    {"CHECKBOX", "BUTTON", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", "BUTTON", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", "BUTTON", BS_RADIOBUTTON | WS_TABSTOP, true},
    {"AUTORADIOBUTTON", "BUTTON", BS_AUTORADIOBUTTON | WS_TABSTOP, true},
    {"EDITTEXT", "EDIT", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"LISTBOX", "LISTBOX", LBS_NOTIFY | WS_BORDER, false},
    {"COMBOBOX", "COMBOBOX", CBS_SIMPLE | WS_TABSTOP, false},
    {"SCROLLBAR", "SCROLLBAR", SBS_HORZ, false},
};

// The base for every control, shorthand or not. A script that wants a hidden control has to write
// NOT WS_VISIBLE.
constexpr DWORD kControlStyle = WS_CHILD | WS_VISIBLE;
// Used only while a dialog has no STYLE line; a STYLE line replaces it as a whole.
constexpr DWORD kDialogStyle = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Load and memory options of the 16-bit loader: accepted and meaningless here.
constexpr const char* kMemoryOptions[] = {"PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED", "DISCARDABLE", "PURE", "IMPURE"};

// Builds the key for the duplicate check in Add. The type comes first, so a bitmap 1 and a cursor
// 1 can live side by side. The "#" keeps number 5 apart from a resource named "5", and folding the
// case makes 'A' and 'a' one name.
std::string NameKey(format::Type type, const res::ResourceId& name) {
  std::string key = std::to_string(static_cast<int>(type)) + ":";
  return key + (name.IsNumber() ? "#" + std::to_string(name.number) : Upper(name.text));
}

// For messages only: the name keeps the script's own spelling here, unlike in NameKey.
std::string Describe(const res::ResourceId& name) {
  return name.IsNumber() ? std::to_string(name.number) : "'" + name.text + "'";
}

}  // namespace

Parser::Parser(std::vector<Token> tokens, Loader& loader) : tokens_(std::move(tokens)), loader_(loader) {}

// String blocks go after all other resources, wherever their tables stood in the script.
std::vector<Resource> Parser::Parse() {
  while (!AtEnd()) Statement();
  // The list is moved out and the tokens are used up by now, so Parse is good for one call per
  // parser.
  std::vector<Resource> all = std::move(resources_);
  std::vector<Resource> blocks = StringBlocks();
  all.insert(all.end(), std::make_move_iterator(blocks.begin()), std::make_move_iterator(blocks.end()));
  return all;
}

// ---- Tokens -------------------------------------------------------------------------------------

const Token& Parser::Peek() const {
  static const Token kEmpty;
  if (!AtEnd()) return tokens_[next_];
  // Past the end this is the last token again, which gives "missing END" and its like a place to
  // point at. It also means that the token seen here may already be consumed: test AtEnd before
  // acting on its kind.
  return tokens_.empty() ? kEmpty : tokens_.back();
}

// Returns a copy, so callers can hold a token for a later message while the cursor moves on.
Token Parser::Take() {
  if (AtEnd()) Fail(Peek(), "unexpected end of script");
  return tokens_[next_++];
}

// The kind is tested as well as the text, so a quoted "END" is a string and doesn't close a block.
bool Parser::PeekKeyword(const char* keyword) const {
  return !AtEnd() && Peek().kind == TokenKind::Identifier && SameKeyword(Peek().text, keyword);
}

// The cursor stays put on a mismatch, which lets callers try one keyword after another.
bool Parser::TakeKeyword(const char* keyword) {
  if (!PeekKeyword(keyword)) return false;
  ++next_;
  return true;
}

bool Parser::TakePunct(char c) {
  // Without the AtEnd test, a closing '}' at the end of the script would match again and again,
  // since Peek repeats it.
  if (AtEnd() || !Peek().IsPunct(c)) return false;
  ++next_;
  return true;
}

void Parser::Fail(const Token& at, const std::string& message) const { throw ScriptError(at.where, message); }

// The text in what goes into the message unchanged, so callers put the quotes around a character
// themselves.
void Parser::Expect(char c, const char* what) {
  if (TakePunct(c)) return;
  if (AtEnd()) Fail(Peek(), std::string("expected ") + what + " before the end of the script");
  Fail(Peek(), std::string("expected ") + what + ", found '" + Peek().Spelling() + "'");
}

std::string Parser::ExpectString(const char* what) {
  if (AtEnd() || Peek().kind != TokenKind::String) Fail(Peek(), std::string("expected ") + what + " in quotes");
  return Take().text;
}

// BEGIN and '{' are equal, and the parser doesn't record which one opened the block; TakeEnd takes
// either closing form.
void Parser::ExpectBegin() {
  if (TakeKeyword("BEGIN") || TakePunct('{')) return;
  Fail(Peek(), AtEnd() ? "expected BEGIN before the end of the script" : "expected BEGIN, found '" + Peek().Spelling() + "'");
}

bool Parser::TakeEnd() {
  // The block loops run until TakeEnd returns true. Failing here is what stops them when a script
  // breaks off inside a block.
  if (AtEnd()) Fail(Peek(), "missing END");
  return TakeKeyword("END") || TakePunct('}');
}

// ---- Values -------------------------------------------------------------------------------------

std::int64_t Parser::Expression() { return OrExpression(); }

std::int64_t Parser::OrExpression() {
  // The loosest binding of the operators. Both sides are cut to 32 bits without sign, so the
  // result of '|' lies between 0 and 0xFFFFFFFF; a value with no '|' after it passes through with
  // its sign.
  std::int64_t value = AndExpression();
  while (TakePunct('|')) value = static_cast<std::uint32_t>(value) | static_cast<std::uint32_t>(AndExpression());
  return value;
}

std::int64_t Parser::AndExpression() {
  // Binds tighter than '|' and looser than '+': 0xFFFF & 0xF0 | 1 is 0xF0 | 1, or 0xF1.
  std::int64_t value = AddExpression();
  while (TakePunct('&')) value = static_cast<std::uint32_t>(value) & static_cast<std::uint32_t>(AddExpression());
  return value;
}

std::int64_t Parser::AddExpression() {
  std::int64_t value = UnaryExpression();
  // The loop makes the operators group from the left: 10 - 2 - 1 is 8 - 1 = 7, where recursion on
  // the right side would give 9.
  while (true) {
    if (TakePunct('+'))
      value += UnaryExpression();
    else if (TakePunct('-'))
      value -= UnaryExpression();
    else
      return value;
  }
}

std::int64_t Parser::UnaryExpression() {
  if (AtEnd()) Fail(Peek(), "expected a number before the end of the script");
  Token token = Take();
  // The sign applies to the next operand alone, so -1 + 2 is 1. Calling itself lets signs stack,
  // as in 1 - -1.
  if (token.IsPunct('-')) return -UnaryExpression();
  // The complement is taken in 32 bits without sign: ~0xFFFF0000 gives 0xFFFF. In 64 bits the
  // upper half would be set too and the range checks would refuse the value.
  if (token.IsPunct('~')) return static_cast<std::uint32_t>(~static_cast<std::uint32_t>(UnaryExpression()));
  if (token.IsPunct('(')) {
    std::int64_t value = Expression();
    Expect(')', "')'");
    return value;
  }
  if (token.kind == TokenKind::Number) return token.number;
  if (token.kind == TokenKind::Identifier) {
    // Only predefined names have a value at this point; any other identifier in an expression is
    // an error.
    if (auto value = PredefinedValue(token.text)) return *value;
    Fail(token, "'" + token.text + "' is not defined");
  }
  Fail(token, token.kind == TokenKind::String ? "expected a number, found a string" : "expected a number, found '" + token.Spelling() + "'");
}

short Parser::ShortValue(const char* what) {
  // Kept before Expression moves the cursor, so that a range error points at the start of the
  // value.
  Token at = Peek();
  std::int64_t value = Expression();
  if (value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max())
    Fail(at, std::string(what) + " " + std::to_string(value) + " is out of range");
  return static_cast<short>(value);
}

// Takes signed and unsigned spellings of a 16-bit value, from -32768 to 65535. An id of -1 is
// stored as 0xFFFF.
WORD Parser::WordValue(const char* what) {
  Token at = Peek();
  std::int64_t value = Expression();
  if (value < -32768 || value > 0xFFFF) Fail(at, std::string(what) + " " + std::to_string(value) + " is out of range");
  return static_cast<WORD>(value);
}

// The 32-bit counterpart of WordValue: -1 is stored as 0xFFFFFFFF.
DWORD Parser::DwordValue(const char* what) {
  Token at = Peek();
  std::int64_t value = Expression();
  if (value < std::numeric_limits<std::int32_t>::min() || value > 0xFFFFFFFFll)
    Fail(at, std::string(what) + " " + std::to_string(value) + " is out of range");
  return static_cast<DWORD>(value);
}

// Styles add to the statement's defaults; "NOT style" takes one away.
DWORD Parser::StyleValue(DWORD base) {
  // The two sets are gathered apart and joined at the end, so a removal wins wherever it stands.
  // With base 0x3, "NOT 0x1 | 0x5" gives set 0x5 and cleared 0x1, and the result is (0x3 | 0x5) &
  // ~0x1 = 0x6.
  DWORD set = 0, cleared = 0;
  do {
    Token at = Peek();
    bool remove = TakeKeyword("NOT");
    // AndExpression leaves the '|' to the loop, which is what allows a NOT after each one. NOT
    // itself covers a single operand; to remove several styles at once, put them in parentheses.
    std::int64_t value = remove ? UnaryExpression() : AndExpression();
    if (value < std::numeric_limits<std::int32_t>::min() || value > 0xFFFFFFFFll)
      Fail(at, "style " + std::to_string(value) + " is out of range");
    (remove ? cleared : set) |= static_cast<DWORD>(value);
  } while (TakePunct('|'));
  return (base | set) & ~cleared;
}

// Decides between a name and a number. A quoted string is a name, and so is an identifier without
// a predefined value; everything else is read as an expression. A predefined word therefore has to
// be quoted to serve as a name.
res::ResourceId Parser::ResourceName() {
  Token at = Peek();
  if (at.kind == TokenKind::String) {
    ++next_;
    if (at.text.empty()) Fail(at, "a resource name can't be empty");
    return res::ResourceId{0, at.text};
  }
  if (at.kind == TokenKind::Identifier && !PredefinedValue(at.text)) {
    ++next_;
    return res::ResourceId{0, at.text};
  }
  std::int64_t number = Expression();
  // Text names carry number 0 in their ResourceId, and a numeric name has to lie above it.
  if (number < 1 || number > 0xFFFF) Fail(at, "resource number " + std::to_string(number) + " is not between 1 and 65535");
  return res::ResourceId{static_cast<WORD>(number), ""};
}

// Unlike ResourceName, this accepts an empty string and the number 0, and a bare identifier has to
// have a numeric value.
res::ResourceId Parser::ControlText() {
  if (Peek().kind == TokenKind::String) return res::ResourceId{0, Take().text};
  return res::ResourceId{WordValue("control text number"), ""};
}

// ---- Statements ---------------------------------------------------------------------------------

void Parser::Statement() {
  // Kept for its location: the resource is recorded, and a duplicate reported, at the name and not
  // at the type or the body.
  Token first = Peek();
  // Tested before the name is read, because a string table has none and the word would be taken
  // for one.
  if (TakeKeyword("STRINGTABLE")) {
    StringTable();
    return;
  }
  res::ResourceId name = ResourceName();
  if (AtEnd() || Peek().kind != TokenKind::Identifier)
    Fail(Peek(), "expected a resource type after " + Describe(name));
  Token type = Take();
  // Types are matched without regard to case, while the error below quotes the word as written.
  std::string keyword = Upper(type.text);
  if (keyword == "DIALOG") {
    // Dialog reads the whole body before Add runs, so an error inside a second definition is
    // reported ahead of the duplicate.
    Add(format::Type::Dialog, name, EncodeDialog(Dialog()), first);
  } else if (keyword == "MENU") {
    Add(format::Type::Menu, name, EncodeMenu(Menu()), first);
  } else if (keyword == "ACCELERATORS") {
    Add(format::Type::Accelerator, name, EncodeAccelerators(Accelerators()), first);
  } else if (keyword == "BITMAP" || keyword == "ICON") {
    SkipMemoryOptions();
    // The null pointer tells PictureFile not to look for a hot spot.
    Add(keyword == "BITMAP" ? format::Type::Bitmap : format::Type::Icon, name, PictureFile(nullptr), first);
  } else if (keyword == "CURSOR") {
    SkipMemoryOptions();
    // Stays at 0, 0 when the script gives no hot spot.
    POINT hotSpot{};
    // Has to come before EncodeCursor, since this call fills hotSpot as well.
    std::vector<BYTE> dib = PictureFile(&hotSpot);
    Add(format::Type::Cursor, name, EncodeCursor(hotSpot, dib), first);
  } else {
    Fail(type, "unknown resource type '" + type.text + "'");
  }
}

void Parser::SkipMemoryOptions() {
  bool more = true;
  while (more) {
    more = false;
    // Once more is true the rest of the list is skipped, so a pass takes one option at most.
    // Passes repeat until one finds nothing, which allows the options in any order and number.
    for (const char* option : kMemoryOptions) more = more || TakeKeyword(option);
  }
}

void Parser::Add(format::Type type, const res::ResourceId& name, std::vector<BYTE> bytes, const Token& at) {
  // When the key is already there, emplace changes nothing and returns the old entry, so the
  // message can name the place of the first definition.
  auto [previous, added] = defined_.emplace(NameKey(type, name), at.where);
  if (!added) Fail(at, "resource " + Describe(name) + " is defined twice (first at " + previous->second.ToString() + ")");
  resources_.push_back(Resource{type, name, std::move(bytes), at.where});
}

// The order is fixed: memory options, place, dialog options, BEGIN, controls. The style is
// completed only after the last option, because options come in any order.
res::DialogTemplate Parser::Dialog() {
  SkipMemoryOptions();
  res::DialogTemplate dialog;
  Rect(dialog.x, dialog.y, dialog.cx, dialog.cy);
  // Set before the options are read, so that a STYLE line can overwrite it.
  dialog.style = kDialogStyle;
  bool styleGiven = false;
  while (!PeekKeyword("BEGIN") && !(Peek().IsPunct('{') && !AtEnd())) DialogOption(dialog, styleGiven);
  // Without a STYLE line a caption brings its title bar; with one, the style is as written.
  if (!styleGiven && !dialog.caption.empty()) dialog.style |= WS_CAPTION;
  // In a dialog template this bit says that font data follows. It is added here and not in the
  // FONT branch, because a STYLE line after FONT would wipe it out.
  if (dialog.font.pointSize != 0) dialog.style |= DS_SETFONT;
  ExpectBegin();
  while (!TakeEnd()) dialog.items.push_back(Control());
  if (dialog.items.size() > 0xFFFF) Fail(Peek(), "too many controls in one dialog");
  return dialog;
}

// Reads one option per call; Dialog repeats it until the block opens. An option given twice
// overwrites its earlier value.
void Parser::DialogOption(res::DialogTemplate& dialog, bool& styleGiven) {
  if (AtEnd()) Fail(Peek(), "expected BEGIN before the end of the script");
  if (TakeKeyword("STYLE")) {
    // The base is 0, so none of the defaults survive: "STYLE 0" gives a dialog style of 0.
    dialog.style = StyleValue(0);
    styleGiven = true;
  } else if (TakeKeyword("EXSTYLE")) {
    dialog.exStyle = DwordValue("extended style");
  } else if (TakeKeyword("CAPTION")) {
    dialog.caption = ExpectString("a caption");
  } else if (TakeKeyword("FONT")) {
    Token at = Peek();
    dialog.font.pointSize = WordValue("point size");
    // Size 0 is how Dialog recognises that no font was given, so a script may not ask for it.
    if (dialog.font.pointSize == 0) Fail(at, "a font needs a point size above 0");
    Expect(',', "',' and the face name");
    dialog.font.face = ExpectString("a face name");
  } else if (TakeKeyword("CLASS")) {
    // A class may be written as a bare word or in quotes.
    if (Peek().kind == TokenKind::Identifier)
      dialog.className = Take().text;
    else
      dialog.className = ExpectString("a class name");
  } else if (TakeKeyword("MENU")) {
    dialog.menu = ResourceName();
  } else {
    Fail(Peek(), "expected BEGIN or a dialog option (STYLE, EXSTYLE, CAPTION, FONT, CLASS, MENU), found '" +
                     Peek().Spelling() + "'");
  }
}

// The keyword is only looked at here. The two special forms consume theirs through TakeKeyword,
// and ShorthandControl does so once it has found a match.
res::DialogItem Parser::Control() {
  Token keyword = Peek();
  if (keyword.kind != TokenKind::Identifier) Fail(keyword, "expected a control or END, found '" + keyword.Spelling() + "'");
  if (TakeKeyword("CONTROL")) return GenericControl();
  // Not in kShorthands because its first argument is a resource name and its size may be left out.
  if (TakeKeyword("ICON")) return IconControl();
  return ShorthandControl(keyword);
}

// Reads [text,] id, x, y, cx, cy and then the optional styles. LTEXT "a", 1, 0, 0, 1, 1 becomes a
// STATIC with WS_CHILD, WS_VISIBLE, SS_LEFT and WS_GROUP.
res::DialogItem Parser::ShorthandControl(const Token& keyword) {
  for (const auto& shorthand : kShorthands) {
    if (!SameKeyword(keyword.text, shorthand.keyword)) continue;
    ++next_;
    res::DialogItem item;
    item.className = shorthand.className;
    item.style = kControlStyle | shorthand.style;
    if (shorthand.hasText) {
      item.text = ControlText();
      Expect(',', "','");
    }
    item.id = WordValue("control id");
    Expect(',', "','");
    Rect(item.x, item.y, item.cx, item.cy);
    StyleTail(item);
    return item;
  }
  Fail(keyword, "unknown control '" + keyword.text + "'");
}

// ICON name, id, x, y [, cx, cy [, style [, exstyle]]]: the size is the icon's own.
res::DialogItem Parser::IconControl() {
  res::DialogItem item;
  item.className = "STATIC";
  item.style = kControlStyle | SS_ICON;
  // Read as a resource name, so an undefined bare word is accepted here, where ControlText would
  // refuse it.
  item.text = ResourceName();
  Expect(',', "','");
  item.id = WordValue("control id");
  Expect(',', "','");
  Point(item.x, item.y);
  // Width and height come as a pair: after this comma both are required.
  if (TakePunct(',')) {
    Size(item.cx, item.cy);
    StyleTail(item);
  }
  return item;
}

// CONTROL text, id, class, style, x, y, cx, cy [, exstyle]
res::DialogItem Parser::GenericControl() {
  res::DialogItem item;
  item.text = ControlText();
  Expect(',', "','");
  item.id = WordValue("control id");
  Expect(',', "','");
  if (Peek().kind == TokenKind::Identifier)
    item.className = Take().text;
  else
    item.className = ExpectString("a class name");
  // Only a quoted "" gets this far; a bare word is never empty.
  if (item.className.empty()) Fail(Peek(), "a control needs a class name");
  Expect(',', "','");
  // The style is required in this form, yet WS_CHILD and WS_VISIBLE needn't be spelled out.
  item.style = StyleValue(kControlStyle);
  Expect(',', "','");
  Rect(item.x, item.y, item.cx, item.cy);
  if (TakePunct(',')) item.exStyle = DwordValue("extended style");
  return item;
}

void Parser::Point(short& x, short& y) {
  x = ShortValue("x");
  Expect(',', "','");
  y = ShortValue("y");
}

void Parser::Size(short& cx, short& cy) {
  cx = ShortValue("width");
  Expect(',', "','");
  cy = ShortValue("height");
}

void Parser::Rect(short& x, short& y, short& cx, short& cy) {
  Point(x, y);
  Expect(',', "','");
  Size(cx, cy);
}

// [, style [, exstyle]] after a control's place.
void Parser::StyleTail(res::DialogItem& item) {
  if (!TakePunct(',')) return;
  // The item's present style is the base, so callers must set the defaults first. "NOT WS_TABSTOP"
  // after a PUSHBUTTON then removes just that bit.
  item.style = StyleValue(item.style);
  if (TakePunct(',')) item.exStyle = DwordValue("extended style");
}

res::MenuTemplate Parser::Menu() {
  // The token after MENU, kept so that the complaint about an empty menu points at the start of
  // the body.
  Token owner = Peek();
  SkipMemoryOptions();
  ExpectBegin();
  res::MenuTemplate menu;
  menu.items = MenuItems();
  if (menu.items.empty()) Fail(owner, "a menu needs at least one item");
  return menu;
}

// Expects the opening BEGIN or '{' to be consumed already, and consumes the matching end itself. A
// popup opens its own block and calls this again, so menus nest to any depth the script writes.
std::vector<res::MenuItem> Parser::MenuItems() {
  std::vector<res::MenuItem> items;
  while (!TakeEnd()) {
    Token at = Peek();
    res::MenuItem item;
    if (TakeKeyword("MENUITEM")) {
      // A separator has neither text nor id, and no options are read after it.
      if (TakeKeyword("SEPARATOR")) {
        item.separator = true;
      } else {
        item.text = ExpectString("the item's text");
        Expect(',', "',' and the item's id");
        item.id = WordValue("menu item id");
        MenuOptions(item);
      }
    } else if (TakeKeyword("POPUP")) {
      item.popup = true;
      item.text = ExpectString("the popup's text");
      MenuOptions(item);
      ExpectBegin();
      item.items = MenuItems();
      if (item.items.empty()) Fail(at, "popup '" + item.text + "' has no items");
    } else {
      Fail(at, "expected MENUITEM, POPUP or END, found '" + at.Spelling() + "'");
    }
    items.push_back(std::move(item));
  }
  return items;
}

void Parser::MenuOptions(res::MenuItem& item) {
  while (true) {
    // The comma is optional, so both "1, GRAYED" and "1 GRAYED" style lists work. A comma with no
    // known option behind it is an error, not the end of the list.
    bool comma = TakePunct(',');
    // The test itself consumes the keyword. That works because find_if stops at the first match,
    // so one search takes one option.
    auto option = std::ranges::find_if(format::kMenuOptions, [this](const auto& o) { return TakeKeyword(o.keyword); });
    if (option != std::end(format::kMenuOptions)) {
      // The table row holds a pointer to the member that its keyword switches on.
      item.*option->field = true;
    } else {
      if (comma) Fail(Peek(), "unknown menu option '" + Peek().Spelling() + "'");
      return;
    }
  }
}

void Parser::StringTable() {
  SkipMemoryOptions();
  ExpectBegin();
  while (!TakeEnd()) {
    Token at = Peek();
    WORD id = WordValue("string id");
    // The comma between id and string may be left out.
    TakePunct(',');
    std::string text = ExpectString("the string");
    // The maps are members, so the check covers every table in the script. A repeated id keeps the
    // location of its first appearance.
    auto [previous, added] = stringDefined_.emplace(id, at.where);
    // The scripts of two libraries that show one message may both carry it, word for word.
    if (!added && strings_[id] != text)
      Fail(at, "string " + std::to_string(id) + " is defined twice (first at " + previous->second.ToString() + ")");
    if (text.size() > 0xFFFF) Fail(at, "string " + std::to_string(id) + " is too long");
    // Reached for a repeated id only when the words are the same, so the stored string doesn't
    // change.
    strings_[id] = std::move(text);
  }
}

res::AcceleratorTable Parser::Accelerators() {
  Token owner = Peek();
  SkipMemoryOptions();
  ExpectBegin();
  res::AcceleratorTable table;
  while (!TakeEnd()) table.entries.push_back(AcceleratorEntry());
  if (table.entries.empty()) Fail(owner, "an accelerator table needs at least one entry");
  return table;
}

// event, command [, ASCII | VIRTKEY] [, NOINVERT] [, SHIFT] [, CONTROL] [, ALT]
res::Accelerator Parser::AcceleratorEntry() {
  Token event = Peek();
  res::Accelerator entry;
  std::string text;
  // The key of a quoted event is worked out after the options, because VIRTKEY changes what a
  // letter means.
  std::int64_t key = 0;
  if (event.kind == TokenKind::String) {
    text = Take().text;
  } else {
    key = Expression();
  }
  Expect(',', "',' and the command id");
  entry.command = WordValue("command id");
  // Only used to refuse ASCII beside VIRTKEY; the entry records the choice through virtKey alone.
  bool ascii = false;
  // Every option needs its comma here, unlike those of a menu.
  while (TakePunct(',')) {
    if (TakeKeyword("ASCII")) {
      ascii = true;
      continue;
    }
    auto option = std::ranges::find_if(format::kAccelOptions, [this](const auto& o) { return TakeKeyword(o.keyword); });
    if (option == std::end(format::kAccelOptions)) Fail(Peek(), "unknown accelerator option '" + Peek().Spelling() + "'");
    entry.*option->field = true;
  }
  if (ascii && entry.virtKey) Fail(event, "an accelerator is either ASCII or VIRTKEY");
  // ALT isn't in this test, so it may go with a plain character.
  if ((entry.shift || entry.control) && !entry.virtKey) Fail(event, "SHIFT and CONTROL need VIRTKEY");
  if (event.kind == TokenKind::String) {
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    if (text.size() == 2 && text[0] == '^' && letter(text[1])) {
      if (entry.virtKey) Fail(event, "a control character (\"^X\") can't be VIRTKEY");
      // Letters map to control codes 1 to 26: "^C" and "^c" both give 67 - 65 + 1 = 3.
      key = std::toupper(static_cast<unsigned char>(text[1])) - 'A' + 1;
    } else if (text.size() == 1) {
      // Read without sign, so that characters above 127 don't turn into negative keys.
      auto c = static_cast<unsigned char>(text[0]);
      // Virtual keys for letters are their capitals: "a" is stored as 65 with VIRTKEY and as 97
      // without.
      key = entry.virtKey ? std::toupper(c) : c;
    } else {
      Fail(event, "an accelerator key is one character or '^' and a letter");
    }
  } else {
    // Without VIRTKEY the number would be taken as a character: VK_F1 is 0x70, which is also 'p'.
    // A plain number gives no such hint and passes.
    if (event.kind == TokenKind::Identifier && IsVirtualKeyName(event.text) && !entry.virtKey)
      Fail(event, "virtual key " + event.text + " needs VIRTKEY");
    if (key < 1 || key > 0xFF) Fail(event, "accelerator key " + std::to_string(key) + " is out of range");
  }
  entry.key = static_cast<WORD>(key);
  return entry;
}

// Reads a quoted file name and returns the picture as a packed DIB. With a hotSpot, an optional ",
// x, y" is read too; without one, a comma after the name is left for the caller.
std::vector<BYTE> Parser::PictureFile(POINT* hotSpot) {
  Token fileToken = Peek();
  std::string name = ExpectString("a file name");
  fs::path file = name;
  // A relative path starts from the folder of the file that holds this statement, which may be an
  // included one, and not from the working directory.
  if (file.is_relative() && fileToken.where.file) file = fs::path(*fileToken.where.file).parent_path() / file;
  std::string bytes = ReadWholeFile(file, fileToken.where, "picture");
  // Noted before the conversion, under the resolved path.
  loader_.AddDependency(file);
  std::vector<BYTE> dib;
  try {
    dib = PackedDibFromBmp(std::span(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size()));
  } catch (const std::runtime_error& error) {
    // Turns the converter's error, which knows nothing of the script, into one with the place of
    // the file name.
    Fail(fileToken, "'" + name + "' can't be used: " + error.what());
  }
  if (hotSpot) {
    if (TakePunct(',')) {
      Token spot = Peek();
      hotSpot->x = WordValue("hot spot x");
      Expect(',', "',' and the hot spot's y");
      hotSpot->y = WordValue("hot spot y");
      auto layout = res::ReadDibLayout(dib);
      // Coordinates count from 0, so a 2 x 2 picture takes 0 and 1 on each axis.
      if (hotSpot->x >= layout->width || hotSpot->y >= layout->height)
        Fail(spot, "the hot spot lies outside the picture");
    }
  }
  return dib;
}

// Splits the strings by id into blocks: 15 goes to slot 15 of block 1, 16 and 17 to slots 0 and 1
// of block 2. The block number becomes the resource's name.
std::vector<Resource> Parser::StringBlocks() const {
  std::map<WORD, StringBlock> blocks;
  std::map<WORD, Location> firstOf;
  for (const auto& [id, text] : strings_) {
    WORD block = format::StringBlockOf(id);
    blocks[block][id % format::kStringsPerBlock] = text;
    // Ids come in ascending order and emplace keeps the first entry, so a block is placed at its
    // lowest id, even if a higher one stood earlier in the script.
    firstOf.emplace(block, stringDefined_.at(id));
  }
  std::vector<Resource> resources;
  for (const auto& [block, texts] : blocks)
    resources.push_back(Resource{format::Type::String, res::ResourceId{block, ""}, EncodeStringBlock(texts), firstOf.at(block)});
  return resources;
}

}  // namespace lkrc
