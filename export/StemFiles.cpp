#include "export/internal/StemFiles.h"

#include <cctype>
#include <cstring>
#include <span>

#include "base/VorellaError.h"
#include "midi/MidiReader.h"

namespace vorella {
namespace {

constexpr std::size_t kHeaderBytes = 14;  ///< "MThd", its length 6, format, tracks, division
constexpr std::size_t kChunkHead = 8;     ///< a chunk's id and its 32-bit length

std::uint32_t BigEndian(const Bytes& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

[[noreturn]] void NoStem(const std::string& why) {
    throw VorellaError("The stems cannot be made: " + why + ". Create the song again and export once more.");
}

/// Where each track chunk of a Standard MIDI File lies, chunk head included.
std::vector<std::span<const std::uint8_t>> TrackChunks(const Bytes& file) {
    if (file.size() < kHeaderBytes || std::memcmp(file.data(), "MThd", 4) != 0 || BigEndian(file, 4, 4) != 6)
        NoStem("the song's MIDI file has no header");
    std::vector<std::span<const std::uint8_t>> tracks;
    for (std::size_t at = kHeaderBytes; at + kChunkHead <= file.size();) {
        const std::size_t length = BigEndian(file, at + 4, 4);
        if (length > file.size() - at - kChunkHead) NoStem("a track of the song's MIDI file is cut short");
        if (std::memcmp(file.data() + at, "MTrk", 4) == 0) tracks.emplace_back(file.data() + at, kChunkHead + length);
        at += kChunkHead + length;
    }
    return tracks;
}

std::uint16_t ChannelsOf(const Bytes& midi) {
    std::uint16_t channels = 0;
    try {
        for (const auto& track : ReadMidiNotes(midi))
            for (const MidiNote& note : track) channels = static_cast<std::uint16_t>(channels | (1u << note.channel));
    } catch (const MidiFormatError& error) {
        NoStem(std::string("the song's MIDI file is damaged (") + error.what() + ")");
    }
    return channels;
}

std::string FileRole(std::string_view name) {
    std::string role;
    for (const char c : name) role += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return role;
}

}  // namespace

Bytes TrackWithTempo(const Bytes& midiFile, std::size_t track) {
    const auto tracks = TrackChunks(midiFile);
    if (track == 0 || track >= tracks.size()) NoStem("the song's MIDI file has no track " + std::to_string(track));
    Bytes stem(midiFile.begin(), midiFile.begin() + static_cast<std::ptrdiff_t>(kHeaderBytes));
    stem[8] = 0;
    stem[9] = 1;  // format 1: the tempo track and the role's play together
    stem[10] = 0;
    stem[11] = 2;
    for (const auto& chunk : {tracks[0], tracks[track]}) stem.insert(stem.end(), chunk.begin(), chunk.end());
    return stem;
}

std::vector<Stem> SongStems(const Song& song, const BandSong* band) {
    if (!song.complete || song.songFile.empty()) NoStem("no song was made");
    return FileStems(band != nullptr ? band->file : song.songFile, band != nullptr);
}

std::vector<Stem> FileStems(const Bytes& file, bool band) {
    std::vector<std::string> roles;
    if (band)
        for (const BandRole role : kBandRoles) roles.push_back(FileRole(BandRoleName(role)));
    else
        roles = {"drums", "chords", "melody"};
    std::vector<Stem> stems;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        Stem stem{roles[i], TrackWithTempo(file, i + 1), 0};
        stem.channels = ChannelsOf(stem.midi);
        stems.push_back(std::move(stem));
    }
    return stems;
}

std::string StemFileName(const std::string& songName, const Stem& stem, const std::string& extension) {
    return songName + "-" + stem.role + extension;
}

}  // namespace vorella
