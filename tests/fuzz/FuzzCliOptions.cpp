// The headless front's option readers on any text: each gives a value in its
// range or a usage error, nothing else.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "cli/CliOptions.h"
#include "plan/Emotions.h"

// Feeds arbitrary text to one of six option parsers, picked by the first byte modulo 6, with the
// remaining bytes as the text. A UsageError counts as a proper answer, while a value outside its
// range aborts, which the fuzzer reports as a crash.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    using namespace vorella;
    try {
        switch (data[0] % 6) {
            case 0:
                for (const int index : cli::ParseEmotions(text))
                    if (index < 0 || index >= kEmotionCount) std::abort();
                break;
            case 1:
                if (const int key = cli::ParseKey(text); key < 0 || key > 11) std::abort();
                break;
            case 2:
                if (const int range = cli::ParseVocalRange(text); range < 0 || range > 3) std::abort();
                break;
            // The result is dropped here and for the kinds; these two cases only show up a crash
            // or an exception other than UsageError.
            case 3: cli::ParseRow(text); break;
            case 4: cli::ParseKinds(text); break;
            default:
                for (const int value : cli::ParseActivity(text))
                    if (value < kMinActivity || value > kMaxActivity) std::abort();
                break;
        }
    } catch (const cli::UsageError&) {
    }
    return 0;
}
