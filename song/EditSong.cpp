#include "song/EditSong.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/RandomSource.h"
#include "base/VorellaError.h"
#include "compose/SongwriterMelody.h"
#include "harmony/ChordLayout.h"
#include "harmony/ChordVoicing.h"
#include "melody/MelodyGenerator.h"
#include "melody/MelodyWriter.h"
#include "midi/MidiFile.h"
#include "song/CreateSong.h"
#include "song/Song.h"
#include "song/internal/BlockReport.h"

namespace vorella {
namespace {

/// A stretch of the song in sixteenths, [start, end).
struct Span {
    int start = 0;
    int end = 0;
    bool Empty() const { return end <= start; }
};

/// How far the song's pitches lie from those its first request gives: the
/// sum of its transpositions.
int TransposedBy(const std::vector<SongEdit>& edits) {
    int semitones = 0;
    for (const SongEdit& edit : edits)
        if (edit.kind == EditKind::Transpose) semitones += edit.semitones;
    return semitones;
}

std::string SectionText(const Song& song, int section) {
    const SectionKind kind = song.sections.sections[static_cast<std::size_t>(section)].kind;
    return "Section " + std::to_string(section + 1) + " (" + std::string(KindItemText(kind)) + ")";
}

int FirstBlock(const SectionTable& table, int section) {
    int block = 0;
    for (int s = 0; s < section; ++s) block += table.sections[static_cast<std::size_t>(s)].blocks;
    return block;
}

/// Where the chords a section plays lie: from its first chord's start to its
/// last chord's end (which may pass the section's end). Empty when it plays none.
Span ChordSpan(const Song& song, int section) {
    const std::vector<int> starts = song.chords.StartsSixteenths();
    Span span{0, 0};
    bool found = false;
    for (std::size_t c = 0; c < starts.size(); ++c) {
        if (song.chordSections[c] != section) continue;
        if (!found) span.start = starts[c];
        found = true;
        span.end = starts[c] + song.chords.entries[c].lengthSixteenths;
    }
    return span;
}

/// The sections an Again edit changes, in song order.
std::vector<int> EditedSections(const Song& song, const SongEdit& edit) {
    const int count = song.sections.sectionCount;
    if (edit.section < 0 || edit.section >= count)
        throw VorellaError("There is no section " + std::to_string(edit.section + 1) + ": the song has " +
                           std::to_string(count) + " sections, numbered 1 .. " + std::to_string(count) + ".");
    if (song.sections.sections[static_cast<std::size_t>(edit.section)].blocks <= 0)
        throw VorellaError(SectionText(song, edit.section) +
                           " has no blocks, so there is nothing in it to make again. Choose another section.");
    const SectionKind kind = song.sections.sections[static_cast<std::size_t>(edit.section)].kind;
    std::vector<int> sections;
    for (int s = 0; s < count; ++s) {
        const Section& section = song.sections.sections[static_cast<std::size_t>(s)];
        const bool chosen = edit.everyOfKind ? section.kind == kind : s == edit.section;
        if (chosen && section.blocks > 0) sections.push_back(s);
    }
    return sections;
}

KeptFiles FreshKeepFiles() {
    KeptFiles files;
    for (KeptFile& file : files.files) file.written = true;
    return files;
}

/// Moves the nine notes of every 55-byte chord unit by semitones: a unit is
/// nine (note, velocity[, delta 0]) triples, the length's two delta bytes,
/// then nine (note, 0, 0) triples.
void ShiftChordUnits(Bytes& scratch, int semitones) {
    for (std::size_t unit = 0; unit + kChordUnitBytes <= scratch.size(); unit += kChordUnitBytes)
        for (std::size_t i = 0; i < kChordNoteCount; ++i) {
            for (const std::size_t at : {unit + 3 * i, unit + 28 + 3 * i})
                scratch[at] = static_cast<std::uint8_t>(scratch[at] + semitones);
        }
}

/// Moves every note record of a melody keep file that holds a melody; rests
/// (note 0) stay. A file that holds none is left as it is.
void ShiftMelodyKeepFile(KeptFile& file, int semitones) {
    if (semitones == 0 || !ReadStoredMelody(file.bytes)) return;
    Bytes shifted = file.bytes;
    for (std::size_t at = 1; at + 1 < shifted.size(); at += 2)
        if (shifted[at] != kRestRecordNote) shifted[at] = static_cast<std::uint8_t>(shifted[at] + semitones);
    file.bytes = std::move(shifted);
    file.written = true;
}

void ShiftMelody(std::vector<MelodyNote>& melody, KeptFiles& keepFiles, int semitones) {
    for (MelodyNote& note : melody) note.note += semitones;
    for (KeptFile& file : keepFiles.files) ShiftMelodyKeepFile(file, semitones);
}

/// Refuses a transposition that takes a note out of MIDI's range (a melody
/// note to 0 would read back from its keep file as a rest).
void CheckTranspositionFits(const Song& song, int semitones, int total) {
    const auto outside = [&] {
        throw VorellaError("Transposing by " + std::to_string(semitones) +
                           " semitones would move notes outside the range MIDI can play. Transpose the other way.");
    };
    for (const MelodyNote& note : song.melody)
        if (note.note + semitones < 1 || note.note + semitones > 127) outside();
    for (const KeptFile& file : song.melodyKeepFiles.files)
        if (ReadStoredMelody(file.bytes))
            for (std::size_t at = 1; at + 1 < file.bytes.size(); at += 2)
                if (file.bytes[at] != kRestRecordNote &&
                    (file.bytes[at] + semitones < 1 || file.bytes[at] + semitones > 127))
                    outside();
    for (const ChordEntry& chord : song.chords.entries)
        for (const int note : ChordNotes(chord.degree, song.madeFrom.key, song.request.Mode()))
            if (note + total < 0 || note + total > 127) outside();
}

/// Rebuilds every byte derived from the song's parts: the drum, chord and
/// melody scratch, the report and the song file, as a song creation makes them.
void RebuildSongBytes(Song& song) {
    const int total = TransposedBy(song.edits);
    const ScaleMode mode = song.request.Mode();
    song.drumScratch.clear();
    for (const auto& pattern : song.drums)
        song.drumScratch.insert(song.drumScratch.end(), pattern->unit.begin(), pattern->unit.end());
    song.chordSections = SectionOfEachChord(song.sections, song.chords);
    song.chordScratch = ChordScratchBytes(song.chords, song.madeFrom.key, mode);
    ShiftChordUnits(song.chordScratch, total);
    // The scale names the chords in the report and the song view: the key's
    // own, as a song made in that key has it (the notes keep their register
    // whatever the key's number, which wraps).
    BuildScaleTable(song.request.key, mode, song.request.vocalRange, song.scale, song.range);
    song.melodyScratch = MelodyScratchBytes(song.melody, song.LengthSixteenths(), song.MelodyForm());

    song.report.clear();
    for (int k = 0; k < song.BlockCount(); ++k)
        AddBlockReportLine(song.report, k, song.plan.kinds[static_cast<std::size_t>(k)],
                           song.plan.picks[static_cast<std::size_t>(k)]);
    song.report += kChordLayoutBanner;
    std::string heading = song.startHeading;
    AddChordLayout(song.report, song.chords, song.chordSections, song.sections, song.scale.notes, mode, heading);

    song.songFile = AssembleSongFile(song.request.tempo, song.drumScratch, song.chordScratch, song.melodyScratch,
                                     song.MelodyForm());
    CheckSongFile(song);
}

/// The song of the same request made from seed with no keep file ticked, in
/// the song's first key, its melody moved to the song's pitches.
Song MakeDonor(const Song& song, std::uint32_t seed, DrumPatternLibrary& patterns) {
    SongRequest request = song.request;
    request.key = song.madeFrom.key;
    request.keepChords = {};
    request.keepMelody = {};
    SongState state{song.startHeading};
    MersenneSource random(seed);
    Song donor;
    MakeSong(request, state, random, patterns, donor, [](Song& started) {
        started.chordKeepFiles = FreshKeepFiles();
        started.melodyKeepFiles = FreshKeepFiles();
    });
    ShiftMelody(donor.melody, donor.melodyKeepFiles, TransposedBy(song.edits));
    return donor;
}

/// A melody drawn from seed over the song's own chords, with no kept melody.
MelodyOutput MakeMelodyDonor(const Song& song, std::uint32_t seed) {
    SongRequest request = song.request;
    request.key = song.madeFrom.key;
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(request.key, request.Mode(), request.vocalRange, scale, range);
    MelodyOutput melody;
    melody.keepFiles = FreshKeepFiles();
    MersenneSource random(seed);
    if (request.composer == Composer::Songwriter)
        ComposeMelody(request, song.sections, song.plan, song.chords, scale, range, random, melody);
    else
        GenerateMelody(song.sections, song.chords, scale, range, request.melodicActivity, random, melody);
    ShiftMelody(melody.notes, melody.keepFiles, TransposedBy(song.edits));
    return melody;
}

/// Puts the donor's chords of span in place of the song's, cutting a donor
/// chord that crosses an end of the span at that end.
void SpliceChords(ChordTimeline& chords, const ChordTimeline& donor, Span span) {
    std::vector<ChordEntry> spliced;
    int at = 0;
    for (const ChordEntry& chord : chords.entries) {
        if (at + chord.lengthSixteenths <= span.start) spliced.push_back(chord);
        at += chord.lengthSixteenths;
    }
    at = 0;
    for (const ChordEntry& chord : donor.entries) {
        const int from = std::max(at, span.start);
        const int to = std::min(at + chord.lengthSixteenths, span.end);
        if (to > from) spliced.push_back({chord.degree, to - from});
        at += chord.lengthSixteenths;
    }
    at = 0;
    for (const ChordEntry& chord : chords.entries) {
        if (at >= span.end) spliced.push_back(chord);
        at += chord.lengthSixteenths;
    }
    chords.entries = std::move(spliced);
}

/// Puts the donor's notes that start inside span (cut at its end) in place of
/// the song's, for section.
void SpliceMelody(std::vector<MelodyNote>& melody, const std::vector<MelodyNote>& donor, Span span, int section) {
    std::vector<MelodyNote> spliced;
    spliced.reserve(melody.size() + donor.size());
    for (MelodyNote note : melody) {
        if (note.startSixteenths >= span.start) break;
        note.lengthSixteenths = std::min(note.lengthSixteenths, span.start - note.startSixteenths);
        spliced.push_back(note);
    }
    for (MelodyNote note : donor) {
        if (note.startSixteenths < span.start || note.startSixteenths >= span.end) continue;
        note.lengthSixteenths = std::min(note.lengthSixteenths, span.end - note.startSixteenths);
        note.section = section;
        spliced.push_back(note);
    }
    for (const MelodyNote& note : melody)
        if (note.startSixteenths >= span.end) spliced.push_back(note);
    melody = std::move(spliced);
}

/// The last step's interval follows a new melody when the song's last chord
/// lies in a changed span.
void TakeLastInterval(Song& song, const std::vector<Span>& spans, int donorInterval) {
    int end = 0;
    for (const ChordEntry& chord : song.chords.entries) end += chord.lengthSixteenths;
    for (const Span& span : spans)
        if (!span.Empty() && span.end >= end) song.lastInterval = donorInterval;
}

void ApplyAgain(Song& edited, const SongEdit& edit, DrumPatternLibrary& patterns) {
    const std::vector<int> sections = EditedSections(edited, edit);
    std::vector<Span> spans;
    for (const int s : sections) spans.push_back(ChordSpan(edited, s));

    if (edit.part == EditPart::Melody) {
        const MelodyOutput donor = MakeMelodyDonor(edited, edit.seed);
        for (std::size_t i = 0; i < sections.size(); ++i)
            if (!spans[i].Empty()) SpliceMelody(edited.melody, donor.notes, spans[i], sections[i]);
        for (const int s : sections) {
            const SectionKind kind = edited.sections.sections[static_cast<std::size_t>(s)].kind;
            edited.melodyKeepFiles[kind] = donor.keepFiles[kind];
        }
        if (!donor.stepIntervals.empty()) TakeLastInterval(edited, spans, donor.stepIntervals.back());
        return;
    }

    const Song donor = MakeDonor(edited, edit.seed, patterns);
    edited.warnings = donor.warnings;
    const bool harmony = edit.part == EditPart::Chords || edit.part == EditPart::Everything;
    for (std::size_t i = 0; i < sections.size(); ++i) {
        const int s = sections[i];
        const int first = FirstBlock(edited.sections, s);
        const int blocks = edited.sections.sections[static_cast<std::size_t>(s)].blocks;
        for (int b = first; b < first + blocks && b < edited.BlockCount(); ++b) {
            const auto at = static_cast<std::size_t>(b);
            BlockPicks& picks = edited.plan.picks[at];
            const BlockPicks& donorPicks = donor.plan.picks[at];
            if (edit.part == EditPart::Everything) picks = donorPicks;
            if (edit.part == EditPart::Drums) picks.drum = donorPicks.drum;
            if (edit.part == EditPart::Chords) {
                picks.chords = donorPicks.chords;
                picks.melody = donorPicks.melody;
            }
            if (edit.part == EditPart::Drums || edit.part == EditPart::Everything) edited.drums[at] = donor.drums[at];
        }
        if (!harmony || spans[i].Empty()) continue;
        SpliceChords(edited.chords, donor.chords, spans[i]);
        SpliceMelody(edited.melody, donor.melody, spans[i], s);
        const SectionKind kind = edited.sections.sections[static_cast<std::size_t>(s)].kind;
        edited.chordKeepFiles[kind] = donor.chordKeepFiles[kind];
        edited.melodyKeepFiles[kind] = donor.melodyKeepFiles[kind];
    }
    if (harmony) TakeLastInterval(edited, spans, donor.lastInterval);
}

void CheckBandEdit(const Song& song, const SongEdit& edit) {
    if (edit.kind == EditKind::BandRoleAgain) {
        if (std::find(kEditBandRoleNames.begin(), kEditBandRoleNames.end(), edit.role) == kEditBandRoleNames.end())
            throw VorellaError("The band has no role '" + edit.role + "'. Choose one of the roles the report lists.");
        return;
    }
    if (edit.semitones < 1 || edit.semitones > 2)
        throw VorellaError("The last chorus goes up by 1 or 2 semitones, not " + std::to_string(edit.semitones) + ".");
    const auto& used = song.sections.sections;
    if (std::none_of(used.begin(), used.begin() + song.sections.sectionCount,
                     [](const Section& section) { return section.kind == SectionKind::Chorus && section.blocks > 0; }))
        throw VorellaError("The song has no chorus to lift. Add a Chorus row to the arrangement first.");
}

}  // namespace

Song EditSong(const Song& song, const SongEdit& edit, DrumPatternLibrary& patterns) {
    if (song.songFile.empty())
        throw VorellaError("There is no song to edit: make a song first (select at least one emotion).");
    Song edited = song;
    edited.complete = false;
    edited.outFile.clear();
    edited.warnings.clear();
    switch (edit.kind) {
        case EditKind::Again: ApplyAgain(edited, edit, patterns); break;
        case EditKind::Transpose: {
            if (edit.semitones < -12 || edit.semitones > 12)
                throw VorellaError("A song is transposed by -12 .. 12 semitones, not " +
                                   std::to_string(edit.semitones) + ".");
            const int total = TransposedBy(song.edits) + edit.semitones;
            CheckTranspositionFits(song, edit.semitones, total);
            edited.request.key = ((song.request.key + edit.semitones) % 12 + 12) % 12;
            ShiftMelody(edited.melody, edited.melodyKeepFiles, edit.semitones);
            break;
        }
        case EditKind::Tempo:
            if (edit.tempo < kMinTempo || edit.tempo > kMaxTempo)
                throw VorellaError("The tempo " + std::to_string(edit.tempo) + " is outside " +
                                   std::to_string(kMinTempo) + " .. " + std::to_string(kMaxTempo) + ".");
            edited.request.tempo = edit.tempo;
            break;
        case EditKind::BandRoleAgain:
        case EditKind::LastChorusUp:
            // The band plays them; the song's own bytes stay as they are.
            CheckBandEdit(song, edit);
            edited.edits.push_back(edit);
            return edited;
    }
    edited.edits.push_back(edit);
    RebuildSongBytes(edited);
    return edited;
}

int TransposedSemitones(const Song& song) { return TransposedBy(song.edits); }

Song ApplyEdits(const Song& song, std::span<const SongEdit> edits, DrumPatternLibrary& patterns) {
    Song edited = song;
    for (std::size_t i = 0; i < edits.size(); ++i) {
        try {
            edited = EditSong(edited, edits[i], patterns);
        } catch (const VorellaError& error) {
            throw VorellaError("Edit " + std::to_string(i + 1) + " (" + EditLine(edits[i]) + "): " + error.what());
        }
    }
    return edited;
}

}  // namespace vorella
