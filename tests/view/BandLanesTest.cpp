// The band's lanes of the song view: the four roles without a lane of the
// song's own, from the band in memory and read back from its file.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "band/MakeBand.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/MadeSong.h"
#include "support/MidiBytes.h"
#include "support/TempFolder.h"
#include "view/BandLanes.h"

namespace vorella::testing {
namespace {

const Style& ShippedStyle(const std::string& name) {
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    const Style* style = FindStyle(styles, name);
    if (!style) throw std::runtime_error("no shipped style " + name);
    return *style;
}

BandSong MakeBandOf(const SongRequest& request, const std::string& style, std::uint32_t seed) {
    TempFolder folder;
    return MakeBand(MadeSong(folder.Path(), request, seed), ShippedStyle(style), seed);
}

std::vector<std::string> Roles(const SongSketch& sketch) {
    std::vector<std::string> roles;
    for (const SketchLane& lane : sketch.bandLanes) roles.push_back(lane.role);
    return roles;
}

struct BandCase {
    const char* name;
    const char* style;
    bool minor;
    std::uint32_t seed;
};

class BandLanesTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandLanesTest, TheFileGivesTheLanesOfTheBandInMemory) {
    SongRequest request;
    request.minor = GetParam().minor;
    request.emotions = {30, 120};
    const BandSong band = MakeBandOf(request, GetParam().style, GetParam().seed);
    SongSketch fromMemory;
    AddBandLanes(fromMemory, band);
    EXPECT_EQ(Roles(fromMemory), (std::vector<std::string>{"Harmony", "Counter Melody", "Guitar Riff", "Bass"}));
    const BandPart& bass = band.Part(BandRole::Bass);
    ASSERT_FALSE(bass.notes.empty());
    EXPECT_EQ(fromMemory.bandLanes.back().notes.size(), bass.notes.size());
    EXPECT_EQ(fromMemory.bandLanes.back().notes.front(),
              (SketchNote{bass.notes.front().pitch, bass.notes.front().startTick, bass.notes.front().lengthTicks,
                          bass.notes.front().velocity}));
    SongSketch fromFile;
    AddBandLanesOfFile(fromFile, band.file);
    EXPECT_EQ(fromFile.bandLanes, fromMemory.bandLanes);
    EXPECT_EQ(fromFile.lengthTicks, fromMemory.lengthTicks);
}

INSTANTIATE_TEST_SUITE_P(Bands, BandLanesTest,
                         ::testing::Values(BandCase{"RockMajor", "Rock", false, 7},
                                           BandCase{"RockMinor", "Rock", true, 12},
                                           BandCase{"BluesMajor", "Blues", false, 3}),
                         CaseName{});

struct UnreadCase {
    const char* name;
    Bytes file;
};

class UnreadBandFileTest : public ::testing::TestWithParam<UnreadCase> {};

TEST_P(UnreadBandFileTest, AddsNoLane) {
    SongSketch sketch;
    sketch.lengthTicks = 7680;
    AddBandLanesOfFile(sketch, GetParam().file);
    EXPECT_TRUE(sketch.bandLanes.empty());
    EXPECT_EQ(sketch.lengthTicks, 7680);
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadBandFileTest,
                         ::testing::Values(UnreadCase{"Empty", {}}, UnreadCase{"NoMidiFile", {'M', 'T', 'h', 'd', 0}},
                                           UnreadCase{"OnlyTheTempoTrack", ForeignFile(1, 960, {{Tempo100()}})}),
                         CaseName{});

}  // namespace
}  // namespace vorella::testing
