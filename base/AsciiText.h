#pragma once

#include <string>
#include <string_view>

namespace vorella {

// Character classes and case of ASCII letters, the same under every locale.
// The C library's isdigit/tolower follow the global locale (under tr_TR
// tolower('I') is not 'i'), and names, counts and options must read the same
// everywhere; bytes outside ASCII belong to no class and keep their case.

/// '0' .. '9'.
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
/// 'a' .. 'z'.
constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
/// 'A' .. 'Z'.
constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
/// 'A' .. 'Z' and 'a' .. 'z'.
constexpr bool IsAsciiLetter(char c) { return IsAsciiLower(c) || IsAsciiUpper(c); }
/// Blank, tab, line feed, vertical tab, form feed, carriage return.
constexpr bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
/// c with 'A' .. 'Z' made 'a' .. 'z'; every other byte as it is.
constexpr char AsciiLower(char c) { return IsAsciiUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

/// text with 'A' .. 'Z' made 'a' .. 'z'; every other byte as it is.
inline std::string AsciiLower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = AsciiLower(c);
    return lower;
}

/// text without the ASCII spaces at its start and end.
constexpr std::string_view TrimAsciiSpace(std::string_view text) {
    while (!text.empty() && IsAsciiSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsAsciiSpace(text.back())) text.remove_suffix(1);
    return text;
}

}  // namespace vorella
