#include "harmony/ChordSpelling.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <set>
#include <stdexcept>

#include "harmony/ChordTimeline.h"
#include "harmony/ChordVoicing.h"

namespace vorella {
namespace {

constexpr std::array<int, 7> kNaturalPitchClass = {0, 2, 4, 5, 7, 9, 11};  // C D E F G A B
constexpr std::array<int, 7> kNaturalFifths = {0, 2, 4, -1, 1, 3, 5};      // of each letter's major key

// Tonics of keys 0 .. 11 (A .. G#/Ab) as {letter, alter}. Where a key has two
// names the one of fewer accidentals wins; F# major and Eb minor (six each
// way) are the spellings pop charts use.
constexpr std::array<SpelledNote, 12> kMajorTonics = {
    {{5, 0}, {6, -1}, {6, 0}, {0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {5, -1}}};
constexpr std::array<SpelledNote, 12> kMinorTonics = {
    {{5, 0}, {6, -1}, {6, 0}, {0, 0}, {0, 1}, {1, 0}, {2, -1}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}}};

constexpr std::array<SpelledNote, 12> kSharpNames = {
    {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {3, 0}, {3, 1}, {4, 0}, {4, 1}, {5, 0}, {5, 1}, {6, 0}}};
constexpr std::array<SpelledNote, 12> kFlatNames = {
    {{0, 0}, {1, -1}, {1, 0}, {2, -1}, {2, 0}, {3, 0}, {4, -1}, {4, 0}, {5, -1}, {5, 0}, {6, -1}, {6, 0}}};

int Modulo12(int value) { return ((value % 12) + 12) % 12; }

int CheckedKey(int key) { return key >= 0 && key <= 11 ? key : kDefaultKey; }

int TonicPitchClass(int key) { return KeyPitchClass(CheckedKey(key)); }

}  // namespace

char SpelledNote::Step() const { return "CDEFGAB"[static_cast<std::size_t>(((letter % 7) + 7) % 7)]; }

int SpelledNote::PitchClass() const {
    return Modulo12(kNaturalPitchClass[static_cast<std::size_t>(((letter % 7) + 7) % 7)] + alter);
}

std::string NoteText(SpelledNote note) {
    std::string text(1, note.Step());
    text.append(static_cast<std::size_t>(note.alter > 0 ? note.alter : -note.alter), note.alter > 0 ? '#' : 'b');
    return text;
}

SpelledNote TonicOf(int key, ScaleMode mode) {
    const auto index = static_cast<std::size_t>(CheckedKey(key));
    return mode == ScaleMode::Major ? kMajorTonics[index] : kMinorTonics[index];
}

KeySignature KeySignatureOf(int key, ScaleMode mode) {
    const SpelledNote tonic = TonicOf(key, mode);
    const bool minor = mode != ScaleMode::Major;
    // A minor key shares the signature of the major key a minor third above it.
    const int fifths = kNaturalFifths[static_cast<std::size_t>(tonic.letter)] + 7 * tonic.alter - (minor ? 3 : 0);
    return KeySignature{fifths, minor};
}

SpelledNote SpellDegree(int degree, int key, ScaleMode mode) {
    if (degree < 0 || degree > kMaxChordDegree)
        throw std::logic_error("chord degree " + std::to_string(degree) + " is outside 0 .. 7");
    const SpelledNote tonic = TonicOf(key, mode);
    const int letter = (tonic.letter + degree) % 7;
    const int pitchClass = Modulo12(TonicPitchClass(key) + ChordTriadSemitones(degree, mode)[0]);
    int alter = Modulo12(pitchClass - kNaturalPitchClass[static_cast<std::size_t>(letter)]);
    if (alter > 6) alter -= 12;
    return SpelledNote{letter, alter};
}

SpelledNote SpellPitchClass(int pitchClass, int key, ScaleMode mode) {
    const int wanted = Modulo12(pitchClass);
    for (int degree = 0; degree < 7; ++degree) {
        const SpelledNote note = SpellDegree(degree, key, mode);
        if (note.PitchClass() == wanted) return note;
    }
    const auto index = static_cast<std::size_t>(wanted);
    return KeySignatureOf(key, mode).fifths < 0 ? kFlatNames[index] : kSharpNames[index];
}

int OctaveOf(int pitch, SpelledNote spelled) {
    // B#3 sounds as C4 and Cb4 as B3: the letter and accidental decide the octave.
    const int natural = pitch - spelled.alter - kNaturalPitchClass[static_cast<std::size_t>(spelled.letter)];
    return (natural >= 0 ? natural / 12 : (natural - 11) / 12) - 1;
}

bool TriadOfIntervals(int third, int fifth, TriadQuality& quality) {
    if (third == 4 && fifth == 7)
        quality = TriadQuality::Major;
    else if (third == 3 && fifth == 7)
        quality = TriadQuality::Minor;
    else if (third == 3 && fifth == 6)
        quality = TriadQuality::Diminished;
    else if (third == 4 && fifth == 8)
        quality = TriadQuality::Augmented;
    else
        return false;
    return true;
}

AddedTone AddedToneOfInterval(int semitones) {
    switch (Modulo12(semitones)) {
        case 9: return AddedTone::Sixth;
        case 10: return AddedTone::MinorSeventh;
        case 2: return AddedTone::Ninth;
        default: return AddedTone::None;
    }
}

ChordSymbol ChordSymbolOfDegree(int degree, int key, ScaleMode mode) {
    const std::array<int, 3> triad = ChordTriadSemitones(degree, mode);
    ChordSymbol symbol;
    symbol.root = SpellDegree(degree, key, mode);
    if (!TriadOfIntervals(triad[1] - triad[0], triad[2] - triad[0], symbol.quality))
        throw std::logic_error("the triad on degree " + std::to_string(degree) + " has no quality");
    return symbol;
}

std::optional<ChordSymbol> ChordSymbolOfPitches(std::span<const int> pitches, int key, ScaleMode mode) {
    if (pitches.empty()) return std::nullopt;
    const int lowest = *std::min_element(pitches.begin(), pitches.end());
    std::set<int> classes;
    for (const int pitch : pitches) classes.insert(Modulo12(pitch - lowest));
    if (classes.size() != 3) return std::nullopt;
    const auto third = std::next(classes.begin());
    ChordSymbol symbol;
    if (!TriadOfIntervals(*third, *std::next(third), symbol.quality)) return std::nullopt;
    symbol.root = SpellPitchClass(lowest, key, mode);
    return symbol;
}

std::string_view ChordSuffix(TriadQuality quality, AddedTone added) {
    // Rows: the triads; columns: none, sixth, minor seventh, ninth.
    using Row = std::array<std::string_view, 4>;
    static constexpr std::array<Row, 4> kSuffixes = {{{"", "6", "7", "add9"},
                                                      {"m", "m6", "m7", "m(add9)"},
                                                      {"dim", "dim7", "m7b5", "dim(add9)"},
                                                      {"aug", "aug(add6)", "aug7", "aug(add9)"}}};
    return kSuffixes[static_cast<std::size_t>(quality)][static_cast<std::size_t>(added)];
}

std::string ChordSymbolText(const ChordSymbol& chord) {
    std::string text = NoteText(chord.root);
    text += ChordSuffix(chord.quality, chord.added);
    return text;
}

}  // namespace vorella
