#include "audio/SongFileCheck.h"

#include <fluidsynth.h>

#include <cstring>
#include <string>
#include <system_error>

#include "audio/FluidSupport.h"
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

void CheckLayout(const std::filesystem::path& file, const Bytes& bytes) {
    try {
        ReadMidiFile(bytes);
    } catch (const MidiFormatError& error) {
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
    std::optional<Bytes> bytes = std::move(file->bytes);
    if (bytes->size() < 4 || std::memcmp(bytes->data(), "MThd", 4) != 0) NotMidi(midiFile);
    CaptureFluidLog();
    if (bytes->size() > kMaxSongBytes)
        Unplayable(midiFile, "it is larger than " + std::to_string(kMaxSongBytes / (1024 * 1024)) +
                                 " MB, far more than any song");
    CheckLayout(midiFile, *bytes);
    return std::move(*bytes);
}

}  // namespace vorella::audio
