#pragma once

#include <cstdint>

#include "base/ByteFile.h"

namespace vorella::testing {

/// A format 0 Standard MIDI File of one track at 960 ticks per quarter:
/// the header chunk, then track (its events, ending with FF 2F 00) in an
/// MTrk chunk. track is at most 65535 bytes long.
inline Bytes Format0File(const Bytes& track) {
    Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x03, 0xC0, 'M', 'T', 'r', 'k', 0, 0};
    file.push_back(static_cast<std::uint8_t>(track.size() >> 8));
    file.push_back(static_cast<std::uint8_t>(track.size() & 0xFF));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

}  // namespace vorella::testing
