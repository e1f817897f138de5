// The 16-bit samples and the header of exported WAV files, and an exported
// song measured again with libebur128.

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

// Shared by the synthetic tones, the WAV headers built here and the rates expected back. A Tone of
// 4 seconds is thus 176400 frames, or 352800 interleaved samples.
constexpr int kRate = 44100;

struct SampleCase {
    const char* name;
    float sample;
    double factor;
    std::int16_t expected;
};

class SixteenBitSampleTest : public ::testing::TestWithParam<SampleCase> {};

// The rule these cases pin down: sample * factor * 32767, rounded to nearest, then held within
// -32768 .. 32767. NaN and infinity give 0.
TEST_P(SixteenBitSampleTest, RoundsToTheNearestStepAndClips) {
    EXPECT_EQ(SixteenBitSample(GetParam().sample, GetParam().factor), GetParam().expected);
}

// ByTheGain tells the order of steps: 1000.6 * 2 = 2001.2 gives 2001, while rounding before the
// gain would give 2002. Infinite must become 0 and not 32767, so clipping alone does not cover it.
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

// Appends the low size bytes of value, lowest first, as RIFF stores numbers: Put(out, 0xFFFE, 2)
// adds FE FF. size must be at most 4, since a shift by 32 or more is undefined.
void Put(Bytes& out, std::uint32_t value, int size) {
    for (int i = 0; i < size; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

TEST(PcmWavHeaderTest, IsTheCanonicalFortyFourByteHeader) {
    const std::uint64_t frames = 4410;
    const auto dataBytes = static_cast<std::uint32_t>(frames * 4);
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
    EXPECT_EQ(PcmWavHeader(2, kRate, frames, "song.wav"), header);
}

TEST(PcmWavHeaderTest, ASongTooLongForAWavFileNamesTheFile) {
    const std::string message = ErrorOf([] { PcmWavHeader(2, kRate, 0x40000000ull, "/songs/long.wav"); });
    EXPECT_TRUE(Contains(message, "'/songs/long.wav' cannot be written: the song is too long for a WAV file"))
        << message;
}

TEST(RenderWavLoudnessTest, AnExportedSongIsAtMinusSixteenLufsAndBelowMinusOneDbtp) {
    testing::TempFolder folder;
    folder.Write("song.mid", testing::SmallSong(8));
    RenderWav(folder.Read("song.mid"), "song.mid", folder / "song.wav", testing::kTestSoundFont);
    const std::optional<testing::WavContent> wav = testing::ReadWav(folder.Read("song.wav"));
    ASSERT_TRUE(wav);
    const testing::Measured measured = testing::MeasureLoudness(*wav);
    EXPECT_LE(measured.truePeak, kTruePeakCeilingDbtp);
    EXPECT_NEAR(measured.loudness, kTargetLoudnessLufs, 0.5);
}

}  // namespace
}  // namespace vorella
