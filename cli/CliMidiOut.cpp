#include "cli/CliMidiOut.h"

#include <csignal>

#include <atomic>
#include <chrono>
#include <thread>

#include "export/MidiOutPlayer.h"
#include "export/MidiPorts.h"

namespace vorella::cli {
namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void Interrupted(int) { g_interrupted = true; }

/// Catches Ctrl+C and termination while the song plays, so that the notes
/// that sound are ended rather than left hanging on the synthesizer.
class InterruptCatcher {
public:
    InterruptCatcher() {
        g_interrupted = false;
        m_interrupt = std::signal(SIGINT, &Interrupted);
        m_terminate = std::signal(SIGTERM, &Interrupted);
    }
    ~InterruptCatcher() {
        std::signal(SIGINT, m_interrupt);
        std::signal(SIGTERM, m_terminate);
    }
    InterruptCatcher(const InterruptCatcher&) = delete;
    InterruptCatcher& operator=(const InterruptCatcher&) = delete;

private:
    void (*m_interrupt)(int);
    void (*m_terminate)(int);
};

}  // namespace

std::unique_ptr<MidiSink> OpenMidiOut(const std::string& port) { return OpenMidiOutPort(port); }

bool PlayToMidiOut(std::unique_ptr<MidiSink> port, std::span<const std::uint8_t> song,
                   const std::filesystem::path& songName) {
    const InterruptCatcher catcher;
    MidiOutPlayer player(std::move(port));
    player.Open(song, songName);
    player.Play();
    using namespace std::chrono_literals;
    while (player.IsPlaying() && !g_interrupted) std::this_thread::sleep_for(10ms);
    player.Stop();
    return !g_interrupted;
}

}  // namespace vorella::cli
