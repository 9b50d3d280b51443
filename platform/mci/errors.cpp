// MCI's error numbers and their texts, in one table.
#include "mci_internal.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace platform::mci {
namespace {

// Both members point at static data, so a text returned by ErrorTextOf stays valid for the life of
// the program and needs no freeing.
struct ErrorText {
  MCIERROR code;
  const char* text;
};

// The lookup goes from top to bottom and takes the first match, so the order carries no other
// meaning and each code should appear once. Success has a row too, which lets mciGetErrorString
// answer TRUE for code zero.
constexpr ErrorText kErrorTexts[] = {
    {MMSYSERR_NOERROR, "The specified command was carried out."},
    {MCIERR_UNRECOGNIZED_KEYWORD, "The driver cannot recognize the specified command parameter."},
    {MCIERR_UNRECOGNIZED_COMMAND, "The driver cannot recognize the specified command."},
    {MCIERR_INVALID_DEVICE_NAME, "The specified device is not open or is not recognized by MCI."},
    {MCIERR_OUT_OF_MEMORY,
     "Your system does not have enough memory for this task. Quit one or more applications to increase "
     "available memory."},
    {MCIERR_CANNOT_LOAD_DRIVER, "Unknown problem while loading the specified device driver."},
    {MCIERR_MISSING_COMMAND_STRING, "No MCI command was specified."},
    {MCIERR_PARAM_OVERFLOW, "The output string was too large to fit in the return buffer. Increase the size of the buffer."},
    {MCIERR_MISSING_STRING_ARGUMENT, "The specified command requires a character-string parameter. Please provide one."},
    {MCIERR_BAD_INTEGER, "The specified integer is invalid for this command."},
    {MCIERR_MISSING_PARAMETER, "The specified command requires a parameter. Please supply one."},
    {MCIERR_UNSUPPORTED_FUNCTION, "The MCI device you are using does not support the specified command."},
    {MCIERR_FILE_NOT_FOUND, "Cannot find the specified file. Make sure the path and filename are correct."},
    {MCIERR_DEVICE_NOT_READY, "The device driver is not ready."},
    {MCIERR_CANNOT_USE_ALL, "Cannot use 'all' as the device name with the specified command."},
    {MCIERR_EXTENSION_NOT_FOUND, "Cannot determine the device type from the given filename extension."},
    {MCIERR_OUTOFRANGE, "The specified parameter is out of range for the specified command."},
    {MCIERR_FLAGS_NOT_COMPATIBLE, "The specified parameters cannot be used together."},
    {MCIERR_DUPLICATE_ALIAS, "The specified alias is already being used in this application. Use a unique alias."},
    {MCIERR_MISSING_DEVICE_NAME,
     "The specified command requires an alias, file, driver, or device name. Please supply one."},
    {MCIERR_NO_CLOSING_QUOTE, "A closing quotation mark is missing from the parameter value. Please supply one."},
    {MCIERR_DUPLICATE_FLAGS, "A parameter or value was specified twice. Only specify it once."},
    {MCIERR_INVALID_FILE,
     "The specified file cannot be played on the specified MCI device. The file may be corrupt, or not in the "
     "correct format."},
    {MCIERR_EXTRA_CHARACTERS, "Cannot specify extra characters after a string enclosed in quotation marks."},
};

}  // namespace

// One byte is kept for the NUL, so "stopped" in a buffer of 5 becomes "stop" and its terminator.
// With a size of 0, size - 1u would wrap to a huge length, which is why callers rule that out
// first.
void CopyTerminated(std::string_view text, LPSTR buffer, UINT size) {
  const std::size_t length = std::min<std::size_t>(text.size(), size - 1u);
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// A linear search over the table. Null is kept apart from an empty text so that the caller can
// tell an unknown code from a known one.
const char* ErrorTextOf(MCIERROR error) {
  const auto* end = std::end(kErrorTexts);
  const auto* found = std::find_if(std::begin(kErrorTexts), end, [&](const auto& entry) { return entry.code == error; });
  return found == end ? nullptr : found->text;
}

}  // namespace platform::mci

// An unknown code still writes an empty string before answering FALSE, so the caller's buffer
// never keeps old contents. A null or zero-sized buffer is refused before anything is written. A
// text cut to fit still counts as success.
BOOL mciGetErrorString(MCIERROR error, LPSTR buffer, UINT size) {
  if (!buffer || size == 0) return FALSE;
  const char* text = platform::mci::ErrorTextOf(error);
  platform::mci::CopyTerminated(text ? text : "", buffer, size);
  return text ? TRUE : FALSE;
}
