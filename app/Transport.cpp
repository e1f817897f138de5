#include "app/Transport.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdint>
#include <optional>

#include "app/SoundFontCheck.h"
#include "base/ByteFile.h"
#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "export/MidiOutPlayer.h"
#include "export/MidiPorts.h"
#include "midi/MidiReader.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/SongPlayer.h"
#endif

namespace vorella {

namespace {

int Ticks(long tick) { return static_cast<int>(std::clamp(tick, 0L, static_cast<long>(INT32_MAX))); }

#ifdef VORELLA_HAVE_AUDIO
/// Runs a call of the player, its error in the window's words.
template <typename Call>
void InWindowWords(const PlayerSettings& settings, bool fromEnvironment, Call call) {
    try {
        call();
    } catch (const VorellaError& error) {
        throw VorellaError(SoundFontAdviceInWindow(error.what(), !fromEnvironment && !settings.soundFont.empty()));
    }
}

class FluidSynthDevice final : public PlaybackDevice {
public:
    FluidSynthDevice(PlayerSettings settings, bool fromEnvironment)
        : m_settings(settings), m_fromEnvironment(fromEnvironment), m_player(std::move(settings)) {}
    void Open(const Bytes& song, const std::filesystem::path& songName) override {
        InWindowWords(m_settings, m_fromEnvironment, [&] { m_player.OpenBytes(song, songName); });
    }
    void Play() override {
        InWindowWords(m_settings, m_fromEnvironment, [&] { m_player.Play(); });
    }
    void Pause() override { m_player.Pause(); }
    void Stop() override { m_player.Stop(); }
    void Close() override { m_player.Close(); }
    void Seek(int tick) override { m_player.Seek(tick); }
    void SetLoop(std::optional<TickRange> loop) override {
        if (!loop) return m_player.SetLoop(std::nullopt);
        m_player.SetLoop(LoopRange{Ticks(loop->startTick), Ticks(loop->endTick)});
    }
    void SetVolume(int percent) override { m_player.SetVolume(percent); }
    bool IsPlaying() const override { return m_player.IsPlaying(); }
    int CurrentTick() const override { return m_player.CurrentTick(); }

private:
    PlayerSettings m_settings;
    bool m_fromEnvironment;
    SongPlayer m_player;
};
#else
class SilentDevice final : public PlaybackDevice {
public:
    void Open(const Bytes&, const std::filesystem::path&) override {
        throw VorellaError(
            "This Vorella was built without playback. Rebuild it with "
            "-DVORELLA_BUILD_AUDIO=ON (needs libfluidsynth-dev), or open out.mid in a MIDI player.");
    }
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Close() override {}
    void Seek(int) override {}
    void SetLoop(std::optional<TickRange>) override {}
    void SetVolume(int) override {}
    bool IsPlaying() const override { return false; }
    int CurrentTick() const override { return 0; }
};
#endif

/// The largest song file the transport plays, in bytes; a generated song is a
/// few tens of kilobytes.
constexpr std::size_t kMaxSongBytes = 16 * 1024 * 1024;

Bytes ReadSong(const std::filesystem::path& midiFile) {
    std::optional<Bytes> song = ReadUserFile(midiFile, kMaxSongBytes, "is larger than any song", LinkRule::Follow);
    if (!song) throw VorellaError("The song file '" + midiFile.string() + "' is missing. Create a song first.");
    return std::move(*song);
}

/// One bar, four quarters, of the song file's division; a generated song's
/// when the header cannot be read (Play then says why).
long BarTicksOf(const std::filesystem::path& midiFile) {
    try {
        const std::optional<Bytes> header = ReadUserFile(midiFile, 14, {}, LinkRule::Follow);
        if (header && header->size() == 14 && std::equal(header->begin(), header->begin() + 4, "MThd")) {
            const long division = ((*header)[12] << 8) | (*header)[13];
            if (division > 0 && division < 0x8000) return 4 * division;
        }
    } catch (const VorellaError&) {
        // Not readable now: the bars of a generated song until Play tells.
    }
    return kTicksPerBar;
}

/// The song's bytes played to a MIDI port; the port's synthesizer sets the
/// volume, so the master volume is not applied.
class MidiPortDevice final : public PlaybackDevice {
public:
    explicit MidiPortDevice(const std::string& port) : m_port(port) {}
    void Open(const Bytes& song, const std::filesystem::path& songName) override { Player().Open(song, songName); }
    void Play() override { Player().Play(); }
    void Pause() override { Player().Pause(); }
    void Stop() override { Player().Stop(); }
    void Close() override {
        if (m_player) m_player->Close();
    }
    void Seek(int tick) override { Player().Seek(tick); }
    void SetLoop(std::optional<TickRange> loop) override {
        if (!loop) return Player().SetLoop(std::nullopt);
        Player().SetLoop(LoopTicks{static_cast<std::uint64_t>(std::max(0L, loop->startTick)),
                                   static_cast<std::uint64_t>(std::max(0L, loop->endTick))});
    }
    void SetVolume(int) override {}
    bool IsPlaying() const override { return m_player && m_player->IsPlaying(); }
    int CurrentTick() const override { return m_player ? m_player->CurrentTick() : 0; }

private:
    /// The port is opened at the first use, so a port that is gone is
    /// reported by Play, not by the making of the player.
    MidiOutPlayer& Player() {
        if (!m_player) m_player = std::make_unique<MidiOutPlayer>(OpenMidiOutPort(m_port));
        return *m_player;
    }

    std::string m_port;
    std::unique_ptr<MidiOutPlayer> m_player;
};

}  // namespace

PlayerFactory DefaultPlayerFactory() {
    return [](const SoundChoice& sound) -> std::unique_ptr<PlaybackDevice> {
        if (!sound.midiPort.empty()) return std::make_unique<MidiPortDevice>(sound.midiPort);
#ifdef VORELLA_HAVE_AUDIO
        // Said in the window's words before FluidSynth says it in its own.
        RequirePlayableSoundFont(sound.soundFont);
        PlayerSettings settings = PlayerSettings::FromEnvironment();
        // VORELLA_SOUNDFONT and VORELLA_AUDIO_DRIVER, when set, are the ones FromEnvironment took.
        const bool fromEnvironment = !settings.soundFont.empty();
        if (!fromEnvironment) settings.soundFont = sound.soundFont;
        if (settings.audioDriver.empty()) {
            settings.audioDriver = sound.audioDriver;
            settings.audioDevice = sound.audioDevice;
        }
        settings.volumePercent = sound.volumePercent;
        return std::make_unique<FluidSynthDevice>(std::move(settings), fromEnvironment);
#else
        return std::make_unique<SilentDevice>();
#endif
    };
}

// midiFile is copied into m_outFile before it is moved into m_midiFile. Members are initialized in
// declaration order, so the header must keep m_outFile first.
Transport::Transport(TransportControls controls, std::filesystem::path midiFile, PlayerFactory makePlayer)
    : m_controls(controls), m_outFile(midiFile), m_midiFile(std::move(midiFile)), m_makePlayer(std::move(makePlayer)) {
    m_poll.setInterval(kPollMilliseconds);
    connect(&m_poll, &QTimer::timeout, this, &Transport::Poll);
    Stabilize();
}

Transport::~Transport() {
    if (m_player) {
        // An exception leaving a destructor would end the program.
        try {
            m_player->Close();
        } catch (...) {
            // Closing on the way out has nobody left to tell.
        }
    }
}

PlaybackDevice& Transport::Player() {
    if (!m_player) {
        // The first Play loads the synthesizer and its SoundFont, which
        // takes a moment: the status line and the cursor say so meanwhile.
        const QString before = m_controls.playbackStatus->text();
        m_controls.playbackStatus->setText(kLoadingSound);
        m_controls.playbackStatus->repaint();
        QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        try {
            m_player = m_makePlayer(m_sound);
        } catch (...) {
            QGuiApplication::restoreOverrideCursor();
            m_controls.playbackStatus->setText(before);
            throw;
        }
        QGuiApplication::restoreOverrideCursor();
        m_controls.playbackStatus->setText(before);
    }
    return *m_player;
}

void Transport::DropStalePlayer() {
    if (!m_staleSoundFont || !m_player) return;
    // If Close throws, the flag is still set, so the next Play tries the replacement again.
    m_player->Close();
    m_player.reset();
    m_staleSoundFont = false;
}

void Transport::BecomeReady(const QString& status) {
    m_state = State::Ready;
    m_readyStatus = status;
    Stabilize();
}

void Transport::StartAt(long songTick, bool countIn) {
    DropStalePlayer();
    const Bytes song = ReadSong(m_midiFile);
    PlayOptions options;
    options.countIn = countIn;
    options.metronome = m_metronome;
    PlayBytes played{song, PlayLayout{}};
    try {
        const int division = ReadMidiFile(song).division;
        m_barTicks = 4L * division;
        options.countInAt = static_cast<std::uint64_t>(songTick / m_barTicks * m_barTicks);
        // A loop that ends with the song jumps back before the player finishes.
        options.tailTicks = m_loop ? static_cast<std::uint64_t>(m_barTicks) : 0;
        played = MakePlayBytes(song, options);
    } catch (const MidiFormatError&) {
        // Played as it is: the player says what is wrong with it.
    }
    PlaybackDevice& player = Player();
    player.Open(played.bytes, m_midiFile);
    m_layout = played.layout;
    player.SetLoop(PlayedLoop());
    const long from = countIn ? static_cast<long>(m_layout.countInAt) : songTick;
    if (from > 0) player.Seek(Ticks(from));
    player.Play();
    m_state = State::Playing;
    m_position = countIn ? static_cast<long>(m_layout.countInAt) : songTick;
    Stabilize();
    emit PositionChanged(m_position);
}

std::optional<TickRange> Transport::PlayedLoop() const {
    if (!m_loop) return std::nullopt;
    const auto start = static_cast<std::uint64_t>(m_loop->startTick);
    const auto end = static_cast<std::uint64_t>(m_loop->endTick);
    return TickRange{static_cast<long>(m_layout.PlayTickOf(start)), static_cast<long>(m_layout.PlayTickOf(end))};
}

void Transport::PlayButClick() { StartAt(m_loop ? m_loop->startTick : 0, m_countIn); }

void Transport::PauseButClick() {
    if (m_state != State::Playing && m_state != State::Paused) return;
    // The device's Pause toggles, so this one call serves both captions, and m_state has to flip
    // along with it.
    Player().Pause();
    m_state = m_state == State::Playing ? State::Paused : State::Playing;
    Stabilize();
}

void Transport::StopButClick() {
    if (m_state != State::Playing && m_state != State::Paused) return;
    PlaybackDevice& player = Player();
    player.Stop();
    player.Close();
    m_position = m_loop ? m_loop->startTick : 0;
    BecomeReady(kStopped);
    emit PositionChanged(m_position);
}

void Transport::PlayOrPause() {
    switch (m_state) {
        case State::NoSong: return;
        case State::Ready: PlayButClick(); return;
        case State::Playing:
        case State::Paused: PauseButClick(); return;
    }
}

void Transport::Seek(long tick) {
    if (m_state == State::NoSong) return;
    const int target = Ticks(tick);
    if (m_state == State::Ready) return StartAt(target, m_countIn);
    // Before the count-in of this start it would sound again on the way: the
    // song goes on from there without it.
    if (m_layout.countInTicks > 0 && static_cast<std::uint64_t>(target) < m_layout.countInAt) {
        const bool paused = m_state == State::Paused;
        StartAt(target, false);
        if (paused) PauseButClick();
        return;
    }
    Player().Seek(Ticks(static_cast<long>(m_layout.PlayTickOf(static_cast<std::uint64_t>(target)))));
    m_position = target;
    Stabilize();
    emit PositionChanged(m_position);
}

void Transport::ShowNoSong() {
    if (m_player) m_player->Close();
    m_midiFile.clear();
    m_position = 0;
    m_state = State::NoSong;
    m_readyStatus.clear();
    Stabilize();
    emit PositionChanged(m_position);
}

void Transport::RunStarts() {
    // Closes the file but keeps the device, which the next Play opens again.
    if (m_player) m_player->Close();
    // A song that was playing or paused is still on disk: a run that fails
    // leaves out.mid as it was, so Play stays on offer.
    if (m_state != State::NoSong) m_state = State::Ready;
    m_readyStatus.clear();
    Stabilize();
}

void Transport::RunCompleted() {
    SetLoop(std::nullopt);
    m_midiFile = m_outFile;
    m_barTicks = kTicksPerBar;
    m_state = State::Ready;
    m_position = 0;
    Stabilize();
    emit PositionChanged(m_position);
}

void Transport::ShowSong(const std::filesystem::path& midiFile) {
    if (m_player) m_player->Close();
    if (midiFile != m_midiFile) SetLoop(std::nullopt);
    m_midiFile = midiFile;
    m_barTicks = BarTicksOf(m_midiFile);
    m_position = 0;
    BecomeReady(QString());
    emit PositionChanged(m_position);
}

void Transport::SetSound(const SoundChoice& sound) {
    if (sound.NeedsNewPlayer(m_sound)) m_staleSoundFont = m_player != nullptr;
    m_sound = sound;
    // A new SoundFont needs a new player, made at the next Play; what sounds
    // now goes on until then. The volume applies at once.
    if (m_player) m_player->SetVolume(sound.volumePercent);
}

void Transport::SetLoop(std::optional<TickRange> range) {
    if (range && range->endTick <= range->startTick) range.reset();
    if (range == m_loop) return;
    m_loop = range;
    const bool sounding = m_state == State::Playing || m_state == State::Paused;
    if (m_player && sounding) m_player->SetLoop(PlayedLoop());
    Stabilize();
    emit LoopChanged(m_loop);
}

void Transport::SetCountIn(bool on) { m_countIn = on; }

void Transport::SetMetronome(bool on) {
    if (on == m_metronome) return;
    m_metronome = on;
    // Going on where it is, with the clicks or without; a paused song takes
    // them at its next start.
    if (m_state == State::Playing) StartAt(m_position, false);
}

QString Transport::LoopText() const {
    if (!m_loop) return QString();
    const long first = m_loop->startTick / m_barTicks + 1;
    const long last = std::max(first, (m_loop->endTick + m_barTicks - 1) / m_barTicks);
    return QStringLiteral("Looping bars %1\u2013%2").arg(first).arg(last);
}

void Transport::Poll() {
    if (m_state != State::Playing || !m_player) return;
    if (!m_player->IsPlaying()) {
        BecomeReady(kFinished);
        return;
    }
    m_position =
        static_cast<long>(m_layout.SongTickOf(static_cast<std::uint64_t>(std::max(m_player->CurrentTick(), 0))));
    emit PositionChanged(m_position);
}

void Transport::Stabilize() {
    const bool sounding = m_state == State::Playing || m_state == State::Paused;
    m_controls.play->setVisible(m_state == State::Ready || m_state == State::Playing);
    m_controls.pause->setVisible(sounding);
    m_controls.stop->setVisible(sounding);
    // The caption changes only with playback; after Stop it stays as it was
    // until the next Play.
    if (m_state == State::Playing) m_controls.pause->setText(QStringLiteral("Pause"));
    if (m_state == State::Paused) m_controls.pause->setText(QStringLiteral("Resume"));
    QString status;
    switch (m_state) {
        case State::NoSong: break;
        case State::Ready: status = m_readyStatus; break;
        case State::Playing: status = kPlaying; break;
        case State::Paused: status = kPaused; break;
    }
    if (m_state != State::NoSong && m_loop) status = status.isEmpty() ? LoopText() : status + u' ' + LoopText();
    m_controls.playbackStatus->setText(status);
    if (m_controls.exportWav) m_controls.exportWav->setEnabled(m_state != State::NoSong);
    if (m_state == State::Playing)
        m_poll.start();
    else
        m_poll.stop();
    emit StateChanged();
}

}  // namespace vorella
