#pragma once

#include <stdexcept>
#include <string>

namespace vorella {

/// The one error that reaches the user. Its message is written for the user:
/// what failed, which file or row, and what to do about it. The fronts catch it
/// and show it (a message box, or standard error and a non-zero exit).
class VorellaError : public std::runtime_error {
public:
    explicit VorellaError(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace vorella
