#pragma once

#include <sstream>
#include <string>

#include "base/ByteFile.h"

namespace vorella::testing {

/// Bytes written as hex pairs separated by blanks: "04 01 00 08".
inline Bytes Hex(const std::string& text) {
    std::istringstream in(text);
    Bytes bytes;
    unsigned value = 0;
    while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

}  // namespace vorella::testing
