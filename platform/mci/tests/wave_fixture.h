// WAV files written for the MCI tests, in a directory of their own that goes with the test.
#pragma once

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace platform::test {

// Writes frames of `channels` samples, sample(frame, channel) each, as 16-bit PCM (or 8-bit).
inline void WriteWave(const std::filesystem::path& file, int rate, int channels, long frames,
                      const std::function<float(long, int)>& sample, int subtype = SF_FORMAT_PCM_16) {
  SF_INFO info{};
  info.samplerate = rate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | subtype;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(out, nullptr) << sf_strerror(nullptr);
  std::vector<float> frame(static_cast<std::size_t>(channels));
  for (long f = 0; f < frames; ++f) {
    for (int c = 0; c < channels; ++c) frame[std::size_t(c)] = sample(f, c);
    sf_writef_float(out, frame.data(), 1);
  }
  sf_close(out);
}

// A fresh directory under the test's output, removed at the end.
class ScratchDirectory {
 public:
  explicit ScratchDirectory(const std::string& name) {
    const char* root = std::getenv("LINKORA_TEST_OUTPUT");
    path_ = std::filesystem::path(root ? root : std::filesystem::temp_directory_path().string()) /
            (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~ScratchDirectory() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace platform::test
