// MCI command strings, small form: the command is taken apart as far as its verb and device
// name, and answered with the code a system without MCI devices gives. Nothing is run.
#include <win16/mmsystem.h>

#include <algorithm>
#include <iterator>
#include <cstring>
#include <optional>
#include <string_view>
#include <strings.h>

namespace platform::mm {
namespace {

// Splits an MCI command into its first two words, picks a result code from them, and turns such
// codes back into text. mciSendString hands the command to Answer, which draws words from a Words
// reader and stops at the first check that fails: open quote, no verb, unknown verb, no device.
// The one command that succeeds is close with the device all. mciGetErrorString works separately,
// from a fixed table, and no state is kept between calls.
constexpr std::string_view kBlanks = " \t\r\n";

// The verbs of the MCI command-string language.
constexpr std::string_view kVerbs[] = {
    "break",   "capability", "close",  "configure", "copy",   "cue",     "cut",    "delete",  "escape",
    "freeze",  "info",       "load",   "open",      "paste",  "pause",   "play",   "put",     "realize",
    "record",  "resume",     "save",   "seek",      "set",    "setaudio", "setvideo", "signal", "spin",
    "status",  "step",       "stop",   "sysinfo",   "undo",   "unfreeze", "update", "where",   "window"};

struct ErrorText {
  MCIERROR code;
  const char* text;
};

constexpr ErrorText kErrorTexts[] = {
    {MMSYSERR_NOERROR, "The specified command was carried out."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The driver cannot recognize the specified command."},
    {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized by MCI."},
    {MCIERR_MISSING_COMMAND_STRING, "No MCI command was specified."},
    {MCIERR_CANNOT_USE_ALL, "Cannot use 'all' as the device name with the specified command."},
    {MCIERR_MISSING_DEVICE_NAME,
     "The specified command requires an alias, file, driver, or device name. Please supply one."},
    {MCIERR_NO_CLOSING_QUOTE, "A closing quotation mark is missing from the parameter value. Please supply one."},
};

// The sizes are compared first because the views are not null-terminated and strncasecmp needs a
// bound. PLAY matches play, while pla does not.
bool SameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && ::strncasecmp(a.data(), b.data(), a.size()) == 0;
}

bool IsVerb(std::string_view word) {
  return std::any_of(std::begin(kVerbs), std::end(kVerbs), [&](std::string_view verb) { return SameWord(verb, word); });
}

// Reads the next word of the command, a quoted one without its quotes; nullopt when a quote
// is left open. An empty word means the command has ended.
class Words {
 public:
  explicit Words(std::string_view text) : rest_(text) {}

  std::optional<std::string_view> Next() {
    const auto start = rest_.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return std::string_view{};
    rest_.remove_prefix(start);
    if (rest_.front() == '"') {
      // The search starts at 1 to skip the opening quote. An empty pair of quotes gives close = 1
      // and an empty word, which Answer cannot tell from the end of the command.
      const auto close = rest_.find('"', 1);
      if (close == std::string_view::npos) return std::nullopt;
      const std::string_view word = rest_.substr(1, close - 1);
      rest_.remove_prefix(close + 1);
      return word;
    }
    // With no blank left the search gives npos, the largest value, so the minimum becomes the end
    // of the text.
    const auto end = std::min(rest_.find_first_of(kBlanks), rest_.size());
    const std::string_view word = rest_.substr(0, end);
    rest_.remove_prefix(end);
    return word;
  }

 private:
  std::string_view rest_;
};

MCIERROR Answer(std::string_view command) {
  Words words(command);
  const auto verb = words.Next();
  if (!verb) return MCIERR_NO_CLOSING_QUOTE;
  if (verb->empty()) return MCIERR_MISSING_COMMAND_STRING;
  if (!IsVerb(*verb)) return MCIERR_UNRECOGNIZED_COMMAND;
  const auto device = words.Next();
  if (!device) return MCIERR_NO_CLOSING_QUOTE;
  if (device->empty()) return MCIERR_MISSING_DEVICE_NAME;
  if (SameWord(*device, "all")) return SameWord(*verb, "close") ? MMSYSERR_NOERROR : MCIERR_CANNOT_USE_ALL;
  return MCIERR_INVALID_DEVICE_NAME;
}

void CopyCut(const char* text, LPSTR buffer, UINT size) {
  // The size must be at least 1, or size - 1u would wrap round; mciGetErrorString refuses 0
  // beforehand. A size of 4 leaves three characters and the terminator.
  const std::size_t length = std::min<std::size_t>(std::strlen(text), size - 1u);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

}  // namespace
}  // namespace platform::mm

MCIERROR mciSendString(LPCSTR command, LPSTR returnString, UINT returnSize, HWND) {
  // Done before any check, so a caller that ignores the error code still reads a terminated
  // string.
  if (returnString && returnSize > 0) returnString[0] = '\0';
  if (!command) return MCIERR_MISSING_COMMAND_STRING;
  return platform::mm::Answer(command);
}

BOOL mciGetErrorString(MCIERROR error, LPSTR buffer, UINT size) {
  if (!buffer || size == 0) return FALSE;
  using platform::mm::kErrorTexts;
  const auto* end = std::end(kErrorTexts);
  const auto* found = std::find_if(std::begin(kErrorTexts), end, [&](const auto& entry) { return entry.code == error; });
  // An unknown code also writes a terminated string; only the return value tells it apart.
  platform::mm::CopyCut(found == end ? "" : found->text, buffer, size);
  return found == end ? FALSE : TRUE;
}
