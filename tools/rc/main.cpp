// lkrc: compiles a module's resource script into a C++ source that the module links.
//   lkrc [-I dir]... [--symbol name] [--depfile file] -o output.cpp script.rc

#include "compile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>

namespace {

namespace fs = std::filesystem;

// An empty output or script path means that it wasn't given.
struct Options {
  std::vector<fs::path> includeDirs;
  std::string symbol = "lk_module_resources";
  std::optional<fs::path> depfile;
  fs::path output;
  fs::path script;
};

// Returns nothing when the command line can't be used. An option whose value is missing, such as a
// trailing "-o", matches no branch and ends in the last else, as do unknown options and a second
// script name.
std::optional<Options> ParseArguments(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    bool hasValue = i + 1 < argc;
    // The directory may be attached, as in "-Iinc", or be the next argument; a bare "-I" is left
    // to the following branch.
    if (arg.rfind("-I", 0) == 0 && arg.size() > 2) options.includeDirs.emplace_back(arg.substr(2));
    else if (arg == "-I" && hasValue) options.includeDirs.emplace_back(argv[++i]);
    else if (arg == "-o" && hasValue) options.output = argv[++i];
    else if (arg == "--symbol" && hasValue) options.symbol = argv[++i];
    else if (arg == "--depfile" && hasValue) options.depfile = argv[++i];
    else if (!arg.empty() && arg[0] != '-' && options.script.empty()) options.script = arg;
    else return std::nullopt;
  }
  if (options.output.empty() || options.script.empty()) return std::nullopt;
  return options;
}

bool WriteFile(const fs::path& file, const std::string& text) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  // Closing flushes what is still buffered, so the stream is tested afterwards: a full disk may
  // show up only here.
  out.close();
  if (out) return true;
  std::cerr << "lkrc: can't write '" << file.string() << "': " << std::strerror(errno) << "\n";
  return false;
}

}  // namespace

// Exits with 2 for a bad command line and 1 when compiling or writing fails. Output is written
// only after the whole script has compiled.
int main(int argc, char** argv) {
  std::optional<Options> options = ParseArguments(argc, argv);
  if (!options) {
    std::cerr << "usage: lkrc [-I dir]... [--symbol name] [--depfile file] -o output.cpp script.rc\n";
    return 2;
  }
  try {
    lkrc::Compiled compiled = lkrc::CompileScript(options->script, options->includeDirs);
    std::string source = lkrc::ImageSource(compiled.image, options->symbol, options->script.filename().string());
    if (!WriteFile(options->output, source)) return 1;
    if (options->depfile && !WriteFile(*options->depfile, lkrc::DependencyRule(options->output, compiled.dependencies)))
      return 1;
  } catch (const lkrc::ScriptError& error) {
    std::cerr << error.what() << "\n";
    // Removes a source left by an earlier run, so that the build can't take it for the result of
    // this script.
    fs::remove(options->output);
    return 1;
  }
  return 0;
}
