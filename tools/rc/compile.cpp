/*
 * Runs the whole compilation in memory: the loader turns the script into tokens, the parser turns
 * those into encoded resources, and EncodeImage joins them into one image. Two text builders then
 * wrap that image as C++ source and list the files read as a make rule. Writing the results to
 * disk is left to the caller.
 */
#include "compile.h"

#include "loader.h"
#include "parser.h"

#include <cstdio>

namespace lkrc {

namespace fs = std::filesystem;

Compiled CompileScript(const fs::path& script, const std::vector<fs::path>& includeDirs) {
  Loader loader(includeDirs);
  std::vector<Token> tokens = loader.Load(script);
  Parser parser(std::move(tokens), loader);
  Compiled compiled;
  compiled.resources = parser.Parse();
  // The image stores the count in 16 bits: 65535 still fits, while 65536 would be written as 0.
  if (compiled.resources.size() > 0xFFFF)
    throw ScriptError(compiled.resources.back().where, "too many resources in one script");
  compiled.image = EncodeImage(compiled.resources);
  // Taken after parsing, because the parser adds the bitmaps it reads to the loader's list.
  compiled.dependencies = loader.Dependencies();
  return compiled;
}

std::string ImageSource(const std::vector<BYTE>& image, const std::string& symbol, const std::string& scriptName) {
  std::string source = "// Compiled by lkrc from " + scriptName + ": edit the script, not this file.\n";
  source += "#include <cstddef>\n\nnamespace {\n\nalignas(4) const unsigned char kImage[] = {";
  char hex[8];
  for (std::size_t i = 0; i < image.size(); ++i) {
    source += i % 16 == 0 ? "\n   " : "";
    std::snprintf(hex, sizeof hex, " 0x%02x,", image[i]);
    source += hex;
  }
  source += "\n};\n\n}  // namespace\n\n";
  source += "extern \"C\" __attribute__((visibility(\"default\"))) const unsigned char* " + symbol +
            "(std::size_t* size) {\n  *size = sizeof kImage;\n  return kImage;\n}\n";
  return source;
}

namespace {

std::string EscapeForMake(const std::string& path) {
  std::string escaped;
  for (char c : path) {
    if (c == ' ' || c == '#' || c == '\\') escaped += '\\';
    if (c == '$') escaped += '$';
    escaped += c;
  }
  return escaped;
}

}  // namespace

std::string DependencyRule(const fs::path& output, const std::vector<fs::path>& dependencies) {
  std::string rule = EscapeForMake(output.string()) + ":";
  for (const fs::path& file : dependencies) rule += " \\\n  " + EscapeForMake(file.string());
  return rule + "\n";
}

}  // namespace lkrc
