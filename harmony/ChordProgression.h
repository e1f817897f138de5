#pragma once

#include <filesystem>
#include <functional>
#include <span>
#include <string>

#include "base/RandomSource.h"
#include "song/SectionKind.h"

namespace vorella {

/// Receives every chord of the song in order: degree 0 .. 7, length 1 .. 64 sixteenths.
using ChordSink = std::function<void(int degree, int lengthSixteenths)>;

/// The chord keep file of a kind: "prev-intro.dat" .. "prev-outro.dat".
std::string ChordKeepFileName(SectionKind kind);

/// Cuts the blocks into runs of one kind, at most sectionCount of them, and for
/// each run replays the kind's kept pattern or draws and keeps a new one.
/// @param blockKinds   kind of every block in song order
/// @param sectionCount entries of the section table; bounds the number of runs
/// @param workFolder   where the chord keep files are
void GenerateChords(std::span<const SectionKind> blockKinds, int sectionCount,
                    RandomSource& random, const std::filesystem::path& workFolder,
                    const ChordSink& writeChord);

}  // namespace vorella
