// Decoding WAV files into memory and bringing them to the output's rate.
#include "mci_internal.h"
#include "wave_fixture.h"

#include <gtest/gtest.h>

using namespace platform::mci;
using platform::test::ScratchDirectory;
using platform::test::WriteWave;

namespace {

// Checks Resample on small hand-computed sequences and on a full second of stereo, then
// DecodeWaveFile on files written for the purpose. Samples are interleaved floats, so in stereo
// index 0 is the first frame's left and index 1 its right.
Sound Mono(std::vector<float> samples) { return Sound{std::move(samples), 1}; }

struct ResampleCase {
  std::vector<float> in;
  std::uint32_t from, to;
  std::vector<float> out;
};

TEST(SoundFile, ResamplesLinearly) {
  // From 32000 to 48000 each output frame advances 2/3 of an input frame: positions 0, 0.67, 1.33,
  // 2 and 2.67 give 0, 0.2, 0.4, 0.6 and the held 0.6.
  const ResampleCase cases[] = {
      {{0, 1, 0}, 48000, 48000, {0, 1, 0}},
      {{0, 1}, 24000, 48000, {0, 0.5f, 1, 1}},  // the last frame is held, not run past
      {{0, 1, 2, 3}, 48000, 24000, {0, 2}},
      {{0, 0.3f, 0.6f}, 32000, 48000, {0, 0.2f, 0.4f, 0.6f, 0.6f}},
      {{}, 44100, 48000, {}},
  };
  for (const auto& c : cases) {
    const Sound out = Resample(Mono(c.in), c.from, c.to);
    // Stops the test on a wrong length, since the loop below indexes both vectors.
    ASSERT_EQ(out.samples.size(), c.out.size()) << c.from << " to " << c.to;
    for (std::size_t i = 0; i < c.out.size(); ++i) EXPECT_NEAR(out.samples[i], c.out[i], 1e-6) << i;
  }
  // A second of CD audio is a second at 48 kHz, and stereo stays paired.
  Sound stereo{std::vector<float>(44100 * 2, 0.25f), 2};
  // Only the first right sample differs, so swapped channels would show.
  stereo.samples[1] = -0.5f;
  const Sound out = Resample(stereo, 44100, 48000);
  EXPECT_EQ(out.Frames(), 48000u);
  EXPECT_FLOAT_EQ(out.samples[0], 0.25f);
  EXPECT_FLOAT_EQ(out.samples[1], -0.5f);
}

TEST(SoundFile, DecodesAtMostTwoChannels) {
  ScratchDirectory scratch("mci-decode");
  const auto file = scratch.Path() / "four.wav";
  // The first frame holds 0.125, 0.25, 0.375 and 0.5; the rest are silent.
  WriteWave(file, 22050, 4, 100, [](long f, int c) { return f == 0 ? 0.125f * float(c + 1) : 0.f; });
  DecodedFile decoded;
  ASSERT_EQ(DecodeWaveFile(file, decoded), MMSYSERR_NOERROR);
  EXPECT_EQ(decoded.rate, 22050u);
  EXPECT_EQ(decoded.sound.channels, 2u);
  ASSERT_EQ(decoded.sound.Frames(), 100u);
  EXPECT_NEAR(decoded.sound.samples[0], 0.125f, 1e-4);
  EXPECT_NEAR(decoded.sound.samples[1], 0.25f, 1e-4);
  // This is the second frame's left sample; with four channels kept it would be 0.375.
  EXPECT_EQ(decoded.sound.samples[2], 0.f);
}

TEST(SoundFile, RefusesOtherFormatsUnderAWaveName) {
  ScratchDirectory scratch("mci-format");
  const auto file = scratch.Path() / "really.wav";
  SF_INFO info{};
  info.samplerate = 8000;
  info.channels = 1;
  info.format = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
  SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
  ASSERT_NE(out, nullptr);
  // The AIFF file is complete and readable, so only its format can cause the refusal.
  const short samples[4] = {};
  sf_write_short(out, samples, 4);
  sf_close(out);
  DecodedFile decoded;
  EXPECT_EQ(DecodeWaveFile(file, decoded), MCIERR_INVALID_FILE);
}

}  // namespace
