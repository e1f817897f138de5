#pragma once

#include <memory>
#include <string>

#include "export/MidiSink.h"

namespace vorella::midiout {

/// A JACK MIDI output port of Vorella's own, connected to port ("synth:midi_in"),
/// that places every message at the frame of its due time plus a constant
/// latency (one JACK period and a margin for a late timing thread), so the
/// messages keep their spacing to the frame whatever the period. Throws
/// VorellaError naming the port when JACK or the port cannot be reached.
std::unique_ptr<MidiSink> OpenJackMidiSink(const std::string& port);

}  // namespace vorella::midiout
