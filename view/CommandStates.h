#pragma once

namespace vorella {

/// What the song in view is, as far as the window's commands go.
enum class ViewedSong {
    None,     ///< no song yet (or one that could not be read)
    Made,     ///< made, edited or made again by this window: the song is in memory
    Kept,     ///< a kept song put in view from the history or its folder: made again to edit
    Foreign,  ///< a MIDI file without its request and seed: shown and played, never edited
    Deleted,  ///< the kept song in view was deleted: nothing is left to play or export
};

/// What the transport does with the song in view.
enum class PlaybackState {
    NoSong,   ///< nothing to play
    Stopped,  ///< ready to play (after a run, Stop or the song's end)
    Playing,
    Paused,
};

/// The facts about the song in view the commands depend on.
struct ViewedFacts {
    ViewedSong song = ViewedSong::None;
    bool band = false;       ///< the song in view has the band's file
    bool seedTyped = false;  ///< the seed field holds a seed (0 .. 4294967295)

    bool operator==(const ViewedFacts&) const = default;
};

/// Which of the window's commands are enabled: each button and menu item
/// with the same command has the same state. Play, Pause and Stop as
/// buttons show and hide with the transport on their own.
struct CommandStates {
    bool saveAs = false;           ///< Save Song As (button and menu)
    bool exportWav = false;        ///< Export WAV (button and menu)
    bool exportStems = false;      ///< Export Stems
    bool exportLeadSheet = false;  ///< Export Lead Sheet: needs the song's request
    bool playPause = false;        ///< Playback > Play / Pause
    bool stop = false;             ///< Playback > Stop
    bool makeAgain = false;        ///< Make Again: the seed field's song
    bool edits = false;            ///< the section edits, transpose and tempo
    bool bandEdits = false;        ///< Band Role Again (the menu and its items) and the last chorus up

    bool operator==(const CommandStates&) const = default;
};

/// The one rule of what is enabled: by the song in view and the transport.
CommandStates CommandStatesFor(const ViewedFacts& facts, PlaybackState playback);

}  // namespace vorella
