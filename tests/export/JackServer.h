#pragma once

#include <fcntl.h>
#include <jack/jack.h>
#include <jack/midiport.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace vorella::testing {

/// The sample rate and period of the test's JACK server.
inline constexpr int kJackRate = 48000;
inline constexpr int kJackPeriod = 256;

/// A JACK server of the test's own: `jackd -d dummy` (no sound card) under a
/// name no other test uses, made the default for this process through
/// JACK_DEFAULT_SERVER. Ends the server when it goes.
class JackServer {
public:
    /// Starts the server and waits until it takes clients; why not when it cannot.
    static std::unique_ptr<JackServer> Start(std::string& whyNot) {
        const std::filesystem::path jackd = Find("jackd");
        if (jackd.empty()) {
            whyNot = "jackd is not installed (package jackd2)";
            return nullptr;
        }
        static int started = 0;
        const std::string name = "vorella-test-" + std::to_string(::getpid()) + "-" + std::to_string(++started);
        ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
        const std::string rate = std::to_string(kJackRate);
        const std::string period = std::to_string(kJackPeriod);
        std::vector<std::string> words{jackd.string(), "-n", name, "--no-realtime", "-d", "dummy",
                                       "-r",           rate, "-p", period};
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (spawned != 0) {
            whyNot = "jackd could not be started";
            return nullptr;
        }
        std::unique_ptr<JackServer> server(new JackServer(pid));
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
        for (int attempt = 0; attempt < 100; ++attempt) {
            jack_status_t status{};
            if (jack_client_t* probe = jack_client_open("probe", JackNoStartServer, &status)) {
                jack_client_close(probe);
                return server;
            }
            int exitStatus = 0;
            if (::waitpid(pid, &exitStatus, WNOHANG) == pid) {
                server->m_pid = 0;
                whyNot = "jackd -d dummy exited at once";
                return nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        whyNot = "jackd -d dummy took no client within 5 seconds";
        return nullptr;
    }

    JackServer(const JackServer&) = delete;
    JackServer& operator=(const JackServer&) = delete;
    ~JackServer() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGTERM);
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

private:
    explicit JackServer(pid_t pid) : m_pid(pid) {}

    static std::filesystem::path Find(const std::string& program) {
        const char* path = std::getenv("PATH");
        std::string folders = path ? path : "/usr/bin:/bin";
        std::size_t at = 0;
        while (at <= folders.size()) {
            const std::size_t end = std::min(folders.find(':', at), folders.size());
            const std::filesystem::path candidate = std::filesystem::path(folders.substr(at, end - at)) / program;
            if (::access(candidate.c_str(), X_OK) == 0) return candidate;
            at = end + 1;
        }
        return {};
    }

    pid_t m_pid = 0;
};

/// One MIDI message a JACK client received, with when it arrived.
struct ReceivedMessage {
    std::uint64_t frame = 0;  ///< JACK's frame clock at the message
    /// When JACK says that frame sounds, in microseconds of its clock: the
    /// frame clock of a dummy server on a busy machine runs slower than real
    /// time, and JACK's own estimate follows the time the cycles really ran.
    std::int64_t time = 0;
    std::vector<std::uint8_t> bytes;

    /// The arrival in microseconds of the frame clock.
    std::int64_t FrameMicroseconds() const { return static_cast<std::int64_t>(frame * 1000000 / kJackRate); }
};

/// A JACK client of the test's own with one MIDI input port, "recorder:in",
/// keeping every message with its frame time.
class JackRecorder {
public:
    static constexpr const char* kPort = "vorella-recorder:in";

    JackRecorder() {
        jack_status_t status{};
        m_client = jack_client_open("vorella-recorder", JackNoStartServer, &status);
        if (!m_client) return;
        m_port = jack_port_register(m_client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        jack_set_process_callback(m_client, &JackRecorder::Process, this);
        if (!m_port || jack_activate(m_client) != 0) Close();
    }
    ~JackRecorder() { Close(); }
    JackRecorder(const JackRecorder&) = delete;
    JackRecorder& operator=(const JackRecorder&) = delete;

    bool Ready() const { return m_client != nullptr; }
    std::vector<ReceivedMessage> Received() const {
        std::lock_guard lock(m_mutex);
        return m_received;
    }
    /// Forgets what was received and the stalls seen.
    void Clear() {
        std::lock_guard lock(m_mutex);
        m_received.clear();
        m_stalls.clear();
    }
    /// How often the server's frame clock fell behind real time by more than
    /// kStallMicros from one period to the next: a dummy server held back by
    /// a busy machine loses that time for good, and JACK's own estimate of
    /// when a frame sounds is wrong across it.
    /// Counts those from frame first to frame last (a port joining or
    /// leaving the graph holds the server back too, outside the song).
    int Stalls(std::uint64_t first, std::uint64_t last) const {
        std::lock_guard lock(m_mutex);
        return static_cast<int>(std::count_if(m_stalls.begin(), m_stalls.end(),
                                              [&](std::uint64_t frame) { return frame >= first && frame <= last; }));
    }
    static constexpr std::int64_t kStallMicros = 2000;

private:
    static int Process(jack_nframes_t frames, void* data) {
        auto* recorder = static_cast<JackRecorder*>(data);
        void* buffer = jack_port_get_buffer(recorder->m_port, frames);
        const jack_nframes_t cycleStart = jack_last_frame_time(recorder->m_client);
        const std::uint32_t count = jack_midi_get_event_count(buffer);
        std::lock_guard lock(recorder->m_mutex);
        // When the cycle began less its first frame's time, in microseconds:
        // it grows in a stall.
        jack_nframes_t cycleFrames = 0;
        jack_time_t began = 0;
        jack_time_t next = 0;
        float periodMicros = 0;
        jack_get_cycle_times(recorder->m_client, &cycleFrames, &began, &next, &periodMicros);
        const auto behind = static_cast<std::int64_t>(began) -
                            static_cast<std::int64_t>(static_cast<std::uint64_t>(cycleFrames) * 1000000 / kJackRate);
        if (recorder->m_cycles++ > 0 && behind - recorder->m_behind > kStallMicros)
            recorder->m_stalls.push_back(cycleFrames);
        recorder->m_behind = behind;
        for (std::uint32_t i = 0; i < count; ++i) {
            jack_midi_event_t event;
            if (jack_midi_event_get(&event, buffer, i) != 0) continue;
            const jack_nframes_t frame = cycleStart + event.time;
            recorder->m_received.push_back(
                ReceivedMessage{frame, static_cast<std::int64_t>(jack_frames_to_time(recorder->m_client, frame)),
                                std::vector<std::uint8_t>(event.buffer, event.buffer + event.size)});
        }
        return 0;
    }
    void Close() {
        if (m_client) jack_client_close(m_client);
        m_client = nullptr;
    }

    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    mutable std::mutex m_mutex;
    std::vector<ReceivedMessage> m_received;
    std::uint64_t m_cycles = 0;
    std::int64_t m_behind = 0;
    std::vector<std::uint64_t> m_stalls;  ///< the first frame of each cycle that began after a stall
};

}  // namespace vorella::testing
