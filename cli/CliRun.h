#pragma once

#include <ostream>

namespace vorella::cli {

/// Every file asked for was written: out.mid and, when asked for, out-band.mid and the WAV.
inline constexpr int kExitSong = 0;
/// A file asked for was not written; err says why and which files were.
inline constexpr int kExitNoSong = 1;
inline constexpr int kExitUsage = 2;  ///< an unknown option or a value out of range

/// The whole headless front: reads the options, makes one song and writes
/// what a user reads (the summary and report on out, the seed, messages and
/// errors on err). Never throws: every failure becomes a message and an exit status.
/// @return kExitSong, kExitNoSong or kExitUsage
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace vorella::cli
