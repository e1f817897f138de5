#include "audio/Loudness.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "base/VorellaError.h"

namespace vorella {
namespace {

constexpr std::uint16_t kFormatPcm = 1;

std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

void PutLittle(std::vector<unsigned char>& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

[[noreturn]] void CannotWrite(const std::filesystem::path& file, const std::string& reason) {
    throw VorellaError("The WAV file " + Quoted(file) + " cannot be written: " + reason +
                       ". Choose a folder that exists and that you may write to.");
}

}  // namespace

std::int16_t SixteenBitSample(float sample, double factor) {
    if (!std::isfinite(sample)) return 0;
    // Clamping comes before the conversion to an integer, so an overshoot sticks at the limit
    // instead of wrapping: 1.2 at factor 1 would be 39320 and becomes 32767. A sample of 0.5 gives
    // 16383.5 and rounds to 16384, and -0.5 gives -16384.
    const double scaled = std::clamp(static_cast<double>(sample) * factor * 32767.0, -32768.0, 32767.0);
    // Half a step away from zero, as std::lround rounds, without its call per sample.
    return static_cast<std::int16_t>(scaled >= 0.0 ? static_cast<int>(scaled + 0.5) : -static_cast<int>(0.5 - scaled));
}

Bytes PcmWavHeader(unsigned channels, unsigned long sampleRate, std::uint64_t frames,
                   const std::filesystem::path& wavFile) {
    const std::uint64_t dataBytes = frames * 2 * channels;
    // The size fields have 32 bits and the RIFF size also counts 36 header bytes, so the limit is
    // checked before the casts below could cut off high bits.
    if (dataBytes > 0xFFFFFFFFull - 36) CannotWrite(wavFile, "the song is too long for a WAV file");
    std::vector<unsigned char> header;
    header.reserve(44);
    header.insert(header.end(), {'R', 'I', 'F', 'F'});
    // Counts everything after the first 8 bytes. One second of stereo at 44100 Hz has 176400 data
    // bytes, so 176436 is written.
    PutLittle(header, static_cast<std::uint32_t>(36 + dataBytes), 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    PutLittle(header, 16, 4);
    PutLittle(header, kFormatPcm, 2);
    PutLittle(header, channels, 2);
    PutLittle(header, static_cast<std::uint32_t>(sampleRate), 4);
    // Bytes per second, followed by bytes per frame: 176400 and 4 for stereo at 44100 Hz.
    PutLittle(header, static_cast<std::uint32_t>(sampleRate * 2 * channels), 4);
    PutLittle(header, 2 * channels, 2);
    PutLittle(header, 16, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    PutLittle(header, static_cast<std::uint32_t>(dataBytes), 4);
    return Bytes(header.begin(), header.end());
}

}  // namespace vorella
