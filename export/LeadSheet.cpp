#include "export/LeadSheet.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/SafeFile.h"
#include "base/VorellaError.h"
#include "export/internal/LeadSheetLayout.h"
#include "harmony/ChordSpelling.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "plan/Emotions.h"

namespace vorella {
namespace {

using lead::Measure;
using lead::Piece;

constexpr int kDivisions = 4;  // per quarter note: the file counts sixteenths
constexpr std::size_t kTitleMoods = 3;

/// Text with the five characters XML reserves escaped.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&apos;"; break;
            default: out += c;
        }
    }
    return out;
}

/// Writes elements one a line, indented by their depth.
class XmlText {
public:
    void Open(std::string_view tag) {
        Line("<" + std::string(tag) + ">");
        ++m_depth;
    }
    void Close(std::string_view tag) {
        --m_depth;
        Line("</" + std::string(tag.substr(0, tag.find(' '))) + ">");
    }
    void Element(std::string_view tag, std::string_view text) {
        Line("<" + std::string(tag) + ">" + Escaped(text) + "</" + std::string(tag.substr(0, tag.find(' '))) + ">");
    }
    void Element(std::string_view tag, int value) { Element(tag, std::to_string(value)); }
    void Line(std::string_view line) {
        m_text.append(static_cast<std::size_t>(2 * m_depth), ' ');
        m_text += line;
        m_text += '\n';
    }
    std::string Take() { return std::move(m_text); }

private:
    std::string m_text;
    int m_depth = 0;
};

/// The written value of a length of 1, 2, 3, 4, 6, 8, 12 or 16 sixteenths.
struct NoteValue {
    const char* type;
    bool dotted;
};

NoteValue ValueOf(int sixteenths) {
    switch (sixteenths) {
        case 16: return {"whole", false};
        case 12: return {"half", true};
        case 8: return {"half", false};
        case 6: return {"quarter", true};
        case 4: return {"quarter", false};
        case 3: return {"eighth", true};
        case 2: return {"eighth", false};
        default: return {"16th", false};
    }
}

/// The clef of a vocal range: sign, line and octave change.
struct Clef {
    const char* sign;
    int line;
    int octaveChange;
};

Clef ClefOf(int vocalRange) {
    switch (vocalRange) {
        case 0:
        case 1: return {"G", 2, 0};
        case 3: return {"F", 4, 0};
        default: return {"G", 2, -1};  // tenor, and a range that means tenor
    }
}

/// MusicXML's kind of a chord symbol and the degree it adds to that kind, 0 for none.
struct Kind {
    const char* value;
    int addedDegree;
};

Kind KindOf(TriadQuality quality, AddedTone added) {
    static constexpr std::array<std::array<Kind, 4>, 4> kKinds = {{
        {{{"major", 0}, {"major-sixth", 0}, {"dominant", 0}, {"major", 9}}},
        {{{"minor", 0}, {"minor-sixth", 0}, {"minor-seventh", 0}, {"minor", 9}}},
        {{{"diminished", 0}, {"diminished-seventh", 0}, {"half-diminished", 0}, {"diminished", 9}}},
        {{{"augmented", 0}, {"augmented", 6}, {"augmented-seventh", 0}, {"augmented", 9}}},
    }};
    return kKinds[static_cast<std::size_t>(quality)][static_cast<std::size_t>(added)];
}

void WriteHarmony(XmlText& xml, const ChordSymbol& chord) {
    xml.Open("harmony print-frame=\"no\"");
    xml.Open("root");
    xml.Element("root-step", std::string(1, chord.root.Step()));
    if (chord.root.alter != 0) xml.Element("root-alter", chord.root.alter);
    xml.Close("root");
    const Kind kind = KindOf(chord.quality, chord.added);
    xml.Element("kind text=\"" + Escaped(ChordSuffix(chord.quality, chord.added)) + "\"", kind.value);
    if (kind.addedDegree != 0) {
        xml.Open("degree");
        xml.Element("degree-value", kind.addedDegree);
        xml.Element("degree-alter", 0);
        xml.Element("degree-type", "add");
        xml.Close("degree");
    }
    xml.Close("harmony");
}

void WriteDirection(XmlText& xml, std::string_view content, int tempo) {
    xml.Open("direction placement=\"above\"");
    xml.Open("direction-type");
    xml.Line(content);
    xml.Close("direction-type");
    if (tempo > 0) xml.Line("<sound tempo=\"" + std::to_string(tempo) + "\"/>");
    xml.Close("direction");
}

void WritePiece(XmlText& xml, const Piece& piece, int key, ScaleMode mode) {
    xml.Open("note");
    if (piece.pitch < 0) {
        xml.Line(piece.wholeMeasureRest ? "<rest measure=\"yes\"/>" : "<rest/>");
    } else {
        const SpelledNote spelled = SpellPitchClass(piece.pitch, key, mode);
        xml.Open("pitch");
        xml.Element("step", std::string(1, spelled.Step()));
        if (spelled.alter != 0) xml.Element("alter", spelled.alter);
        xml.Element("octave", OctaveOf(piece.pitch, spelled));
        xml.Close("pitch");
    }
    xml.Element("duration", piece.lengthSixteenths);
    if (piece.tieStop) xml.Line("<tie type=\"stop\"/>");
    if (piece.tieStart) xml.Line("<tie type=\"start\"/>");
    xml.Element("voice", 1);
    if (!piece.wholeMeasureRest) {
        const NoteValue value = ValueOf(piece.lengthSixteenths);
        xml.Element("type", value.type);
        if (value.dotted) xml.Line("<dot/>");
    }
    if (piece.tieStop || piece.tieStart) {
        xml.Open("notations");
        if (piece.tieStop) xml.Line("<tied type=\"stop\"/>");
        if (piece.tieStart) xml.Line("<tied type=\"start\"/>");
        xml.Close("notations");
    }
    xml.Close("note");
}

/// The first measure's attributes: divisions, key, 4/4 and the clef.
void WriteAttributes(XmlText& xml, const SongRequest& request) {
    const KeySignature key = KeySignatureOf(request.key, request.Mode());
    const Clef clef = ClefOf(request.vocalRange);
    xml.Open("attributes");
    xml.Element("divisions", kDivisions);
    xml.Open("key");
    xml.Element("fifths", key.fifths);
    xml.Element("mode", key.minor ? "minor" : "major");
    xml.Close("key");
    xml.Open("time");
    xml.Element("beats", 4);
    xml.Element("beat-type", 4);
    xml.Close("time");
    xml.Open("clef");
    xml.Element("sign", clef.sign);
    xml.Element("line", clef.line);
    if (clef.octaveChange != 0) xml.Element("clef-octave-change", clef.octaveChange);
    xml.Close("clef");
    xml.Close("attributes");
}

/// What the measures are laid out from: the melody, the chord changes and
/// their symbols, and the sections with their names.
struct SheetContent {
    std::vector<lead::SungNote> notes;
    std::vector<lead::Mark> chordMarks;
    std::vector<ChordSymbol> chords;
    std::vector<lead::Mark> sectionMarks;
    std::vector<std::string> sectionNames;
};

/// A rehearsal mark where every section of blocks starts.
void AddSections(SheetContent& content, const SectionTable& sections) {
    int start = 0;
    const int count = std::clamp(sections.sectionCount, 0, static_cast<int>(sections.sections.size()));
    for (int s = 0; s < count; ++s) {
        const Section& section = sections.sections[static_cast<std::size_t>(s)];
        if (section.blocks <= 0) continue;
        content.sectionMarks.push_back({start, static_cast<int>(content.sectionNames.size())});
        content.sectionNames.emplace_back(KindItemText(section.kind));
        start += section.blocks * kSixteenthsPerBlock;
    }
}

SheetContent ContentOf(const Song& song, const BandSong* band) {
    SheetContent content;
    for (const MelodyNote& note : song.melody)
        content.notes.push_back({note.note, note.startSixteenths, note.lengthSixteenths});
    const int length = song.LengthSixteenths();
    // The sheet sings the song's melody: a band that lifts its last chorus
    // plays other chords there, so the sheet keeps the song's own.
    if (band != nullptr && band->liftTick < 0) {
        for (const BandChord& chord : band->chords) {
            content.chordMarks.push_back(
                {chord.startTick / kTicksPerSixteenth, static_cast<int>(content.chords.size())});
            content.chords.push_back(chord.symbol);
        }
    } else {
        const std::vector<int> starts = song.chords.StartsSixteenths();
        for (std::size_t c = 0; c < song.chords.entries.size() && starts[c] < length; ++c) {
            content.chordMarks.push_back({starts[c], static_cast<int>(content.chords.size())});
            content.chords.push_back(ChordSymbolOfDegree(std::clamp(song.chords.entries[c].degree, 0, kMaxChordDegree),
                                                         song.request.key, song.request.Mode()));
        }
    }
    AddSections(content, song.sections);
    return content;
}

int Sixteenths(std::uint64_t ticks) { return static_cast<int>(ticks / kTicksPerSixteenth); }

SheetContent ContentOfSongFile(const SongRequest& request, const std::vector<std::vector<MidiNote>>& tracks,
                               const SectionTable& sections, int lengthSixteenths) {
    SheetContent content;
    if (kMelodyTrackIndex < tracks.size())
        for (const MidiNote& note : tracks[kMelodyTrackIndex])
            content.notes.push_back({note.key, Sixteenths(note.startTick), std::max(1, Sixteenths(note.lengthTicks))});
    if (kChordTrackIndex < tracks.size()) {
        // Every chord's notes start together.
        const std::vector<MidiNote>& notes = tracks[kChordTrackIndex];
        for (std::size_t first = 0; first < notes.size();) {
            std::vector<int> pitches;
            std::size_t last = first;
            for (; last < notes.size() && notes[last].startTick == notes[first].startTick; ++last)
                pitches.push_back(notes[last].key);
            const int start = Sixteenths(notes[first].startTick);
            const std::optional<ChordSymbol> symbol = ChordSymbolOfPitches(pitches, request.key, request.Mode());
            if (symbol && start < lengthSixteenths) {
                content.chordMarks.push_back({start, static_cast<int>(content.chords.size())});
                content.chords.push_back(*symbol);
            }
            first = last;
        }
    }
    AddSections(content, sections);
    return content;
}

void WriteMeasure(XmlText& xml, const Measure& measure, const SheetContent& content, const SongRequest& request) {
    xml.Open("measure number=\"" + std::to_string(measure.number) + "\"");
    if (measure.number == 1) WriteAttributes(xml, request);
    if (measure.section >= 0)
        WriteDirection(xml,
                       "<rehearsal>" + Escaped(content.sectionNames[static_cast<std::size_t>(measure.section)]) +
                           "</rehearsal>",
                       0);
    if (measure.number == 1)
        WriteDirection(xml,
                       "<metronome><beat-unit>quarter</beat-unit><per-minute>" + std::to_string(request.tempo) +
                           "</per-minute></metronome>",
                       request.tempo);
    for (const Piece& piece : measure.pieces) {
        if (piece.chord >= 0) WriteHarmony(xml, content.chords[static_cast<std::size_t>(piece.chord)]);
        WritePiece(xml, piece, request.key, request.Mode());
    }
    if (measure.doubleBar || measure.finalBar) {
        xml.Open("barline location=\"right\"");
        xml.Element("bar-style", measure.finalBar ? "light-heavy" : "light-light");
        xml.Close("barline");
    }
    xml.Close("measure");
}

std::string SheetXml(const SheetContent& content, const SongRequest& request, int lengthSixteenths) {
    const std::vector<Measure> measures =
        lead::LayOutMeasures(content.notes, content.chordMarks, content.sectionMarks, lengthSixteenths);

    XmlText xml;
    xml.Line("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");
    xml.Line(
        "<!DOCTYPE score-partwise PUBLIC \"-//Recordare//DTD MusicXML 3.1 Partwise//EN\" "
        "\"http://www.musicxml.org/dtds/partwise.dtd\">");
    xml.Open("score-partwise version=\"3.1\"");
    xml.Open("work");
    xml.Element("work-title", LeadSheetTitle(request));
    xml.Close("work");
    xml.Open("identification");
    xml.Open("encoding");
    xml.Element("software", "Vorella");
    xml.Close("encoding");
    xml.Close("identification");
    xml.Open("part-list");
    xml.Open("score-part id=\"P1\"");
    xml.Element("part-name", "Melody");
    // A sung melody: General MIDI's Voice Oohs (program 54, counted from 1).
    xml.Open("score-instrument id=\"P1-I1\"");
    xml.Element("instrument-name", "Voice");
    xml.Close("score-instrument");
    xml.Open("midi-instrument id=\"P1-I1\"");
    xml.Element("midi-channel", 1);
    xml.Element("midi-program", 54);
    xml.Close("midi-instrument");
    xml.Close("score-part");
    xml.Close("part-list");
    xml.Open("part id=\"P1\"");
    for (const Measure& measure : measures) WriteMeasure(xml, measure, content, request);
    xml.Close("part");
    xml.Close("score-partwise");
    return xml.Take();
}

}  // namespace

std::string LeadSheetTitle(const SongRequest& request) {
    std::vector<std::string> moods;
    for (const int index : request.emotions) {
        if (index < 0 || index >= kEmotionCount) continue;
        std::string word = EmotionText(index);
        word.erase(word.find_last_not_of(' ') + 1);
        if (word.empty()) continue;
        word[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        moods.push_back(word);
    }
    if (moods.empty()) return "Untitled";
    std::string title;
    for (std::size_t i = 0; i < moods.size() && i < kTitleMoods; ++i) title += (i == 0 ? "" : ", ") + moods[i];
    if (moods.size() > kTitleMoods) title += " and " + std::to_string(moods.size() - kTitleMoods) + " more";
    return title;
}

std::string LeadSheetXml(const Song& song, const BandSong* band) {
    return SheetXml(ContentOf(song, band), song.request, song.LengthSixteenths());
}

std::string LeadSheetXmlOfSongFile(const SongRequest& request, std::span<const std::uint8_t> songFile) {
    SectionTable sections;
    BlockPlan plan;
    ExpandArrangement(request.rows, sections, plan);
    std::vector<std::vector<MidiNote>> tracks;
    try {
        tracks = ReadMidiNotes(songFile);
    } catch (const MidiFormatError& error) {
        throw VorellaError(std::string("The kept song's lead sheet cannot be written: ") + error.what() +
                           ". Choose another song, or make a new one.");
    }
    const int length = plan.BlockCount() * kSixteenthsPerBlock;
    return SheetXml(ContentOfSongFile(request, tracks, sections, length), request, length);
}

void WriteLeadSheet(const std::filesystem::path& file, std::string_view xml) {
    WriteFileSafely(file, std::span(reinterpret_cast<const std::uint8_t*>(xml.data()), xml.size()), "lead sheet");
}

}  // namespace vorella
