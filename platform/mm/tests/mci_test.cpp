// MCI command strings without devices: each kind of command gets its standard error, which has
// its text, and the error texts come back whole or cut to the buffer.
#include <win16/mmsystem.h>

#include <gtest/gtest.h>


namespace {

struct CommandCase {
  const char* command;
  MCIERROR expected;
};

class MciCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MciCommandTest, AnswersTheStandardError) {
  // Starts non-empty, so the empty string checked below shows that the call cleared it, for
  // failing commands as well as for "close all", which succeeds.
  char returned[16] = "stale";
  EXPECT_EQ(mciSendString(GetParam().command, returned, sizeof returned, 0), GetParam().expected);
  EXPECT_STREQ(returned, "");
  char text[128];
  EXPECT_TRUE(mciGetErrorString(GetParam().expected, text, sizeof text));
}

// The rows also pin which error wins. An unclosed quote is reported even when it stands before the
// command word, white space alone counts as no command, and a known command without a device
// differs from an unknown word. "all" is accepted by close but refused by play.
INSTANTIATE_TEST_SUITE_P(
    Commands, MciCommandTest,
    ::testing::Values(CommandCase{"play cdaudio from 1 to 2", MCIERR_INVALID_DEVICE_NAME},
                      CommandCase{"OPEN c:\\sounds\\ding.wav alias ding", MCIERR_INVALID_DEVICE_NAME},
                      CommandCase{"open \"c:\\my sounds\\ding.wav\" type waveaudio", MCIERR_INVALID_DEVICE_NAME},
                      CommandCase{"open \"c:\\my sounds\\ding.wav type waveaudio", MCIERR_NO_CLOSING_QUOTE},
                      CommandCase{"\"play cdaudio", MCIERR_NO_CLOSING_QUOTE},
                      CommandCase{"rm -rf /", MCIERR_UNRECOGNIZED_COMMAND},
                      CommandCase{"play", MCIERR_MISSING_DEVICE_NAME},
                      CommandCase{"  stop \t ", MCIERR_MISSING_DEVICE_NAME},
                      CommandCase{"", MCIERR_MISSING_COMMAND_STRING},
                      CommandCase{" \r\n", MCIERR_MISSING_COMMAND_STRING},
                      CommandCase{"close all", MMSYSERR_NOERROR},
                      CommandCase{"play all", MCIERR_CANNOT_USE_ALL}));

// A null command gets the same error as an empty one, and a null return buffer does not change the
// error a command gets.
TEST(MciTest, TakesNoCommandAndNoReturnBuffer) {
  EXPECT_EQ(mciSendString(nullptr, nullptr, 0, 0), MCIERR_MISSING_COMMAND_STRING);
  EXPECT_EQ(mciSendString("play cdaudio", nullptr, 0, 0), MCIERR_INVALID_DEVICE_NAME);
}

TEST(MciTest, ErrorTextsComeWholeOrCut) {
  char text[128];
  ASSERT_TRUE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, text, sizeof text));
  EXPECT_STREQ(text, "The specified device is not open or is not recognized by MCI.");
  ASSERT_TRUE(mciGetErrorString(MMSYSERR_NOERROR, text, sizeof text));
  EXPECT_STREQ(text, "The specified command was carried out.");

  // Eight bytes hold seven characters and the terminator, hence "The dri". A cut text still counts
  // as success.
  char shortText[8];
  ASSERT_TRUE(mciGetErrorString(MCIERR_UNRECOGNIZED_COMMAND, shortText, sizeof shortText));
  EXPECT_STREQ(shortText, "The dri");
}

TEST(MciTest, CodesWithoutTextAnswerFalse) {
  char text[16] = "stale";
  // An unknown code must also empty the buffer, which is why it starts as "stale".
  EXPECT_FALSE(mciGetErrorString(12345, text, sizeof text));
  EXPECT_STREQ(text, "");
  // This code has a text, so false here comes from the zero size, and on the next line from the
  // null buffer.
  EXPECT_FALSE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, text, 0));
  EXPECT_FALSE(mciGetErrorString(MCIERR_INVALID_DEVICE_NAME, nullptr, 16));
}

}  // namespace
