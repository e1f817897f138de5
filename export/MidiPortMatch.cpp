#include <regex>

#include "export/MidiPorts.h"

namespace vorella {
namespace {

/// An ALSA port's name without the client and port numbers the sequencer
/// gives it ("Midi Through Port-0 14:0" is "Midi Through Port-0"): they change
/// from one start of the system to the next.
std::string WithoutAddress(const std::string& text) {
    static const std::regex address(R"( [0-9]+:[0-9]+$)");
    return std::regex_replace(text, address, "");
}

}  // namespace

std::size_t FindMidiPort(const std::vector<MidiPortName>& ports, const std::string& wanted) {
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].Text() == wanted) return i;
    const std::string bare = WithoutAddress(wanted);
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (WithoutAddress(ports[i].Text()) == bare) return i;
    for (std::size_t i = 0; i < ports.size(); ++i)
        if (ports[i].port == wanted || WithoutAddress(ports[i].port) == bare) return i;
    return ports.size();
}

}  // namespace vorella
