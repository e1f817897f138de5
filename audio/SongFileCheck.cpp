#include "audio/SongFileCheck.h"

#include <fluidsynth.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

#include "audio/FluidSupport.h"
#include "base/VorellaError.h"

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

std::uint32_t BigEndian(const Bytes& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = 0; i < count; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

/// Walks the events of one track chunk [begin, end) the way FluidSynth reads
/// them; throws at the first event that does not fit.
void CheckTrackEvents(const std::filesystem::path& file, const Bytes& bytes, std::size_t begin,
                      std::size_t end, int track) {
    const std::string where = "track " + std::to_string(track);
    std::size_t at = begin;
    auto need = [&](std::size_t count) {
        if (end - at < count) Damaged(file, where + " ends in the middle of an event");
    };
    auto readLength = [&]() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            need(1);
            const std::uint8_t byte = bytes[at++];
            value = (value << 7) | (byte & 0x7F);
            if ((byte & 0x80) == 0) return value;
        }
        Damaged(file, where + " has a length field longer than four bytes");
    };

    std::uint8_t runningStatus = 0;
    while (at < end) {
        readLength();  // delta time
        need(1);
        const std::uint8_t first = bytes[at];
        if (first == 0xFF) {
            need(2);
            const std::uint8_t type = bytes[at + 1];
            at += 2;
            const std::uint32_t length = readLength();
            need(length);
            at += length;
            if (type == 0x2F) return;  // end of track: FluidSynth reads no further
            continue;
        }
        if (first == 0xF0 || first == 0xF7) {
            ++at;
            const std::uint32_t length = readLength();
            need(length);
            at += length;
            continue;
        }
        std::uint8_t status = runningStatus;
        if (first & 0x80) {
            if (first >= 0xF1) Damaged(file, where + " holds a system message that a file may not hold");
            status = first;
            ++at;
        } else if (status == 0) {
            Damaged(file, where + " has an event without a status byte");
        }
        const std::uint8_t kind = status & 0xF0;
        need(kind == 0xC0 || kind == 0xD0 ? 1 : 2);
        at += kind == 0xC0 || kind == 0xD0 ? 1 : 2;
        runningStatus = status;
    }
}

void CheckLayout(const std::filesystem::path& file, const Bytes& bytes) {
    if (bytes.size() < 14) Damaged(file, "its header is cut short");
    const std::uint32_t headerLength = BigEndian(bytes, 4, 4);
    if (headerLength < 6 || headerLength > bytes.size() - 8) Damaged(file, "its header has a wrong length");
    const std::uint32_t format = BigEndian(bytes, 8, 2);
    const std::uint32_t trackCount = BigEndian(bytes, 10, 2);
    const std::uint32_t division = BigEndian(bytes, 12, 2);
    if (format > 1) Unplayable(file, "it is of format " + std::to_string(format) + " (only 0 and 1 play)");
    if (trackCount == 0) Damaged(file, "it has no tracks");
    if (division & 0x8000) Unplayable(file, "it counts time in SMPTE frames, not in ticks per quarter note");
    if (division == 0) Damaged(file, "its header gives zero ticks per quarter note");

    std::size_t at = 8 + headerLength;
    for (std::uint32_t track = 1; track <= trackCount;) {
        if (bytes.size() - at < 8)
            Damaged(file, "the header announces " + std::to_string(trackCount) + " tracks but the file holds " +
                              std::to_string(track - 1));
        const bool isTrack = std::memcmp(&bytes[at], "MTrk", 4) == 0;
        const std::uint32_t length = BigEndian(bytes, at + 4, 4);
        at += 8;
        if (length > bytes.size() - at)
            Damaged(file, (isTrack ? "track " + std::to_string(track) : std::string("a chunk")) +
                              " runs past the end of the file");
        // Chunks of other kinds are skipped, as FluidSynth does.
        if (isTrack) {
            CheckTrackEvents(file, bytes, at, at + length, static_cast<int>(track));
            ++track;
        }
        at += length;
    }
}

}  // namespace

Bytes ReadSongFile(const std::filesystem::path& midiFile) {
    std::error_code error;
    const auto status = std::filesystem::status(midiFile, error);
    if (!std::filesystem::exists(status))
        throw VorellaError("The song file " + Quoted(midiFile) + " is missing. Create a song first.");
    if (std::filesystem::is_directory(status))
        throw VorellaError(Quoted(midiFile) + " is a folder, not a song file. Create a song first.");

    std::optional<Bytes> bytes = ReadBytes(midiFile, kMaxSongBytes + 1);
    if (!bytes) throw VorellaError("The song file " + Quoted(midiFile) + " is missing. Create a song first.");
    if (bytes->size() < 4 || std::memcmp(bytes->data(), "MThd", 4) != 0) NotMidi(midiFile);
    CaptureFluidLog();
    if (!Fluid().fluid_is_midifile(midiFile.c_str())) NotMidi(midiFile);
    if (bytes->size() > kMaxSongBytes)
        Unplayable(midiFile, "it is larger than " + std::to_string(kMaxSongBytes / (1024 * 1024)) +
                                 " MB, far more than any song");
    CheckLayout(midiFile, *bytes);
    return std::move(*bytes);
}

}  // namespace vorella::audio
