#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "band/MakeBand.h"
#include "band/Style.h"
#include "base/RandomSource.h"
#include "song/CreateSong.h"
#include "song/Song.h"
#include "support/TempFolder.h"

namespace vorella::testing {

/// A short song made in folder: rows of two-bar blocks of the given kinds, at 120 beats per minute.
inline Song ShortSong(const TempFolder& folder, std::initializer_list<ArrangementRow> rows, std::uint32_t seed) {
    SongRequest request;
    request.rows = {};
    std::size_t i = 0;
    for (const ArrangementRow& row : rows) request.rows[i++] = row;
    SongState state;
    MersenneSource random(seed);
    Song song;
    SongFolders folders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    CreateSong(request, state, random, folders, song);
    if (!song.complete) throw std::runtime_error("the test song was not made");
    return song;
}

inline const Style& ShippedStyle(const std::string& name) {
    static const std::vector<Style> styles = LoadStyles(ShippedStyleFolders({}), {});
    const Style* style = FindStyle(styles, name);
    if (style == nullptr) throw std::runtime_error("no shipped style " + name);
    return *style;
}

}  // namespace vorella::testing
