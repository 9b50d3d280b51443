// WAV files for the waveaudio device: where a name may point, and its samples in memory.
#include "mci_internal.h"

#include "../kernel/host_path.h"

#include <sndfile.h>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform::mci {
namespace {

// The longest sound a device holds: ten minutes, and no more samples than ten minutes of stereo
// at 48 kHz (as floats about 230 MB).
constexpr std::uint64_t kMaxSeconds = 600;
constexpr std::uint64_t kMaxSamples = kMaxSeconds * 48000 * 2;

bool IsBelow(const fs::path& file, const fs::path& directory) {
  auto [inDirectory, inFile] = std::mismatch(directory.begin(), directory.end(), file.begin(), file.end());
  return inDirectory == directory.end() && inFile != file.end();
}

bool IsWave(int format) {
  const int major = format & SF_FORMAT_TYPEMASK;
  return major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
}

// Opens the file itself, never a link put in its place since it was resolved.
int OpenRegularFile(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

struct SoundFileCloser {
  void operator()(SNDFILE* file) const { sf_close(file); }
};

}  // namespace

MCIERROR ResolveInside(const fs::path& directory, std::string_view name, fs::path& file) {
  std::error_code error;
  const fs::path base = fs::canonical(directory, error);
  if (error || name.empty()) return MCIERR_FILE_NOT_FOUND;
  std::string text(name);
  std::ranges::replace(text, '\\', '/');
  const fs::path written(text);
  const fs::path candidate = ResolveHostPath((written.is_absolute() ? written : base / written).string());
  const fs::path real = fs::canonical(candidate, error);
  if (error || !IsBelow(real, base) || !fs::is_regular_file(real, error)) return MCIERR_FILE_NOT_FOUND;
  file = real;
  return MMSYSERR_NOERROR;
}

MCIERROR DecodeWaveFile(const fs::path& file, DecodedFile& decoded) {
  const int fd = OpenRegularFile(file);
  if (fd < 0) return MCIERR_FILE_NOT_FOUND;
  SF_INFO info{};
  std::unique_ptr<SNDFILE, SoundFileCloser> sound(sf_open_fd(fd, SFM_READ, &info, SF_TRUE));
  if (!sound) return MCIERR_INVALID_FILE;  // sf_open_fd closed the descriptor
  if (!IsWave(info.format) || info.channels < 1 || info.samplerate < 1 || info.frames < 0) return MCIERR_INVALID_FILE;
  const unsigned kept = std::min(info.channels, 2);
  const auto frames = std::uint64_t(info.frames);
  if (frames / std::uint64_t(info.samplerate) >= kMaxSeconds || frames * kept > kMaxSamples) return MCIERR_OUT_OF_MEMORY;

  std::vector<float> frame(std::size_t(info.channels));
  decoded.sound.channels = kept;
  decoded.sound.samples.clear();
  decoded.sound.samples.reserve(std::size_t(info.frames) * kept);
  decoded.rate = std::uint32_t(info.samplerate);
  // Frame by frame keeps the first two channels of a file with more without a second buffer.
  while (sf_readf_float(sound.get(), frame.data(), 1) == 1)
    decoded.sound.samples.insert(decoded.sound.samples.end(), frame.begin(), frame.begin() + kept);
  if (sf_error(sound.get()) != SF_ERR_NO_ERROR) return MCIERR_INVALID_FILE;
  return MMSYSERR_NOERROR;
}

Sound Resample(Sound sound, std::uint32_t from, std::uint32_t to) {
  const std::uint64_t frames = sound.Frames();
  if (from == to || frames == 0) return sound;
  Sound out;
  out.channels = sound.channels;
  const std::uint64_t outFrames = (frames * to + from - 1) / from;
  out.samples.resize(std::size_t(outFrames) * out.channels);
  for (std::uint64_t j = 0; j < outFrames; ++j) {
    const std::uint64_t exact = j * from;  // position in the source, in units of 1 / to frames
    const std::uint64_t i = exact / to;
    const float t = float(exact % to) / float(to);
    const std::uint64_t next = std::min(i + 1, frames - 1);
    for (unsigned c = 0; c < out.channels; ++c) {
      const float a = sound.samples[i * out.channels + c];
      const float b = sound.samples[next * out.channels + c];
      out.samples[j * out.channels + c] = a + (b - a) * t;
    }
  }
  return out;
}

}  // namespace platform::mci
