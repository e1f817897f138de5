/*
 * Gives each role its display name and places the band file beside a song file, working on the
 * path alone without touching the disk.
 */
#include "band/BandSong.h"

#include <string>

namespace vorella {

std::string_view BandRoleName(BandRole role) {
    switch (role) {
        case BandRole::Drums: return "Drums";
        case BandRole::Chords: return "Chords";
        case BandRole::Melody: return "Melody";
        case BandRole::Harmony: return "Harmony";
        case BandRole::CounterMelody: return "Counter Melody";
        case BandRole::GuitarRiff: return "Guitar Riff";
        case BandRole::Bass: return "Bass";
    }
    // Reached only by a value outside the seven enumerators.
    return "";
}

std::filesystem::path BandFilePath(const std::filesystem::path& songFile) {
    return songFile.parent_path() / kBandFileName;
}

}  // namespace vorella
