// WAV decoding and clip loading: good files load with their format, bad ones are clear errors
// and empty clips, never a crash or a read past the end.

#include "platform/audio/wav_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/assets/temp_assets.h"
#include "platform/audio/audio_clip.h"
#include "platform/core/log.h"

namespace engine {
namespace {

// Builds WAV bytes with EncodeWav, damages some of them, and checks what DecodeWav and
// AudioClip::Load make of the result. The decoder tests work on bytes in memory and read the error
// text. The loading tests write files into a temporary assets folder and go through the clip
// cache, which TearDown empties because it holds failed loads as well as good ones.
std::string AsText(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// WAV fields are little-endian, so the low byte goes first: 0x0102 is stored as 02 01. Both at and
// at + 1 must lie within bytes.
void Patch16(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint16_t v) {
  bytes[at] = v & 0xFF;
  bytes[at + 1] = v >> 8;
}

class WavFileTest : public ::testing::Test {
 protected:
  void TearDown() override { AudioClip::ClearCache(); }
  test::TempAssets assets_;
};

TEST_F(WavFileTest, StereoClipLoadsWithItsFormatAndIsShared) {
  // 3 stereo frames: left rises, right falls.
  const std::vector<std::int16_t> samples{0, 32767, 16384, -16384, -32768, 0};
  assets_.Write("Sounds/Test/Stereo.wav", AsText(EncodeWav(22050, 2, samples)));

  AudioClipPtr clip = AudioClip::Load("Sounds/Test/Stereo");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "Stereo");
  EXPECT_EQ(clip->resource(), "Sounds/Test/Stereo");
  EXPECT_EQ(clip->frequency(), 22050);
  EXPECT_EQ(clip->channels(), 2);
  // Counts samples per channel: 6 values over 2 channels make 3, and the length follows from that.
  EXPECT_EQ(clip->samples(), 3u);
  EXPECT_FLOAT_EQ(clip->length(), 3.f / 22050);
  ASSERT_EQ(clip->data().size(), 6u);
  // Samples are divided by 32768, so -32768 becomes exactly -1 while 32767 stays just below 1.
  EXPECT_FLOAT_EQ(clip->data()[1], 32767 / 32768.f);
  EXPECT_FLOAT_EQ(clip->data()[4], -1.f);
  EXPECT_EQ(AudioClip::Load("Sounds/Test/Stereo"), clip) << "loaded once, then shared";
}

TEST_F(WavFileTest, SkipsUnknownChunksAndOddPadding) {
  std::vector<std::uint8_t> bytes = EncodeWav(8000, 1, std::vector<std::int16_t>{1, 2, 3});
  // A 3-byte "LIST" chunk (padded to 4) between the format and the data.
  const std::uint8_t list[] = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
  // Offset 36 is where the data chunk starts: 12 bytes of RIFF header, 8 of chunk header and 16 of
  // format. A reader that ignored the padding byte would look for the next chunk one byte too
  // early.
  bytes.insert(bytes.begin() + 36, std::begin(list), std::end(list));
  std::string error;
  std::optional<WavData> wav = DecodeWav(bytes, &error);
  ASSERT_TRUE(wav) << error;
  EXPECT_EQ(wav->samples, (std::vector<std::int16_t>{1, 2, 3}));
}

TEST_F(WavFileTest, BadFilesAreNamedErrors) {
  // 44 bytes of header and 200 of samples. The cuts and patches below rely on this layout.
  const std::vector<std::uint8_t> good = EncodeWav(22050, 1, std::vector<std::int16_t>(100, 7));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* expected;
  };
  std::vector<Case> cases;
  cases.push_back({"cut off in the data", {good.begin(), good.end() - 51}, "truncated"});
  // 30 bytes end inside the format chunk, while the 36 of the next case hold all of it and nothing
  // after.
  cases.push_back({"cut off in the header", {good.begin(), good.begin() + 30}, "truncated"});
  cases.push_back({"no data chunk", {good.begin(), good.begin() + 36}, "no data chunk"});
  cases.push_back({"not a WAV file", {good.begin(), good.begin() + 4}, "not a RIFF/WAVE"});
  {
    auto b = good;
    std::memcpy(b.data() + 8, "AVI ", 4);
    cases.push_back({"another RIFF form", b, "not a RIFF/WAVE"});
  }
  {
    auto b = good;
    // Offset 20 is the format tag, where 1 would be plain PCM.
    Patch16(b, 20, 3);  // IEEE float
    cases.push_back({"float samples", b, "unsupported encoding 3"});
  }
  {
    auto b = good;
    Patch16(b, 34, 8);
    // Block alignment is changed to match 8-bit mono, so the sample size is the one thing left to
    // reject. The 6-channel case does the same with 6 * 2 = 12.
    Patch16(b, 32, 1);
    cases.push_back({"8-bit samples", b, "8 bits"});
  }
  {
    auto b = good;
    Patch16(b, 22, 6);
    Patch16(b, 32, 12);
    cases.push_back({"5.1 channels", b, "channel count 6"});
  }
  {
    auto b = good;
    Patch16(b, 32, 4);  // block alignment of 16-bit stereo on a mono file
    cases.push_back({"inconsistent block alignment", b, "block alignment"});
  }
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(DecodeWav(c.bytes, &error)) << c.what;
    // Looks for a part of the message, so its wording can change around the key phrase.
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(WavFileTest, MissingOrBrokenClipIsALoggedErrorAndAnEmptyClip) {
  const std::vector<std::uint8_t> good = EncodeWav(22050, 1, std::vector<std::int16_t>(100, 7));
  assets_.Write("Sounds/Broken.wav", AsText({good.begin(), good.end() - 10}));
  struct Case {
    const char* resource;
    const char* logged;
  };
  const Case cases[] = {
      {"Sounds/Missing", "Audio clip \"Sounds/Missing\" not found"},
      {"Sounds/Broken", "Audio clip \"Sounds/Broken\" could not be loaded"},
      {"../outside", "Rejected resource path"},
  };
  for (const Case& c : cases) {
    // A new capture for each case, so the count of one line belongs to this load alone.
    LogCapture log;
    AudioClipPtr clip = AudioClip::Load(c.resource);
    ASSERT_TRUE(clip) << c.resource;
    EXPECT_TRUE(clip->empty()) << c.resource;
    EXPECT_EQ(clip->length(), 0.f);
    ASSERT_EQ(log.Lines().size(), 1u) << c.resource;
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_TRUE(log.Contains(c.logged)) << log.Lines()[0].text;
  }
  // The loop's failed load is still cached here, so asking again gives an empty clip with no
  // second log line.
  LogCapture again;
  EXPECT_TRUE(AudioClip::Load("Sounds/Missing")->empty());
  EXPECT_TRUE(again.Lines().empty()) << "a missing clip is reported once";
}

}  // namespace
}  // namespace engine
