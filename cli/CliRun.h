#pragma once

#include <ostream>

namespace vorella::cli {

inline constexpr int kExitSong = 0;    ///< out.mid was written
inline constexpr int kExitNoSong = 1;  ///< no song was made; the reason is on err
inline constexpr int kExitUsage = 2;   ///< an unknown option or a value out of range

/// The whole headless front: reads the options, makes one song and writes
/// what a user reads (the summary and report on out, the seed, messages and
/// errors on err). Never throws: every failure becomes a message and an exit status.
/// @return kExitSong, kExitNoSong or kExitUsage
int Run(int argc, char** argv, std::ostream& out, std::ostream& err);

}  // namespace vorella::cli
