#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace vorella {

/// A path percent-encoded as a URI path: every byte but the letters, digits,
/// "-._~" and "/" becomes "%XX" (upper-case hex), so "/home/a b/ü.mid" reads
/// "/home/a%20b/%C3%BC.mid".
std::string PercentEncodedPath(std::string_view path);

/// The file URI of an absolute path: "file://" and PercentEncodedPath.
std::string FileUri(const std::filesystem::path& path);

}  // namespace vorella
