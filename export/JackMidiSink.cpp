#include "export/internal/JackMidiSink.h"

#include <jack/jack.h>
#include <jack/midiport.h>
#include <jack/ringbuffer.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "base/VorellaError.h"

namespace vorella::midiout {
namespace {

/// How late the timing thread may wake and still have its message placed on
/// time; it adds to the constant latency of one period. A song played back
/// (not a keyboard played live) loses nothing by sounding 15 ms later, and a
/// busy machine can hold a thread back for that long.
constexpr Microseconds kWakeMargin = 15000;
/// How long closing waits for the messages still queued to go out.
constexpr std::chrono::milliseconds kDrainLimit{500};

/// One message on its way to the JACK thread.
struct Packet {
    Microseconds due = 0;  ///< on JACK's clock
    std::uint8_t size = 0;
    std::array<std::uint8_t, 3> bytes{};
};

Microseconds SteadyNow() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class JackMidiSink final : public MidiSink {
public:
    explicit JackMidiSink(const std::string& target) : m_target(target) {
        jack_status_t status{};
        m_client = jack_client_open("Vorella", JackNoStartServer, &status);
        if (!m_client) Fail("no JACK server answers; start one (for example with qjackctl) and press Play again");
        m_port = jack_port_register(m_client, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        m_queue = jack_ringbuffer_create(kQueueBytes);
        if (!m_port || !m_queue) Fail("JACK refused a port for Vorella");
        // JACK's clock and the monotonic clock count microseconds from different starts.
        m_clockOffset = static_cast<Microseconds>(jack_get_time()) - SteadyNow();
        const Microseconds period = static_cast<Microseconds>(jack_get_buffer_size(m_client)) * 1000000 /
                                    std::max<jack_nframes_t>(jack_get_sample_rate(m_client), 1);
        m_latency = period + kWakeMargin;
        m_latestFrames = static_cast<std::int32_t>((2 * m_latency) * jack_get_sample_rate(m_client) / 1000000);
        jack_set_process_callback(m_client, &JackMidiSink::Process, this);
        jack_on_shutdown(m_client, &JackMidiSink::ShutDown, this);
        if (jack_activate(m_client) != 0) Fail("JACK did not start Vorella's port");
        const int connected = jack_connect(m_client, jack_port_name(m_port), target.c_str());
        if (connected != 0 && connected != EEXIST) Fail("JACK could not connect to it");
    }

    ~JackMidiSink() override {
        // The note-offs of the last halt are still queued: they go out first.
        const auto until = std::chrono::steady_clock::now() + kDrainLimit;
        while (m_delivered.load() != m_written && !m_shutDown.load() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Close();
    }
    JackMidiSink(const JackMidiSink&) = delete;
    JackMidiSink& operator=(const JackMidiSink&) = delete;

    void Send(std::span<const std::uint8_t> message, Microseconds due) override {
        if (m_shutDown.load())
            throw VorellaError("The JACK server stopped, so the MIDI port JACK: " + m_target +
                               " is gone. Start JACK again, then press Play.");
        Packet packet;
        packet.due = due + m_clockOffset;
        packet.size = static_cast<std::uint8_t>(std::min(message.size(), packet.bytes.size()));
        std::copy_n(message.begin(), packet.size, packet.bytes.begin());
        if (jack_ringbuffer_write_space(m_queue) < sizeof packet)
            throw VorellaError("The MIDI port JACK: " + m_target +
                               " takes no more notes: JACK has stopped running Vorella's port. Press Stop, then Play.");
        jack_ringbuffer_write(m_queue, reinterpret_cast<const char*>(&packet), sizeof packet);
        ++m_written;
    }

private:
    static constexpr std::size_t kQueueBytes = 64 * 1024;

    [[noreturn]] void Fail(const std::string& reason) {
        Close();
        throw VorellaError("The MIDI port JACK: " + m_target + " could not be opened: " + reason +
                           ". Choose another port in Sound Settings.");
    }

    void Close() noexcept {
        if (m_client) jack_client_close(m_client);
        m_client = nullptr;
        if (m_queue) jack_ringbuffer_free(m_queue);
        m_queue = nullptr;
    }

    static void ShutDown(void* data) { static_cast<JackMidiSink*>(data)->m_shutDown = true; }

    /// JACK's thread: writes every queued message whose frame falls in this
    /// cycle at that frame; a message of a later cycle waits for it.
    static int Process(jack_nframes_t frames, void* data) {
        auto& sink = *static_cast<JackMidiSink*>(data);
        void* buffer = jack_port_get_buffer(sink.m_port, frames);
        jack_midi_clear_buffer(buffer);
        const jack_nframes_t cycleStart = jack_last_frame_time(sink.m_client);
        jack_nframes_t lastOffset = 0;
        for (;;) {
            if (!sink.m_holding) {
                if (jack_ringbuffer_read_space(sink.m_queue) < sizeof(Packet)) break;
                jack_ringbuffer_read(sink.m_queue, reinterpret_cast<char*>(&sink.m_held), sizeof(Packet));
                sink.m_holding = true;
            }
            const Packet& packet = sink.m_held;
            const jack_nframes_t frame =
                jack_time_to_frames(sink.m_client, static_cast<jack_time_t>(packet.due + sink.m_latency));
            // Frames wrap around; the difference as a signed count does not.
            const auto offset = static_cast<std::int32_t>(frame - cycleStart);
            // JACK's estimate of time is remade after a server stall; a frame
            // far beyond the latency comes of that, not of the song, and
            // waiting for it would hold back every message behind it.
            if (offset >= static_cast<std::int32_t>(frames) && offset < sink.m_latestFrames) break;
            // A message already late goes at the cycle's start; the order of
            // messages is kept, as JACK requires.
            const jack_nframes_t at =
                std::min(frames - 1, std::max(lastOffset, static_cast<jack_nframes_t>(std::max(offset, 0))));
            // A period's buffer holds a bounded number of messages (a burst
            // after a stall, the All Notes Off of a halt): the rest wait
            // for the next period rather than being lost.
            if (jack_midi_event_write(buffer, at, packet.bytes.data(), packet.size) != 0) break;
            lastOffset = at;
            sink.m_holding = false;
            sink.m_delivered.fetch_add(1);
        }
        return 0;
    }

    std::string m_target;
    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    jack_ringbuffer_t* m_queue = nullptr;
    Microseconds m_clockOffset = 0;
    Microseconds m_latency = 0;
    std::int32_t m_latestFrames = 0;  ///< twice the latency, in frames
    std::atomic<bool> m_shutDown{false};
    std::uint64_t m_written = 0;                ///< messages queued by Send
    std::atomic<std::uint64_t> m_delivered{0};  ///< messages written into JACK's buffer
    // JACK's thread alone:
    Packet m_held;
    bool m_holding = false;
};

}  // namespace

std::unique_ptr<MidiSink> OpenJackMidiSink(const std::string& port) { return std::make_unique<JackMidiSink>(port); }

}  // namespace vorella::midiout
