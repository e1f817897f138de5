#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "base/RandomSource.h"
#include "song/CreateSong.h"
#include "song/Song.h"

namespace vorella::testing {

/// The song of request made from seed in folder with the shipped drum
/// patterns, its files written there; the test fails when it is not complete.
inline Song MadeSong(const std::filesystem::path& folder, const SongRequest& request, std::uint32_t seed) {
    SongState state;
    MersenneSource random(seed);
    Song song;
    CreateSong(request, state, random, SongFolders{folder, {VORELLA_SOURCE_PATTERNS_DIR}}, song);
    EXPECT_TRUE(song.complete);
    return song;
}

}  // namespace vorella::testing
