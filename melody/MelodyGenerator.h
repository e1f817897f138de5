#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/RandomSource.h"
#include "harmony/ChordTimeline.h"
#include "melody/ScaleTable.h"
#include "song/BlockPlan.h"

namespace vorella {

/// The melody keep file of a kind: "m_prev-intro.dat" .. "m_prev-outro.dat".
std::string MelodyKeepFileName(SectionKind kind);

/// The report name of a kind: "INTRO", "VERSE", "PRE-CHORUS", "CHORUS", "BRIDGE", "OUTRO".
std::string_view SectionReportName(SectionKind kind);

/// What the melody generator tells its caller while it walks the chords.
struct MelodyHooks {
    /// Once per chord, in song order: degree 0 .. 7, length in sixteenths, section name.
    std::function<void(int degree, int lengthSixteenths, std::string_view sectionName)> reportChord;
    /// At every chord step: the interval to the next chord, -4 .. 4 semitones.
    std::function<void(int interval)> showInterval;
};

/// Writes the melody of every section into workFolder's melody.dat and the
/// melody keep files, walking the sections and the chord timeline.
/// @param activity melodic activity per kind Intro .. Outro, each 25 .. 50
void GenerateMelody(const SectionTable& sections, const ChordTimeline& chords,
                    const ScaleTable& scale, RangeTable& range,
                    const std::array<int, kSectionKindCount>& activity, RandomSource& random,
                    const std::filesystem::path& workFolder, const MelodyHooks& hooks);

}  // namespace vorella
