/*
 * Measures the loudness and true peak of a 32-bit float WAV and writes it as a 16-bit PCM WAV with
 * one constant gain. NormalizeWav reads the audio twice: the first pass feeds LoudnessMeter, whose
 * result fixes the gain, and the second scales, rounds and writes the samples. Both passes work in
 * pieces, so memory use doesn't grow with the length of the song. WAV fields are read and written
 * byte by byte, which keeps the code independent of the machine's byte order.
 */
#include "audio/Loudness.h"

#include <ebur128.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "base/SafeFile.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;
// Bounds the buffers: a stereo piece takes 16384 * 4 * 2 = 131072 raw bytes.
constexpr std::size_t kFramesPerPiece = 16384;
/// Left below the ceiling for the rounding to 16 bits.
constexpr double kPeakMarginDb = 0.05;

std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

struct StateDeleter {
    // ebur128_destroy wants the address of the pointer, because it also sets it to null; here that
    // only changes the local copy.
    void operator()(ebur128_state* state) const { ebur128_destroy(&state); }
};
using LoudnessState = std::unique_ptr<ebur128_state, StateDeleter>;

// Starts at the last byte, the most significant one: 44 AC gives 0xAC44 = 44100. The result holds
// 32 bits, so size may be at most 4.
std::uint32_t Little(const unsigned char* bytes, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
    return value;
}

void PutLittle(std::vector<unsigned char>& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<unsigned char>((value >> (8 * i)) & 0xFF));
}

/// Where the float samples of a WAV file lie.
struct FloatWav {
    unsigned channels = 0;
    unsigned long sampleRate = 0;
    long dataOffset = 0;
    // Whole frames only, one sample for each channel.
    std::uint64_t frames = 0;
};

[[noreturn]] void NotFloatWav(const std::filesystem::path& file, const std::string& why) {
    throw VorellaError("The rendered audio " + Quoted(file) + " cannot be read: " + why +
                       ". Render the song again; if this persists, reinstall FluidSynth.");
}

/// Walks the RIFF chunks to the format and the data of a 32-bit float WAV.
FloatWav ReadFloatWavLayout(std::FILE* in, const std::filesystem::path& file) {
    unsigned char head[12];
    if (std::fread(head, 1, 12, in) != 12 || std::memcmp(head, "RIFF", 4) != 0 || std::memcmp(head + 8, "WAVE", 4) != 0)
        NotFloatWav(file, "it is no WAV file");
    FloatWav wav;
    bool format = false;
    // Ends only by returning at the data chunk or by throwing; other chunks are stepped over.
    for (;;) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, 8, in) != 8) NotFloatWav(file, "it has no audio data");
        const std::uint32_t size = Little(chunk + 4, 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            std::vector<unsigned char> fmt(size);
            if (size < 16 || std::fread(fmt.data(), 1, size, in) != size) NotFloatWav(file, "its format is damaged");
            std::uint16_t tag = static_cast<std::uint16_t>(Little(fmt.data(), 2));
            // The extensible format keeps the real tag in the first two bytes of its sub-format,
            // at offset 24, so the chunk must have at least 26 bytes for it to be read.
            if (tag == kFormatExtensible && size >= 26) tag = static_cast<std::uint16_t>(Little(fmt.data() + 24, 2));
            wav.channels = Little(fmt.data() + 2, 2);
            wav.sampleRate = Little(fmt.data() + 4, 4);
            const std::uint32_t bits = Little(fmt.data() + 14, 2);
            if (tag != kFormatFloat || bits != 32 || wav.channels == 0 || wav.channels > 8 || wav.sampleRate == 0)
                NotFloatWav(file, "its samples are not 32-bit floats");
            format = true;
            // RIFF pads chunks of odd length with one byte that the size does not count.
            if (size % 2 == 1) std::fseek(in, 1, SEEK_CUR);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format) NotFloatWav(file, "its audio data comes before its format");
            wav.dataOffset = std::ftell(in);
            // A size the writer never filled in (0 or all ones) means: to the end of the file.
            std::fseek(in, 0, SEEK_END);
            const long end = std::ftell(in);
            std::uint64_t bytes = static_cast<std::uint64_t>(std::max(0L, end - wav.dataOffset));
            // A stated size can shorten the data but not stretch it past the end of the file.
            if (size != 0 && size != 0xFFFFFFFFu) bytes = std::min<std::uint64_t>(bytes, size);
            // The division drops an incomplete last frame: 1003 bytes of stereo give 1003 / 8 =
            // 125 frames.
            wav.frames = bytes / (4ULL * wav.channels);
            // Finding the end moved the file position; the first pass reads on from here without
            // seeking.
            std::fseek(in, wav.dataOffset, SEEK_SET);
            return wav;
        } else {
            if (std::fseek(in, static_cast<long>(size + size % 2), SEEK_CUR) != 0)
                NotFloatWav(file, "a chunk runs past its end");
        }
    }
}

// Copies the bit pattern rather than converting the number. NaN and infinity become silence, so
// that one bad sample cannot spoil the measurement of the whole song.
float FloatOf(const unsigned char* bytes) {
    const std::uint32_t bits = Little(bytes, 4);
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return std::isfinite(value) ? value : 0.0f;
}

[[noreturn]] void CannotWrite(const std::filesystem::path& file, const std::string& reason) {
    throw VorellaError("The WAV file " + Quoted(file) + " cannot be written: " + reason +
                       ". Choose a folder that exists and that you may write to.");
}

}  // namespace

// Takes the smaller of two gains, so the peak ceiling wins over the loudness target: if the target
// asks for +6 dB but the peak leaves room for +4 dB, the result is +4 dB. It is negative for a
// song that is too loud. Silence measures as minus infinity and gets 0 dB, which leaves it
// unchanged.
double NormalizingGainDb(double loudnessLufs, double truePeakDbtp) {
    if (!std::isfinite(loudnessLufs) || !std::isfinite(truePeakDbtp)) return 0.0;
    const double toTarget = kTargetLoudnessLufs - loudnessLufs;
    const double toCeiling = kTruePeakCeilingDbtp - kPeakMarginDb - truePeakDbtp;
    return std::min(toTarget, toCeiling);
}

struct LoudnessMeter::State {
    LoudnessState meter;
    unsigned channels = 0;
};

LoudnessMeter::LoudnessMeter(unsigned channels, unsigned long sampleRate) : m_state(std::make_unique<State>()) {
    // Integrated loudness and true peak must both be requested here, since Gain asks for both.
    m_state->meter.reset(ebur128_init(channels, sampleRate, EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK));
    m_state->channels = channels;
    if (!m_state->meter) throw VorellaError("The loudness of the song cannot be measured (out of memory).");
}

// Defined here, where State is a complete type that the smart pointer can delete.
LoudnessMeter::~LoudnessMeter() = default;

// Samples are interleaved, and the library counts frames: 32768 stereo samples are 16384 frames.
void LoudnessMeter::Add(std::span<const float> samples) {
    if (!samples.empty())
        ebur128_add_frames_float(m_state->meter.get(), samples.data(), samples.size() / m_state->channels);
}

LoudnessGain LoudnessMeter::Gain() const {
    LoudnessGain gain;
    double loudness = -HUGE_VAL;
    // A failed measurement is treated like silence and so leads to a gain of 0 dB.
    if (ebur128_loudness_global(m_state->meter.get(), &loudness) != EBUR128_SUCCESS) loudness = -HUGE_VAL;
    double peak = 0.0;
    // The loudest channel decides, because all channels get the same gain and their balance must
    // stay.
    for (unsigned channel = 0; channel < m_state->channels; ++channel) {
        double channelPeak = 0.0;
        if (ebur128_true_peak(m_state->meter.get(), channel, &channelPeak) == EBUR128_SUCCESS)
            peak = std::max(peak, channelPeak);
    }
    gain.loudnessLufs = loudness;
    // The library reports the peak as a linear amplitude, where 1.0 is full scale: 0.5 becomes
    // about -6.02 dB.
    gain.truePeakDbtp = peak > 0.0 ? 20.0 * std::log10(peak) : -HUGE_VAL;
    gain.gainDb = NormalizingGainDb(gain.loudnessLufs, gain.truePeakDbtp);
    return gain;
}

std::int16_t SixteenBitSample(float sample, double factor) {
    if (!std::isfinite(sample)) return 0;
    // Clamping comes before the conversion to an integer, so an overshoot sticks at the limit
    // instead of wrapping: 1.2 at factor 1 would be 39320 and becomes 32767. A sample of 0.5 gives
    // 16383.5 and rounds to 16384, and -0.5 gives -16384.
    const double scaled = std::clamp(static_cast<double>(sample) * factor * 32767.0, -32768.0, 32767.0);
    // Half a step away from zero, as std::lround rounds, without its call per sample.
    return static_cast<std::int16_t>(scaled >= 0.0 ? static_cast<int>(scaled + 0.5) : -static_cast<int>(0.5 - scaled));
}

// Writes two bytes for each sample, low byte first, so pcm must hold at least 2 * samples.size()
// bytes. A value of -2 is 0xFFFE and is stored as FE FF.
void ToSixteenBits(std::span<const float> samples, double factor, std::span<std::uint8_t> pcm) {
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const auto value = static_cast<std::uint16_t>(SixteenBitSample(samples[i], factor));
        pcm[2 * i] = static_cast<std::uint8_t>(value & 0xFF);
        pcm[2 * i + 1] = static_cast<std::uint8_t>(value >> 8);
    }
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

LoudnessGain NormalizeWav(const std::filesystem::path& floatWav, const std::filesystem::path& pcmWav,
                          const std::function<void(int percent)>& progress) {
    const File in(std::fopen(floatWav.c_str(), "rb"));
    if (!in) NotFloatWav(floatWav, std::strerror(errno ? errno : EIO));
    const FloatWav wav = ReadFloatWavLayout(in.get(), floatWav);
    auto report = [&](int percent) {
        if (progress) progress(percent);
    };

    std::vector<unsigned char> raw(kFramesPerPiece * 4 * wav.channels);
    std::vector<float> samples(kFramesPerPiece * wav.channels);
    // Reads the next piece, shorter at the end of the song. The returned span points into samples
    // and is valid only until the next call.
    auto readPiece = [&](std::uint64_t done) -> std::span<const float> {
        const std::size_t frames =
            static_cast<std::size_t>(std::min<std::uint64_t>(kFramesPerPiece, wav.frames - done));
        // One item is a whole frame, so a short count means that the file ended early.
        if (std::fread(raw.data(), 4 * wav.channels, frames, in.get()) != frames)
            NotFloatWav(floatWav, "it ends in the middle of its audio data");
        for (std::size_t i = 0; i < frames * wav.channels; ++i) samples[i] = FloatOf(raw.data() + 4 * i);
        return std::span<const float>(samples.data(), frames * wav.channels);
    };
    // First pass: measure.
    LoudnessMeter meter(wav.channels, wav.sampleRate);
    for (std::uint64_t done = 0; done < wav.frames;) {
        const std::span<const float> piece = readPiece(done);
        meter.Add(piece);
        done += piece.size() / wav.channels;
        // The first pass fills 0 to 50 percent and the second 50 to 100. With 40000 frames the
        // pieces end at 16384, 32768 and 40000, which reports 20, 40 and 50.
        report(static_cast<int>(50 * done / std::max<std::uint64_t>(1, wav.frames)));
    }
    const LoudnessGain gain = meter.Gain();
    // Decibels to an amplitude factor: 0 dB gives 1 and -6 dB about 0.5.
    const double factor = std::pow(10.0, gain.gainDb / 20.0);

    // Second pass: one gain, rounded to 16 bits.
    ReplacingFile out(pcmWav, "WAV file");
    out.Write(PcmWavHeader(wav.channels, wav.sampleRate, wav.frames, pcmWav));
    // Back to the first sample, since measuring has read to the end of the data.
    std::fseek(in.get(), wav.dataOffset, SEEK_SET);
    std::vector<std::uint8_t> pcm(kFramesPerPiece * 2 * wav.channels);
    for (std::uint64_t done = 0; done < wav.frames;) {
        const std::span<const float> piece = readPiece(done);
        ToSixteenBits(piece, factor, pcm);
        // Only the part filled by this piece is written; after a short last piece the rest of pcm
        // still holds older samples.
        out.Write(std::span<const std::uint8_t>(pcm.data(), 2 * piece.size()));
        done += piece.size() / wav.channels;
        report(50 + static_cast<int>(50 * done / std::max<std::uint64_t>(1, wav.frames)));
    }
    // Reached only when every piece was read and written, as a failed read throws before it.
    out.Commit();
    // With no frames neither loop runs, so this is then the only report.
    report(100);
    return gain;
}

}  // namespace vorella
