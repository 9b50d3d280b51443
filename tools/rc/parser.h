// Reads the statements of a resource script into resources ready to be written out.
#pragma once

#include "encode.h"
#include "lexer.h"
#include "loader.h"

#include <map>
#include <vector>

namespace lkrc {

// Parses one script. Construct it with the full token list, call Parse once and take the result;
// an error in the script is thrown and no resources are returned.
class Parser {
 public:
  // Bitmap files named by the script are read as they come and noted in the loader's
  // dependencies.
  Parser(std::vector<Token> tokens, Loader& loader);

  std::vector<Resource> Parse();

 private:
  // Tokens.
  const Token& Peek() const;
  // Fails at the end of the script, so a returned token is a real one.
  Token Take();
  bool AtEnd() const { return next_ >= tokens_.size(); }
  bool PeekKeyword(const char* keyword) const;
  bool TakeKeyword(const char* keyword);
  bool TakePunct(char c);
  void Expect(char c, const char* what);
  std::string ExpectString(const char* what);
  // Throws, so code after a call can rely on the tested condition.
  [[noreturn]] void Fail(const Token& at, const std::string& message) const;
  void ExpectBegin();
  // False means that the block goes on; the end of the script is an error.
  bool TakeEnd();

  // Values.
  std::int64_t Expression();
  std::int64_t OrExpression();
  std::int64_t AndExpression();
  std::int64_t AddExpression();
  std::int64_t UnaryExpression();
  short ShortValue(const char* what);
  WORD WordValue(const char* what);
  DWORD DwordValue(const char* what);
  DWORD StyleValue(DWORD base);
  res::ResourceId ResourceName();
  res::ResourceId ControlText();

  // Statements.
  void Statement();
  void SkipMemoryOptions();
  // The single entry to resources_ during parsing, and the place where duplicates are refused.
  void Add(format::Type type, const res::ResourceId& name, std::vector<BYTE> bytes, const Token& at);
  res::DialogTemplate Dialog();
  void DialogOption(res::DialogTemplate& dialog, bool& styleGiven);
  res::DialogItem Control();
  res::DialogItem ShorthandControl(const Token& keyword);
  res::DialogItem IconControl();
  res::DialogItem GenericControl();
  void Point(short& x, short& y);
  void Size(short& cx, short& cy);
  void Rect(short& x, short& y, short& cx, short& cy);
  void StyleTail(res::DialogItem& item);
  res::MenuTemplate Menu();
  std::vector<res::MenuItem> MenuItems();
  void MenuOptions(res::MenuItem& item);
  void StringTable();
  res::AcceleratorTable Accelerators();
  res::Accelerator AcceleratorEntry();
  std::vector<BYTE> PictureFile(POINT* hotSpot);
  // Call after the last statement, when strings_ is complete.
  std::vector<Resource> StringBlocks() const;

  std::vector<Token> tokens_;
  // Index of the next unread token.
  std::size_t next_ = 0;
  // Held by reference, so the loader must outlive the parser.
  Loader& loader_;
  std::vector<Resource> resources_;
  // First definition of each resource, by the key from NameKey.
  std::map<std::string, Location> defined_;
  std::map<WORD, std::string> strings_;
  // Has an entry for each id in strings_; StringBlocks relies on that.
  std::map<WORD, Location> stringDefined_;
};

}  // namespace lkrc
