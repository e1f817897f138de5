#include "view/CommandStates.h"

namespace vorella {

CommandStates CommandStatesFor(const ViewedFacts& facts, PlaybackState playback) {
    const bool shown =
        facts.song == ViewedSong::Made || facts.song == ViewedSong::Kept || facts.song == ViewedSong::Foreign;
    const bool ours = facts.song == ViewedSong::Made || facts.song == ViewedSong::Kept;
    const bool playable = shown && playback != PlaybackState::NoSong;
    CommandStates states;
    states.saveAs = shown;
    states.exportWav = shown;
    states.exportStems = shown;
    states.exportLeadSheet = ours;
    states.playPause = playable;
    states.stop = playable && (playback == PlaybackState::Playing || playback == PlaybackState::Paused);
    states.makeAgain = facts.seedTyped;
    states.edits = ours;
    states.bandEdits = ours && facts.band;
    return states;
}

}  // namespace vorella
