// Reads a script with its #include files and #define lines into one stream of tokens, macros
// expanded. Included headers (.h, .hpp) contribute only their #define lines, so a module's C++
// id header serves its code and its script alike.
#pragma once

#include "lexer.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace lkrc {

class Loader {
 public:
  explicit Loader(std::vector<std::filesystem::path> includeDirs);

  // The tokens of the script's statements.
  std::vector<Token> Load(const std::filesystem::path& script);
  // Every file read: the script, its includes (and later the bitmaps the parser reads).
  const std::vector<std::filesystem::path>& Dependencies() const { return dependencies_; }
  void AddDependency(const std::filesystem::path& file);

 private:
  enum class Mode { Script, Header };

  void ReadFile(const std::filesystem::path& file, Mode mode, int depth, std::vector<Token>& out);
  void Directive(Lexer& lexer, const Token& hash, const std::filesystem::path& file, Mode mode, int depth,
                 std::vector<Token>& out);
  void Define(const std::vector<Token>& line, const Token& hash, Mode mode);
  void Include(const std::vector<Token>& line, const Token& hash, const std::filesystem::path& file,
               Mode mode, int depth, std::vector<Token>& out);
  // Beside the including file first, then in the include directories.
  std::optional<std::filesystem::path> FindInclude(const std::string& name, const std::filesystem::path& from) const;
  // Appends a token, replacing a macro by its body (itself expanded) at the token's place.
  void Emit(const Token& token, std::vector<Token>& out, std::set<std::string>& expanding) const;

  std::vector<std::filesystem::path> includeDirs_;
  std::map<std::string, std::vector<Token>> macros_;
  std::vector<std::filesystem::path> dependencies_;
  std::set<std::filesystem::path> headersRead_;
};

// The whole of a file, or an error at where it was asked for.
std::string ReadWholeFile(const std::filesystem::path& file, const Location& askedAt, const std::string& what);

}  // namespace lkrc
