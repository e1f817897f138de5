#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "plan/SongRequest.h"

namespace vorella::cli {

/// An option value the headless front does not accept; the message says which
/// and what would be accepted. Leads to exit status 2.
class UsageError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

/// "90", "0,150", "calm,Joy", "" (nothing selected): indices 0 .. 150 or
/// emotion words, any case. Returns the indices ascending without repeats.
std::vector<int> ParseEmotions(std::string_view list);

/// "C", "A#/Bb", "A#", "Bb", "c#": the key index 0 .. 11.
int ParseKey(std::string_view text);

/// "soprano" | "alto" | "tenor" | "bass", any case: 0 .. 3.
int ParseVocalRange(std::string_view text);

/// "Chorus:4", "verse:2.5", "None:abc": the kind and the count text as typed
/// (the count is read later, like a count typed into the window).
ArrangementRow ParseRow(std::string_view text);

/// "verse,chorus": a tick per kind Intro .. Outro. "" ticks nothing.
std::array<bool, kSectionKindCount> ParseKinds(std::string_view list);

/// "35,40,35,35,32,34": six values 25 .. 50, Intro .. Outro.
std::array<int, kSectionKindCount> ParseActivity(std::string_view list);

/// The value of a numeric option in decimal digits only, the same under every
/// locale: "0100" is 100; "0x78", "+5", "1e3" and "" are refused, as is a value
/// outside lowest .. highest. The messages name option and what it holds.
/// @param option "--tempo"
/// @param what   "a tempo"
std::int64_t ParseDecimal(std::string_view text, std::string_view option, std::string_view what, std::int64_t lowest,
                          std::int64_t highest);

/// ParseDecimal for a range that reaches below 0: the digits may follow a
/// '-' ("-3"); "+3" and "- 3" are refused.
std::int64_t ParseSignedDecimal(std::string_view text, std::string_view option, std::string_view what,
                                std::int64_t lowest, std::int64_t highest);

/// The value of an option that holds a decimal number with an optional sign
/// and fraction ("-14", "-16.5"), the same under every locale; a value outside
/// lowest .. highest is refused. The messages name option and what it holds.
/// @param option "--loudness"
/// @param what   "a loudness in LUFS"
double ParseDecimalFraction(std::string_view text, std::string_view option, std::string_view what, double lowest,
                            double highest);

/// The path an option names; an empty value is refused.
/// @param option "--dir"
/// @param what   "a working folder"
std::filesystem::path ParsePath(std::string_view text, std::string_view option, std::string_view what);

/// The folder --patterns names: it must exist and be a folder (links followed).
std::filesystem::path ParsePatternFolder(std::string_view text);

}  // namespace vorella::cli
