/*
 * Plays the song in view through a PlaybackDevice that is made on first use and kept until the
 * SoundFont changes. Buttons, seeking, new songs and the poll timer change m_state and then call
 * Stabilize, which alone sets the buttons and status and starts or stops the timer. Device calls
 * that can throw come before the change of m_state, so a failed Open or Play leaves the shown
 * state as it was. Position changes go out as PositionChanged.
 */
#include "app/Transport.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdint>

#include "base/VorellaError.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/SongPlayer.h"
#endif

namespace vorella {

namespace {

#ifdef VORELLA_HAVE_AUDIO
class FluidSynthDevice final : public PlaybackDevice {
public:
    explicit FluidSynthDevice(PlayerSettings settings) : m_player(std::move(settings)) {}
    void Open(const std::filesystem::path& midiFile) override { m_player.Open(midiFile); }
    void Play() override { m_player.Play(); }
    void Pause() override { m_player.Pause(); }
    void Stop() override { m_player.Stop(); }
    void Close() override { m_player.Close(); }
    void Seek(int tick) override { m_player.Seek(tick); }
    void SetVolume(int percent) override { m_player.SetVolume(percent); }
    bool IsPlaying() const override { return m_player.IsPlaying(); }
    int CurrentTick() const override { return m_player.CurrentTick(); }

private:
    SongPlayer m_player;
};
#else
// Only Open reports the lacking playback. PlayButClick and Seek call it before they enter
// State::Playing, so the transport stays Ready and the empty methods are enough.
class SilentDevice final : public PlaybackDevice {
public:
    void Open(const std::filesystem::path&) override {
        throw VorellaError(
            "This Vorella was built without playback. Rebuild it with "
            "-DVORELLA_BUILD_AUDIO=ON (needs libfluidsynth-dev), or open out.mid in a MIDI player.");
    }
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Close() override {}
    void Seek(int) override {}
    void SetVolume(int) override {}
    bool IsPlaying() const override { return false; }
    int CurrentTick() const override { return 0; }
};
#endif

}  // namespace

PlayerFactory DefaultPlayerFactory() {
#ifdef VORELLA_HAVE_AUDIO
    return [](const SoundChoice& sound) {
        PlayerSettings settings = PlayerSettings::FromEnvironment();
        // VORELLA_SOUNDFONT, when set, is the one FromEnvironment took.
        if (settings.soundFont.empty()) settings.soundFont = sound.soundFont;
        settings.volumePercent = sound.volumePercent;
        return std::unique_ptr<PlaybackDevice>(std::make_unique<FluidSynthDevice>(std::move(settings)));
    };
#else
    return [](const SoundChoice&) { return std::unique_ptr<PlaybackDevice>(std::make_unique<SilentDevice>()); };
#endif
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

// The choice in m_sound is handed over only when the player is made; later changes reach it
// through SetVolume or DropStalePlayer.
PlaybackDevice& Transport::Player() {
    if (!m_player) m_player = m_makePlayer(m_sound);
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

void Transport::PlayButClick() {
    // Must come before Player(), since it may destroy the device the reference would point to.
    DropStalePlayer();
    PlaybackDevice& player = Player();
    player.Open(m_midiFile);
    player.Play();
    m_state = State::Playing;
    m_position = 0;
    Stabilize();
    emit PositionChanged(m_position);
}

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
    BecomeReady(kStopped);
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
    // Keeps the tick in the device's int range: -5 becomes 0 and, where long has 64 bits,
    // 3000000000 becomes 2147483647.
    const int target = static_cast<int>(std::clamp(tick, 0L, static_cast<long>(INT32_MAX)));
    if (m_state == State::Ready) {
        DropStalePlayer();
        PlaybackDevice& player = Player();
        player.Open(m_midiFile);
        // Sought between Open and Play, so the song starts at target instead of sounding its
        // beginning first.
        player.Seek(target);
        player.Play();
        m_state = State::Playing;
    } else {
        Player().Seek(target);
    }
    m_position = target;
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
    // ShowSong may have put another file in view; a finished run returns to out.mid. The ready
    // status is left alone, as RunStarts has cleared it.
    m_midiFile = m_outFile;
    m_state = State::Ready;
    m_position = 0;
    Stabilize();
    emit PositionChanged(m_position);
}

void Transport::ShowSong(const std::filesystem::path& midiFile) {
    if (m_player) m_player->Close();
    m_midiFile = midiFile;
    m_position = 0;
    BecomeReady(QString());
    emit PositionChanged(m_position);
}

void Transport::SetSound(const SoundChoice& sound) {
    // Compared before m_sound is overwritten. With no player nothing is stale, as Player() will
    // use the new choice. A change of volume alone leaves the flag as it is, so a replacement
    // still due is not forgotten.
    if (sound.soundFont != m_sound.soundFont) m_staleSoundFont = m_player != nullptr;
    m_sound = sound;
    // A new SoundFont needs a new player, made at the next Play; what sounds
    // now goes on until then. The volume applies at once.
    if (m_player) m_player->SetVolume(sound.volumePercent);
}

void Transport::Poll() {
    if (m_state != State::Playing || !m_player) return;
    if (!m_player->IsPlaying()) {
        // BecomeReady also stops the timer, through Stabilize. The device stays open and
        // m_position keeps the last polled tick.
        BecomeReady(kFinished);
        return;
    }
    m_position = m_player->CurrentTick();
    emit PositionChanged(m_position);
}

void Transport::Stabilize() {
    const bool sounding = m_state == State::Playing || m_state == State::Paused;
    // Ready shows Play alone, Playing shows all three buttons, Paused shows Resume and Stop,
    // NoSong none.
    m_controls.play->setVisible(m_state == State::Ready || m_state == State::Playing);
    m_controls.pause->setVisible(sounding);
    m_controls.stop->setVisible(sounding);
    // The caption changes only with playback; after Stop it stays as it was
    // until the next Play.
    if (m_state == State::Playing) m_controls.pause->setText(QStringLiteral("Pause"));
    if (m_state == State::Paused) m_controls.pause->setText(QStringLiteral("Resume"));
    switch (m_state) {
        case State::NoSong: m_controls.playbackStatus->setText(QString()); break;
        case State::Ready: m_controls.playbackStatus->setText(m_readyStatus); break;
        case State::Playing: m_controls.playbackStatus->setText(kPlaying); break;
        case State::Paused: m_controls.playbackStatus->setText(kPaused); break;
    }
    if (m_controls.exportWav) m_controls.exportWav->setEnabled(m_state != State::NoSong);
    if (m_state == State::Playing)
        m_poll.start();
    else
        m_poll.stop();
}

}  // namespace vorella
