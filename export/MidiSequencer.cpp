#include "export/MidiSequencer.h"

#include <algorithm>
#include <array>

#include "midi/MidiFile.h"

namespace vorella {
namespace {

constexpr std::uint8_t kAllNotesOff = 123;
constexpr std::uint8_t kBankSelect = 0;
constexpr std::uint8_t kBankSelectFine = 32;
constexpr int kChannels = 16;

/// Controllers whose last value is not a state to restore: data entry and the
/// parameter numbers it writes to (restored out of order they would write
/// elsewhere), and the channel mode messages from 120 on.
bool IsChased(int controller) {
    return controller != 6 && controller != 38 && !(controller >= 96 && controller <= 101) && controller < 120;
}

MidiTimedEvent Message(std::uint8_t status, std::uint8_t first, std::uint8_t second, std::uint8_t size) {
    MidiTimedEvent event;
    event.message = {status, first, second};
    event.size = size;
    return event;
}

/// One channel's program, controllers and pitch bend; -1 where the song set none.
struct ChannelState {
    int program = -1;
    std::array<int, 128> controllers;
    int bend = -1;  ///< 14 bits, as the message carries it
    ChannelState() { controllers.fill(-1); }
};

}  // namespace

MidiSequencer::MidiSequencer(MidiEventList song, MidiSink& sink) : m_sink(sink), m_clock(song) {
    for (const MidiTimedEvent& event : song.events) {
        if (event.size == 0) continue;  // tempo: already in the clock
        m_events.push_back(Timed{event, m_clock.TimeOf(event.tick)});
    }
    if (!m_events.empty()) m_lengthTicks = m_events.back().event.tick;
}

Microseconds MidiSequencer::SongTimeAt(Microseconds now) const {
    return m_running ? m_anchorSong + (now - m_anchorClock) : m_anchorSong;
}

void MidiSequencer::MoveTo(std::uint64_t tick) {
    m_next = static_cast<std::size_t>(
        std::lower_bound(m_events.begin(), m_events.end(), tick,
                         [](const Timed& timed, std::uint64_t value) { return timed.event.tick < value; }) -
        m_events.begin());
    m_anchorSong = m_clock.TimeOf(tick);
}

void MidiSequencer::Start(Microseconds now) {
    if (m_running) return;
    if (m_ended) {
        MoveTo(0);
        m_ended = false;
    }
    m_running = true;
    m_anchorClock = now;
    Advance(now);
}

void MidiSequencer::Pause(Microseconds now) {
    if (!m_running) return;
    m_anchorSong = SongTimeAt(now);
    m_running = false;
    Silence(now);
}

void MidiSequencer::Stop(Microseconds now) {
    m_running = false;
    m_ended = false;
    MoveTo(0);
    Silence(now);
}

void MidiSequencer::Seek(std::uint64_t tick, Microseconds now) {
    Silence(now);
    MoveTo(std::min(tick, m_lengthTicks));
    m_anchorClock = now;
    m_ended = false;
    Chase(now);
    Advance(now);
}

void MidiSequencer::SetLoop(std::optional<LoopTicks> range, Microseconds now) {
    m_loop.reset();
    if (range && range->end > range->begin) {
        m_loopBeginTime = m_clock.TimeOf(range->begin);
        m_loopEndTime = m_clock.TimeOf(range->end);
        // Ticks too short to take any time would jump without end.
        if (m_loopEndTime > m_loopBeginTime) m_loop = range;
    }
    Advance(now);
}

void MidiSequencer::Advance(Microseconds now) {
    if (!m_running) return;
    for (;;) {
        const Microseconds songNow = SongTimeAt(now);
        while (m_next < m_events.size()) {
            const Timed& timed = m_events[m_next];
            if (timed.time > songNow || (Looping() && timed.event.tick >= m_loop->end)) break;
            Send(timed.event, m_anchorClock + (timed.time - m_anchorSong));
            ++m_next;
        }
        if (!Looping() || songNow < m_loopEndTime) break;
        // The jump happens at the loop's end on the clock, however late this
        // call came, so the loop keeps its beat.
        const Microseconds jumpClock = m_anchorClock + (m_loopEndTime - m_anchorSong);
        Silence(jumpClock);
        MoveTo(m_loop->begin);
        m_anchorClock = jumpClock;
        Chase(jumpClock);
        // Behind by a whole loop or more (a machine that slept): go on from now.
        if (SongTimeAt(now) >= m_loopEndTime) m_anchorClock = now;
    }
    if (!Looping() && m_next >= m_events.size()) {
        m_anchorSong = SongTimeAt(now);
        m_running = false;
        m_ended = true;
    }
}

void MidiSequencer::Silence(Microseconds now) {
    for (std::size_t slot = 0; slot < m_sounding.size(); ++slot) {
        if (!m_sounding.test(slot)) continue;
        const auto channel = static_cast<std::uint8_t>(slot / 128);
        const auto key = static_cast<std::uint8_t>(slot % 128);
        Send(Message(kNoteOffStatus | channel, key, 0, 3), now);
    }
    for (std::uint8_t channel = 0; channel < kChannels; ++channel)
        Send(Message(kControlChangeStatus | channel, kAllNotesOff, 0, 3), now);
}

void MidiSequencer::Chase(Microseconds due) {
    std::array<ChannelState, kChannels> channels;
    for (std::size_t i = 0; i < m_next; ++i) {
        const MidiTimedEvent& event = m_events[i].event;
        ChannelState& state = channels[event.message[0] & 0x0F];
        switch (event.message[0] & 0xF0) {
            case kControlChangeStatus: state.controllers[event.message[1]] = event.message[2]; break;
            case kProgramChangeStatus: state.program = event.message[1]; break;
            case kPitchBendStatus: state.bend = event.message[1] | (event.message[2] << 7); break;
            default: break;
        }
    }
    for (std::uint8_t channel = 0; channel < kChannels; ++channel) {
        const ChannelState& state = channels[channel];
        const auto control = [&](int controller) {
            const int value = state.controllers[static_cast<std::size_t>(controller)];
            if (value >= 0)
                Send(Message(kControlChangeStatus | channel, static_cast<std::uint8_t>(controller),
                             static_cast<std::uint8_t>(value), 3),
                     due);
        };
        // A bank takes effect at the next program change, so it goes first.
        control(kBankSelect);
        control(kBankSelectFine);
        if (state.program >= 0)
            Send(Message(kProgramChangeStatus | channel, static_cast<std::uint8_t>(state.program), 0, 2), due);
        for (int controller = 1; controller < 128; ++controller)
            if (controller != kBankSelectFine && IsChased(controller)) control(controller);
        if (state.bend >= 0)
            Send(Message(kPitchBendStatus | channel, static_cast<std::uint8_t>(state.bend & 0x7F),
                         static_cast<std::uint8_t>(state.bend >> 7), 3),
                 due);
    }
}

void MidiSequencer::Send(const MidiTimedEvent& event, Microseconds due) {
    const std::uint8_t kind = event.message[0] & 0xF0;
    const std::size_t slot = static_cast<std::size_t>((event.message[0] & 0x0F) * 128 + event.message[1]);
    if (kind == kNoteOnStatus && event.message[2] > 0)
        m_sounding.set(slot);
    else if (kind == kNoteOffStatus || kind == kNoteOnStatus)
        m_sounding.reset(slot);
    m_sink.Send(std::span<const std::uint8_t>(event.message.data(), event.size), due);
}

std::optional<Microseconds> MidiSequencer::NextDue() const {
    if (!m_running) return std::nullopt;
    std::optional<Microseconds> due;
    if (m_next < m_events.size() && (!Looping() || m_events[m_next].event.tick < m_loop->end))
        due = m_anchorClock + (m_events[m_next].time - m_anchorSong);
    if (Looping()) {
        const Microseconds jump = m_anchorClock + (m_loopEndTime - m_anchorSong);
        due = due ? std::min(*due, jump) : jump;
    }
    return due;
}

bool MidiSequencer::Finished() const { return m_ended; }

std::uint64_t MidiSequencer::TickAt(Microseconds now) const {
    return std::min(m_clock.TickAt(SongTimeAt(now)), m_lengthTicks);
}

}  // namespace vorella
