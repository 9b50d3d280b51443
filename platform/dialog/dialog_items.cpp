// The items of a dialog by control id: their texts, numbers and check states.
#include <win16/controls.h>
#include "dialog_state.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

namespace platform::dialog {

namespace {

std::string TextOf(HWND control) {
  // The extra byte holds the terminating zero; the second resize trims the string to the length
  // actually copied.
  std::string text(static_cast<std::size_t>(GetWindowTextLength(control)) + 1, '\0');
  text.resize(static_cast<std::size_t>(GetWindowText(control, text.data(), static_cast<int>(text.size()))));
  return text;
}

// Blanks, an optional minus sign when signed, digits, blanks; in the 16-bit range.
std::optional<long> ParseNumber(const std::string& text, bool isSigned) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  const bool negative = isSigned && i < text.size() && text[i] == '-';
  if (negative) ++i;
  const std::size_t digitsStart = i;
  long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Tested after each digit, so value never passes 655359 and a long run of digits cannot
    // overflow it.
    if (value > 65535) return std::nullopt;
  }
  // Blank text or a lone minus sign is not a number.
  if (i == digitsStart) return std::nullopt;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i != text.size()) return std::nullopt;
  if (negative) value = -value;
  // The range is tested with the sign applied, so signed "-32768" passes and signed "32768" does
  // not.
  const long low = isSigned ? -32768 : 0;
  const long high = isSigned ? 32767 : 65535;
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

}  // namespace platform::dialog

using namespace platform::dialog;

HWND GetDlgItem(HWND dialog, int id) {
  // Looks at direct children only; when several share an id, the first in window order is
  // returned.
  for (HWND wnd = GetWindow(dialog, GW_CHILD); wnd; wnd = GetWindow(wnd, GW_HWNDNEXT))
    if (GetDlgCtrlID(wnd) == id) return wnd;
  return 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  const HWND control = GetDlgItem(dialog, id);
  // A missing control also yields 0, which a caller cannot tell from a control that answered 0.
  return control ? SendMessage(control, message, wParam, lParam) : 0;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
  if (const HWND control = GetDlgItem(dialog, id)) SetWindowText(control, text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int size) {
  const HWND control = GetDlgItem(dialog, id);
  if (!control) {
    // Leaves an empty string, so the caller does not go on with old buffer contents.
    if (buffer && size > 0) buffer[0] = '\0';
    return 0;
  }
  return GetWindowText(control, buffer, size);
}

void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
  char text[8];
  // The value is cut to 16 bits before it is read as signed, so 0xFFFF prints as -1.
  if (isSigned)
    std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<std::int16_t>(value)));
  else
    std::snprintf(text, sizeof text, "%u", static_cast<unsigned>(value));
  SetDlgItemText(dialog, id, text);
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
  const HWND control = GetDlgItem(dialog, id);
  const auto value = control ? ParseNumber(TextOf(control), isSigned != FALSE) : std::nullopt;
  // Failure and a real 0 both return 0, so this flag is what separates them. A negative number
  // comes back as its unsigned bit pattern.
  if (translated) *translated = value.has_value();
  return value ? static_cast<UINT>(*value) : 0;
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
  SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
  return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
  // Ids in the range that have no control are passed over; a checkId outside the range clears the
  // whole range.
  for (int id = firstId; id <= lastId; ++id) CheckDlgButton(dialog, id, id == checkId ? 1 : 0);
}
