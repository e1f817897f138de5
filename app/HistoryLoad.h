#pragma once

#include <array>
#include <span>
#include <string>
#include <utility>

#include "app/WindowControls.h"
#include "history/SongHistory.h"
#include "plan/KeptFiles.h"
#include "plan/SongRequest.h"
#include "song/SongEdit.h"

namespace vorella {

class AdjustConsole;

/// Puts request into the window's controls and the console's sliders, so
/// that ReadRequest reads it back as it is: the moods, the average box, key,
/// minor and its mode, tempo, vocal range, the 26 arrangement rows, the keep
/// boxes, the melodic activity and the composer. No control emits a signal
/// while it changes, so nothing that makes a song runs; the tempo text and
/// the minor modes' visibility follow as their own handlers would show them.
void ShowRequest(const WindowControls& controls, AdjustConsole& console, const SongRequest& request);

/// The emotion summary a song of request shows ("Items Selected:  90,\nAverage
/// = 90\nAverage Emotion:  Indifferent   "), as the song creation writes it.
std::string EmotionSummary(const SongRequest& request);

/// The keep files a kept song started from, as a song creation starts with
/// them: a ticked kind's file as the entry keeps it (nothing when it kept
/// none), an unticked kind's empty and due to be written. First the chord
/// keep files, then the melody keep files.
std::pair<KeptFiles, KeptFiles> StartKeepFiles(const KeptSong& kept);

/// The request as edits leave it: the key moved by every transposition
/// (wrapping 0 .. 11), the tempo of the last new tempo. What the song view
/// of a kept song draws from.
SongRequest AsEdited(SongRequest request, std::span<const SongEdit> edits);

/// The two requests read the same: every field of a song creation is equal.
bool SameRequest(const SongRequest& first, const SongRequest& second);

}  // namespace vorella
