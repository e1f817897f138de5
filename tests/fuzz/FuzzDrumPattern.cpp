// The drum pattern reader on any bytes: a unit it accepts is one block of drum
// notes that can follow the track's status byte.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "midi/DrumUnit.h"
#include "midi/MidiFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    std::string fault;
    const std::optional<vorella::Bytes> unit = vorella::DrumUnit(bytes, &fault);
    if (unit) {
        if (!fault.empty() || unit->empty() || unit->front() == 0x99) std::abort();
        if (vorella::DrumUnitTicks(*unit) != vorella::kTicksPerBlock) std::abort();
        if (unit->back() != 0x00 || size > vorella::kMaxPatternBytes) std::abort();
    } else if (fault.empty()) {
        std::abort();  // a refusal always says why
    }
    return 0;
}
