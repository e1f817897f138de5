#pragma once

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace vorella::testing {

/// The options (--name and -x) and VORELLA_ environment variables a help text names.
inline std::set<std::string> NamedInHelp(const std::string& help) {
    std::set<std::string> names;
    static const std::regex word(R"((?:^|[\s,\[])(--?[a-zA-Z][a-zA-Z0-9-]*|VORELLA_[A-Z_]+))");
    for (auto match = std::sregex_iterator(help.begin(), help.end(), word); match != std::sregex_iterator(); ++match)
        names.insert((*match)[1].str());
    return names;
}

/// The text of a manual page or a Markdown document; empty when it cannot be read.
inline std::string ManPageText(const std::filesystem::path& page) {
    std::ifstream in(page);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// Every name of NamedInHelp(help) that the manual page source does not
/// mention as a whole word (groff's escaped hyphens, \-, read as plain ones).
inline std::vector<std::string> MissingFromPage(const std::string& help, const std::string& source) {
    const std::string page = std::regex_replace(source, std::regex(R"(\\-)"), "-");
    std::vector<std::string> missing;
    for (const std::string& name : NamedInHelp(help)) {
        const std::regex mention("(^|[^a-zA-Z0-9-])" + name + "($|[^a-zA-Z0-9_-])");
        if (!std::regex_search(page, mention)) missing.push_back(name);
    }
    return missing;
}

/// The rows of the Markdown tables (lines that start with '|') in the section
/// of a page that starts at the line `heading` ("## Options") and runs to the
/// next heading of its level or above; empty when no line is that heading.
inline std::string TablesUnder(const std::string& markdown, std::string_view heading) {
    const std::size_t level = heading.find_first_not_of('#');
    std::istringstream lines(markdown);
    std::string rows;
    bool inside = false;
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with('#')) {
            const std::size_t lineLevel = line.find_first_not_of('#');
            if (inside && lineLevel <= level) break;
            if (line == heading) inside = true;
        } else if (inside && line.starts_with('|')) {
            rows += line + "\n";
        }
    }
    return rows;
}

}  // namespace vorella::testing
