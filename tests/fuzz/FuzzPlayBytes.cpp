// The bytes to play on any song bytes: a song the reader takes comes out as a
// file the reader takes again, with one more track (the clicks) and every
// note of the song, moved by the count-in where it follows it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "midi/MidiReader.h"
#include "midi/PlayBytes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    // The first byte chooses the options, the rest is the song.
    const std::uint8_t choice = data[0];
    const std::span<const std::uint8_t> song(data + 1, size - 1);
    vorella::PlayOptions options;
    options.countIn = (choice & 1) != 0;
    options.metronome = (choice & 2) != 0;
    options.countInAt = static_cast<std::uint64_t>(choice >> 2) * 960;
    options.tailTicks = (choice & 0x80) != 0 ? 3840 : 0;
    std::vector<std::vector<vorella::MidiNote>> notes;
    try {
        notes = vorella::ReadMidiNotes(song);
    } catch (const vorella::MidiFormatError&) {
        try {
            vorella::MakePlayBytes(song, options);
        } catch (const vorella::MidiFormatError&) {
            return 0;
        }
        // Without clicks the bytes pass through unread; with clicks a song the
        // reader refuses is refused.
        if (options.countIn || options.metronome || options.tailTicks != 0) std::abort();
        return 0;
    }
    // A file no player could hold: skip what would only measure memory.
    for (const auto& track : notes)
        for (const vorella::MidiNote& note : track)
            if (note.startTick + note.lengthTicks > 0x0FFFFFFF / 2) return 0;
    const vorella::PlayBytes played = vorella::MakePlayBytes(song, options);
    if (!options.countIn && !options.metronome && options.tailTicks == 0) {
        if (!std::equal(played.bytes.begin(), played.bytes.end(), song.begin(), song.end())) std::abort();
        return 0;
    }
    const auto again = vorella::ReadMidiNotes(played.bytes);  // throws, and so fails, when damaged
    if (again.size() != notes.size() + 1) std::abort();
    for (std::size_t track = 0; track < notes.size(); ++track) {
        if (again[track].size() != notes[track].size()) std::abort();
        for (std::size_t i = 0; i < notes[track].size(); ++i) {
            const vorella::MidiNote& before = notes[track][i];
            const vorella::MidiNote& after = again[track][i];
            if (after.key != before.key || after.channel != before.channel || after.velocity != before.velocity)
                std::abort();
            if (after.startTick != played.layout.PlayTickOf(before.startTick)) std::abort();
        }
    }
    return 0;
}
