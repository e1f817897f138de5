// Loudness normalisation of exported WAV files: the gain rule, and float WAV
// files made here normalised and measured again with libebur128.

#include "audio/Loudness.h"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "AudioTestSupport.h"
#include "audio/SongPlayer.h"
#include "base/VorellaError.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::Contains;
using testing::ErrorOf;

constexpr int kRate = 44100;

struct GainCase {
    const char* name;
    double loudness;
    double truePeak;
    double gain;
};

class NormalizingGainTest : public ::testing::TestWithParam<GainCase> {};

TEST_P(NormalizingGainTest, ReachesMinusSixteenUnlessThePeakWouldPassMinusOne) {
    EXPECT_NEAR(NormalizingGainDb(GetParam().loudness, GetParam().truePeak), GetParam().gain, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Levels, NormalizingGainTest,
                         ::testing::Values(GainCase{"QuietRaised", -30.0, -20.0, 14.0},
                                           GainCase{"LoudLowered", -10.0, 0.0, -6.0},
                                           GainCase{"AtTheTarget", -16.0, -6.0, 0.0},
                                           GainCase{"PeakyHeldAtTheCeiling", -20.0, -3.0, 1.95},
                                           GainCase{"PeakAboveTheCeilingLowered", -16.0, 0.5, -1.55},
                                           GainCase{"SilenceUntouched", -HUGE_VAL, -HUGE_VAL, 0.0}),
                         testing::CaseName{});

struct SampleCase {
    const char* name;
    float sample;
    double factor;
    std::int16_t expected;
};

class SixteenBitSampleTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SixteenBitSampleTest, RoundsToTheNearestStepAndClips) {
    EXPECT_EQ(SixteenBitSample(GetParam().sample, GetParam().factor), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Samples, SixteenBitSampleTest,
                         ::testing::Values(SampleCase{"Silence", 0.0f, 1.0, 0},
                                           // 0.7 and 0.6 of a step: truncation would give 0.
                                           SampleCase{"UpToTheNextStep", 0.7f / 32767.0f, 1.0, 1},
                                           SampleCase{"DownToTheNextStep", -0.6f / 32767.0f, 1.0, -1},
                                           SampleCase{"BelowHalfAStep", 0.4f / 32767.0f, 1.0, 0},
                                           SampleCase{"ByTheGain", 1000.6f / 32767.0f, 2.0, 2001},
                                           SampleCase{"FullScale", 1.0f, 1.0, 32767},
                                           SampleCase{"ClippedAbove", 1.5f, 1.0, 32767},
                                           SampleCase{"ClippedBelow", -1.5f, 1.0, -32768},
                                           SampleCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 1.0, 0},
                                           SampleCase{"Infinite", std::numeric_limits<float>::infinity(), 1.0, 0}),
                         testing::CaseName{});

void Put(Bytes& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

/// A stereo WAV file of 32-bit floats; extensible writes WAVE_FORMAT_EXTENSIBLE,
/// and a 'PEAK' chunk stands between format and data, as libsndfile writes them.
/// oddFormat gives the format chunk one byte more (17) and the pad byte RIFF
/// then puts after it.
Bytes FloatWav(const std::vector<float>& samples, bool extensible, bool oddFormat = false) {
    Bytes fmt;
    Put(fmt, extensible ? 0xFFFE : 3, 2);
    Put(fmt, 2, 2);
    Put(fmt, kRate, 4);
    Put(fmt, kRate * 8, 4);
    Put(fmt, 8, 2);
    Put(fmt, 32, 2);
    if (extensible) {
        Put(fmt, 22, 2);
        Put(fmt, 32, 2);
        Put(fmt, 3, 4);  // channel mask
        Put(fmt, 3, 2);  // the subformat GUID starts with the format tag: IEEE float
        for (int i = 0; i < 14; ++i) fmt.push_back(0);
    }
    if (oddFormat) fmt.push_back(0);
    Bytes data;
    for (const float sample : samples) {
        std::uint32_t bits = 0;
        std::memcpy(&bits, &sample, sizeof bits);
        Put(data, bits, 4);
    }
    Bytes file{'R', 'I', 'F', 'F'};
    Put(file, static_cast<std::uint32_t>(4 + 8 + fmt.size() + fmt.size() % 2 + 8 + 12 + 8 + data.size()), 4);
    file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(file, static_cast<std::uint32_t>(fmt.size()), 4);
    file.insert(file.end(), fmt.begin(), fmt.end());
    if (fmt.size() % 2 == 1) file.push_back(0);
    file.insert(file.end(), {'P', 'E', 'A', 'K'});
    Put(file, 12, 4);
    for (int i = 0; i < 12; ++i) file.push_back(0);
    file.insert(file.end(), {'d', 'a', 't', 'a'});
    Put(file, static_cast<std::uint32_t>(data.size()), 4);
    file.insert(file.end(), data.begin(), data.end());
    return file;
}

/// Seconds of a stereo tone of the given peak amplitude, with single-sample
/// clicks of clickAmplitude every half second when it is above 0.
std::vector<float> Tone(double seconds, double amplitude, double clickAmplitude = 0.0) {
    std::vector<float> samples;
    const auto frames = static_cast<std::size_t>(seconds * kRate);
    for (std::size_t i = 0; i < frames; ++i) {
        double value = amplitude * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / kRate);
        if (clickAmplitude > 0.0 && i % (kRate / 2) == 100) value = clickAmplitude;
        samples.push_back(static_cast<float>(value));
        samples.push_back(static_cast<float>(value * 0.8));
    }
    return samples;
}

struct Measured {
    double loudness = 0.0;
    double truePeak = 0.0;
};

/// Integrated loudness and true peak of 16-bit stereo samples.
Measured Measure(const std::vector<std::int16_t>& samples, int channels, int rate) {
    ebur128_state* state = ebur128_init(static_cast<unsigned>(channels), static_cast<unsigned long>(rate),
                                        EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_short(state, samples.data(), samples.size() / static_cast<std::size_t>(channels));
    Measured measured;
    ebur128_loudness_global(state, &measured.loudness);
    double peak = 0.0;
    for (int channel = 0; channel < channels; ++channel) {
        double value = 0.0;
        ebur128_true_peak(state, static_cast<unsigned>(channel), &value);
        peak = std::max(peak, value);
    }
    measured.truePeak = 20.0 * std::log10(peak);
    ebur128_destroy(&state);
    return measured;
}

struct NormalizeCase {
    const char* name;
    std::vector<float> samples;
    bool extensible;
    bool peakLimited;        ///< the true peak, not the loudness, sets the gain
    bool oddFormat = false;  ///< a 17-byte format chunk and its pad byte
};

class NormalizeWavTest : public ::testing::TestWithParam<NormalizeCase> {};

TEST_P(NormalizeWavTest, WritesSixteenBitsAtMinusSixteenLufsBelowMinusOneDbtp) {
    testing::TempFolder folder;
    folder.Write("render.wav", FloatWav(GetParam().samples, GetParam().extensible, GetParam().oddFormat));
    const LoudnessGain gain = NormalizeWav(folder / "render.wav", folder / "song.wav");

    const std::optional<testing::WavContent> wav = testing::ReadWav(folder.Read("song.wav"));
    ASSERT_TRUE(wav) << "song.wav is not a PCM WAV file";
    EXPECT_EQ(wav->format, 1);
    EXPECT_EQ(wav->bitsPerSample, 16);
    EXPECT_EQ(wav->channels, 2);
    EXPECT_EQ(wav->sampleRate, kRate);
    EXPECT_EQ(wav->samples.size(), GetParam().samples.size());

    const Measured measured = Measure(wav->samples, wav->channels, wav->sampleRate);
    EXPECT_LE(measured.truePeak, kTruePeakCeilingDbtp + 0.01);
    if (GetParam().peakLimited) {
        EXPECT_LT(measured.loudness, kTargetLoudnessLufs - 0.5);
        EXPECT_NEAR(measured.truePeak, kTruePeakCeilingDbtp, 0.2);
    } else {
        EXPECT_NEAR(measured.loudness, kTargetLoudnessLufs, 0.1);
    }
    EXPECT_NEAR(measured.loudness, gain.loudnessLufs + gain.gainDb, 0.1) << "one gain, as measured";
}

INSTANTIATE_TEST_SUITE_P(Signals, NormalizeWavTest,
                         ::testing::Values(NormalizeCase{"QuietTone", Tone(4.0, 0.02), false, false},
                                           NormalizeCase{"LoudTone", Tone(4.0, 0.9), false, false},
                                           NormalizeCase{"ExtensibleFormat", Tone(4.0, 0.05), true, false},
                                           NormalizeCase{"QuietToneWithLoudClicks", Tone(4.0, 0.01, 1.4), false, true},
                                           NormalizeCase{"OddSizedFormatChunk", Tone(4.0, 0.05), false, false, true}),
                         testing::CaseName{});

TEST(NormalizeWavFileTest, WritesTheCanonicalFortyFourByteHeader) {
    testing::TempFolder folder;
    const std::vector<float> samples = Tone(0.1, 0.5);
    folder.Write("render.wav", FloatWav(samples, false));
    NormalizeWav(folder / "render.wav", folder / "song.wav");
    const Bytes wav = folder.Read("song.wav");
    const auto dataBytes = static_cast<std::uint32_t>(2 * samples.size());
    Bytes header{'R', 'I', 'F', 'F'};
    Put(header, 36 + dataBytes, 4);
    header.insert(header.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    Put(header, 16, 4);
    Put(header, 1, 2);  // PCM
    Put(header, 2, 2);  // channels
    Put(header, kRate, 4);
    Put(header, kRate * 4, 4);  // bytes per second: two channels of two bytes
    Put(header, 4, 2);          // bytes per frame
    Put(header, 16, 2);
    header.insert(header.end(), {'d', 'a', 't', 'a'});
    Put(header, dataBytes, 4);
    ASSERT_EQ(wav.size(), header.size() + dataBytes);
    EXPECT_EQ(Bytes(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(header.size())), header);
}

/// Chunks a renderer may add around the format and the samples.
struct ChunkCase {
    const char* name;
    Bytes before;  ///< whole chunks between "WAVE" and "fmt "
    Bytes after;   ///< whole chunks behind the samples
};

void PrintTo(const ChunkCase& c, std::ostream* out) { *out << c.name; }

class RenderChunkTest : public ::testing::TestWithParam<ChunkCase> {};

TEST_P(RenderChunkTest, OnlyTheSamplesOfTheDataChunkAreNormalised) {
    testing::TempFolder folder;
    const std::vector<float> samples = Tone(0.5, 0.3);
    Bytes file = FloatWav(samples, false);
    file.insert(file.begin() + 12, GetParam().before.begin(), GetParam().before.end());
    file.insert(file.end(), GetParam().after.begin(), GetParam().after.end());
    folder.Write("render.wav", file);
    NormalizeWav(folder / "render.wav", folder / "song.wav");
    const std::optional<testing::WavContent> wav = testing::ReadWav(folder.Read("song.wav"));
    ASSERT_TRUE(wav);
    EXPECT_EQ(wav->samples.size(), samples.size());
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, RenderChunkTest,
    ::testing::Values(ChunkCase{"OddChunkWithItsPadByte", {'j', 'u', 'n', 'k', 3, 0, 0, 0, 1, 2, 3, 0}, {}},
                      ChunkCase{"EvenChunk", {'j', 'u', 'n', 'k', 2, 0, 0, 0, 1, 2}, {}},
                      ChunkCase{"ChunkBehindTheSamples", {}, {'L', 'I', 'S', 'T', 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
    const char* name;
    Bytes file;
    const char* expected;
};

class BrokenRenderTest : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenRenderTest, FailsNamingTheFileAndWritesNothing) {
    testing::TempFolder folder;
    folder.Write("render.wav", GetParam().file);
    const std::string message = ErrorOf([&] { NormalizeWav(folder / "render.wav", folder / "song.wav"); });
    EXPECT_TRUE(Contains(message, "'" + (folder / "render.wav").string() + "' cannot be read")) << message;
    EXPECT_TRUE(Contains(message, GetParam().expected)) << message;
    EXPECT_FALSE(folder.Exists("song.wav"));
}

Bytes SixteenBitWav() {
    Bytes file = FloatWav(Tone(0.1, 0.5), false);
    file[20] = 1;   // PCM
    file[34] = 16;  // bits per sample
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRenderTest,
    ::testing::Values(BrokenCase{"NotAWav", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1}, "it is no WAV file"},
                      BrokenCase{"SixteenBitSamples", SixteenBitWav(), "not 32-bit floats"},
                      BrokenCase{"NoData", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'},
                                 "it has no audio data"}),
    testing::CaseName{});

TEST(NormalizeWavFileTest, AnOutputThatCannotBeWrittenNamesIt) {
    testing::TempFolder folder;
    folder.Write("render.wav", FloatWav(Tone(0.5, 0.1), false));
    const std::filesystem::path target = folder / "missing" / "song.wav";
    const std::string message = ErrorOf([&] { NormalizeWav(folder / "render.wav", target); });
    EXPECT_TRUE(
        Contains(message, "The WAV file '" + target.string() + "' cannot be written: No such file or directory"))
        << message;
}

TEST(NormalizeWavFileTest, ProgressRisesToOneHundred) {
    testing::TempFolder folder;
    folder.Write("render.wav", FloatWav(Tone(3.0, 0.1), false));
    std::vector<int> percents;
    NormalizeWav(folder / "render.wav", folder / "song.wav", [&](int percent) { percents.push_back(percent); });
    ASSERT_FALSE(percents.empty());
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_EQ(percents.back(), 100);
}

TEST(RenderWavLoudnessTest, AnExportedSongIsAtMinusSixteenLufsAndBelowMinusOneDbtp) {
    testing::TempFolder folder;
    folder.Write("song.mid", testing::SmallSong(8));
    RenderWav(folder.Read("song.mid"), "song.mid", folder / "song.wav", testing::kTestSoundFont);
    const std::optional<testing::WavContent> wav = testing::ReadWav(folder.Read("song.wav"));
    ASSERT_TRUE(wav);
    const Measured measured = Measure(wav->samples, wav->channels, wav->sampleRate);
    EXPECT_LE(measured.truePeak, kTruePeakCeilingDbtp);
    EXPECT_NEAR(measured.loudness, kTargetLoudnessLufs, 0.5);
}

}  // namespace
}  // namespace vorella
