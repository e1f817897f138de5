#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "plan/SongRequest.h"
#include "song/SongEdit.h"

namespace vorella::cli {

/// What a kept song's folder says to make the song again.
struct KeptRequest {
    std::filesystem::path folder;  ///< the folder, where its ticked keep files are read too
    SongRequest request;           ///< the request as the song was first made
    std::uint32_t seed = 0;
    std::vector<SongEdit> edits;  ///< the edits made to it, in order
    std::string bandStyle;        ///< the style its band played in; empty: no band named
};

/// Reads folder/request (the request text with its edit lines) and
/// folder/seed (decimal digits 0 .. 4294967295 and a line end), each as a
/// regular file, never through a link. Throws UsageError naming the file and
/// what to do when the folder is none, a file is missing, too long or damaged.
KeptRequest ReadKeptRequest(const std::filesystem::path& folder);

}  // namespace vorella::cli
