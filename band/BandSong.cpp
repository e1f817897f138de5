#include "band/BandSong.h"

#include <cctype>
#include <string>

namespace vorella {

std::string_view GenreName(Genre genre) { return genre == Genre::Blues ? "Blues" : "Rock"; }

std::optional<Genre> GenreFromName(std::string_view name) {
    std::string lower(name);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "rock") return Genre::Rock;
    if (lower == "blues") return Genre::Blues;
    return std::nullopt;
}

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
    return "";
}

std::filesystem::path BandFilePath(const std::filesystem::path& songFile) {
    return songFile.parent_path() / kBandFileName;
}

}  // namespace vorella
