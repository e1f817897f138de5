#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "cli/CliRun.h"

namespace vorella::testing {

/// What one run of the headless front said and returned.
struct CliResult {
    int status = 0;
    std::string out;
    std::string err;
};

/// Runs vorella-cli in this process with the words behind the program name,
/// as the program's main does.
inline CliResult RunCli(std::vector<std::string> words) {
    words.insert(words.begin(), "vorella-cli");
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::ostringstream out, err;
    const int status = cli::Run(static_cast<int>(words.size()), argv.data(), out, err);
    return CliResult{status, out.str(), err.str()};
}

}  // namespace vorella::testing
