#include "app/Transport.h"

#include <QLabel>
#include <QPushButton>

#include "base/VorellaError.h"

#ifdef VORELLA_HAVE_AUDIO
#include "audio/SongPlayer.h"
#endif

namespace vorella {

namespace {

#ifdef VORELLA_HAVE_AUDIO
class FluidSynthDevice final : public PlaybackDevice {
public:
    void Open(const std::filesystem::path& midiFile) override { m_player.Open(midiFile); }
    void Play() override { m_player.Play(); }
    void Pause() override { m_player.Pause(); }
    void Stop() override { m_player.Stop(); }
    void Close() override { m_player.Close(); }

private:
    SongPlayer m_player;
};
#else
class SilentDevice final : public PlaybackDevice {
public:
    void Open(const std::filesystem::path&) override {
        throw VorellaError("This Vorella was built without playback. Rebuild it with "
                           "-DVORELLA_BUILD_AUDIO=ON (needs libfluidsynth-dev), or open out.mid in a MIDI player.");
    }
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    void Close() override {}
};
#endif

}  // namespace

PlayerFactory DefaultPlayerFactory() {
#ifdef VORELLA_HAVE_AUDIO
    return [] { return std::unique_ptr<PlaybackDevice>(std::make_unique<FluidSynthDevice>()); };
#else
    return [] { return std::unique_ptr<PlaybackDevice>(std::make_unique<SilentDevice>()); };
#endif
}

Transport::Transport(TransportControls controls, std::filesystem::path midiFile, PlayerFactory makePlayer)
    : m_controls(controls), m_midiFile(std::move(midiFile)), m_makePlayer(std::move(makePlayer)) {
    Stabilize();
}

Transport::~Transport() {
    if (m_player) {
        try {
            m_player->Close();
        } catch (...) {
            // Closing on the way out has nobody left to tell.
        }
    }
}

PlaybackDevice& Transport::Player() {
    if (!m_player) m_player = m_makePlayer();
    return *m_player;
}

void Transport::PlayButClick() {
    PlaybackDevice& player = Player();
    player.Open(m_midiFile);
    player.Play();
    m_state = State::Playing;
    Stabilize();
}

void Transport::PauseButClick() {
    if (m_state != State::Playing && m_state != State::Paused) return;
    Player().Pause();
    m_state = m_state == State::Playing ? State::Paused : State::Playing;
    Stabilize();
}

void Transport::StopButClick() {
    if (m_state != State::Playing && m_state != State::Paused) return;
    PlaybackDevice& player = Player();
    player.Stop();
    player.Close();
    m_state = State::Ready;
    m_readyStatus = kStopped;
    Stabilize();
}

void Transport::RunStarts() {
    if (m_player) m_player->Close();
    // A song that was playing or paused is still on disk: a run that fails
    // leaves out.mid as it was, so Play stays on offer.
    if (m_state != State::NoSong) m_state = State::Ready;
    m_readyStatus.clear();
    Stabilize();
}

void Transport::RunCompleted() {
    m_state = State::Ready;
    Stabilize();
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
    switch (m_state) {
        case State::NoSong: m_controls.playbackStatus->setText(QString()); break;
        case State::Ready: m_controls.playbackStatus->setText(m_readyStatus); break;
        case State::Playing: m_controls.playbackStatus->setText(kPlaying); break;
        case State::Paused: m_controls.playbackStatus->setText(kPaused); break;
    }
    if (m_controls.exportWav) m_controls.exportWav->setEnabled(m_state != State::NoSong);
}

}  // namespace vorella
