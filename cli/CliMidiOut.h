#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <ostream>
#include <span>
#include <string>

#include "export/MidiSink.h"

namespace vorella::cli {

/// --midi-out PORT: the port, opened before the song is made so that a port
/// that is not there stops the run early. Throws VorellaError listing the
/// ports there are.
std::unique_ptr<MidiSink> OpenMidiOut(const std::string& port);

/// Plays song to port from start to end and returns when it has played; an
/// interrupt (Ctrl+C) stops it, silencing every note, and returns false.
/// Throws VorellaError when the song does not play or the port fails.
/// @param songName the song's name in messages, "out.mid"
bool PlayToMidiOut(std::unique_ptr<MidiSink> port, std::span<const std::uint8_t> song,
                   const std::filesystem::path& songName);

}  // namespace vorella::cli
