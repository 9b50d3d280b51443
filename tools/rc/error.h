// Where a script went wrong, for the "file:line: error: message" the build shows.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace lkrc {

struct Location {
  std::shared_ptr<const std::string> file;
  int line = 0;

  std::string ToString() const { return (file ? *file : std::string("<script>")) + ":" + std::to_string(line); }
};

class ScriptError : public std::runtime_error {
 public:
  ScriptError(const Location& where, const std::string& message)
      : std::runtime_error(where.ToString() + ": error: " + message), where_(where), message_(message) {}

  const Location& Where() const { return where_; }
  const std::string& Message() const { return message_; }

 private:
  Location where_;
  std::string message_;
};

}  // namespace lkrc
