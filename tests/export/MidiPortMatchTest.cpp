#include <gtest/gtest.h>

#include "export/MidiPorts.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

struct MatchCase {
    const char* name;
    const char* wanted;
    std::size_t found;  ///< 3: none
};

class MidiPortMatch : public ::testing::TestWithParam<MatchCase> {};

TEST_P(MidiPortMatch, FindsTheKeptPortAfterTheSystemRenumberedIt) {
    const std::vector<MidiPortName> ports{{"ALSA", "Midi Through:Midi Through Port-0 14:0"},
                                          {"ALSA", "FLUID Synth (123):Synth input port (123:0) 128:0"},
                                          {"JACK", "ardour:MIDI in"}};
    EXPECT_EQ(FindMidiPort(ports, GetParam().wanted), GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(Names, MidiPortMatch,
                         ::testing::Values(MatchCase{"exact", "ALSA: Midi Through:Midi Through Port-0 14:0", 0},
                                           MatchCase{"renumbered", "ALSA: Midi Through:Midi Through Port-0 20:0", 0},
                                           MatchCase{"jack", "JACK: ardour:MIDI in", 2},
                                           MatchCase{"port_alone", "ardour:MIDI in", 2},
                                           MatchCase{"other_system", "JACK: Midi Through:Midi Through Port-0 14:0", 3},
                                           MatchCase{"missing", "JACK: qsynth:midi", 3}, MatchCase{"empty", "", 3}),
                         testing::CaseName());

}  // namespace
}  // namespace vorella
