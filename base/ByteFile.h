#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace vorella {

using Bytes = std::vector<std::uint8_t>;

// Plain byte files: every byte is written and read unchanged. Each call opens
// the file, does its work and closes it again. A failure throws VorellaError
// naming the file and the system's reason.

/// Creates the file or empties it, then writes bytes.
void WriteBytes(const std::filesystem::path& file, std::span<const std::uint8_t> bytes);

/// Reads at most maxBytes from the start of the file; std::nullopt when the
/// file does not exist. A file that exists but cannot be read throws.
std::optional<Bytes> ReadBytes(const std::filesystem::path& file, std::size_t maxBytes = SIZE_MAX);

}  // namespace vorella
