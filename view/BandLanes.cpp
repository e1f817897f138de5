#include "view/BandLanes.h"

#include <string>
#include <vector>

#include "midi/MidiReader.h"

namespace vorella {
namespace {

// The song's own lanes already show melody, chords and drums.
bool HasALaneOfItsOwn(BandRole role) {
    return role == BandRole::Bass || role == BandRole::Harmony || role == BandRole::CounterMelody ||
           role == BandRole::GuitarRiff;
}

}  // namespace

void AddBandLanes(SongSketch& sketch, const BandSong& band) {
    for (const BandRole role : kBandRoles) {
        if (!HasALaneOfItsOwn(role)) continue;
        std::vector<SketchNote> notes;
        const BandPart& part = band.Part(role);
        notes.reserve(part.notes.size());
        for (const BandNote& note : part.notes)
            notes.push_back(SketchNote{note.pitch, static_cast<long>(note.startTick),
                                       static_cast<long>(note.lengthTicks), note.velocity});
        sketch.AddBandLane(std::string(BandRoleName(role)), std::move(notes));
    }
}

void AddBandLanesOfFile(SongSketch& sketch, std::span<const std::uint8_t> bandFile) {
    std::vector<std::vector<MidiNote>> tracks;
    try {
        tracks = ReadMidiNotes(bandFile);
    } catch (const MidiFormatError&) {
        return;
    }
    for (std::size_t r = 0; r < kBandRoles.size() && r + 1 < tracks.size(); ++r) {
        if (!HasALaneOfItsOwn(kBandRoles[r])) continue;
        std::vector<SketchNote> notes;
        for (const MidiNote& note : tracks[r + 1])
            notes.push_back(SketchNote{note.key, static_cast<long>(note.startTick), static_cast<long>(note.lengthTicks),
                                       note.velocity});
        sketch.AddBandLane(std::string(BandRoleName(kBandRoles[r])), std::move(notes));
    }
}

}  // namespace vorella
