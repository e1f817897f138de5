#pragma once

#include <string>
#include <string_view>

namespace vorella {

/// Text from outside (a count typed by the user, an option value, a file
/// name) as it may be shown in a message: control characters and DEL are
/// written as escapes (\n, \t, \r, \xHH), so they can neither break the
/// message's lines nor drive the terminal. Everything else is kept as it is.
std::string Printable(std::string_view text);

}  // namespace vorella
