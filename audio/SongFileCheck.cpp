#include "audio/internal/SongFileCheck.h"

#include <fluidsynth.h>

#include <cstring>
#include <string>
#include <system_error>

#include "audio/internal/FluidSupport.h"
#include "base/FolderFiles.h"
#include "base/VorellaError.h"
#include "midi/MidiReader.h"

namespace vorella::audio {
namespace {

std::string Quoted(const std::filesystem::path& file) { return "'" + file.string() + "'"; }

[[noreturn]] void Damaged(const std::filesystem::path& file, const std::string& fault) {
    throw VorellaError("The MIDI file " + Quoted(file) + " is damaged: " + fault +
                       ". Create a new song to replace it.");
}

[[noreturn]] void Unplayable(const std::filesystem::path& file, const std::string& fault) {
    throw VorellaError("The MIDI file " + Quoted(file) + " cannot be played: " + fault +
                       ". Create a new song to replace it.");
}

[[noreturn]] void NotMidi(const std::filesystem::path& file) {
    throw VorellaError("The file " + Quoted(file) +
                       " is not a MIDI file (it does not start with \"MThd\"). "
                       "Create a new song to replace it.");
}

// Parses only for the exceptions: the result of ReadMidiFile is dropped, and anything other than a
// MidiFormatError passes through unchanged.
void CheckLayout(const std::filesystem::path& file, std::span<const std::uint8_t> bytes) {
    try {
        ReadMidiFile(bytes);
    } catch (const MidiFormatError& error) {
        // Unplayable never returns, so Damaged is reached only for the other fault kinds.
        if (error.FaultKind() == MidiFormatError::Kind::Unsupported) Unplayable(file, error.what());
        Damaged(file, error.what());
    }
}

}  // namespace

Bytes ReadSongFile(const std::filesystem::path& midiFile) {
    // Read once, without blocking on a FIFO or reading a device without end;
    // the player then plays these bytes, not the file again.
    std::optional<OutsideFile> file = ReadOutsideFile(midiFile, kMaxSongBytes + 1);
    if (!file) throw VorellaError("The song file " + Quoted(midiFile) + " is missing. Create a song first.");
    if (file->kind == FileKind::Folder)
        throw VorellaError(Quoted(midiFile) + " is a folder, not a song file. Create a song first.");
    if (file->kind != FileKind::Regular)
        throw VorellaError(Quoted(midiFile) + " is " + std::string(KindText(file->kind)) +
                           ", not a song file. Create a song first.");
    // The read limit is one byte above kMaxSongBytes, so an oversized file shows up as 16777217
    // bytes and is refused here, not accepted cut short.
    CheckSongBytes(file->bytes, midiFile);
    return std::move(file->bytes);
}

void CheckSongBytes(std::span<const std::uint8_t> song, const std::filesystem::path& songName) {
    // The length test comes first so that memcmp never reads past an empty or very short song.
    if (song.size() < 4 || std::memcmp(song.data(), "MThd", 4) != 0) NotMidi(songName);
    CaptureFluidLog();
    // Exactly 16 MB still passes; anything larger is refused before the parser sees it.
    if (song.size() > kMaxSongBytes)
        Unplayable(songName, "it is larger than " + std::to_string(kMaxSongBytes / (1024 * 1024)) +
                                 " MB, far more than any song");
    CheckLayout(songName, song);
}

}  // namespace vorella::audio
