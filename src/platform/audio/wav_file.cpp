/*
 * Converts between 16-bit PCM samples and the bytes of a WAV file. DecodeWav walks the chunks,
 * remembers the format chunk and returns at the first data chunk, after checking both. EncodeWav
 * writes a fixed 44-byte header followed by the samples. ReadWavFile and WriteWavFile wrap these
 * two with file access and put the path in their errors.
 */
#include "platform/audio/wav_file.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// Numbers are put together byte by byte, lowest first, so neither the host's byte order nor the
// alignment of p matters.
std::uint16_t U16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
// The casts come before the shifts because a top byte of 0x80 or more, shifted by 24 as an int,
// would reach the sign bit.
std::uint32_t U32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>((v >> (8 * i)) & 0xFF));
}
void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

std::optional<WavData> Fail(std::string* error, std::string message) {
  if (error) *error = std::move(message);
  return std::nullopt;
}

}  // namespace

std::optional<WavData> DecodeWav(std::span<const std::uint8_t> bytes, std::string* error) {
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
    return Fail(error, "not a RIFF/WAVE file");

  bool have_format = false;
  std::uint16_t format = 0, channels = 0, bits = 0, block_align = 0;
  std::uint32_t rate = 0;
  std::size_t at = 12;
  // Requiring a whole 8-byte chunk header here also keeps the subtraction for available from
  // wrapping below zero.
  while (at + 8 <= bytes.size()) {
    const std::uint8_t* chunk = bytes.data() + at;
    const std::uint32_t size = U32(chunk + 4);
    const std::size_t body = at + 8;
    const std::size_t available = bytes.size() - body;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // The size the chunk claims and the bytes really present are separate limits, and the reads
      // below need both to reach 16.
      if (size < 16 || available < 16) return Fail(error, "truncated format chunk");
      format = U16(chunk + 8);
      channels = U16(chunk + 10);
      rate = U32(chunk + 12);
      block_align = U16(chunk + 20);
      bits = U16(chunk + 22);
      // An extensible chunk too short to hold the sub-format keeps its code 0xFFFE and is refused
      // as an unsupported encoding once the data chunk is reached.
      if (format == kFormatExtensible && size >= 40 && available >= 40)
        format = U16(chunk + 8 + 24);  // the sub-format's leading code
      have_format = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!have_format) return Fail(error, "data chunk before the format chunk");
      if (format != kFormatPcm)
        return Fail(error, "unsupported encoding " + std::to_string(format) +
                               " (only integer PCM is read)");
      if (bits != 16)
        return Fail(error, "unsupported sample size of " + std::to_string(bits) +
                               " bits (only 16-bit is read)");
      if (channels != 1 && channels != 2)
        return Fail(error, "unsupported channel count " + std::to_string(channels) +
                               " (mono or stereo only)");
      if (rate < 1000 || rate > 192000)
        return Fail(error, "implausible sample rate " + std::to_string(rate) + " Hz");
      // With the channel count already limited to 1 or 2, this leaves 2 or 4, so the remainder
      // taken below cannot divide by zero.
      if (block_align != channels * 2)
        return Fail(error, "block alignment " + std::to_string(block_align) +
                               " does not match 16-bit samples");
      if (size > available)
        return Fail(error, "truncated: the data chunk holds " + std::to_string(size) +
                               " bytes but only " + std::to_string(available) + " are present");
      // Whole frames are also whole samples, so size / 2 loses nothing. An empty data chunk passes
      // and gives a result with no samples.
      if (size % block_align != 0) return Fail(error, "the data chunk ends inside a sample frame");
      WavData out;
      out.frequency = static_cast<int>(rate);
      out.channels = channels;
      out.samples.resize(size / 2);
      // The cast brings the sign back: bytes FF FF read as 65535 and become -1.
      for (std::size_t i = 0; i < out.samples.size(); ++i)
        out.samples[i] = static_cast<std::int16_t>(U16(bytes.data() + body + 2 * i));
      return out;
    }
    // Chunks are padded to an even size.
    const std::size_t next = body + static_cast<std::size_t>(size) + (size & 1u);
    // Where size_t has 32 bits a huge chunk size can wrap around; stopping here prevents an
    // endless walk.
    if (next <= at) break;
    at = next;
  }
  return Fail(error, have_format ? "truncated: no data chunk" : "no format chunk");
}

// Takes interleaved samples, so 100 stereo frames are 200 values and 400 data bytes, in a file of
// 444 bytes.
std::vector<std::uint8_t> EncodeWav(int frequency, int channels,
                                    std::span<const std::int16_t> samples) {
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  PutTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes: 436 for 400
  // bytes of data.
  Put32(out, 36 + data_bytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, kFormatPcm);
  Put16(out, static_cast<std::uint16_t>(channels));
  Put32(out, static_cast<std::uint32_t>(frequency));
  // Bytes per second, then bytes per frame: 192000 and 4 for 48000 Hz stereo.
  Put32(out, static_cast<std::uint32_t>(frequency * channels * 2));
  Put16(out, static_cast<std::uint16_t>(channels * 2));
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, data_bytes);
  // Two bytes a sample make the data even in length, so no pad byte is needed.
  for (std::int16_t s : samples) Put16(out, static_cast<std::uint16_t>(s));
  return out;
}

std::optional<WavData> ReadWavFile(const std::filesystem::path& file, std::string* error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return Fail(error, "cannot open " + file.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  if (in.bad()) return Fail(error, "cannot read " + file.string());
  // The reason goes into a local string first, so the path can be put in front and the caller may
  // still pass a null error.
  std::string why;
  std::optional<WavData> wav = DecodeWav(bytes, &why);
  if (!wav) return Fail(error, file.string() + ": " + why);
  return wav;
}

bool WriteWavFile(const std::filesystem::path& file, int frequency, int channels,
                  std::span<const std::int16_t> samples, std::string* error) {
  const std::vector<std::uint8_t> bytes = EncodeWav(frequency, channels, samples);
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (out) out.write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // A failed open skips the write and ends up here too, since the stream stays in its failed
  // state.
  if (!out) {
    if (error) *error = "cannot write " + file.string();
    return false;
  }
  return true;
}

}  // namespace engine
