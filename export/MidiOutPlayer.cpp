#include "export/MidiOutPlayer.h"

#include <pthread.h>
#include <sched.h>
#include <algorithm>

#include <chrono>

#include "base/VorellaError.h"
#include "midi/MidiReader.h"

namespace vorella {
namespace {

/// A low real-time priority: above every ordinary thread, below JACK's own
/// (10 by default, 60 to 80 as set-ups usually choose).
constexpr int kTimingPriority = 5;

}  // namespace

MidiOutPlayer::MidiOutPlayer(std::unique_ptr<MidiSink> port) : m_port(std::move(port)), m_thread([this] { Run(); }) {}

MidiOutPlayer::~MidiOutPlayer() {
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
        try {
            if (m_sequencer) m_sequencer->Stop(Now());
        } catch (...) {
            // A port that is gone on the way out has nothing left sounding.
        }
    }
    m_wake.notify_all();
    m_thread.join();
}

Microseconds MidiOutPlayer::Now() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void MidiOutPlayer::Run() {
    // A real-time priority, where the system grants one, keeps a busy
    // machine from holding the notes back; the thread sleeps between them.
    sched_param priority{};
    priority.sched_priority = kTimingPriority;
    pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority);
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        const std::optional<Microseconds> due =
            m_sequencer && m_failure.empty() ? m_sequencer->NextDue() : std::nullopt;
        if (!due) {
            m_wake.wait(lock);
            continue;
        }
        m_wake.wait_until(lock, std::chrono::steady_clock::time_point(std::chrono::microseconds(*due)));
        if (m_quit || !m_sequencer) continue;
        try {
            m_sequencer->Advance(Now());
        } catch (const VorellaError& error) {
            m_failure = error.what();
            try {
                m_sequencer->Stop(Now());
            } catch (const VorellaError&) {
                // The same port failing again: the song is halted all the same.
            }
        }
    }
}

void MidiOutPlayer::ThrowFailure() {
    if (m_failure.empty()) return;
    const std::string failure = std::move(m_failure);
    m_failure.clear();
    throw VorellaError(failure);
}

void MidiOutPlayer::Open(std::span<const std::uint8_t> song, const std::filesystem::path& songName) {
    MidiEventList events;
    try {
        events = ReadMidiEvents(song);
    } catch (const MidiFormatError& error) {
        throw VorellaError(songName.string() + " cannot be played: " + error.what() +
                           ". Create a new song and try again.");
    }
    auto sequencer = std::make_unique<MidiSequencer>(std::move(events), *m_port);
    {
        std::lock_guard lock(m_mutex);
        ThrowFailure();
        if (m_sequencer) m_sequencer->Stop(Now());
        m_sequencer = std::move(sequencer);
        m_sequencer->SetLoop(m_loop, Now());
        m_started = false;
        m_paused = false;
    }
    m_wake.notify_all();
}

void MidiOutPlayer::Play() {
    {
        std::lock_guard lock(m_mutex);
        ThrowFailure();
        if (!m_sequencer) throw VorellaError("There is no song open to play. Create a song first.");
        m_sequencer->Start(Now());
        m_started = true;
        m_paused = false;
    }
    m_wake.notify_all();
}

void MidiOutPlayer::Pause() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_sequencer || !m_started) return;
        ThrowFailure();
        if (m_paused)
            m_sequencer->Start(Now());
        else
            m_sequencer->Pause(Now());
        m_paused = !m_paused;
    }
    m_wake.notify_all();
}

void MidiOutPlayer::Stop() {
    {
        std::lock_guard lock(m_mutex);
        if (!m_sequencer || !m_started) return;
        ThrowFailure();
        m_sequencer->Stop(Now());
        m_paused = false;
    }
    m_wake.notify_all();
}

void MidiOutPlayer::Close() {
    {
        std::lock_guard lock(m_mutex);
        try {
            if (m_sequencer) m_sequencer->Stop(Now());
        } catch (const VorellaError&) {
            // Letting go of the song needs no working port.
        }
        m_sequencer.reset();
        m_started = false;
        m_paused = false;
    }
    m_wake.notify_all();
}

void MidiOutPlayer::Seek(int tick) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_sequencer) throw VorellaError("There is no song open to play. Create a song first.");
        ThrowFailure();
        m_sequencer->Seek(static_cast<std::uint64_t>(std::max(tick, 0)), Now());
    }
    m_wake.notify_all();
}

void MidiOutPlayer::SetLoop(std::optional<LoopTicks> range) {
    {
        std::lock_guard lock(m_mutex);
        m_loop = range;
        if (m_sequencer) m_sequencer->SetLoop(range, Now());
    }
    m_wake.notify_all();
}

bool MidiOutPlayer::IsOpen() const {
    std::lock_guard lock(m_mutex);
    return m_sequencer != nullptr;
}

bool MidiOutPlayer::IsPaused() const {
    std::lock_guard lock(m_mutex);
    return m_sequencer && m_paused;
}

bool MidiOutPlayer::IsPlaying() const {
    std::lock_guard lock(m_mutex);
    return m_sequencer && m_started && !m_paused && m_sequencer->Running();
}

int MidiOutPlayer::CurrentTick() const {
    std::lock_guard lock(m_mutex);
    if (!m_sequencer) return 0;
    return static_cast<int>(std::min<std::uint64_t>(m_sequencer->TickAt(Now()), INT32_MAX));
}

}  // namespace vorella
