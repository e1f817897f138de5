#include "base/RandomSource.h"

#include <ctime>
#include <stdexcept>
#include <string>

namespace vorella {

std::uint32_t ClockSeed() { return static_cast<std::uint32_t>(std::time(nullptr)); }

std::uint32_t ScriptedSource::Next() {
    if (m_next >= m_values.size())
        throw std::logic_error("scripted random source ran out after " + std::to_string(m_next) +
                               " draws");
    return m_values[m_next++];
}

}  // namespace vorella
