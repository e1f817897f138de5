#include "cli/CliOptions.h"

#include <algorithm>
#include <charconv>
#include <locale>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

#include "base/AsciiText.h"
#include "base/Printable.h"
#include "plan/DecimalReader.h"
#include "plan/Emotions.h"

namespace vorella::cli {
namespace {

std::string_view Trim(std::string_view text) { return TrimAsciiSpace(text); }

std::string Lower(std::string_view text) { return AsciiLower(text); }

// The parts are views into list, so its characters must outlive the result. A blank list gives no
// parts, but an empty item between or after commas is kept: "a,,b" gives three parts and "a,"
// gives two. That lets the callers refuse a stray comma instead of skipping it.
std::vector<std::string_view> SplitCommas(std::string_view list) {
    std::vector<std::string_view> parts;
    if (Trim(list).empty()) return parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = list.find(',', start);
        parts.push_back(
            Trim(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start)));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return parts;
}

// Succeeds only when the number fills the whole text: "12" passes, while "12x", "+5" and a number
// too large for int fail. A minus sign is read, so callers check the lower bound. After a failure
// value may still have changed ("12x" leaves 12), so it must not be used.
bool ReadInt(std::string_view text, int& value) {
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    return !text.empty() && result.ec == std::errc{} && result.ptr == end;
}

}  // namespace

std::vector<int> ParseEmotions(std::string_view list) {
    // The set both sorts and removes repeats: "7,3,7" comes back as 3, 7.
    std::set<int> indices;
    for (const std::string_view part : SplitCommas(list)) {
        int index = 0;
        // A number out of range is refused here and not tried as a word. One too large for int
        // fails ReadInt, so it goes on to the word lookup.
        if (ReadInt(part, index)) {
            if (index < 0 || index >= kEmotionCount)
                throw UsageError("--emotions: " + Printable(part) + " is outside 0 .. " +
                                 std::to_string(kEmotionCount - 1) + ".");
        } else if (const auto found = EmotionFromWord(part)) {
            index = *found;
        } else {
            throw UsageError("--emotions: '" + Printable(part) + "' is neither an index 0 .. " +
                             std::to_string(kEmotionCount - 1) + " nor an emotion word (e.g. calm, joy).");
        }
        indices.insert(index);
    }
    return {indices.begin(), indices.end()};
}

int ParseKey(std::string_view text) {
    const std::string wanted = Lower(Trim(text));
    for (std::size_t i = 0; i < kKeyNames.size(); ++i) {
        const std::string item = Lower(kKeyNames[i]);
        if (wanted == item) return static_cast<int>(i);
        const std::size_t slash = item.find('/');
        // Each half must match in full, so "bb" finds A#/Bb by its second half, while "b" does
        // not.
        if (slash != std::string::npos && (wanted == item.substr(0, slash) || wanted == item.substr(slash + 1)))
            return static_cast<int>(i);
    }
    throw UsageError("--key: '" + Printable(text) +
                     "' is not a key; use A, A#/Bb, B, C, C#/Db, D, D#/Eb, E, F, F#/Gb, G or G#/Ab.");
}

int ParseVocalRange(std::string_view text) {
    const std::string wanted = Lower(Trim(text));
    for (std::size_t i = 0; i < kVocalRangeNames.size(); ++i)
        if (wanted == Lower(kVocalRangeNames[i])) return static_cast<int>(i);
    throw UsageError("--range: '" + Printable(text) + "' is not a vocal range; use soprano, alto, tenor or bass.");
}

ArrangementRow ParseRow(std::string_view text) {
    const std::size_t colon = text.find(':');
    const std::optional<SectionKind> kind =
        colon == std::string_view::npos ? std::nullopt : KindFromName(Trim(text.substr(0, colon)));
    if (!kind)
        throw UsageError("--row: '" + Printable(text) +
                         "' is not KIND:COUNT with KIND one of Intro, Verse, PreChorus, Chorus, "
                         "Bridge, Outro, None (e.g. Chorus:4).");
    // A kind was found, so colon is a real position. The split is at the first colon and the rest
    // is neither trimmed nor checked: "Verse:a:b" keeps "a:b" as its count.
    return ArrangementRow{std::string(text.substr(colon + 1)), *kind};
}

std::array<bool, kSectionKindCount> ParseKinds(std::string_view list) {
    std::array<bool, kSectionKindCount> ticks{};
    for (const std::string_view part : SplitCommas(list)) {
        const std::optional<SectionKind> kind = KindFromName(part);
        // None is accepted as the kind of a row but not here, since the ticks cover only Intro to
        // Outro. Refusing it first keeps it from being used as an index below.
        if (!kind || *kind == SectionKind::None)
            throw UsageError("'" + Printable(part) +
                             "' is not a section kind; use intro, verse, prechorus, chorus, bridge "
                             "or outro.");
        ticks[static_cast<std::size_t>(KindIndex(*kind))] = true;
    }
    return ticks;
}

std::array<int, kSectionKindCount> ParseActivity(std::string_view list) {
    const std::vector<std::string_view> parts = SplitCommas(list);
    // This check also keeps values[i] within the array in the loop below.
    if (parts.size() != kSectionKindCount)
        throw UsageError("--activity takes six values, Intro to Outro (e.g. 35,40,35,35,32,34).");
    std::array<int, kSectionKindCount> values{};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (!ReadInt(parts[i], values[i]) || values[i] < kMinActivity || values[i] > kMaxActivity)
            throw UsageError("--activity: '" + Printable(parts[i]) + "' is not a whole number from " +
                             std::to_string(kMinActivity) + " to " + std::to_string(kMaxActivity) + ".");
    }
    return values;
}

std::int64_t ParseDecimal(std::string_view text, std::string_view option, std::string_view what, std::int64_t lowest,
                          std::int64_t highest) {
    const std::string range = std::to_string(lowest) + " .. " + std::to_string(highest);
    const std::string_view digits = Trim(text);
    if (digits.empty())
        throw UsageError(std::string(option) + ": the value is empty; give " + std::string(what) + ", a whole number " +
                         range + ".");
    // Refuses signs and inner spaces as well as prefixes, so a negative number never gets as far
    // as the range check.
    if (!std::all_of(digits.begin(), digits.end(), &IsAsciiDigit))
        throw UsageError(std::string(option) + ": '" + Printable(text) +
                         "' is not a whole number in decimal digits; give " + std::string(what) + " " + range +
                         " (0x.. and other prefixes are not read).");
    std::int64_t value = 0;
    // Leading zeros are decimal ("0100" is 100), never octal.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 10);
    // With only digits left, an error here means the number does not fit 64 bits, and it is
    // reported as out of range like any other. Callers rely on the bounds when they cast to a
    // narrower type, as with the seed.
    if (error != std::errc{} || end != digits.data() + digits.size() || value < lowest || value > highest)
        throw UsageError(std::string(option) + ": " + Printable(digits) + " is outside " + range + ".");
    return value;
}

std::int64_t ParseSignedDecimal(std::string_view text, std::string_view option, std::string_view what,
                                std::int64_t lowest, std::int64_t highest) {
    const std::string_view trimmed = Trim(text);
    if (!trimmed.empty() && trimmed.front() == '-') {
        // -0 is 0; the digits after the sign are read as ParseDecimal reads them.
        const std::int64_t magnitude = ParseDecimal(trimmed.substr(1), option, what, 0, -lowest);
        return -magnitude;
    }
    return ParseDecimal(trimmed, option, what, lowest < 0 ? 0 : lowest, highest);
}

double ParseDecimalFraction(std::string_view text, std::string_view option, std::string_view what, double lowest,
                            double highest) {
    std::ostringstream range;
    range.imbue(std::locale::classic());
    range << lowest << " .. " << highest;
    const std::optional<double> value = ReadDecimal(text);
    if (!value)
        throw UsageError(std::string(option) + ": '" + Printable(text) + "' is not a decimal number; give " +
                         std::string(what) + " " + range.str() + ", for example -14 or -16.5.");
    if (*value < lowest || *value > highest)
        throw UsageError(std::string(option) + ": " + Printable(Trim(text)) + " is outside " + range.str() + ".");
    return *value;
}

// The text is not trimmed, because spaces can belong to a file name, and nothing is looked up on
// disk.
std::filesystem::path ParsePath(std::string_view text, std::string_view option, std::string_view what) {
    if (text.empty())
        throw UsageError(std::string(option) + ": the value is empty; give " + std::string(what) +
                         ", or leave the option out.");
    return std::filesystem::path(std::string(text));
}

std::filesystem::path ParsePatternFolder(std::string_view text) {
    const std::filesystem::path folder = ParsePath(text, "--patterns", "a folder of drum patterns");
    // Passing an error code keeps a file system failure from being thrown as filesystem_error,
    // which Run does not catch while it reads the options.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    // A missing path also sets the error code, so those two cases are let through to get the
    // clearer message below. Others, such as a denied permission, stop here.
    if (error && error != std::errc::no_such_file_or_directory && error != std::errc::not_a_directory)
        throw UsageError("--patterns: the folder '" + Printable(text) + "' cannot be read: " + error.message() + ".");
    if (!std::filesystem::exists(status))
        throw UsageError("--patterns: the folder '" + Printable(text) +
                         "' does not exist; give a folder of drum patterns.");
    if (!std::filesystem::is_directory(status))
        throw UsageError("--patterns: '" + Printable(text) + "' is not a folder; give a folder of drum patterns.");
    return folder;
}

}  // namespace vorella::cli
