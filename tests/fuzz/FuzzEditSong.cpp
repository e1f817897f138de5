// Any text as an edit line, applied to a made song: a line is refused with a
// user's message or reads back from its own EditLine as the same edit, and
// an edit is refused with a message or gives a song whose file is whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "song/CreateSong.h"
#include "song/EditSong.h"
#include "song/SongEdit.h"

namespace {

const vorella::Song& MadeSong() {
    static const vorella::Song song = [] {
        vorella::SongRequest request;
        request.emotions = {20, 75, 130};
        vorella::DrumPatternLibrary patterns({VORELLA_SOURCE_PATTERNS_DIR});
        vorella::SongState state;
        vorella::MersenneSource random(11);
        vorella::Song made;
        vorella::MakeSong(request, state, random, patterns, made, [](vorella::Song& started) {
            for (vorella::KeptFile& file : started.chordKeepFiles.files) file.written = true;
            for (vorella::KeptFile& file : started.melodyKeepFiles.files) file.written = true;
        });
        return made;
    }();
    return song;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    vorella::SongEdit edit;
    try {
        edit = vorella::ParseEditLine(text, "fuzz");
    } catch (const vorella::VorellaError&) {
        return 0;
    }
    if (vorella::ParseEditLine(vorella::EditLine(edit), "fuzz") != edit) std::abort();
    static vorella::DrumPatternLibrary patterns({VORELLA_SOURCE_PATTERNS_DIR});
    try {
        const vorella::Song edited = vorella::EditSong(MadeSong(), edit, patterns);
        vorella::CheckSongFile(edited);
        if (edited.edits.size() != MadeSong().edits.size() + 1 || edited.edits.back() != edit) std::abort();
    } catch (const vorella::VorellaError&) {
    }
    return 0;
}
