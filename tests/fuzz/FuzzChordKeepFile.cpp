// The chord keep-file reader on any bytes: a pattern it accepts fills its
// blocks exactly and is stored again as the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "harmony/ChordProgression.h"
#include "plan/BlockPlan.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const int blocks = 1 + data[0] % 40;  // the run the pattern is to fill
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    const std::optional<vorella::ChordPattern> pattern = vorella::ReadKeptPattern(bytes, blocks);
    if (!pattern) return 0;
    int total = 0;
    for (const vorella::ChordEntry& chord : pattern->chords) {
        if (chord.degree < 0 || chord.degree > vorella::kMaxChordDegree) std::abort();
        if (chord.lengthSixteenths < 1 || chord.lengthSixteenths > vorella::kMaxKeptChordSixteenths) std::abort();
        total += chord.lengthSixteenths;
    }
    if (total != vorella::kSixteenthsPerBlock * pattern->patternBlocks || blocks % pattern->patternBlocks != 0)
        std::abort();
    const vorella::Bytes stored = vorella::KeptPatternBytes(*pattern);
    if (stored.size() > bytes.size() || !std::equal(stored.begin(), stored.end(), bytes.begin())) std::abort();
    return 0;
}
