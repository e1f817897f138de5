// Chord names spelled for the key: every key in major, natural and harmonic
// minor, as a musician writes the seven chords of each.

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "harmony/ChordSpelling.h"
#include "support/CaseName.h"

namespace vorella {
namespace {

struct KeyCase {
    const char* name;
    int key;  ///< 0 A .. 11 G#/Ab
    ScaleMode mode;
    int fifths;
    const char* chords;  ///< the chords on degrees 0 .. 6, blank-separated
};

std::vector<std::string> Words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

class KeySpellingTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySpellingTest, ChordsAndSignature) {
    const KeyCase& c = GetParam();
    const KeySignature signature = KeySignatureOf(c.key, c.mode);
    EXPECT_EQ(signature.fifths, c.fifths);
    EXPECT_EQ(signature.minor, c.mode != ScaleMode::Major);
    std::vector<std::string> spelled;
    for (int degree = 0; degree < 7; ++degree)
        spelled.push_back(ChordSymbolText(ChordSymbolOfDegree(degree, c.key, c.mode)));
    EXPECT_EQ(spelled, Words(c.chords));
    // The tonic an octave up is the tonic.
    EXPECT_EQ(ChordSymbolOfDegree(7, c.key, c.mode), ChordSymbolOfDegree(0, c.key, c.mode));
    // Seven chords on seven letters: no letter twice.
    std::string letters;
    for (int degree = 0; degree < 7; ++degree) letters += SpellDegree(degree, c.key, c.mode).Step();
    std::sort(letters.begin(), letters.end());
    EXPECT_EQ(letters, "ABCDEFG");
}

constexpr ScaleMode kMajor = ScaleMode::Major;
constexpr ScaleMode kNatural = ScaleMode::NaturalMinor;
constexpr ScaleMode kHarmonic = ScaleMode::HarmonicMinor;

INSTANTIATE_TEST_SUITE_P(Keys, KeySpellingTest,
                         ::testing::Values(KeyCase{"A_major", 0, kMajor, 3, "A Bm C#m D E F#m G#dim"},
                                           KeyCase{"Bb_major", 1, kMajor, -2, "Bb Cm Dm Eb F Gm Adim"},
                                           KeyCase{"B_major", 2, kMajor, 5, "B C#m D#m E F# G#m A#dim"},
                                           KeyCase{"C_major", 3, kMajor, 0, "C Dm Em F G Am Bdim"},
                                           KeyCase{"Db_major", 4, kMajor, -5, "Db Ebm Fm Gb Ab Bbm Cdim"},
                                           KeyCase{"D_major", 5, kMajor, 2, "D Em F#m G A Bm C#dim"},
                                           KeyCase{"Eb_major", 6, kMajor, -3, "Eb Fm Gm Ab Bb Cm Ddim"},
                                           KeyCase{"E_major", 7, kMajor, 4, "E F#m G#m A B C#m D#dim"},
                                           KeyCase{"F_major", 8, kMajor, -1, "F Gm Am Bb C Dm Edim"},
                                           KeyCase{"Fsharp_major", 9, kMajor, 6, "F# G#m A#m B C# D#m E#dim"},
                                           KeyCase{"G_major", 10, kMajor, 1, "G Am Bm C D Em F#dim"},
                                           KeyCase{"Ab_major", 11, kMajor, -4, "Ab Bbm Cm Db Eb Fm Gdim"},
                                           KeyCase{"A_minor", 0, kNatural, 0, "Am Bdim C Dm Em F G"},
                                           KeyCase{"Bb_minor", 1, kNatural, -5, "Bbm Cdim Db Ebm Fm Gb Ab"},
                                           KeyCase{"B_minor", 2, kNatural, 2, "Bm C#dim D Em F#m G A"},
                                           KeyCase{"C_minor", 3, kNatural, -3, "Cm Ddim Eb Fm Gm Ab Bb"},
                                           KeyCase{"Csharp_minor", 4, kNatural, 4, "C#m D#dim E F#m G#m A B"},
                                           KeyCase{"D_minor", 5, kNatural, -1, "Dm Edim F Gm Am Bb C"},
                                           KeyCase{"Eb_minor", 6, kNatural, -6, "Ebm Fdim Gb Abm Bbm Cb Db"},
                                           KeyCase{"E_minor", 7, kNatural, 1, "Em F#dim G Am Bm C D"},
                                           KeyCase{"F_minor", 8, kNatural, -4, "Fm Gdim Ab Bbm Cm Db Eb"},
                                           KeyCase{"Fsharp_minor", 9, kNatural, 3, "F#m G#dim A Bm C#m D E"},
                                           KeyCase{"G_minor", 10, kNatural, -2, "Gm Adim Bb Cm Dm Eb F"},
                                           KeyCase{"Gsharp_minor", 11, kNatural, 5, "G#m A#dim B C#m D#m E F#"},
                                           KeyCase{"A_harmonic", 0, kHarmonic, 0, "Am Bdim Caug Dm E F G#dim"},
                                           KeyCase{"Bb_harmonic", 1, kHarmonic, -5, "Bbm Cdim Dbaug Ebm F Gb Adim"},
                                           KeyCase{"B_harmonic", 2, kHarmonic, 2, "Bm C#dim Daug Em F# G A#dim"},
                                           KeyCase{"C_harmonic", 3, kHarmonic, -3, "Cm Ddim Ebaug Fm G Ab Bdim"},
                                           KeyCase{"Csharp_harmonic", 4, kHarmonic, 4, "C#m D#dim Eaug F#m G# A B#dim"},
                                           KeyCase{"D_harmonic", 5, kHarmonic, -1, "Dm Edim Faug Gm A Bb C#dim"},
                                           KeyCase{"Eb_harmonic", 6, kHarmonic, -6, "Ebm Fdim Gbaug Abm Bb Cb Ddim"},
                                           KeyCase{"E_harmonic", 7, kHarmonic, 1, "Em F#dim Gaug Am B C D#dim"},
                                           KeyCase{"F_harmonic", 8, kHarmonic, -4, "Fm Gdim Abaug Bbm C Db Edim"},
                                           KeyCase{"Fsharp_harmonic", 9, kHarmonic, 3, "F#m G#dim Aaug Bm C# D E#dim"},
                                           KeyCase{"G_harmonic", 10, kHarmonic, -2, "Gm Adim Bbaug Cm D Eb F#dim"},
                                           KeyCase{"Gsharp_harmonic", 11, kHarmonic, 5,
                                                   "G#m A#dim Baug C#m D# E F##dim"}),
                         testing::CaseName{});

struct PitchCase {
    const char* name;
    int pitchClass;
    int key;
    ScaleMode mode;
    const char* spelled;
};

class PitchSpellingTest : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchSpellingTest, ScaleNotesByTheirDegreeOthersByTheSignature) {
    const PitchCase& c = GetParam();
    const SpelledNote note = SpellPitchClass(c.pitchClass, c.key, c.mode);
    EXPECT_EQ(NoteText(note), c.spelled);
    EXPECT_EQ(note.PitchClass(), ((c.pitchClass % 12) + 12) % 12);
}

INSTANTIATE_TEST_SUITE_P(Notes, PitchSpellingTest,
                         ::testing::Values(PitchCase{"leading_tone_of_C_harmonic", 11, 3, kHarmonic, "B"},
                                           PitchCase{"flat_seventh_of_C_harmonic", 10, 3, kHarmonic, "Bb"},
                                           PitchCase{"raised_seventh_in_C_natural", 11, 3, kNatural, "B"},
                                           PitchCase{"chromatic_in_F_major", 1, 8, kMajor, "Db"},
                                           PitchCase{"chromatic_in_C_major", 10, 3, kMajor, "A#"},
                                           PitchCase{"above_eleven_in_E_major", 3 + 12, 7, kMajor, "D#"},
                                           PitchCase{"below_zero_in_Eb_minor", -1, 6, kNatural, "Cb"},
                                           PitchCase{"leading_tone_of_Gsharp_harmonic", 7, 11, kHarmonic, "F##"},
                                           PitchCase{"subdominant_of_Fsharp_major", 11, 9, kMajor, "B"}),
                         testing::CaseName{});

struct OctaveCase {
    const char* name;
    int pitch;
    SpelledNote spelled;
    int octave;
};

class OctaveTest : public ::testing::TestWithParam<OctaveCase> {};

TEST_P(OctaveTest, TheLetterDecidesTheOctave) {
    EXPECT_EQ(OctaveOf(GetParam().pitch, GetParam().spelled), GetParam().octave);
}

INSTANTIATE_TEST_SUITE_P(Octaves, OctaveTest,
                         ::testing::Values(OctaveCase{"middle_C", 60, {0, 0}, 4}, OctaveCase{"B_sharp", 60, {6, 1}, 3},
                                           OctaveCase{"C_flat", 59, {0, -1}, 4}, OctaveCase{"B_below", 59, {6, 0}, 3},
                                           OctaveCase{"D_flat", 61, {1, -1}, 4},
                                           OctaveCase{"lowest_bass_E", 40, {2, 0}, 2},
                                           OctaveCase{"F_double_sharp", 67, {3, 2}, 4},
                                           OctaveCase{"lowest_note", 0, {6, 1}, -2}),
                         testing::CaseName{});

struct SymbolCase {
    const char* name;
    ChordSymbol symbol;
    const char* text;
};

class SymbolTextTest : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(SymbolTextTest, RootQualityAndAddedTone) { EXPECT_EQ(ChordSymbolText(GetParam().symbol), GetParam().text); }

INSTANTIATE_TEST_SUITE_P(
    Symbols, SymbolTextTest,
    ::testing::Values(
        SymbolCase{"dominant", {{4, 0}, TriadQuality::Major, AddedTone::MinorSeventh}, "G7"},
        SymbolCase{"minor_seventh", {{5, 0}, TriadQuality::Minor, AddedTone::MinorSeventh}, "Am7"},
        SymbolCase{"half_diminished", {{6, 0}, TriadQuality::Diminished, AddedTone::MinorSeventh}, "Bm7b5"},
        SymbolCase{"diminished_seventh", {{6, 0}, TriadQuality::Diminished, AddedTone::Sixth}, "Bdim7"},
        SymbolCase{"sixth", {{2, -1}, TriadQuality::Major, AddedTone::Sixth}, "Eb6"},
        SymbolCase{"minor_sixth", {{5, 0}, TriadQuality::Minor, AddedTone::Sixth}, "Am6"},
        SymbolCase{"added_ninth", {{0, 0}, TriadQuality::Major, AddedTone::Ninth}, "Cadd9"},
        SymbolCase{"augmented", {{2, -1}, TriadQuality::Augmented, AddedTone::None}, "Ebaug"},
        SymbolCase{"double_flat", {{6, -2}, TriadQuality::Major, AddedTone::None}, "Bbb"}),
    testing::CaseName{});

struct PitchesCase {
    const char* name;
    std::vector<int> pitches;
    int key;
    ScaleMode mode;
    const char* symbol;  ///< "" for none
};

class SymbolOfPitchesTest : public ::testing::TestWithParam<PitchesCase> {};

TEST_P(SymbolOfPitchesTest, TheTriadOverTheLowestNote) {
    const PitchesCase& c = GetParam();
    const std::optional<ChordSymbol> symbol = ChordSymbolOfPitches(c.pitches, c.key, c.mode);
    EXPECT_EQ(symbol ? ChordSymbolText(*symbol) : std::string(), c.symbol);
}

INSTANTIATE_TEST_SUITE_P(
    Chords, SymbolOfPitchesTest,
    ::testing::Values(PitchesCase{"nine_notes_of_C", {67, 64, 60, 55, 52, 48, 43, 40, 36}, 3, kMajor, "C"},
                      PitchesCase{"A_minor_in_any_order", {64, 57, 60}, 3, kMajor, "Am"},
                      PitchesCase{"bVI_of_C_minor", {68, 72, 75}, 3, kHarmonic, "Ab"},
                      PitchesCase{"III_of_C_harmonic", {63, 67, 71}, 3, kHarmonic, "Ebaug"},
                      PitchesCase{"VI_of_Eb_minor", {59, 63, 66}, 6, kNatural, "Cb"},
                      PitchesCase{"a_suspended_chord", {60, 65, 67}, 3, kMajor, ""},
                      PitchesCase{"two_notes", {60, 64, 72}, 3, kMajor, ""},
                      PitchesCase{"no_notes", {}, 3, kMajor, ""}),
    testing::CaseName{});

TEST(AddedToneTest, OnlyTheSixthTheMinorSeventhAndTheNinth) {
    EXPECT_EQ(AddedToneOfInterval(9), AddedTone::Sixth);
    EXPECT_EQ(AddedToneOfInterval(10), AddedTone::MinorSeventh);
    EXPECT_EQ(AddedToneOfInterval(14), AddedTone::Ninth);
    EXPECT_EQ(AddedToneOfInterval(11), AddedTone::None);
    EXPECT_EQ(AddedToneOfInterval(-3), AddedTone::Sixth);
}

}  // namespace
}  // namespace vorella
