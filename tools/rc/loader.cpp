#include "loader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace lkrc {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxIncludeDepth = 32;

bool IsHeader(const fs::path& file) {
  std::string ext = file.extension().string();
  return ext == ".h" || ext == ".hpp" || ext == ".hh" || ext == ".hxx";
}

}  // namespace

std::string ReadWholeFile(const fs::path& file, const Location& askedAt, const std::string& what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScriptError(askedAt, "can't open " + what + " '" + file.string() + "': " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Loader::Loader(std::vector<fs::path> includeDirs) : includeDirs_(std::move(includeDirs)) {}

void Loader::AddDependency(const fs::path& file) {
  fs::path absolute = fs::absolute(file).lexically_normal();
  if (std::find(dependencies_.begin(), dependencies_.end(), absolute) == dependencies_.end())
    dependencies_.push_back(absolute);
}

std::vector<Token> Loader::Load(const fs::path& script) {
  std::vector<Token> tokens;
  ReadFile(script, Mode::Script, 0, tokens);
  return tokens;
}

void Loader::ReadFile(const fs::path& file, Mode mode, int depth, std::vector<Token>& out) {
  auto name = std::make_shared<const std::string>(file.string());
  std::string text = ReadWholeFile(file, Location{name, 0}, "file");
  AddDependency(file);
  Lexer lexer(std::move(text), name, mode == Mode::Header);
  bool startsLine = false;
  std::set<std::string> expanding;
  while (true) {
    std::optional<Token> token;
    if (mode == Mode::Header) {
      // Only a line that starts with '#' is read; the C++ around the defines is skipped.
      try {
        token = lexer.Next(startsLine);
      } catch (const ScriptError&) {
        lexer.SkipLine();
        continue;
      }
      if (token && !(startsLine && token->IsPunct('#'))) {
        lexer.SkipLine();
        continue;
      }
    } else {
      token = lexer.Next(startsLine);
    }
    if (!token) break;
    if (startsLine && token->IsPunct('#'))
      Directive(lexer, *token, file, mode, depth, out);
    else if (token->IsPunct('#'))
      throw ScriptError(token->where, "'#' must start a line");
    else
      Emit(*token, out, expanding);
  }
}

void Loader::Directive(Lexer& lexer, const Token& hash, const fs::path& file, Mode mode, int depth,
                       std::vector<Token>& out) {
  std::vector<Token> line;
  try {
    line = lexer.RestOfLine();
  } catch (const ScriptError&) {
    // A header line this reader cannot split (C++ beyond a plain #define) is none of its business.
    if (mode == Mode::Script) throw;
    lexer.SkipLine();
    return;
  }
  if (line.empty() || line[0].kind != TokenKind::Identifier) {
    if (mode == Mode::Header) return;
    throw ScriptError(hash.where, "expected a directive after '#'");
  }
  const std::string& name = line[0].text;
  if (name == "define")
    Define(line, hash, mode);
  else if (name == "undef" && line.size() > 1)
    macros_.erase(line[1].text);
  else if (name == "include")
    Include(line, hash, file, mode, depth, out);
  // A header's guards and conditions are not evaluated: every #define in it counts. A script
  // has no conditions, so that what it says is what the module gets.
  else if (mode == Mode::Script && name != "pragma")
    throw ScriptError(hash.where, "unsupported directive '#" + name + "' (a script has #include, #define and #undef)");
}

void Loader::Define(const std::vector<Token>& line, const Token& hash, Mode mode) {
  if (line.size() < 2 || line[1].kind != TokenKind::Identifier) {
    if (mode == Mode::Script) throw ScriptError(hash.where, "#define needs a name");
    return;
  }
  const Token& name = line[1];
  // A function-like macro has '(' right after its name; scripts have no use for those.
  bool functionLike = line.size() > 2 && line[2].IsPunct('(') && line[2].offset == name.offset + name.text.size();
  if (functionLike) {
    if (mode == Mode::Script) throw ScriptError(hash.where, "macros with arguments are not supported");
    return;
  }
  macros_[name.text] = std::vector<Token>(line.begin() + 2, line.end());
}

void Loader::Include(const std::vector<Token>& line, const Token& hash, const fs::path& file, Mode mode,
                     int depth, std::vector<Token>& out) {
  bool quoted = line.size() == 2 && line[1].kind == TokenKind::String;
  bool angled = line.size() >= 3 && line[1].IsPunct('<') && line.back().IsPunct('>');
  if (!quoted && !angled) {
    if (mode == Mode::Header) return;
    throw ScriptError(hash.where, "#include needs a file name in quotes");
  }
  // <system> headers belong to the C++ compiler; the layer's own constants are known already.
  if (angled) return;
  const std::string& name = line[1].text;
  std::optional<fs::path> found = FindInclude(name, file);
  if (!found) {
    // What a header includes matters only for the defines a script uses, and those report
    // themselves when missing.
    if (mode == Mode::Header) return;
    throw ScriptError(hash.where, "can't find include file '" + name + "'");
  }
  if (depth + 1 > kMaxIncludeDepth) throw ScriptError(hash.where, "includes nest too deeply");
  if (IsHeader(*found)) {
    // Headers are guarded: read once, as the C++ compiler does.
    if (!headersRead_.insert(fs::absolute(*found).lexically_normal()).second) return;
    ReadFile(*found, Mode::Header, depth + 1, out);
  } else {
    ReadFile(*found, Mode::Script, depth + 1, out);
  }
}

std::optional<fs::path> Loader::FindInclude(const std::string& name, const fs::path& from) const {
  std::vector<fs::path> dirs{from.parent_path()};
  dirs.insert(dirs.end(), includeDirs_.begin(), includeDirs_.end());
  for (const fs::path& dir : dirs) {
    fs::path candidate = dir / name;
    std::error_code error;
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  return std::nullopt;
}

void Loader::Emit(const Token& token, std::vector<Token>& out, std::set<std::string>& expanding) const {
  auto macro = token.kind == TokenKind::Identifier ? macros_.find(token.text) : macros_.end();
  if (macro == macros_.end() || expanding.count(token.text)) {
    out.push_back(token);
    return;
  }
  expanding.insert(token.text);
  for (Token replacement : macro->second) {
    replacement.where = token.where;
    Emit(replacement, out, expanding);
  }
  expanding.erase(token.text);
}

}  // namespace lkrc
