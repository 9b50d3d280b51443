// The pieces of the MCI behind mciSendString: the command's words, the error table, the
// confinement of file names, the decoded sounds and the JACK output that plays them.
#pragma once

#include <win16/mmsystem.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::mci {

bool SameWord(std::string_view a, std::string_view b);

// A command taken apart: its verb, its device (an alias, a file or a device type) and the
// words after them, "wait" and "notify" left out.
struct Command {
  std::string verb;
  std::string device;
  std::vector<std::string> arguments;
};

// MMSYSERR_NOERROR with the command filled in, or the error of a malformed command (no verb, an
// unknown verb, no device, an open quote, characters after a closing quote).
MCIERROR ParseCommand(std::string_view text, Command& command);

// The text of an error code; null for a code without one.
const char* ErrorTextOf(MCIERROR error);
// Copies as much as fits in a buffer of size bytes (size > 0) and ends it with a NUL.
void CopyTerminated(std::string_view text, LPSTR buffer, UINT size);

// The file a name means below directory: backslashes and case as everywhere in the suite,
// symbolic links resolved. MCIERR_FILE_NOT_FOUND when it is missing, not a regular file, or
// anywhere but below the directory.
MCIERROR ResolveInside(const std::filesystem::path& directory, std::string_view name,
                       std::filesystem::path& file);

// A sound decoded into memory at the output's rate, one or two channels interleaved.
struct Sound {
  std::vector<float> samples;
  unsigned channels = 1;
  std::uint64_t Frames() const { return samples.size() / channels; }
};

// A WAV file's samples at its own rate, or the MCI error: MCIERR_INVALID_FILE for what is not a
// readable WAV file, MCIERR_OUT_OF_MEMORY beyond the longest sound the device holds.
struct DecodedFile {
  Sound sound;
  std::uint32_t rate = 0;
};
MCIERROR DecodeWaveFile(const std::filesystem::path& file, DecodedFile& decoded);
// Linear interpolation between neighbouring frames; the same sound when the rates agree.
Sound Resample(Sound sound, std::uint32_t from, std::uint32_t to);

// The suite's JACK audio output: two ports, "wave out L" and "wave out R", and a fixed set of
// voices that its process callback mixes from memory without blocking or allocating.
class WaveOutput {
 public:
  static constexpr int kVoices = 32;
  // Null when no JACK server answers.
  static std::unique_ptr<WaveOutput> Open();
  ~WaveOutput();
  WaveOutput(const WaveOutput&) = delete;
  WaveOutput& operator=(const WaveOutput&) = delete;

  std::uint32_t Rate() const;
  // False once the server has gone away.
  bool Alive() const;
  // The voice that plays this sound from now on; nullopt when every voice is taken.
  std::optional<int> AddVoice(std::shared_ptr<const Sound> sound);
  // The sound is freed once the process callback can no longer be inside it.
  void RemoveVoice(int voice);
  bool Busy() const;  // some voice is still taken

  // Plays frames [from, to) of the voice's sound; position and halt work in frames.
  void Play(int voice, std::uint64_t from, std::uint64_t to);
  void Halt(int voice);
  void Seek(int voice, std::uint64_t frame);
  std::uint64_t Position(int voice) const;
  bool Playing(int voice) const;

 private:
  struct Jack;
  explicit WaveOutput(std::unique_ptr<Jack> jack);
  std::unique_ptr<Jack> jack_;
};

}  // namespace platform::mci
