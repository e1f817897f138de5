#pragma once

#include <memory>
#include <string>
#include <vector>

#include "export/MidiSink.h"

namespace vorella {

/// A MIDI output port of the system that a player can play to.
struct MidiPortName {
    std::string system;  ///< "ALSA" or "JACK"
    std::string port;    ///< the port's name as that system gives it, "Midi Through:Midi Through Port-0 14:0"

    /// "JACK: synth:midi_in", the form a user types and the settings keep.
    std::string Text() const { return system + ": " + port; }
    bool operator==(const MidiPortName&) const = default;
};

/// True when this build can play to MIDI ports (it was built with RtMidi).
bool HaveMidiPorts();

/// The MIDI output ports of the system: the ALSA sequencer's and, while a JACK
/// server runs (JACK_DEFAULT_SERVER names another than "default"), JACK's MIDI
/// inputs. Empty when neither is there or the build has no MIDI out. Never throws
/// VorellaError; prints nothing.
std::vector<MidiPortName> ListMidiOutPorts();

/// The port that wanted names among ports: its Text() exactly, else the same
/// system and port with the ALSA client and port numbers ("14:0") left out of
/// both, else a port name alone. Returns ports.size() when none matches.
std::size_t FindMidiPort(const std::vector<MidiPortName>& ports, const std::string& wanted);

/// Connects to the port whose Text() (or port name alone) is wanted, through a
/// port of Vorella's own named "Vorella". Throws VorellaError naming the port
/// and listing those there are when it is not found, cannot be reached or the
/// build has no MIDI out.
std::unique_ptr<MidiSink> OpenMidiOutPort(const std::string& wanted);

}  // namespace vorella
