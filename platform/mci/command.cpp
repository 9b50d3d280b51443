// Taking a command string apart into words: blanks separate them, double quotes keep blanks
// inside one word (a file name with spaces).
#include "mci_internal.h"

#include <algorithm>
#include <iterator>
#include <strings.h>

namespace platform::mci {
namespace {

constexpr std::string_view kBlanks = " \t\r\n";

// The verbs of the MCI command-string language; only some of them do anything here.
constexpr std::string_view kVerbs[] = {
    "break",   "capability", "close",  "configure", "copy",   "cue",     "cut",    "delete",  "escape",
    "freeze",  "info",       "load",   "open",      "paste",  "pause",   "play",   "put",     "realize",
    "record",  "resume",     "save",   "seek",      "set",    "setaudio", "setvideo", "signal", "spin",
    "status",  "step",       "stop",   "sysinfo",   "undo",   "unfreeze", "update", "where",   "window"};

bool IsVerb(std::string_view word) {
  return std::any_of(std::begin(kVerbs), std::end(kVerbs), [&](std::string_view verb) { return SameWord(verb, word); });
}

// The words of a command, each checked as it is read.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}

  // MMSYSERR_NOERROR with the next word in `word` (empty at the end of the command).
  MCIERROR Next(std::string& word) {
    word.clear();
    const auto start = rest_.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return MMSYSERR_NOERROR;
    rest_.remove_prefix(start);
    if (rest_.front() == '"') return Quoted(word);
    const auto end = std::min(rest_.find_first_of(kBlanks), rest_.size());
    word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return MMSYSERR_NOERROR;
  }

 private:
  MCIERROR Quoted(std::string& word) {
    const auto close = rest_.find('"', 1);
    if (close == std::string_view::npos) return MCIERR_NO_CLOSING_QUOTE;
    word = rest_.substr(1, close - 1);
    rest_.remove_prefix(close + 1);
    if (!rest_.empty() && kBlanks.find(rest_.front()) == std::string_view::npos) return MCIERR_EXTRA_CHARACTERS;
    return MMSYSERR_NOERROR;
  }

  std::string_view rest_;
};

}  // namespace

bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

MCIERROR ParseCommand(std::string_view text, Command& command) {
  command = {};
  Words words(text);
  if (MCIERROR error = words.Next(command.verb)) return error;
  if (command.verb.empty()) return MCIERR_MISSING_COMMAND_STRING;
  if (!IsVerb(command.verb)) return MCIERR_UNRECOGNIZED_COMMAND;
  if (MCIERROR error = words.Next(command.device)) return error;
  if (command.device.empty()) return MCIERR_MISSING_DEVICE_NAME;
  for (std::string word;;) {
    if (MCIERROR error = words.Next(word)) return error;
    if (word.empty()) return MMSYSERR_NOERROR;
    // Nothing waits for a device here, and nobody is told when it is done.
    if (!SameWord(word, "wait") && !SameWord(word, "notify")) command.arguments.push_back(word);
  }
}

}  // namespace platform::mci
