#include "history/EntryMarks.h"

#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <optional>

#include "base/SafeFile.h"
#include "base/VorellaError.h"

namespace vorella {
namespace {

/// The length of the UTF-8 character that starts text, 1 .. 4; 0 when the
/// bytes there are no UTF-8 (a stray continuation, an overlong or surrogate
/// form, a code point past U+10FFFF, a cut sequence).
std::size_t CharacterLength(std::string_view text) {
    const auto byte = [&text](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
    const std::uint8_t lead = byte(0);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        point = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        point = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        point = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0u) != 0x80u) return 0;
        point = (point << 6) | (byte(i) & 0x3Fu);
    }
    const bool overlong = (length == 3 && point < 0x800) || (length == 4 && point < 0x10000);
    if (overlong || (point >= 0xD800 && point <= 0xDFFF) || point > 0x10FFFF) return 0;
    // C1 controls (U+0080 .. U+009F) are controls too.
    if (point >= 0x80 && point <= 0x9F) return 0;
    return length;
}

[[noreturn]] void CannotMark(const HistoryEntry& entry, const std::string& why) {
    throw VorellaError("The song '" + entry.Shown() + "' could not be changed: " + why +
                       ". Check that you may write to its folder '" + entry.folder.string() + "'.");
}

}  // namespace

std::string SafeTitle(std::string_view text) {
    std::string title;
    bool blank = false;
    while (!text.empty()) {
        const std::size_t length = CharacterLength(text);
        if (length == 0) {
            text.remove_prefix(1);
            continue;
        }
        const std::string_view character = text.substr(0, length);
        text.remove_prefix(length);
        const char c = character.front();
        if (length == 1 && (static_cast<unsigned char>(c) < 0x20 || c == 0x7F || c == ' ')) {
            // A tab or line break in a title is a blank; other controls go.
            blank = blank || c == ' ' || c == '\t' || c == '\n' || c == '\r';
            continue;
        }
        const std::size_t needed = (blank && !title.empty() ? 1 : 0) + length;
        if (title.size() + needed > kMaxTitleBytes) break;
        if (blank && !title.empty()) title += ' ';
        blank = false;
        title += character;
    }
    return title;
}

void ReadMarks(HistoryEntry& entry) {
    entry.pinned = KindOf(entry.folder / kKeptPinName) == FileKind::Regular;
    entry.title.clear();
    try {
        // Room for a title written by hand with a few more blanks.
        if (const auto bytes = ReadUserFile(entry.folder / kKeptTitleName, 4 * kMaxTitleBytes, "is too long"))
            entry.title = SafeTitle(std::string(bytes->begin(), bytes->end()));
    } catch (const VorellaError&) {
        // Shown by its folder's name.
    }
}

void SetPinned(HistoryEntry& entry, bool pinned) {
    const std::filesystem::path flag = entry.folder / kKeptPinName;
    if (pinned) {
        WriteFileSafely(flag, Bytes{}, "pin of the song '" + entry.Shown() + "'");
    } else if (::unlink(flag.c_str()) != 0 && errno != ENOENT) {
        CannotMark(entry, std::strerror(errno));
    }
    entry.pinned = pinned;
}

void SetTitle(HistoryEntry& entry, std::string_view title) {
    const std::string kept = SafeTitle(title);
    const std::filesystem::path file = entry.folder / kKeptTitleName;
    if (kept.empty()) {
        if (::unlink(file.c_str()) != 0 && errno != ENOENT) CannotMark(entry, std::strerror(errno));
    } else {
        const std::string line = kept + "\n";
        WriteFileSafely(file, Bytes(line.begin(), line.end()), "title of the song '" + entry.Shown() + "'");
    }
    entry.title = kept;
}

}  // namespace vorella
