#pragma once
// WAV files: RIFF/WAVE with 16-bit PCM, mono or stereo, the one format our clips use.
// Decoding checks every size against the bytes present, so a cut-off or foreign file is an
// error that says what is wrong, never a read past the end.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct WavData {
  int frequency = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;  // interleaved, frames x channels
};

std::optional<WavData> DecodeWav(std::span<const std::uint8_t> bytes, std::string* error);
std::vector<std::uint8_t> EncodeWav(int frequency, int channels,
                                    std::span<const std::int16_t> samples);

// Errors name the file.
std::optional<WavData> ReadWavFile(const std::filesystem::path& file, std::string* error);
bool WriteWavFile(const std::filesystem::path& file, int frequency, int channels,
                  std::span<const std::int16_t> samples, std::string* error);

}  // namespace engine
