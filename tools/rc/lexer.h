// Splits one file of a script or of an included header into tokens, line by line, so that
// directives ("#define", "#include") can be read as the lines they are.
#pragma once

#include "error.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace lkrc {

enum class TokenKind { Identifier, Number, String, Punct };

struct Token {
  TokenKind kind = TokenKind::Punct;
  std::string text;        // identifier, decoded string, or the punctuation character
  std::int64_t number = 0;
  Location where;
  std::size_t offset = 0;  // in the file, to tell "NAME(" from "NAME ("

  bool Is(TokenKind k, const std::string& t) const { return kind == k && text == t; }
  // As the script wrote it, near enough for a message.
  std::string Spelling() const {
    if (kind == TokenKind::Number) return std::to_string(number);
    if (kind == TokenKind::String) return "\"" + text + "\"";
    return text;
  }
  bool IsPunct(char c) const { return kind == TokenKind::Punct && text.size() == 1 && text[0] == c; }
};

class Lexer {
 public:
  // A permissive lexer takes any other character as punctuation (C++ in headers); a strict one
  // reports it.
  Lexer(std::string text, std::shared_ptr<const std::string> file, bool permissive);

  // The next token, or nothing at the end of the file. startsLine tells whether it is the
  // first token of its line.
  std::optional<Token> Next(bool& startsLine);
  // The tokens left on the current line (a directive's arguments), any character allowed.
  std::vector<Token> RestOfLine();
  // Skips to the next line without reading tokens (a line of C++ in a header).
  void SkipLine();

 private:
  // Skips blanks and comments; true when a line ended on the way.
  bool SkipSpace();
  bool AtLineEnd();
  Token ReadToken();
  Token ReadNumber();
  Token ReadString();
  [[noreturn]] void Fail(const std::string& message) const;
  Location Here() const { return Location{file_, line_}; }
  char Peek(std::size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }

  std::string text_;
  std::shared_ptr<const std::string> file_;
  bool permissive_;
  std::size_t pos_ = 0;
  int line_ = 1;
  bool atLineStart_ = true;
};

}  // namespace lkrc
