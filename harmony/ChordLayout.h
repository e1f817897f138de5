#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vorella {

/// The heading value before any chord was ever reported.
inline constexpr std::string_view kNoLastPart = "NO-LAST-PART";

/// Appends one chord line to the report, with a section heading first when the
/// name differs from lastSectionHeading (which is then updated).
/// @param note             root note number, at least 0
/// @param lengthSixteenths chord length, at least 1
/// @param key              0 .. 11, for the quality word
void AddChordLayoutLine(std::string& report, int note, int lengthSixteenths,
                        std::string_view sectionName, int key, std::string& lastSectionHeading);

/// AddChordLayoutLine with the note of scaleNotes[degree].
void AddChordLayoutLineByDegree(std::string& report, std::span<const int> scaleNotes, int degree,
                                int lengthSixteenths, std::string_view sectionName, int key,
                                std::string& lastSectionHeading);

}  // namespace vorella
