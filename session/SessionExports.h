#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "base/ByteFile.h"
#include "midi/PlayBytes.h"
#include "session/Session.h"

namespace vorella {

/// What an audio export of a session's song asks for.
struct AudioOrder {
    std::optional<std::filesystem::path> wav;    ///< the mix's WAV file; none: no mix (stems only)
    std::optional<std::filesystem::path> stems;  ///< the stems' folder; none: no stems
    std::optional<double> loudnessLufs;          ///< of the mix, -36 .. -6 LUFS; none: the export's own
    std::filesystem::path soundFont;             ///< a General MIDI SoundFont; empty: the one found installed
    PlayOptions clicks;                          ///< what the WAV adds to the song: a count-in, a metronome
    std::function<void(int percent)> progress;   ///< 0 .. 100 while rendering; may be empty
};

/// Renders a written song of the session (its band's file when it has a
/// band, else its own) from memory to the WAV file and the stems order asks
/// for, in one render; the stems are named after the song's file ("out-bass.wav").
/// The clicks go into the mix only. Throws VorellaError when rendering or
/// writing fails or the build has no audio export; no file is written then.
void ExportAudio(const SessionSong& song, const AudioOrder& order);

/// The lead sheet (MusicXML) of a song: from the song in memory with its
/// band's chords when the session made it, else from its kept entry's
/// request and songFile. Throws VorellaError when neither is there or the
/// kept request cannot be read.
std::string LeadSheetOf(const SessionSong& song, const Bytes& songFile, const SessionHistory& history);

}  // namespace vorella
