#include "harmony/ChordLayout.h"

#include <array>
#include <cassert>
#include <stdexcept>
#include <string>

namespace vorella {
namespace {

constexpr std::array<const char*, 12> kNoteNames = {"C",  "C#", "D",  "D#", "E",  "F",
                                                    "F#", "G",  "G#", "A",  "A#", "B"};

// The triads of a major key by the root's distance above the tonic; minor keys
// read the same table.
constexpr std::array<const char*, 12> kQualityWords = {"Maj", "???", "min", "???", "min", "Maj",
                                                       "???", "Maj", "???", "min", "???", "dim"};

}  // namespace

void AddChordLayoutLine(std::string& report, int note, int lengthSixteenths, std::string_view sectionName,
                        int key, std::string& lastSectionHeading) {
    assert(note >= 0);
    if (note < 0) throw std::logic_error("chord layout note " + std::to_string(note) + " is negative");
    if (sectionName != lastSectionHeading) {
        report += "\n        * ";
        report += sectionName;
        report += " * \n";
        lastSectionHeading = sectionName;
    }
    report += "->";
    report += std::to_string(note);
    report += "(";
    report += kNoteNames[static_cast<std::size_t>(note % 12)];
    // The tonic's pitch class is key + 9, so this is the root's distance above it.
    const int quality = ((note + 15 - key) % 12 + 12) % 12;
    report += kQualityWords[static_cast<std::size_t>(quality)];
    report += ")   \t";
    if (lengthSixteenths / 4 != 0) report += std::to_string(lengthSixteenths / 4);
    if (lengthSixteenths % 4 != 0) {
        report += " ";
        report += std::to_string(lengthSixteenths % 4);
        report += "/4";
    }
    report += "   \t";
    report += "\n";
}

void AddChordLayoutLineByDegree(std::string& report, std::span<const int> scaleNotes, int degree,
                                int lengthSixteenths, std::string_view sectionName, int key,
                                std::string& lastSectionHeading) {
    assert(degree >= 0 && static_cast<std::size_t>(degree) < scaleNotes.size());
    if (degree < 0 || static_cast<std::size_t>(degree) >= scaleNotes.size())
        throw std::logic_error("chord degree " + std::to_string(degree) + " has no scale note");
    AddChordLayoutLine(report, scaleNotes[static_cast<std::size_t>(degree)], lengthSixteenths, sectionName,
                       key, lastSectionHeading);
}

}  // namespace vorella
