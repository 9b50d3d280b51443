// The EDIT class: single-line and multi-line text with a selection, the caret, the clipboard.
#include "control.h"
#include "edit_layout.h"

#include <win16/kernel.h>
#include <win16/keys.h>
#include <win16/resource.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

namespace platform::stdctl {

namespace {

constexpr std::size_t kDefaultLimit = 30000;
constexpr int kMargin = 2;

struct EditState {
  std::string text;
  // Anchor and caret are offsets into text, from 0 to its size. Either may be the greater, so code
  // that needs the range in order takes SelStart and SelEnd.
  std::size_t anchor = 0;  // where the selection began
  std::size_t caret = 0;   // where it ends, the caret
  std::size_t limit = kDefaultLimit;
  bool modified = false;
  bool focus = false;
  bool selecting = false;  // the mouse is down in it
  // Index of the topmost line shown, counted in the lines LinesOf gives, so it can go stale when
  // the width or the font changes.
  int firstLine = 0;
  int xOffset = 0;  // pixels scrolled to the left
  char passwordChar = '*';
  HFONT font = 0;

  std::size_t SelStart() const { return std::min(anchor, caret); }
  std::size_t SelEnd() const { return std::max(anchor, caret); }
};

StateTable<EditState>& Edits() {
  static auto* table = new StateTable<EditState>;
  return *table;
}

DWORD StyleOf(HWND wnd) { return static_cast<DWORD>(GetWindowLong(wnd, GWL_STYLE)); }
bool IsMultiLine(HWND wnd) { return (StyleOf(wnd) & ES_MULTILINE) != 0; }
bool IsReadOnly(HWND wnd) { return (StyleOf(wnd) & ES_READONLY) != 0; }
// A multi-line edit shows its text even with ES_PASSWORD set.
bool IsPassword(HWND wnd) { return (StyleOf(wnd) & ES_PASSWORD) && !IsMultiLine(wnd); }

// ---- Lines -----------------------------------------------------------------------------------

using Line = EditLine;

int LineOfChar(const std::vector<Line>& lines, std::size_t at) {
  int line = 0;
  while (line + 1 < static_cast<int>(lines.size()) && lines[line + 1].start <= at) ++line;
  return line;
}

// The last place for the caret on a line: the end of a wrapped line is where the next begins,
// so the caret stays before the character that ends it.
std::size_t LastPlace(const std::vector<Line>& lines, int line) {
  const Line& l = lines[line];
  // A line counts as wrapped when the next starts right at its end, with no line break between. A
  // line of start 0 and length 6 gives 5 if the next starts at 6, but 6 if the next starts at 8.
  const bool wrapped = line + 1 < static_cast<int>(lines.size()) && lines[line + 1].start == l.start + l.length;
  return l.start + l.length - (wrapped && l.length > 0 ? 1 : 0);
}

// A multi-line edit without horizontal scrolling wraps its text to the client width.
bool Wraps(HWND wnd) { return IsMultiLine(wnd) && !(StyleOf(wnd) & ES_AUTOHSCROLL); }

// ---- Measuring -------------------------------------------------------------------------------

// What a line shows: the password character in place of each letter.
std::string Shown(HWND wnd, const EditState& s, const Line& line) {
  if (IsPassword(wnd)) return std::string(line.length, s.passwordChar);
  return s.text.substr(line.start, line.length);
}

// Holds a DC with the edit's font selected, for measuring outside WM_PAINT. font_ is built from
// dc_, so dc_ must stay declared before it.
class Measure {
 public:
  Measure(HWND wnd, const EditState& s) : wnd_(wnd), dc_(GetDC(wnd)), font_(dc_, s.font) {}
  ~Measure() { ReleaseDC(wnd_, dc_); }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  int Width(const std::string& text, std::size_t count) const {
    // GetTextExtent answers the width in the low word and the height in the high word.
    return count ? LOWORD(GetTextExtent(dc_, text.c_str(), static_cast<int>(count))) : 0;
  }
  int Height() const { return LineHeight(dc_); }
  int CharWidthOf(char c) const {
    // Widths are kept per byte value, with -1 for one not yet measured, because wrapping asks for
    // the same characters over and over. The cast keeps characters above 127 from giving a
    // negative index.
    int& w = charWidths_[static_cast<unsigned char>(c)];
    if (w < 0) w = LOWORD(GetTextExtent(dc_, &c, 1));
    return w;
  }
  // The character boundary nearest x in the line's shown text.
  std::size_t Nearest(const std::string& shown, int x) const {
    // Measures each prefix of the text and keeps the closest. With boundaries at 0, 8 and 16, x =
    // 13 gives 2; x = 4 is a tie and gives 0, as only a smaller distance replaces the best.
    std::size_t best = 0;
    int bestDistance = std::abs(x);
    for (std::size_t i = 1; i <= shown.size(); ++i) {
      const int distance = std::abs(Width(shown, i) - x);
      if (distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
  }

 private:
  HWND wnd_;
  HDC dc_;
  FontInDc font_;
  mutable std::array<int, 256> charWidths_ = MakeUnmeasured();
  static std::array<int, 256> MakeUnmeasured() {
    std::array<int, 256> widths;
    widths.fill(-1);
    return widths;
  }
};

RECT TextArea(HWND wnd) {
  RECT r;
  GetClientRect(wnd, &r);
  return RECT{r.left + kMargin, r.top + (IsMultiLine(wnd) ? 0 : 1), r.right - kMargin, r.bottom};
}

// Works the lines out afresh at each call, so they follow the text, the width and the font without
// being kept in the state. Callers index the result without a check and rely on at least one line,
// even for empty text.
std::vector<Line> LinesOf(HWND wnd, const EditState& s, const Measure& m) {
  if (!Wraps(wnd)) return HardLines(s.text);
  const RECT area = TextArea(wnd);
  return WrappedLines(s.text, area.right - area.left, [&m](char c) { return m.CharWidthOf(c); });
}

int VisibleLines(HWND wnd, const Measure& m) {
  const RECT area = TextArea(wnd);
  // Counts whole lines only: an area 100 high holds 6 lines of 16. The inner max prevents a
  // division by zero, the outer one keeps paging and scrolling at one line or more.
  return std::max(1, (area.bottom - area.top) / std::max(1, m.Height()));
}

// The caret's place in client coordinates.
POINT CaretPoint(HWND wnd, const EditState& s, const Measure& m) {
  const auto lines = LinesOf(wnd, s, m);
  const int line = LineOfChar(lines, s.caret);
  const RECT area = TextArea(wnd);
  const int x = m.Width(Shown(wnd, s, lines[line]), s.caret - lines[line].start);
  return POINT{area.left + x - s.xOffset, area.top + (line - s.firstLine) * m.Height()};
}

// Scrolls so that the caret shows.
void KeepCaretInView(HWND wnd, EditState& s) {
  const Measure m(wnd, s);
  const auto lines = LinesOf(wnd, s, m);
  const int line = LineOfChar(lines, s.caret);
  const int visible = VisibleLines(wnd, m);
  if (line < s.firstLine) s.firstLine = line;
  if (line >= s.firstLine + visible) s.firstLine = line - visible + 1;
  const RECT area = TextArea(wnd);
  const int width = area.right - area.left;
  const int x = m.Width(Shown(wnd, s, lines[line]), s.caret - lines[line].start);
  // Wrapped text fits the width, so there is nothing to scroll sideways.
  if (Wraps(wnd)) {
    s.xOffset = 0;
    return;
  }
  // Scrolls a third of the width further than needed, so that typing or moving on does not scroll
  // at every character. With a width of 90 and no offset, a caret at 100 gives offset 40 and
  // appears at 60.
  if (x < s.xOffset) s.xOffset = std::max(0, x - width / 3);
  if (x > s.xOffset + width - 1) s.xOffset = x - width + width / 3;
}

std::size_t CharAt(HWND wnd, const EditState& s, POINT p) {
  const Measure m(wnd, s);
  const auto lines = LinesOf(wnd, s, m);
  const RECT area = TextArea(wnd);
  // Division rounds towards zero, so a point just above the text would count as the first row; the
  // extra 1 puts it on the line before. That lets a drag above the edit scroll up.
  const int row = (p.y - area.top) / std::max(1, m.Height()) + s.firstLine - (p.y < area.top ? 1 : 0);
  const Line& line = lines[std::clamp(row, 0, static_cast<int>(lines.size()) - 1)];
  return line.start + m.Nearest(Shown(wnd, s, line), p.x - area.left + s.xOffset);
}

// ---- Drawing ---------------------------------------------------------------------------------

void PaintLine(HDC dc, HWND wnd, const EditState& s, const Line& line, int y, int left) {
  const std::string shown = Shown(wnd, s, line);
  const bool showSelection = s.focus || (StyleOf(wnd) & ES_NOHIDESEL);
  // The selection is cut to this line and made relative to it: for a line from 10 to 20 and a
  // selection from 5 to 13, the range is 0 to 3. A line outside the selection gets two equal ends
  // and no highlight.
  const std::size_t from = std::clamp(s.SelStart(), line.start, line.start + line.length) - line.start;
  const std::size_t to = std::clamp(s.SelEnd(), line.start, line.start + line.length) - line.start;
  TextOut(dc, left, y, shown.c_str(), static_cast<int>(shown.size()));
  if (!showSelection || from == to) return;
  const COLORREF text = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  const COLORREF back = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
  const int x = left + LOWORD(from ? GetTextExtent(dc, shown.c_str(), static_cast<int>(from)) : 0);
  // Drawn over the text already there, which works because Paint sets the opaque background mode.
  TextOut(dc, x, y, shown.c_str() + from, static_cast<int>(to - from));
  SetTextColor(dc, text);
  SetBkColor(dc, back);
}

void Paint(HWND wnd, HDC dc) {
  EditState* s = Edits().Find(wnd);
  if (!s) return;
  FontInDc font(dc, s->font);
  FillBackground(wnd, dc, CTLCOLOR_EDIT);
  // Comes after FillBackground, which sets the text colour and would undo the grey.
  if (!IsWindowEnabled(wnd)) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  SetBkMode(dc, OPAQUE);
  const RECT area = TextArea(wnd);
  // Keeps text that is scrolled sideways out of the margins.
  IntersectClipRect(dc, area.left, area.top, area.right, area.bottom);
  const auto lines = LinesOf(wnd, *s, Measure(wnd, *s));
  const int height = LineHeight(dc);
  for (int i = s->firstLine, y = area.top; i < static_cast<int>(lines.size()) && y < area.bottom; ++i, y += height)
    PaintLine(dc, wnd, *s, lines[i], y, area.left - s->xOffset);
}

void PlaceCaret(HWND wnd, const EditState& s) {
  if (!s.focus) return;
  const Measure m(wnd, s);
  const POINT p = CaretPoint(wnd, s, m);
  SetCaretPos(p.x, p.y);
}

void Redraw(HWND wnd, const EditState& s) {
  // The caret is hidden while the text is drawn, so that it leaves no traces behind. Hiding adds
  // up, so each HideCaret needs its ShowCaret.
  HideCaret(wnd);
  PaintNow(wnd, [](HWND w, HDC dc) { Paint(w, dc); });
  PlaceCaret(wnd, s);
  ShowCaret(wnd);
}

// ---- Changing ----------------------------------------------------------------------------------

void Select(HWND wnd, EditState& s, std::size_t anchor, std::size_t caret) {
  // Both ends are cut to the text, as positions from messages may lie beyond it. The code that
  // slices the text relies on this.
  s.anchor = std::min(anchor, s.text.size());
  s.caret = std::min(caret, s.text.size());
  KeepCaretInView(wnd, s);
  Redraw(wnd, s);
}

std::string Cased(HWND wnd, std::string text) {
  const DWORD style = StyleOf(wnd);
  for (char& c : text) {
    // toupper and tolower are undefined for negative values, which a plain char above 127 may be,
    // hence the cast.
    if (style & ES_UPPERCASE) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (style & ES_LOWERCASE) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return text;
}

// A single-line edit keeps the first line of what comes in.
std::string Fitting(HWND wnd, std::string text) {
  // "one\r\ntwo" becomes "one"; text without a line break is kept whole.
  if (!IsMultiLine(wnd)) text = text.substr(0, text.find_first_of("\r\n"));
  return Cased(wnd, std::move(text));
}

// Puts `insert` in place of the selection, as far as the limit lets it; tells the parent when
// the user did it.
void Replace(HWND wnd, EditState& s, std::string insert, bool byUser) {
  insert = Fitting(wnd, std::move(insert));
  const std::size_t start = s.SelStart(), end = s.SelEnd();
  // The selected text is about to go, so it does not count: with a limit of 10, a text of 9 and 3
  // selected, there is room for 4. The min gives room 0 when the text is already over a lowered
  // limit, where an unsigned subtraction would wrap to a huge number.
  const std::size_t room = s.limit - std::min(s.limit, s.text.size() - (end - start));
  const bool tooLong = insert.size() > room;
  if (tooLong) insert.resize(room);
  // Nothing to insert and nothing to delete: the text stays unmodified and no change is reported.
  if (insert.empty() && start == end) {
    if (tooLong && byUser) Notify(wnd, EN_MAXTEXT);
    return;
  }
  s.text.replace(start, end - start, insert);
  s.anchor = s.caret = start + insert.size();
  s.modified = true;
  KeepCaretInView(wnd, s);
  // EN_UPDATE comes before the new text is drawn and EN_CHANGE after it.
  if (byUser) Notify(wnd, EN_UPDATE);
  Redraw(wnd, s);
  if (byUser) Notify(wnd, EN_CHANGE);
  if (tooLong && byUser) Notify(wnd, EN_MAXTEXT);
}

std::string Selected(const EditState& s) { return s.text.substr(s.SelStart(), s.SelEnd() - s.SelStart()); }

void Copy(HWND wnd, const EditState& s) {
  // The text of a password edit must not reach the clipboard.
  if (s.SelStart() == s.SelEnd() || IsPassword(wnd)) return;
  const std::string text = Selected(s);
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(text.size() + 1));
  if (!block) return;
  std::memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(wnd)) {
    // Until SetClipboardData takes it, the block belongs to this function.
    GlobalFree(block);
    return;
  }
  // Drops what was held in other formats, which would no longer match the new text, and makes this
  // window the owner.
  EmptyClipboard();
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
}

void Paste(HWND wnd, EditState& s) {
  if (IsReadOnly(wnd) || !OpenClipboard(wnd)) return;
  std::string text;
  if (const HGLOBAL block = GetClipboardData(CF_TEXT)) {
    if (const auto* chars = static_cast<const char*>(GlobalLock(block))) {
      // The search for the terminator stops at the block's size, so a block without one is not
      // read past its end.
      text.assign(chars, strnlen(chars, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  // The text is copied out and the clipboard closed before Replace, whose notifications run the
  // parent's code; a handler there could not open a clipboard still held here.
  CloseClipboard();
  if (!text.empty()) Replace(wnd, s, text, true);
}

void Cut(HWND wnd, EditState& s) {
  // Copy does nothing for a password edit, so going on would delete the text without keeping it
  // anywhere.
  if (IsReadOnly(wnd) || IsPassword(wnd)) return;
  Copy(wnd, s);
  Replace(wnd, s, "", true);
}

void Clear(HWND wnd, EditState& s) {
  if (!IsReadOnly(wnd)) Replace(wnd, s, "", true);
}

// ---- Keys ----------------------------------------------------------------------------------------

bool Down(int vk) { return GetKeyState(vk) < 0; }

// Where the caret goes for a movement key, if it is one.
std::optional<std::size_t> Moved(HWND wnd, const EditState& s, WPARAM vk) {
  const Measure m(wnd, s);
  const auto lines = LinesOf(wnd, s, m);
  const int line = LineOfChar(lines, s.caret);
  const int caretX = m.Width(Shown(wnd, s, lines[line]), s.caret - lines[line].start);
  // Goes to the place nearest the caret's present x on the wanted line. Beyond the first or last
  // line it stays there, and LastPlace keeps the caret from slipping onto the line after a wrapped
  // one.
  const auto onLine = [&](int to) {
    const int target = std::clamp(to, 0, static_cast<int>(lines.size()) - 1);
    const Line& shown = lines[target];
    return std::min(shown.start + m.Nearest(Shown(wnd, s, shown), caretX), LastPlace(lines, target));
  };
  // A "\r\n" is passed in one step, so the caret never stops inside it: in "a\r\nb" Left goes from
  // 3 to 1 and Right from 1 to 3.
  const auto stepBack = [&] { return s.caret >= 2 && s.text.compare(s.caret - 2, 2, "\r\n") == 0 ? 2u : 1u; };
  const auto stepOn = [&] { return s.text.compare(s.caret, 2, "\r\n") == 0 ? 2u : 1u; };
  const bool ctrl = Down(VK_CONTROL);
  switch (vk) {
    case VK_LEFT: return s.caret == 0 ? 0 : s.caret - stepBack();
    case VK_RIGHT: return std::min(s.text.size(), s.caret + stepOn());
    case VK_HOME: return ctrl ? 0 : lines[line].start;
    case VK_END: return ctrl ? s.text.size() : LastPlace(lines, line);
    case VK_UP: return IsMultiLine(wnd) ? std::optional(onLine(line - 1)) : std::nullopt;
    case VK_DOWN: return IsMultiLine(wnd) ? std::optional(onLine(line + 1)) : std::nullopt;
    default: return std::nullopt;
  }
}

void KeyDown(HWND wnd, EditState& s, WPARAM vk) {
  // With Shift the anchor stays and the selection grows or shrinks; without it both ends move to
  // the new place.
  if (auto to = Moved(wnd, s, vk)) return Select(wnd, s, Down(VK_SHIFT) ? s.anchor : *to, *to);
  if (vk == VK_DELETE) {
    if (Down(VK_SHIFT)) return Cut(wnd, s);
    if (IsReadOnly(wnd)) return;
    // With nothing selected, the caret first steps over the next character, so that Replace has a
    // selection to delete. At the end of the text there is none and Replace does nothing.
    if (s.SelStart() == s.SelEnd() && s.caret < s.text.size())
      s.caret += s.text.compare(s.caret, 2, "\r\n") == 0 ? 2 : 1;
    return Replace(wnd, s, "", true);
  }
  if (vk == VK_INSERT && Down(VK_SHIFT)) return Paste(wnd, s);
  if (vk == VK_INSERT && Down(VK_CONTROL)) return Copy(wnd, s);
}

void Char(HWND wnd, EditState& s, WPARAM ch) {
  switch (ch) {
    case 0x03: return Copy(wnd, s);   // Ctrl+C
    case 0x16: return Paste(wnd, s);  // Ctrl+V
    case 0x18: return Cut(wnd, s);    // Ctrl+X
    default: break;
  }
  // Copying works in a read-only edit too, so this comes after the clipboard keys; Paste and Cut
  // check for themselves.
  if (IsReadOnly(wnd)) return;
  if (ch == VK_BACK) {
    // Selects the character before the caret for Replace to delete, taking a "\r\n" as one.
    if (s.SelStart() == s.SelEnd() && s.caret > 0)
      s.anchor = s.caret - (s.caret >= 2 && s.text.compare(s.caret - 2, 2, "\r\n") == 0 ? 2 : 1);
    return Replace(wnd, s, "", true);
  }
  if (ch == '\r' && IsMultiLine(wnd)) return Replace(wnd, s, "\r\n", true);
  // Other control characters are dropped, 0x7F among them.
  if (ch >= 0x20 && ch != 0x7F) Replace(wnd, s, std::string(1, static_cast<char>(ch)), true);
}

// ---- The messages --------------------------------------------------------------------------------

LRESULT LineMessage(HWND wnd, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto lines = LinesOf(wnd, s, Measure(wnd, s));
  const int count = static_cast<int>(lines.size());
  const int caretLine = LineOfChar(lines, s.caret);
  // The argument is a 16-bit number in which -1 stands for the caret's line, so 0xFFFF has to be
  // read as signed.
  const auto lineArg = [&] { return static_cast<std::int16_t>(wParam) < 0 ? caretLine : static_cast<int>(wParam); };
  switch (message) {
    case EM_GETLINECOUNT: return count;
    case EM_LINEINDEX: return lineArg() < count ? static_cast<LRESULT>(lines[lineArg()].start) : -1;
    case EM_LINEFROMCHAR:
      return static_cast<std::int16_t>(wParam) < 0 ? caretLine : LineOfChar(lines, wParam);
    case EM_LINELENGTH: {
      // Takes a character position, not a line number as EM_LINEINDEX does.
      const int line = static_cast<std::int16_t>(wParam) < 0 ? caretLine : LineOfChar(lines, wParam);
      return static_cast<LRESULT>(lines[line].length);
    }
    case EM_GETLINE: {
      const int line = static_cast<int>(wParam);
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || line >= count) return 0;
      WORD size;
      // The caller puts the buffer's size in its first word, which must be read before the text
      // overwrites it. No terminator is written; the caller goes by the length answered.
      std::memcpy(&size, buffer, sizeof size);
      const std::size_t copied = std::min<std::size_t>(size, lines[line].length);
      std::memcpy(buffer, s.text.data() + lines[line].start, copied);
      return static_cast<LRESULT>(copied);
    }
    case EM_LINESCROLL:
      s.firstLine = std::clamp(s.firstLine + static_cast<std::int16_t>(LOWORD(lParam)), 0, count - 1);
      // The sideways distance is in characters, each counted as 8 pixels.
      s.xOffset = std::max(0, s.xOffset + static_cast<std::int16_t>(HIWORD(lParam)) * 8);
      Redraw(wnd, s);
      return TRUE;
    case EM_GETFIRSTVISIBLELINE: return s.firstLine;
    default: return 0;
  }
}

LRESULT TextMessage(HWND wnd, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<LPCSTR>(lParam);
      s.text = Fitting(wnd, text ? text : "");
      if (s.text.size() > s.limit) s.text.resize(s.limit);
      // New text starts afresh: caret at the start, nothing scrolled, unmodified. The parent is
      // not notified.
      s.anchor = s.caret = 0;
      s.firstLine = s.xOffset = 0;
      s.modified = false;
      Redraw(wnd, s);
      return TRUE;
    }
    case WM_GETTEXT: {
      auto* buffer = reinterpret_cast<char*>(lParam);
      if (!buffer || wParam == 0) return 0;
      const std::size_t copied = std::min<std::size_t>(wParam - 1, s.text.size());
      std::memcpy(buffer, s.text.data(), copied);
      buffer[copied] = '\0';
      return static_cast<LRESULT>(copied);
    }
    case WM_GETTEXTLENGTH: return static_cast<LRESULT>(s.text.size());
    case EM_GETSEL: return MAKELONG(static_cast<WORD>(s.SelStart()), static_cast<WORD>(s.SelEnd()));
    case EM_SETSEL: {
      const auto start = static_cast<std::int16_t>(LOWORD(lParam));
      const auto end = static_cast<std::int16_t>(HIWORD(lParam));
      // A start of -1 drops the selection where the caret is; an end of -1 reaches to the end of
      // the text.
      if (start < 0) Select(wnd, s, s.caret, s.caret);
      else Select(wnd, s, static_cast<std::size_t>(start), end < 0 ? s.text.size() : static_cast<std::size_t>(end));
      return TRUE;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<LPCSTR>(lParam);
      // The program did this, not the user, so the parent gets no notifications.
      Replace(wnd, s, text ? text : "", false);
      return 0;
    }
    // 0 asks for the largest limit. Text already longer is not cut; it only leaves no room for
    // more.
    case EM_LIMITTEXT: s.limit = wParam ? wParam : 0xFFFF; return 0;
    case EM_GETMODIFY: return s.modified;
    case EM_SETMODIFY: s.modified = wParam != 0; return 0;
    case EM_SETREADONLY: {
      const DWORD style = StyleOf(wnd);
      SetWindowLong(wnd, GWL_STYLE, static_cast<LONG>(wParam ? (style | ES_READONLY) : (style & ~ES_READONLY)));
      return TRUE;
    }
    case EM_SETPASSWORDCHAR: s.passwordChar = static_cast<char>(wParam); Redraw(wnd, s); return 0;
    default: return LineMessage(wnd, s, message, wParam, lParam);
  }
}

// The lines follow the width and the font: the first line stays in range and the caret in view.
void Relayout(HWND wnd, EditState& s, bool redraw) {
  const auto lineCount = static_cast<int>(LinesOf(wnd, s, Measure(wnd, s)).size());
  // A wider window can leave fewer lines: with 3 left, a first line of 7 becomes 2.
  s.firstLine = std::min(s.firstLine, lineCount - 1);
  KeepCaretInView(wnd, s);
  if (redraw) Redraw(wnd, s);
}

void Focus(HWND wnd, EditState& s, bool gained) {
  // Set first, because PlaceCaret does nothing for an edit without the focus.
  s.focus = gained;
  if (gained) {
    const Measure m(wnd, s);
    CreateCaret(wnd, 0, 1, m.Height());
    PlaceCaret(wnd, s);
    ShowCaret(wnd);
  } else {
    DestroyCaret();
  }
  Redraw(wnd, s);
  Notify(wnd, gained ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT Message(HWND wnd, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_NCCREATE: {
      const auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      // RunControl has already made the record for this message, so the text can go straight in;
      // there is nothing to redraw yet.
      if (cs && cs->lpszName) s.text = Fitting(wnd, cs->lpszName);
      return DefWindowProc(wnd, message, wParam, lParam);
    }
    case WM_PAINT: PaintMessage(wnd, [](HWND w, HDC dc) { Paint(w, dc); }); return 0;
    // Paint fills the whole client area itself, so erasing first would only add flicker.
    case WM_ERASEBKGND: return TRUE;
    case WM_GETDLGCODE:
      return DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS | (IsMultiLine(wnd) ? DLGC_WANTALLKEYS : 0);
    case WM_SETFOCUS: Focus(wnd, s, true); return 0;
    case WM_KILLFOCUS: Focus(wnd, s, false); return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(wnd);
      // With the capture, the drag goes on when the mouse leaves the edit, and the button's
      // release is seen here.
      SetCapture(wnd);
      s.selecting = true;
      const std::size_t at = CharAt(wnd, s, MAKEPOINT(lParam));
      Select(wnd, s, (wParam & MK_SHIFT) ? s.anchor : at, at);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.selecting) Select(wnd, s, s.anchor, CharAt(wnd, s, MAKEPOINT(lParam)));
      return 0;
    case WM_LBUTTONUP:
      // Releases the capture only if this edit still has it, as another window may have taken it
      // during the drag.
      if (s.selecting && GetCapture() == wnd) ReleaseCapture();
      s.selecting = false;
      return 0;
    case WM_KEYDOWN: KeyDown(wnd, s, wParam); return 0;
    case WM_CHAR: Char(wnd, s, wParam); return 0;
    case WM_CUT: Cut(wnd, s); return 0;
    case WM_COPY: Copy(wnd, s); return 0;
    case WM_PASTE: Paste(wnd, s); return 0;
    case WM_CLEAR: Clear(wnd, s); return 0;
    case WM_ENABLE: Redraw(wnd, s); return 0;
    case WM_SETFONT:
      s.font = static_cast<HFONT>(wParam);
      Relayout(wnd, s, lParam != 0);
      return 0;
    case WM_SIZE: Relayout(wnd, s, true); return 0;
    case WM_GETFONT: return s.font;
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: return TextMessage(wnd, s, message, wParam, lParam);
    default:
      // Within this range, a message that neither TextMessage nor LineMessage knows is answered
      // with 0 and does not reach DefWindowProc.
      if (message >= EM_GETSEL && message <= EM_SETREADONLY) return TextMessage(wnd, s, message, wParam, lParam);
      return DefWindowProc(wnd, message, wParam, lParam);
  }
}

}  // namespace

LRESULT EditProc(HWND wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return RunControl(Edits(), wnd, message, wParam, lParam, Message);
}

}  // namespace platform::stdctl
