#include <jack/jack.h>
#include <rtmidi/RtMidi.h>
#include <unistd.h>

#include <mutex>

#include "base/VorellaError.h"
#include "export/MidiPorts.h"
#include "export/internal/JackMidiSink.h"

namespace vorella {
namespace {

/// JACK's library writes to standard error when no server answers; Vorella
/// reports what matters itself.
void QuietJack() {
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
    });
}

/// Whether the ALSA sequencer is there: RtMidi writes a warning to standard
/// error from its constructor when it is not.
bool HaveAlsaSequencer() { return ::access("/dev/snd/seq", R_OK | W_OK) == 0; }

/// The MIDI inputs of the JACK server that JACK_DEFAULT_SERVER names, when
/// one runs. Asked of JACK directly: RtMidi would print a warning (and keep
/// memory) when the server does not answer.
std::vector<std::string> JackMidiInputs() {
    QuietJack();
    jack_status_t status{};
    jack_client_t* client = jack_client_open("Vorella ports", JackNoStartServer, &status);
    if (client == nullptr) return {};
    std::vector<std::string> inputs;
    if (const char** names = jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE, JackPortIsInput)) {
        for (const char** name = names; *name; ++name) inputs.emplace_back(*name);
        jack_free(names);
    }
    jack_client_close(client);
    return inputs;
}

/// RtMidi's later errors go here instead of standard error or an exception.
void KeepError(RtMidiError::Type type, const std::string& text, void* data) {
    if (type != RtMidiError::DEBUG_WARNING) *static_cast<std::string*>(data) = text;
}

class RtMidiSink final : public MidiSink {
public:
    RtMidiSink(RtMidi::Api api, unsigned int port, const std::string& portText)
        : m_out(api, "Vorella"), m_portText(portText) {
        m_out.setErrorCallback(&KeepError, &m_error);
        m_out.openPort(port, "Vorella");
        if (!m_error.empty() || !m_out.isPortOpen())
            throw VorellaError("The MIDI port " + portText + " could not be opened" +
                               (m_error.empty() ? std::string() : " (" + m_error + ")") +
                               ". Choose another port in Sound Settings.");
    }

    /// RtMidi sends at once: the ALSA sequencer delivers it then.
    void Send(std::span<const std::uint8_t> message, Microseconds) override {
        m_out.sendMessage(message.data(), message.size());
        if (!m_error.empty())
            throw VorellaError("The MIDI port " + m_portText + " stopped taking notes (" + m_error +
                               "). Check the synthesizer or program it leads to, then press Play again.");
    }

private:
    RtMidiOut m_out;
    std::string m_portText;
    std::string m_error;
};

}  // namespace

bool HaveMidiPorts() { return true; }

std::vector<MidiPortName> ListMidiOutPorts() {
    std::vector<MidiPortName> ports;
    if (HaveAlsaSequencer()) {
        try {
            RtMidiOut out(RtMidi::LINUX_ALSA, "Vorella");
            std::string error;
            out.setErrorCallback(&KeepError, &error);
            const unsigned int count = out.getPortCount();
            for (unsigned int i = 0; i < count; ++i) {
                std::string name = out.getPortName(i);
                if (!name.empty()) ports.push_back(MidiPortName{"ALSA", std::move(name)});
            }
        } catch (const RtMidiError&) {
            // A sequencer that refuses to list has no ports to offer.
        }
    }
    for (std::string& input : JackMidiInputs()) ports.push_back(MidiPortName{"JACK", std::move(input)});
    return ports;
}

std::unique_ptr<MidiSink> OpenMidiOutPort(const std::string& wanted) {
    std::vector<MidiPortName> ports = ListMidiOutPorts();
    const std::size_t found = FindMidiPort(ports, wanted);
    if (found == ports.size()) {
        std::string there;
        for (const MidiPortName& port : ports) there += (there.empty() ? "" : ", ") + port.Text();
        throw VorellaError("There is no MIDI port \"" + wanted + "\". " +
                           (there.empty() ? std::string("The system offers none: start a JACK server or a "
                                                        "synthesizer, or connect a MIDI device.")
                                          : "The system offers: " + there + "."));
    }
    const MidiPortName& port = ports[found];
    // JACK's ports are reached directly, so each message lands on its frame;
    // RtMidi would place every message at the start of the next period.
    if (port.system == "JACK") return midiout::OpenJackMidiSink(port.port);
    try {
        // The port's number among the ALSA ports, as RtMidi counts them; they come first.
        return std::make_unique<RtMidiSink>(RtMidi::LINUX_ALSA, static_cast<unsigned int>(found), port.Text());
    } catch (const RtMidiError& error) {
        throw VorellaError("The MIDI port " + port.Text() + " could not be opened (" + error.getMessage() +
                           "). Choose another port in Sound Settings.");
    }
}

}  // namespace vorella
