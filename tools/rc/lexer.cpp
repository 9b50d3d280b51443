/*
 * Turns text into tokens on demand while tracking the line number and whether a line has just
 * begun, which is how the caller recognizes directives. Next, RestOfLine and SkipLine share one
 * position and can be mixed freely; each that passes a line end sets atLineStart_ for the
 * following Next. Errors are thrown as ScriptError, and the position stays where reading stopped,
 * so a caller can catch one and go on with SkipLine.
 */
#include "lexer.h"

#include <cctype>
#include <cstring>

namespace lkrc {

namespace {

bool IsIdentifierStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
// strchr also finds the terminating zero, so without the first test a NUL character would count as
// punctuation.
bool IsScriptPunct(char c) { return c != '\0' && std::strchr(",|+-()~&{}#", c) != nullptr; }

}  // namespace

Lexer::Lexer(std::string text, std::shared_ptr<const std::string> file, bool permissive)
    : text_(std::move(text)), file_(std::move(file)), permissive_(permissive) {}

void Lexer::Fail(const std::string& message) const { throw ScriptError(Here(), message); }

// A backslash before a newline, or a newline inside a block comment, advances line_ but doesn't
// count as a line end, so a directive can continue across either.
bool Lexer::SkipSpace() {
  bool lineEnded = false;
  while (pos_ < text_.size()) {
    char c = Peek();
    if (c == '\n') {
      ++line_;
      ++pos_;
      lineEnded = true;
    } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
      ++pos_;
    } else if (c == '\\' && Peek(1) == '\n') {
      pos_ += 2;
      ++line_;
    } else if (c == '/' && Peek(1) == '/') {
      while (pos_ < text_.size() && Peek() != '\n') ++pos_;
    } else if (c == '/' && Peek(1) == '*') {
      // Kept so that an unterminated comment is reported where it opens, not at the end of the
      // file.
      Location start = Here();
      pos_ += 2;
      while (pos_ < text_.size() && !(Peek() == '*' && Peek(1) == '/')) {
        if (Peek() == '\n') ++line_;
        ++pos_;
      }
      if (pos_ >= text_.size()) throw ScriptError(start, "unterminated comment");
      pos_ += 2;
    } else {
      break;
    }
  }
  return lineEnded;
}

// At the end of the file startsLine keeps its old value, so look at it only when a token came
// back.
std::optional<Token> Lexer::Next(bool& startsLine) {
  if (SkipSpace()) atLineStart_ = true;
  if (pos_ >= text_.size()) return std::nullopt;
  startsLine = atLineStart_;
  atLineStart_ = false;
  return ReadToken();
}

std::vector<Token> Lexer::RestOfLine() {
  std::vector<Token> tokens;
  bool wasPermissive = permissive_;
  permissive_ = true;
  // Puts the flag back by destructor, because reading a token can throw and the loader keeps using
  // the same lexer after catching that.
  struct Restore {
    bool& flag;
    bool value;
    ~Restore() { flag = value; }
  } restore{permissive_, wasPermissive};
  while (true) {
    if (SkipSpace()) {
      atLineStart_ = true;
      break;
    }
    if (pos_ >= text_.size()) break;
    tokens.push_back(ReadToken());
  }
  return tokens;
}

void Lexer::SkipLine() {
  while (pos_ < text_.size()) {
    char c = Peek();
    if (c == '\n') {
      ++line_;
      ++pos_;
      atLineStart_ = true;
      return;
    }
    if (c == '\\' && Peek(1) == '\n') {
      pos_ += 2;
      ++line_;
    } else if (c == '"' || c == '\'') {
      ++pos_;
      while (pos_ < text_.size() && Peek() != c && Peek() != '\n') pos_ += Peek() == '\\' ? 2 : 1;
      if (Peek() == c) ++pos_;
    } else if (c == '/' && (Peek(1) == '/' || Peek(1) == '*')) {
      // A block comment may be followed by more of the same line; in that case SkipSpace returns
      // false and skipping continues.
      if (SkipSpace()) {
        atLineStart_ = true;
        return;
      }
    } else {
      ++pos_;
    }
  }
}

Token Lexer::ReadToken() {
  char c = Peek();
  if (IsIdentifierStart(c)) {
    Token token{TokenKind::Identifier, "", 0, Here(), pos_};
    while (IsIdentifierChar(Peek())) token.text += text_[pos_++];
    return token;
  }
  if (std::isdigit(static_cast<unsigned char>(c))) return ReadNumber();
  if (c == '"') return ReadString();
  // Permissive mode relaxes only this check: a malformed number or an unterminated string throws
  // in both modes.
  if (!permissive_ && !IsScriptPunct(c)) {
    if (std::isprint(static_cast<unsigned char>(c))) Fail(std::string("unexpected character '") + c + "'");
    Fail("unexpected character");
  }
  Token token{TokenKind::Punct, std::string(1, c), 0, Here(), pos_};
  ++pos_;
  return token;
}

Token Lexer::ReadNumber() {
  Token token{TokenKind::Number, "", 0, Here(), pos_};
  bool hex = Peek() == '0' && (Peek(1) == 'x' || Peek(1) == 'X');
  if (hex) pos_ += 2;
  std::uint64_t value = 0;
  int digits = 0;
  while (true) {
    char c = Peek();
    int digit;
    if (std::isdigit(static_cast<unsigned char>(c)))
      digit = c - '0';
    else if (hex && std::isxdigit(static_cast<unsigned char>(c)))
      digit = std::tolower(static_cast<unsigned char>(c)) - 'a' + 10;
    else
      break;
    value = value * (hex ? 16 : 10) + digit;
    // Tested after each digit, so the 64-bit value can't overflow before it is caught. 0xFFFFFFFF
    // passes and 4294967296 fails.
    if (value > 0xFFFFFFFFull) Fail("number too large");
    ++digits;
    ++pos_;
  }
  while (Peek() == 'L' || Peek() == 'l' || Peek() == 'U' || Peek() == 'u') ++pos_;
  // Rejects "0x" with nothing after it and "12ab", while the suffix in "0x10L" has been consumed
  // by now.
  if (digits == 0 || IsIdentifierChar(Peek())) Fail("malformed number");
  token.number = static_cast<std::int64_t>(value);
  return token;
}

Token Lexer::ReadString() {
  Token token{TokenKind::String, "", 0, Here(), pos_};
  ++pos_;
  while (true) {
    char c = Peek();
    // Peek gives '\0' at the end as well as for a real NUL, so the position decides.
    if (pos_ >= text_.size() || c == '\n') Fail("unterminated string");
    ++pos_;
    if (c == '"') {
      // A doubled quote stands for one quote: "a""b" yields a"b. A single one ends the string.
      if (Peek() != '"') break;
      token.text += '"';
      ++pos_;
    } else if (c == '\\') {
      char escape = Peek();
      ++pos_;
      switch (escape) {
        case 'n': token.text += '\n'; break;
        case 't': token.text += '\t'; break;
        case '"': token.text += '"'; break;
        case '\\': token.text += '\\'; break;
        default: Fail(std::string("unknown escape '\\") + escape + "' in string");
      }
    } else {
      token.text += c;
    }
  }
  return token;
}

}  // namespace lkrc
