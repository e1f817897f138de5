#include "view/ForeignSketch.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "history/EntryMarks.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "plan/SongRequest.h"

namespace vorella {
namespace {

/// The General MIDI drum channel, counted from 0.
constexpr long kSketchTicksPerQuarter = 960;

/// The first tempo event's beats per minute; 120 (the file format's own
/// default) without one. Meta events cannot hide in note data, whose bytes
/// stay below 0x80.
int FirstTempo(std::span<const std::uint8_t> file) {
    static constexpr std::array<std::uint8_t, 3> kTempoEvent = {0xFF, 0x51, 0x03};
    const auto found = std::search(file.begin(), file.end(), kTempoEvent.begin(), kTempoEvent.end());
    if (file.end() - found < 6) return kDefaultTempo;
    const auto at = static_cast<std::size_t>(found - file.begin()) + 3;
    const std::uint32_t microseconds =
        (std::uint32_t{file[at]} << 16) | (std::uint32_t{file[at + 1]} << 8) | std::uint32_t{file[at + 2]};
    if (microseconds == 0) return kDefaultTempo;
    return std::clamp(static_cast<int>((60000000u + microseconds / 2) / microseconds), kMinTempo, kMaxTempo);
}

/// The longest track name a lane's label shows, in bytes.
constexpr std::size_t kMaxTrackNameBytes = 24;

/// The name of every track chunk, in file order, from its first track name
/// event (FF 03); empty for a track without one. The names are cleaned as
/// titles are, so a name of control characters or broken UTF-8 shows safely.
std::vector<std::string> TrackNames(std::span<const std::uint8_t> file) {
    std::vector<std::string> names;
    std::size_t at = 14;  // past the header chunk, which ReadMidiFile has checked
    while (file.size() >= at + 8) {
        const std::size_t length = (std::size_t{file[at + 4]} << 24) | (std::size_t{file[at + 5]} << 16) |
                                   (std::size_t{file[at + 6]} << 8) | std::size_t{file[at + 7]};
        const std::size_t begin = at + 8;
        const std::size_t end = std::min(file.size(), begin + length);
        if (std::equal(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at) + 4, "MTrk")) {
            std::string name;
            // Meta events start with FF, which no channel message's data holds.
            for (std::size_t i = begin; i + 2 < end; ++i) {
                if (file[i] != 0xFF || file[i + 1] != 0x03 || file[i + 2] >= 0x80) continue;
                const std::size_t size = std::min<std::size_t>(file[i + 2], end - (i + 3));
                name = SafeTitle(std::string(file.begin() + static_cast<std::ptrdiff_t>(i + 3),
                                             file.begin() + static_cast<std::ptrdiff_t>(i + 3 + size)));
                break;
            }
            if (name.size() > kMaxTrackNameBytes) name = SafeTitle(name.substr(0, kMaxTrackNameBytes));
            names.push_back(name);
        }
        at = begin + length;
    }
    return names;
}

}  // namespace

SongSketch SketchOfForeignFile(std::span<const std::uint8_t> file, int division) {
    const std::vector<std::vector<MidiNote>> tracks = ReadMidiNotes(file);
    const std::vector<std::string> names = TrackNames(file);
    const long perQuarter = std::max(division, 1);
    const auto scaled = [perQuarter](std::uint64_t ticks) {
        return static_cast<long>(static_cast<long double>(ticks) * kSketchTicksPerQuarter / perQuarter);
    };
    SongSketch sketch;
    sketch.tempo = FirstTempo(file);
    sketch.melody.role.clear();
    sketch.chordNotes.role.clear();
    int pitched = 0;
    for (std::size_t track = 0; track < tracks.size(); ++track) {
        if (tracks[track].empty()) continue;
        std::vector<SketchNote> notes;
        notes.reserve(tracks[track].size());
        bool drumsOnly = true;
        for (const MidiNote& note : tracks[track]) {
            const long start = scaled(note.startTick);
            const long end = scaled(note.startTick + note.lengthTicks);
            notes.push_back(SketchNote{note.key, start, end - start, note.velocity});
            drumsOnly = drumsOnly && note.channel == kPercussionChannel;
            sketch.lengthTicks = std::max(sketch.lengthTicks, end);
        }
        const bool named = track < names.size() && !names[track].empty();
        const std::string role = named ? names[track] : "Track " + std::to_string(track + 1);
        if (drumsOnly) {
            sketch.drums.notes.insert(sketch.drums.notes.end(), notes.begin(), notes.end());
            continue;
        }
        SketchLane* lane = pitched == 0 ? &sketch.melody : pitched == 1 ? &sketch.chordNotes : nullptr;
        ++pitched;
        if (lane) {
            lane->role = role;
            lane->notes = std::move(notes);
        } else {
            sketch.AddBandLane(role, std::move(notes));
        }
    }
    std::stable_sort(sketch.drums.notes.begin(), sketch.drums.notes.end(),
                     [](const SketchNote& a, const SketchNote& b) { return a.startTick < b.startTick; });
    // The voice's shading has nothing to show: the lane's notes set its range.
    if (!sketch.melody.notes.empty()) {
        const auto [low, high] =
            std::minmax_element(sketch.melody.notes.begin(), sketch.melody.notes.end(),
                                [](const SketchNote& a, const SketchNote& b) { return a.pitch < b.pitch; });
        sketch.voiceLowest = low->pitch;
        sketch.voiceHighest = high->pitch;
    }
    return sketch;
}

std::optional<int> VorellaSongTempo(std::span<const std::uint8_t> file) {
    for (int tempo = kMinTempo; tempo <= kMaxTempo; ++tempo) {
        const Bytes header = HeaderTrackBytes(tempo);
        if (file.size() >= header.size() && std::equal(header.begin(), header.end(), file.begin())) return tempo;
    }
    return std::nullopt;
}

}  // namespace vorella
