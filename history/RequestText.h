#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "plan/SongRequest.h"
#include "song/SongEdit.h"

namespace vorella {

/// The text form of a SongRequest, as a kept song stores it in its file
/// "request". One field a line, a word and its value separated by one blank;
/// lines starting with '#' and empty lines are comments:
///
///     vorella-request 1
///     emotions 10,13,140        indices 0 .. 150, ascending; empty: none selected
///     average no                yes | no: "Average Emotions?"
///     key 3                     0 .. 11 (A .. G#/Ab)
///     minor no                  yes | no
///     harmonic no               yes | no
///     tempo 120                 40 .. 320 beats per minute
///     range 2                   0 Soprano, 1 Alto, 2 Tenor, 3 Bass
///     row intro "2"             26 lines, rows 1 .. 26 in order: the kind
///     ...                       (intro .. outro, none) and the count as typed,
///                               in double quotes, with \" \\ \n \r \t escaped
///     keep-chords verse,chorus  kinds whose keep box is ticked; empty: none
///     keep-melody
///     activity 35 40 35 35 32 34  melodic activity Intro .. Outro, each 25 .. 50
///     composer songwriter 2     classic | songwriter and its edition (a songwriter
///                               without one is edition 1); a text without it reads as classic
///     mood-reading 2            the mood reading's edition, when Match the mood set tempo
///                               and mode; left out otherwise (and by requests kept before it)
///     band Bossa Nova           the style the band played it in, when it had a band
///     edit transpose -2         the edits made to the song, in order, after
///     edit again melody section 3 seed 7   every other line (EditLine's forms)
///
/// The fields are the request as the song was first made; its edits follow.
/// A field that is left out keeps its default (SongRequest{}); rows that are
/// left out are empty ("- None -", count "0"). Words not listed are skipped,
/// so a later version may add fields.
std::string RequestText(const SongRequest& request);

/// RequestText of the request, then "band " + bandStyle when the song had a
/// band, then one line "edit " + EditLine per edit, in order. With no band
/// and no edits the text is RequestText(request).
/// @param bandStyle the style's name ("Bossa Nova"); empty: no band
std::string RequestText(const SongRequest& request, std::span<const SongEdit> edits, std::string_view bandStyle = {});

/// A request and the edits made to the song made from it.
struct EditedRequest {
    SongRequest request;
    std::vector<SongEdit> edits;  ///< in the order they were made
    std::string bandStyle;        ///< the band's style when the song had one; empty: none named
};

/// The request a RequestText holds. Throws VorellaError naming the line and
/// what is wrong when the first line is not "vorella-request 1", a value is
/// out of its range or not of its form, or there are more than 26 rows.
/// @param source names the text in the message, e.g. the file it came from
SongRequest ParseRequestText(std::string_view text, const std::string& source);

/// ParseRequestText, the text's "edit" lines in order and its "band" line.
/// Throws VorellaError as ParseRequestText, and naming the line of an edit
/// that cannot be read or of a band line that names no style.
EditedRequest ParseEditedRequestText(std::string_view text, const std::string& source);

}  // namespace vorella
