// The stems' audio: one render, mastered alike, summing to the mix; and the
// mix against FluidSynth's own rendering of the same file.

#include <ebur128.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <string>
#include <vector>

#include "../audio/AudioTestSupport.h"
#include "ExportTestSongs.h"
#include "audio/Loudness.h"
#include "base/VorellaError.h"
#include "export/StemExport.h"
#include "export/internal/StemFiles.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

extern char** environ;

namespace vorella {
namespace {

constexpr int kRate = 44100;

testing::WavContent ReadWavFile(const std::filesystem::path& file) {
    const std::optional<testing::WavContent> wav = testing::ReadWav(ReadBytes(file).value());
    if (!wav) throw std::runtime_error(file.string() + " is no WAV file");
    return *wav;
}

struct StemAudioCase {
    const char* name;
    bool band;
    double loudness;
    std::size_t stems;
};

class StemAudioTest : public ::testing::TestWithParam<StemAudioCase> {};

TEST_P(StemAudioTest, TheStemsLineUpAndSumToTheMasteredMix) {
    testing::TempFolder folder;
    const Song song = testing::ShortSong(folder, {{"1", SectionKind::Verse}, {"1", SectionKind::Chorus}}, 5);
    const BandSong band = MakeBand(song, testing::ShippedStyle("Blues"), 5);
    WavExportOptions options;
    options.soundFont = testing::kTestSoundFont;
    options.loudnessLufs = GetParam().loudness;
    const std::filesystem::path stems = folder / "stems";
    const auto written =
        ExportStems(song, GetParam().band ? &band : nullptr, {stems, "song", folder / "mix.wav"}, options);
    ASSERT_EQ(written.size(), 2 * GetParam().stems) << "a WAV and a MIDI file per role";

    const testing::WavContent mix = ReadWavFile(folder / "mix.wav");
    const testing::Measured measured = testing::MeasureLoudness(mix);
    EXPECT_NEAR(measured.loudness, GetParam().loudness, 0.5);
    EXPECT_LE(measured.truePeak, kTruePeakCeilingDbtp);
    std::vector<double> sum(mix.samples.size(), 0.0);
    for (const Stem& stem : SongStems(song, GetParam().band ? &band : nullptr)) {
        SCOPED_TRACE(stem.role);
        EXPECT_EQ(ReadBytes(stems / StemFileName("song", stem, ".mid")).value(), stem.midi);
        const testing::WavContent wav = ReadWavFile(stems / StemFileName("song", stem, ".wav"));
        ASSERT_EQ(wav.samples.size(), mix.samples.size()) << "every stem as long as the mix";
        EXPECT_GT(wav.Peak(), 100) << "the role is heard";
        for (std::size_t i = 0; i < sum.size(); ++i) sum[i] += wav.samples[i];
    }
    double mixEnergy = 0.0;
    double residual = 0.0;
    for (std::size_t i = 0; i < sum.size(); ++i) {
        mixEnergy += static_cast<double>(mix.samples[i]) * mix.samples[i];
        residual += (sum[i] - mix.samples[i]) * (sum[i] - mix.samples[i]);
    }
    EXPECT_LT(10.0 * std::log10(residual / mixEnergy), -60.0) << "the stems' sum against the mix, in dB";
}

INSTANTIATE_TEST_SUITE_P(Songs, StemAudioTest,
                         ::testing::Values(StemAudioCase{"PlainSong", false, kTargetLoudnessLufs, 3},
                                           StemAudioCase{"BandForStreaming", true, -14.0, 7}),
                         testing::CaseName{});

TEST(StemFolderTest, AFolderThatCannotBeMadeIsRefusedBeforeRendering) {
    testing::TempFolder folder;
    const Song song = testing::ShortSong(folder, {{"1", SectionKind::Verse}}, 2);
    folder.Write("file", Bytes{'x'});
    WavExportOptions options;
    options.soundFont = testing::kTestSoundFont;
    int progressCalls = 0;
    options.progress = [&](int) { ++progressCalls; };
    const std::string message = testing::ErrorOf([&] {
        ExportStems(song, nullptr, {folder / "file" / "stems", "song", {}}, options);
    });
    EXPECT_TRUE(testing::Contains(message, (folder / "file" / "stems").string()));
    EXPECT_EQ(progressCalls, 0) << "nothing was rendered";
}

/// The power spectrum of the mono sum of a WAV's first frames, averaged over
/// Hann-windowed pieces of 4096 frames: index k is k * rate / 4096 Hz.
std::vector<double> PowerSpectrum(const testing::WavContent& wav, std::size_t frames) {
    constexpr std::size_t kSize = 4096;
    std::vector<double> power(kSize / 2, 0.0);
    std::vector<std::complex<double>> piece(kSize);
    for (std::size_t start = 0; start + kSize <= frames; start += kSize / 2) {
        for (std::size_t n = 0; n < kSize; ++n) {
            const double window = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) / kSize);
            const std::size_t at = (start + n) * static_cast<std::size_t>(wav.channels);
            piece[n] = window * (static_cast<double>(wav.samples[at]) + wav.samples[at + 1]);
        }
        // Iterative radix-2 FFT.
        for (std::size_t i = 1, j = 0; i < kSize; ++i) {
            std::size_t bit = kSize >> 1;
            for (; j & bit; bit >>= 1) j ^= bit;
            j ^= bit;
            if (i < j) std::swap(piece[i], piece[j]);
        }
        for (std::size_t length = 2; length <= kSize; length <<= 1) {
            const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / static_cast<double>(length));
            for (std::size_t i = 0; i < kSize; i += length) {
                std::complex<double> turn = 1.0;
                for (std::size_t k = 0; k < length / 2; ++k, turn *= step) {
                    const std::complex<double> odd = piece[i + k + length / 2] * turn;
                    piece[i + k + length / 2] = piece[i + k] - odd;
                    piece[i + k] += odd;
                }
            }
        }
        for (std::size_t k = 0; k < kSize / 2; ++k) power[k] += std::norm(piece[k]);
    }
    return power;
}

struct Spectrum {
    double centroidHz = 0.0;
    std::vector<double> octaveShares;  ///< of the energy, octaves 22 .. 44 Hz up to 11 .. 22 kHz
};

Spectrum SpectrumOf(const testing::WavContent& wav, std::size_t frames) {
    const std::vector<double> power = PowerSpectrum(wav, frames);
    const double binHz = static_cast<double>(wav.sampleRate) / (2.0 * static_cast<double>(power.size()));
    Spectrum spectrum;
    spectrum.octaveShares.assign(10, 0.0);
    double total = 0.0;
    double weighted = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k) {
        const double hz = static_cast<double>(k) * binHz;
        total += power[k];
        weighted += hz * power[k];
        const int octave = static_cast<int>(std::floor(std::log2(hz / 22.0)));
        if (octave >= 0 && octave < 10) spectrum.octaveShares[static_cast<std::size_t>(octave)] += power[k];
    }
    spectrum.centroidHz = weighted / total;
    for (double& share : spectrum.octaveShares) share /= total;
    return spectrum;
}

/// Runs a program with its arguments; its exit status, or -1 when it cannot start.
int RunProgram(std::vector<std::string> arguments) {
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(FluidSynthRenderTest, TheMixSoundsAsFluidSynthRendersTheSameFile) {
    testing::TempFolder folder;
    if (RunProgram({"sh", "-c", "command -v fluidsynth > /dev/null"}) != 0) GTEST_SKIP() << "no fluidsynth program";
    const Song song = testing::ShortSong(folder, {{"1", SectionKind::Verse}, {"1", SectionKind::Chorus}}, 6);
    const BandSong band = MakeBand(song, testing::ShippedStyle("Blues"), 6);
    folder.Write("band.mid", band.file);
    WavExportOptions options;
    options.soundFont = testing::kTestSoundFont;
    ExportWavFiles(band.file, "band.mid", folder / "mix.wav", {}, options);
    ASSERT_EQ(RunProgram({"fluidsynth", "-n", "-i", "-q", "-r", "44100", "-F", (folder / "fluid.wav").string(),
                          testing::kTestSoundFont, (folder / "band.mid").string()}),
              0);
    const testing::WavContent ours = ReadWavFile(folder / "mix.wav");
    const testing::WavContent theirs = ReadWavFile(folder / "fluid.wav");
    ASSERT_EQ(theirs.sampleRate, kRate);
    // FluidSynth renders on until every voice has died away; both up to our end.
    const std::size_t frames = std::min(ours.samples.size(), theirs.samples.size()) / 2;
    ASSERT_GT(frames, static_cast<std::size_t>(8 * kRate)) << "two blocks of two bars at 120 bpm";
    const Spectrum a = SpectrumOf(ours, frames);
    const Spectrum b = SpectrumOf(theirs, frames);
    EXPECT_NEAR(a.centroidHz / b.centroidHz, 1.0, 0.05) << a.centroidHz << " Hz against " << b.centroidHz << " Hz";
    for (std::size_t i = 0; i < a.octaveShares.size(); ++i)
        EXPECT_NEAR(a.octaveShares[i], b.octaveShares[i], 0.03) << "octave " << i << " from " << 22 * (1 << i) << " Hz";
}

}  // namespace
}  // namespace vorella
