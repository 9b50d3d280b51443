// The kernel's string functions and the 16-bit formatter.
#include <win16/kernel.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <string_view>

namespace platform {
namespace {

// The original formats into at most 1024 bytes, the NUL included.
constexpr std::size_t kLargestOutput = 1023;

// One conversion as read between the '%' and its type letter. hasPrecision is kept apart from
// precision because "%.0s" prints nothing and "%s" the whole string, though precision is 0 in
// both.
struct Field {
  bool left = false;
  bool zeros = false;
  std::size_t width = 0;
  std::size_t precision = 0;
  bool hasPrecision = false;
  bool isLong = false;
};

// Leaves the caller's cursor on the first character that is no digit. No digits read as 0, so
// "%.s" has precision 0.
std::size_t ReadNumber(const char*& cursor) {
  std::size_t number = 0;
  while (std::isdigit(static_cast<unsigned char>(*cursor))) number = number * 10 + static_cast<std::size_t>(*cursor++ - '0');
  return number;
}

// Leaves the cursor on the type letter: "%08lX" gives zeros, width 8 and isLong, and stops at 'X'.
// Flags are taken first, so a leading 0 is not read as part of the width.
Field ReadField(const char*& cursor) {
  Field field;
  for (;; ++cursor) {
    if (*cursor == '-') field.left = true;
    else if (*cursor == '0') field.zeros = true;
    else break;
  }
  field.width = ReadNumber(cursor);
  if (*cursor == '.') {
    ++cursor;
    field.hasPrecision = true;
    field.precision = ReadNumber(cursor);
  }
  if (*cursor == 'l' || *cursor == 'L') {
    field.isLong = true;
    ++cursor;
  }
  return field;
}

// Puts each new digit in front of the earlier ones, as the remainders come lowest first. The body
// runs before the test, so 0 gives "0" and not an empty text.
std::string Digits(DWORD value, unsigned base, bool upper) {
  const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string text;
  do {
    text.insert(text.begin(), digits[value % base]);
    value /= base;
  } while (value != 0);
  return text;
}

// Pads a converted field to its width; zeros go between the sign and the digits.
std::string Pad(std::string sign, std::string body, const Field& field, bool numeric) {
  std::size_t length = sign.size() + body.size();
  if (length >= field.width) return sign + body;
  std::string fill(field.width - length, field.zeros && numeric && !field.left ? '0' : ' ');
  if (field.left) return sign + body + fill;
  // With -42, "%05d" lacks two characters and gives "-0042", while "%5d" puts two blanks before
  // the sign. The fill is never empty here, as a field that reaches its width has already
  // returned.
  return fill[0] == '0' ? sign + fill + body : fill + sign + body;
}

std::string Number(const Field& field, char conversion, std::va_list& args) {
  bool isSigned = conversion == 'd' || conversion == 'i';
  // LONG and int are both 32 bits here, so the l prefix reads the same argument.
  LONG raw = field.isLong ? va_arg(args, LONG) : va_arg(args, int);
  bool negative = isSigned && raw < 0;
  // Negating as unsigned avoids signed overflow: -2147483648 has the magnitude 2147483648, which
  // no LONG can hold.
  DWORD magnitude = negative ? 0u - static_cast<DWORD>(raw) : static_cast<DWORD>(raw);
  std::string body = Digits(magnitude, conversion == 'x' || conversion == 'X' ? 16 : 10, conversion == 'X');
  // Precision counts digits without the sign and is applied before the width: -42 in "%7.4d"
  // becomes "0042", then "-0042" after two blanks.
  if (field.hasPrecision && body.size() < field.precision) body.insert(0, field.precision - body.size(), '0');
  return Pad(negative ? "-" : "", body, field, true);
}

std::string Text(const Field& field, std::va_list& args) {
  const char* text = va_arg(args, const char*);
  std::string_view body = text ? text : "(null)";
  // The view has already measured the whole string, so the argument must end in a NUL even when a
  // precision cuts it.
  if (field.hasPrecision) body = body.substr(0, field.precision);
  return Pad("", std::string(body), field, false);
}

std::string Format(LPCSTR format, std::va_list& args) {
  std::string out;
  // One field can carry the text past the limit before this test sees it, which is why the result
  // is cut again after the loop.
  for (const char* cursor = format; *cursor && out.size() < kLargestOutput; ++cursor) {
    if (*cursor != '%') {
      out += *cursor;
      continue;
    }
    ++cursor;
    Field field = ReadField(cursor);
    switch (*cursor) {
      case 'd': case 'i': case 'u': case 'x': case 'X': out += Number(field, *cursor, args); break;
      case 's': out += Text(field, args); break;
      case 'c': out += Pad("", std::string(1, static_cast<char>(va_arg(args, int))), field, false); break;
      // A format that ends inside a conversion steps back, so that the loop's own step lands on
      // the NUL again and not beyond it.
      case '\0': --cursor; break;
      default: out += *cursor; break;  // "%%" and unknown types print the character
    }
  }
  if (out.size() > kLargestOutput) out.resize(kLargestOutput);
  return out;
}

int Fold(unsigned char c) { return std::tolower(c); }

}  // namespace
}  // namespace platform

int wvsprintf(LPSTR buffer, LPCSTR format, std::va_list args) {
  if (!buffer || !format) return 0;
  std::va_list copy;
  // Format takes the list by reference, and where va_list is an array type a parameter has decayed
  // to a pointer that would not bind. The copy is a real va_list and leaves the caller's list
  // unread.
  va_copy(copy, args);
  std::string out = platform::Format(format, copy);
  va_end(copy);
  // Copied by length, since "%c" with 0 puts a NUL inside the text, and the returned count
  // includes it. The buffer needs room for the result and one NUL, 1024 bytes at most.
  std::memcpy(buffer, out.data(), out.size());
  buffer[out.size()] = '\0';
  return static_cast<int>(out.size());
}

int wsprintf(LPSTR buffer, LPCSTR format, ...) {
  std::va_list args;
  va_start(args, format);
  int length = wvsprintf(buffer, format, args);
  va_end(args);
  return length;
}

int lstrlen(LPCSTR text) { return text ? static_cast<int>(std::strlen(text)) : 0; }

LPSTR lstrcpy(LPSTR dest, LPCSTR src) { return std::strcpy(dest, src); }

LPSTR lstrcat(LPSTR dest, LPCSTR src) { return std::strcat(dest, src); }

// The system order: letters compare without case first ("apple" before "Banana"), and only
// names equal but for case put the lower-case one first.
int lstrcmp(LPCSTR a, LPCSTR b) {
  if (int folded = lstrcmpi(a, b); folded != 0) return folded;
  for (; *a && *a == *b; ++a, ++b) {
  }
  if (*a == *b) return 0;
  // The strings differ only in case here, so if the character in a is lower-case, a goes first:
  // "apple" before "Apple".
  return std::islower(static_cast<unsigned char>(*a)) ? -1 : 1;
}

int lstrcmpi(LPCSTR a, LPCSTR b) {
  using platform::Fold;
  // Testing a alone is enough: if b ends first, its NUL differs from a's character and stops the
  // loop. The NUL also puts a prefix before the longer string.
  for (; *a && Fold(static_cast<unsigned char>(*a)) == Fold(static_cast<unsigned char>(*b)); ++a, ++b) {
  }
  int difference = Fold(static_cast<unsigned char>(*a)) - Fold(static_cast<unsigned char>(*b));
  return (difference > 0) - (difference < 0);
}
