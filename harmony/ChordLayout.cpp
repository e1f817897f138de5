/*
 * Builds the readable chord listing of a song as text appended to a report. SectionOfEachChord
 * first gives every chord the index of the section that plays it; AddChordLayout then walks chords
 * and indices side by side, takes each root from the scale and each quality word from the mode,
 * and adds one line per chord. The caller owns the last heading and it is handed down through
 * every line function, so a heading is written only when the section name changes, even across
 * calls.
 */
#include "harmony/ChordLayout.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <stdexcept>
#include <string>

namespace vorella {
namespace {

// Indexed by note number modulo 12, so C has to stay first: note 57 gives 57 % 12 = 9, "A".
constexpr std::array<const char*, 12> kNoteNames = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// The triads ChordUnit plays on degrees 0 .. 6 of each mode; harmonic minor
// raises the seventh, which makes the third-degree chord augmented and the
// fifth major.
using QualityRow = std::array<std::string_view, 7>;
constexpr QualityRow kMajorQualities = {"Maj", "min", "min", "Maj", "Maj", "min", "dim"};
constexpr QualityRow kNaturalMinorQualities = {"min", "dim", "Maj", "min", "min", "Maj", "Maj"};
constexpr QualityRow kHarmonicMinorQualities = {"min", "dim", "aug", "min", "Maj", "Maj", "dim"};

}  // namespace

std::string_view ChordQualityWord(int degree, ScaleMode mode) {
    assert(degree >= 0 && degree <= kMaxChordDegree);
    // The assert vanishes in builds with NDEBUG; the throw keeps a bad degree from indexing past
    // the row there too.
    if (degree < 0 || degree > kMaxChordDegree)
        throw std::logic_error("chord degree " + std::to_string(degree) + " is outside 0 .. 7");
    const auto index = static_cast<std::size_t>(degree % 7);
    switch (mode) {
        case ScaleMode::NaturalMinor: return kNaturalMinorQualities[index];
        case ScaleMode::HarmonicMinor: return kHarmonicMinorQualities[index];
        case ScaleMode::Major: break;
    }
    return kMajorQualities[index];
}

std::string ChordName(int note, std::string_view quality) {
    // In C++ a negative note would give a negative remainder, so it is raised to 0 first and named
    // C.
    std::string name = kNoteNames[static_cast<std::size_t>(std::max(note, 0) % 12)];
    name += quality;
    return name;
}

void AddChordLayoutLine(std::string& report, int note, std::string_view quality, int lengthSixteenths,
                        std::string_view sectionName, std::string& lastSectionHeading) {
    assert(note >= 0);
    if (note < 0) throw std::logic_error("chord layout note " + std::to_string(note) + " is negative");
    // Names are compared, not section indices, so neighbouring sections with the same name share
    // one heading.
    if (sectionName != lastSectionHeading) {
        report += "\n        * ";
        report += sectionName;
        report += " * \n";
        lastSectionHeading = sectionName;
    }
    report += "->";
    report += std::to_string(note);
    report += "(";
    report += ChordName(note, quality);
    report += ")   \t";
    // Beats are quarters: whole beats first, then the sixteenths left over as quarters of a beat.
    if (lengthSixteenths / 4 != 0) report += std::to_string(lengthSixteenths / 4);
    // A length of 6 prints "1 2/4", 8 prints "2" and 3 prints only " 3/4".
    if (lengthSixteenths % 4 != 0) {
        report += " ";
        report += std::to_string(lengthSixteenths % 4);
        report += "/4";
    }
    report += "   \t";
    report += "\n";
}

void AddChordLayoutLineByDegree(std::string& report, std::span<const int> scaleNotes, int degree, int lengthSixteenths,
                                std::string_view sectionName, ScaleMode mode, std::string& lastSectionHeading) {
    assert(degree >= 0 && static_cast<std::size_t>(degree) < scaleNotes.size());
    // Degree 7 has a quality word but still needs an eighth scale note, so the bound is the span's
    // size.
    if (degree < 0 || static_cast<std::size_t>(degree) >= scaleNotes.size())
        throw std::logic_error("chord degree " + std::to_string(degree) + " has no scale note");
    AddChordLayoutLine(report, scaleNotes[static_cast<std::size_t>(degree)], ChordQualityWord(degree, mode),
                       lengthSixteenths, sectionName, lastSectionHeading);
}

std::vector<int> SectionOfEachChord(const SectionTable& sections, const ChordTimeline& chords) {
    std::vector<int> owner(chords.entries.size(), -1);
    std::size_t c = 0;
    const int sectionCount = std::clamp(sections.sectionCount, 0, static_cast<int>(sections.sections.size()));
    for (int k = 0; k < sectionCount && c < chords.entries.size(); ++k) {
        const int sectionLength = sections.sections[static_cast<std::size_t>(k)].blocks * kSixteenthsPerBlock;
        // c runs on across sections while s restarts at 0, so an overrun is not charged to the
        // next section. With a section of 32 sixteenths and chords of 24 and 24, the second starts
        // at 24 and still belongs to it; the next section then counts its full length from the
        // third chord.
        for (int s = 0; s < sectionLength && c < chords.entries.size(); ++c) {
            owner[c] = k;
            s += chords.entries[c].lengthSixteenths;
        }
    }
    return owner;
}

void AddChordLayout(std::string& report, const ChordTimeline& chords, std::span<const int> chordSections,
                    const SectionTable& sections, std::span<const int> scaleNotes, ScaleMode mode,
                    std::string& lastSectionHeading) {
    for (std::size_t c = 0; c < chords.entries.size() && c < chordSections.size(); ++c) {
        const int section = chordSections[c];
        // A chord that no section reaches is marked -1 and gets no line.
        if (section < 0) continue;
        const SectionKind kind = sections.sections.at(static_cast<std::size_t>(section)).kind;
        AddChordLayoutLineByDegree(report, scaleNotes, chords.entries[c].degree, chords.entries[c].lengthSixteenths,
                                   SectionReportName(kind), mode, lastSectionHeading);
    }
}

}  // namespace vorella
