#include "base/VorellaError.h"
#include "export/MidiPorts.h"

namespace vorella {

bool HaveMidiPorts() { return false; }

std::vector<MidiPortName> ListMidiOutPorts() { return {}; }

std::unique_ptr<MidiSink> OpenMidiOutPort(const std::string&) {
    throw VorellaError(
        "This Vorella was built without MIDI out. Install librtmidi-dev (sudo apt-get install librtmidi-dev) and "
        "build it again.");
}

}  // namespace vorella
