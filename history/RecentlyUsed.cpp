#include "history/RecentlyUsed.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "base/AsciiText.h"
#include "base/SafeFile.h"
#include "history/internal/FileUri.h"

namespace vorella {
namespace {

/// Larger lists than this are left alone (GTK keeps them far smaller).
constexpr std::size_t kMaxListBytes = 16 * 1024 * 1024;
constexpr std::string_view kOwnName = "Vorella";

constexpr std::string_view kEmptyList =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<xbel version=\"1.0\"\n"
    "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
    "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
    ">\n"
    "</xbel>\n";

std::string UtcStamp(std::chrono::system_clock::time_point when) {
    const std::time_t time = std::chrono::system_clock::to_time_t(when);
    std::tm utc{};
    gmtime_r(&time, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.000000Z", utc.tm_year + 1900, utc.tm_mon + 1,
                  utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

int HexValue(char c) {
    if (IsAsciiDigit(c)) return c - '0';
    const char lower = AsciiLower(c);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

/// An attribute's text with XML's five entities and numeric references of
/// ASCII read back.
std::string XmlUnescaped(std::string_view text) {
    std::string plain;
    while (!text.empty()) {
        if (text.front() != '&') {
            plain += text.front();
            text.remove_prefix(1);
            continue;
        }
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
        bool matched = false;
        for (const auto& [entity, c] : kEntities)
            if (text.starts_with(entity)) {
                plain += c;
                text.remove_prefix(entity.size());
                matched = true;
                break;
            }
        if (!matched) {
            plain += text.front();
            text.remove_prefix(1);
        }
    }
    return plain;
}

std::string PercentDecoded(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            plain += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

/// The value of attribute name in the tag text (from '<' to '>'); nullopt when absent.
std::optional<std::string> Attribute(std::string_view tag, std::string_view name) {
    for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
        const bool starts = at > 0 && IsAsciiSpace(tag[at - 1]);
        std::size_t i = at + name.size();
        while (i < tag.size() && IsAsciiSpace(tag[i])) ++i;
        if (!starts || i >= tag.size() || tag[i] != '=') continue;
        ++i;
        while (i < tag.size() && IsAsciiSpace(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
        const std::size_t end = tag.find(tag[i], i + 1);
        if (end == std::string_view::npos) return std::nullopt;
        return XmlUnescaped(tag.substr(i + 1, end - i - 1));
    }
    return std::nullopt;
}

/// One <bookmark> element of the list: where it starts and ends (past its
/// close), and its opening tag.
struct Bookmark {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::string_view openTag;
};

std::vector<Bookmark> Bookmarks(std::string_view list) {
    std::vector<Bookmark> found;
    for (std::size_t at = list.find("<bookmark"); at != std::string_view::npos; at = list.find("<bookmark", at + 1)) {
        const std::size_t after = at + std::string_view("<bookmark").size();
        if (after >= list.size() || !IsAsciiSpace(list[after])) continue;  // <bookmark:...> inside one
        const std::size_t tagEnd = list.find('>', after);
        if (tagEnd == std::string_view::npos) break;
        Bookmark bookmark{at, tagEnd + 1, list.substr(at, tagEnd + 1 - at)};
        if (list[tagEnd - 1] != '/') {
            const std::size_t close = list.find("</bookmark>", tagEnd);
            if (close == std::string_view::npos) break;
            bookmark.end = close + std::string_view("</bookmark>").size();
        }
        found.push_back(bookmark);
        at = bookmark.end - 1;
    }
    return found;
}

/// The <bookmark:application .../> records of other programs in a bookmark,
/// as they are, and the count of Vorella's own.
struct Applications {
    std::vector<std::string> others;
    long ownCount = 0;
};

Applications ApplicationsOf(std::string_view bookmark) {
    Applications applications;
    constexpr std::string_view kTag = "<bookmark:application ";
    for (std::size_t at = bookmark.find(kTag); at != std::string_view::npos; at = bookmark.find(kTag, at + 1)) {
        const std::size_t end = bookmark.find('>', at);
        if (end == std::string_view::npos) break;
        const std::string_view tag = bookmark.substr(at, end + 1 - at);
        if (Attribute(tag, "name").value_or("") == kOwnName) {
            applications.ownCount = std::strtol(Attribute(tag, "count").value_or("0").c_str(), nullptr, 10);
            if (applications.ownCount < 0) applications.ownCount = 0;
        } else {
            applications.others.emplace_back(tag);
        }
    }
    return applications;
}

std::string BookmarkText(const std::string& uri, std::string_view mimeType, const std::string& stamp,
                         const Applications& applications) {
    std::string text = "  <bookmark href=\"" + uri + "\" added=\"" + stamp + "\" modified=\"" + stamp +
                       "\" visited=\"" + stamp + "\">\n";
    text += "    <info>\n      <metadata owner=\"http://freedesktop.org\">\n";
    text += "        <mime:mime-type type=\"" + std::string(mimeType) + "\"/>\n";
    text += "        <bookmark:applications>\n";
    text += "          <bookmark:application name=\"" + std::string(kOwnName) +
            "\" exec=\"&apos;vorella %u&apos;\" modified=\"" + stamp + "\" count=\"" +
            std::to_string(applications.ownCount + 1) + "\"/>\n";
    for (const std::string& other : applications.others) text += "          " + other + "\n";
    text += "        </bookmark:applications>\n      </metadata>\n    </info>\n  </bookmark>";
    return text;
}

}  // namespace

std::filesystem::path RecentlyUsedFile() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data && data[0] == '/') return std::filesystem::path(data) / "recently-used.xbel";
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') return std::filesystem::path(home) / ".local" / "share" / "recently-used.xbel";
    return {};
}

bool AddRecentlyUsed(const std::filesystem::path& list, const std::filesystem::path& file, std::string_view mimeType,
                     std::chrono::system_clock::time_point when) {
    if (list.empty()) return false;
    try {
        const std::optional<Bytes> bytes = ReadUserFile(list, kMaxListBytes, "is too large");
        std::string text = bytes ? std::string(bytes->begin(), bytes->end()) : std::string(kEmptyList);
        const std::size_t close = text.rfind("</xbel>");
        if (text.find("<xbel") == std::string::npos || close == std::string::npos) return false;

        const std::string uri = FileUri(file);
        const std::string stamp = UtcStamp(when);
        std::optional<Bookmark> same;
        for (const Bookmark& bookmark : Bookmarks(text))
            if (const auto href = Attribute(bookmark.openTag, "href");
                href && PercentDecoded(*href) == PercentDecoded(uri)) {
                same = bookmark;
                break;
            }
        if (same) {
            const std::string_view old = std::string_view(text).substr(same->begin, same->end - same->begin);
            std::string replaced = BookmarkText(uri, mimeType, stamp, ApplicationsOf(old));
            // The first time it was added stays.
            const auto added = Attribute(same->openTag, "added");
            const auto isStampCharacter = [](char c) {
                return IsAsciiDigit(c) || IsAsciiLetter(c) || c == '-' || c == ':' || c == '.' || c == '+';
            };
            if (added && !added->empty() && std::all_of(added->begin(), added->end(), isStampCharacter))
                replaced.replace(replaced.find(stamp), stamp.size(), *added);
            // In the place of the old one, which starts at its "<".
            text.replace(same->begin, same->end - same->begin, replaced.substr(replaced.find('<')));
        } else {
            text.insert(close, BookmarkText(uri, mimeType, stamp, {}) + "\n");
        }
        std::error_code error;
        std::filesystem::create_directories(list.parent_path(), error);
        WriteFileSafely(list, Bytes(text.begin(), text.end()), "list of recently used files");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace vorella
