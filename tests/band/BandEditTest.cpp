// The band's edits: one role played from a new seed, the last chorus lifted.

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "band/MakeBand.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "song/CreateSong.h"
#include "song/EditSong.h"
#include "song/SongEdit.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

const Style& Rock() {
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    const Style* style = FindStyle(styles, "rock");
    if (!style) throw std::runtime_error("no shipped style rock");
    return *style;
}

Song Made(std::uint32_t seed) {
    DrumPatternLibrary patterns({VORELLA_SOURCE_PATTERNS_DIR});
    SongState state;
    MersenneSource random(seed);
    Song song;
    MakeSong(SongRequest{}, state, random, patterns, song, [](Song& started) {
        for (KeptFile& file : started.chordKeepFiles.files) file.written = true;
        for (KeptFile& file : started.melodyKeepFiles.files) file.written = true;
    });
    return song;
}

Song WithEdit(const Song& song, const SongEdit& edit) {
    DrumPatternLibrary patterns({VORELLA_SOURCE_PATTERNS_DIR});
    return EditSong(song, edit, patterns);
}

TEST(BandEdit, TheEditsNameTheBandsRoles) {
    ASSERT_EQ(kEditBandRoleNames.size(), kBandRoleCount);
    for (std::size_t i = 0; i < kBandRoleCount; ++i) EXPECT_EQ(kEditBandRoleNames[i], BandRoleName(kBandRoles[i]));
}

struct RoleCase {
    const char* name;
    BandRole role;
    std::set<BandRole> follows;  ///< the roles that play off it and change with it
};

class RoleAgainTest : public ::testing::TestWithParam<RoleCase> {};

TEST_P(RoleAgainTest, PlaysTheRoleAnewAndEveryOtherRoleAsBefore) {
    const RoleCase& c = GetParam();
    const Song song = Made(14);
    const BandSong before = MakeBand(song, Rock(), 14);
    const Song edited = WithEdit(song, BandRoleAgainEdit(std::string(BandRoleName(c.role)), 2024));
    const BandSong after = MakeBand(edited, Rock(), 14);

    EXPECT_NE(after.Part(c.role).notes, before.Part(c.role).notes);
    for (const BandRole role : kBandRoles) {
        if (role == c.role || c.follows.contains(role)) continue;
        EXPECT_EQ(after.Part(role).notes, before.Part(role).notes) << BandRoleName(role);
    }
    // The same edit plays the same band.
    EXPECT_EQ(MakeBand(edited, Rock(), 14).file, after.file);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, RoleAgainTest,
    ::testing::Values(RoleCase{"Drums", BandRole::Drums, {BandRole::Bass}},
                      RoleCase{"Chords", BandRole::Chords, {BandRole::GuitarRiff}},
                      RoleCase{"Melody",
                               BandRole::Melody,
                               {BandRole::Chords, BandRole::Harmony, BandRole::CounterMelody, BandRole::GuitarRiff}},
                      RoleCase{"Harmony", BandRole::Harmony, {}},
                      RoleCase{"CounterMelody", BandRole::CounterMelody, {}},
                      RoleCase{"GuitarRiff", BandRole::GuitarRiff, {}}, RoleCase{"Bass", BandRole::Bass, {}}),
    testing::CaseName{});

class LastChorusUpTest : public ::testing::TestWithParam<int> {};

TEST_P(LastChorusUpTest, LiftsThePitchedRolesFromTheLastChorusOn) {
    const int semitones = GetParam();
    const Song song = Made(3);
    const BandSong before = MakeBand(song, Rock(), 3);
    const BandSong after = MakeBand(WithEdit(song, LastChorusUpEdit(semitones)), Rock(), 3);

    int from = -1;
    for (const BandSection& section : before.sections)
        if (section.name == "Chorus") from = section.startTick;
    ASSERT_GT(from, 0);
    EXPECT_EQ(after.Part(BandRole::Drums).notes, before.Part(BandRole::Drums).notes);
    int lifted = 0;
    for (const BandRole role : kBandRoles) {
        if (role == BandRole::Drums) continue;
        const std::vector<BandNote>& was = before.Part(role).notes;
        const std::vector<BandNote>& now = after.Part(role).notes;
        ASSERT_EQ(now.size(), was.size()) << BandRoleName(role);
        for (std::size_t i = 0; i < was.size(); ++i) {
            BandNote expected = was[i];
            if (expected.startTick >= from) {
                expected.pitch += semitones;
                ++lifted;
            }
            EXPECT_EQ(now[i], expected) << BandRoleName(role) << " note " << i;
        }
    }
    EXPECT_GT(lifted, 100);
}

INSTANTIATE_TEST_SUITE_P(Semitones, LastChorusUpTest, ::testing::Values(1, 2));

}  // namespace
}  // namespace vorella
