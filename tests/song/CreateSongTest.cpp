#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "base/VorellaError.h"
#include "midi/MidiFile.h"
#include "midi/MidiReader.h"
#include "plan/Emotions.h"
#include "plan/SectionKind.h"
#include "song/CreateSong.h"
#include "support/CaseName.h"
#include "support/TempFolder.h"

namespace vorella {
namespace {

using testing::TempFolder;

// A scripted prefix followed by zeros, enough for the chord and melody stages.
std::vector<std::uint32_t> Padded(std::vector<std::uint32_t> prefix, std::size_t zeros = 20000) {
    // The zeros go behind the prefix, so the scripted picks are drawn first and every later draw
    // yields 0, which keeps the stages after the picks deterministic.
    prefix.insert(prefix.end(), zeros, 0);
    return prefix;
}

// Output goes to the test's own folder, while drum patterns come from the source tree, so a test
// writes nothing beside the shipped patterns.
SongFolders FoldersIn(const TempFolder& folder) { return SongFolders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}}; }

// Clearing the rows first drops the default arrangement of 38 blocks, so only the given rows ask
// for blocks. The other settings keep their defaults, among them the single emotion 90 that the
// expected summaries name. The rows are filled by index, so a caller must not pass more than a
// request holds.
SongRequest RequestWithRows(const std::vector<ArrangementRow>& used) {
    SongRequest request;
    request.rows = {};
    for (std::size_t i = 0; i < used.size(); ++i) request.rows[i] = used[i];
    return request;
}

// A newline ends a line and does not start another: "a\nb\n" gives two lines, and an empty text
// gives none. This lets a test count report lines without allowing for a blank one at the end. A
// last line without a newline is still returned.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return lines;
}

// The song, the three scratch files and one chord and one melody keep file for each of six section
// kinds, sixteen names in all. The tests that prove "no file touched" loop over this list, so a
// new work file must be added here to be covered. The temporary out.mid.part is checked
// separately, because it must not exist after a run.
const std::vector<std::string> kAllWorkFiles = {
    "out.mid",          "drum.dat",           "chords.dat",           "melody.dat",        "prev-intro.dat",
    "prev-verse.dat",   "prev-prechorus.dat", "prev-chorus.dat",      "prev-bridge.dat",   "prev-outro.dat",
    "m_prev-intro.dat", "m_prev-verse.dat",   "m_prev-prechorus.dat", "m_prev-chorus.dat", "m_prev-bridge.dat",
    "m_prev-outro.dat"};

// Planting the same known bytes everywhere lets a test tell a file left alone from one that was
// emptied or rewritten.
void FillEveryFile(const TempFolder& folder, const Bytes& content) {
    for (const std::string& name : kAllWorkFiles) folder.Write(name, content);
}

TEST(CreateSong, DefaultRequestWritesSummaryAndThirtyEightBlockLines) {
    TempFolder folder;
    SongState state;
    Song output;
    MersenneSource random(1);
    CreateSong(SongRequest{}, state, random, FoldersIn(folder), output);

    EXPECT_EQ(output.summary, "Items Selected:  90,\nAverage = 90\nAverage Emotion:  Indifferent   ");
    // The banner divides the report: block lines stand before it and the chord layout after it.
    // Cutting there keeps chord lines out of the count of 38.
    const std::string banner =
        "\n\n############################## \n         Chord Layout for entire song \n\n Chord: \t\tBeats:\n";
    const std::size_t bannerAt = output.report.find(banner);
    ASSERT_NE(bannerAt, std::string::npos);
    const std::vector<std::string> blockLines = Lines(output.report.substr(0, bannerAt));
    ASSERT_EQ(blockLines.size(), 38u);
    EXPECT_EQ(blockLines.front().rfind("Measure: 1 & 2\tDrum 0 : ", 0), 0u) << blockLines.front();
    // A block covers two measures, so block n is labelled 2n - 1 and 2n; the 38th gives 75 and 76.
    EXPECT_EQ(blockLines.back().rfind("Measure: 75 & 76\tDrum 5 : ", 0), 0u) << blockLines.back();
    EXPECT_TRUE(output.complete);
    EXPECT_EQ(output.outFile, std::filesystem::absolute(folder / "out.mid"));
    EXPECT_TRUE(folder.Exists("out.mid"));
    EXPECT_FALSE(folder.Exists("out.mid.part"));
    EXPECT_EQ(output.sections.sectionCount, 14);
}

TEST(CreateSong, ReportLineNamesTheRolesInReportOrder) {
    TempFolder folder;
    SongState state;
    Song output;
    // One selected item: each pick draws tier, sign and one visit. The seven
    // picks (drum, chords, melody, harmony, guitar riff, bass, counter melody)
    // get tiers 0 .. 6 upward, so they are 90 .. 96.
    ScriptedSource random(
        Padded({0, 9999, 0, 7000, 9999, 0, 8000, 9999, 0, 9200, 9999, 0, 9600, 9999, 0, 9950, 9999, 0, 9995, 9999, 0}));
    CreateSong(RequestWithRows({{"1", SectionKind::Bridge}}), state, random, FoldersIn(folder), output);

    // The line does not follow the order of the picks. Counter melody is picked last and gets 96,
    // yet it is printed before the guitar riff (94) and the bass (95). Distinct items for the
    // seven roles make any swap visible. The blanks and tabs between the roles differ and are part
    // of the expected text.
    const std::string expected =
        "Measure: 1 & 2\t"
        "Drum 4 : " +
        EmotionText(90) + "    \t" + "Chords 4 : " + EmotionText(91) + "    \t" + "Melody 4 : " + EmotionText(92) +
        "   \t" + "Harmony 4 : " + EmotionText(93) + "    \t" + "Counter Melody 4 : " + EmotionText(96) + "   \t" +
        "Guitar Riff 4 : " + EmotionText(94) + "\t" + "Bass 4 : " + EmotionText(95) + "    \n";
    EXPECT_EQ(output.report.substr(0, expected.size()), expected);
}

TEST(CreateSong, NoEmotionSelectedWritesTheErrorTextsAndTouchesNoFile) {
    TempFolder folder;
    SongState state;
    Song output;
    SongRequest request;
    request.emotions = {};
    ScriptedSource random({});
    CreateSong(request, state, random, FoldersIn(folder), output);
    // An empty selection is no exception: the call returns normally and the texts carry the error.
    // A caller therefore has to look at complete, not only catch VorellaError, to know whether a
    // song exists.
    EXPECT_EQ(output.report, "ERROR!  Please select an Emotion.");
    EXPECT_EQ(output.summary, "Items Selected:  NONE!");
    EXPECT_FALSE(output.complete);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

struct SummaryCase {
    const char* name;
    std::vector<int> emotions;
    std::string summary;
};

// The leading :: is needed throughout: inside vorella, a plain testing means vorella::testing,
// which holds TempFolder and CaseName, and not GoogleTest's namespace.
class SummaryTest : public ::testing::TestWithParam<SummaryCase> {};

// No row asks for a block, so the summary is tested without scripting a single draw.
TEST_P(SummaryTest, ListsTheSelectionAndItsIntegerAverage) {
    TempFolder folder;
    SongState state;
    Song output;
    SongRequest request = RequestWithRows({});
    request.emotions = GetParam().emotions;
    ScriptedSource random({});
    CreateSong(request, state, random, FoldersIn(folder), output);
    EXPECT_EQ(output.summary, GetParam().summary);
}

// The average is cut to a whole number: 10 and 13 give 23 / 2 = 11, and 0 and 1 give 0. Repeats
// are removed and the list is sorted before averaging, so 150, 0, 150 becomes 0, 150 with average
// 75; counting 150 twice would give 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryTest,
    ::testing::Values(
        SummaryCase{"TwoWordsRoundDown",
                    {10, 13},
                    "Items Selected:  10,13,\nAverage = 11\nAverage Emotion:  " + EmotionText(11)},
        SummaryCase{"DarkestEnd", {0, 1}, "Items Selected:  0,1,\nAverage = 0\nAverage Emotion:  " + EmotionText(0)},
        SummaryCase{"RepeatsCountOnce",
                    {150, 0, 150},
                    "Items Selected:  0,150,\nAverage = 75\nAverage Emotion:  " + EmotionText(75)}),
    testing::CaseName{});

TEST(CreateSong, AllRowsNoneStillWritesAFourTrackSong) {
    TempFolder folder;
    SongState state;
    Song output;
    ScriptedSource random({});
    CreateSong(RequestWithRows({}), state, random, FoldersIn(folder), output);

    // Without blocks the report is the banner alone, with no block line before it and no chord
    // line after it.
    EXPECT_EQ(output.report,
              "\n\n############################## \n         Chord Layout for entire song \n\n Chord: \t\tBeats:\n");
    EXPECT_TRUE(output.complete);
    // The expected size is 47 + 21 + 50 = 118 bytes. The 8 in each track's sum is the MIDI chunk
    // header, four bytes of type and four of length.
    const Bytes song = folder.Read("out.mid");
    // Header and conductor, then three tracks of prologue and end of track only.
    EXPECT_EQ(song.size(), 47u + (8 + 10 + 3) + 2 * (8 + 14 + 3));
    // A song without blocks must not consume random numbers.
    EXPECT_EQ(random.Used(), 0u);
}

TEST(CreateSong, ProgressRunsFromZeroToOneHundred) {
    struct Case {
        std::vector<ArrangementRow> rows;
        std::vector<int> progress;
    };
    // Block i of n, counted from 0, reports i * 100 / (n - 1) in whole numbers, and the end of the
    // run adds one more 100. Four blocks give 0, 33, 66, 100 and then the final 100. A single
    // block reports 0, since n - 1 would be zero there.
    const std::vector<Case> cases = {
        {{}, {100}},  // no block: only the end of the run
        {{{"1", SectionKind::Verse}}, {0, 100}},
        {{{"3", SectionKind::Verse}}, {0, 50, 100, 100}},
        {{{"4", SectionKind::Verse}}, {0, 33, 66, 100, 100}},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        SongState state;
        Song output;
        std::vector<int> progress;
        SongObserver observer;
        observer.progress = [&](int percent) { progress.push_back(percent); };
        MersenneSource random(3);
        CreateSong(RequestWithRows(c.rows), state, random, FoldersIn(folder), output, observer);
        EXPECT_EQ(progress, c.progress);
    }
}

TEST(CreateSong, KeepBoxesDecideWhichKeepFilesAreEmptied) {
    TempFolder folder;
    FillEveryFile(folder, {'k', 'e', 'p', 't'});
    SongRequest request = RequestWithRows({});
    // The two boxes are independent. Verse keeps only its chords and Chorus only its melody, so
    // m_prev-verse.dat and prev-chorus.dat must still be emptied.
    request.keepChords[KindIndex(SectionKind::Verse)] = true;
    request.keepMelody[KindIndex(SectionKind::Chorus)] = true;
    SongState state;
    Song output;
    ScriptedSource random({});
    CreateSong(request, state, random, FoldersIn(folder), output);

    const std::vector<std::string> kept = {"prev-verse.dat", "m_prev-chorus.dat"};
    for (const std::string& name : kAllWorkFiles) {
        // out.mid is skipped because the run replaces it with a real song. The scratch files are
        // expected empty as well, since no block puts anything into them.
        if (name == "out.mid") continue;
        const bool keep = name == kept[0] || name == kept[1];
        EXPECT_EQ(folder.Read(name).size(), keep ? 4u : 0u) << name;
        // Emptied means cut to zero bytes, not deleted: the file has to remain.
        EXPECT_TRUE(folder.Exists(name)) << name;
    }
}

struct RefusedCase {
    std::string name;
    std::vector<ArrangementRow> rows;
    std::string message;
};

class RefusedRunTest : public ::testing::TestWithParam<RefusedCase> {};

// The summary is written before the arrangement is checked, so it survives the exception, while
// the report stays empty and complete stays false. The planted bytes prove that the refusal comes
// before any file is opened for writing, even for emptying the unticked keep files.
TEST_P(RefusedRunTest, TouchesNoFileAndKeepsTheSummary) {
    const RefusedCase& c = GetParam();
    TempFolder folder;
    FillEveryFile(folder, {'o', 'l', 'd'});
    SongState state;
    Song output;
    ScriptedSource random({});
    try {
        CreateSong(RequestWithRows(c.rows), state, random, FoldersIn(folder), output);
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(output.summary, "Items Selected:  90,\nAverage = 90\nAverage Emotion:  Indifferent   ");
    EXPECT_EQ(output.report, "");
    EXPECT_FALSE(output.complete);
    for (const std::string& name : kAllWorkFiles) EXPECT_EQ(folder.Read(name), (Bytes{'o', 'l', 'd'})) << name;
}

// Rows are numbered from 1 in the messages, so the bad second entry is "Row 2". An empty count on
// a used row is refused like a word and not read as zero. The limit applies to the sum of the
// rows: 999 + 2 = 1001 is one over, although neither row exceeds 1000 alone.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRunTest,
    ::testing::Values(RefusedCase{"CountNotANumber",
                                  {{"2", SectionKind::Intro}, {"abc", SectionKind::Chorus}},
                                  "Row 2 (Chorus): 'abc' is not a number."},
                      RefusedCase{"EmptyCount", {{"", SectionKind::Verse}}, "Row 1 (Verse): '' is not a number."},
                      RefusedCase{"TooManyBlocks",
                                  {{"999", SectionKind::Verse}, {"2", SectionKind::Outro}},
                                  "The arrangement asks for 1001 blocks; a song holds at most 1000."}),
    testing::CaseName{});

// This request passes the checks on its values and row counts, so the run fails later than a
// refused one, with its blocks already planned.
TEST(CreateSong, AFailureAfterTheBlocksLeavesThePreviousSongInPlace) {
    TempFolder folder;
    FillEveryFile(folder, {'o', 'l', 'd'});
    SongState state;
    Song output;
    MersenneSource random(5);
    // No pattern folder at all: the drum step cannot find a pattern.
    EXPECT_THROW(CreateSong(RequestWithRows({{"2", SectionKind::Verse}}), state, random, SongFolders{folder.Path(), {}},
                            output),
                 VorellaError);
    // Nothing is written before the song is complete: scratch and keep files too.
    for (const std::string& name : kAllWorkFiles) EXPECT_EQ(folder.Read(name), (Bytes{'o', 'l', 'd'})) << name;
    // A leftover partial file would show that writing had begun before the failure.
    EXPECT_FALSE(folder.Exists("out.mid.part"));
    EXPECT_FALSE(output.complete);
}

TEST(CreateSong, TheSongInMemoryIsWhatTheFilesHold) {
    TempFolder folder;
    SongState state;
    Song song;
    MersenneSource random(7);
    CreateSong(SongRequest{}, state, random, FoldersIn(folder), song);

    // Reading the files back and comparing them with the Song's bytes lets the checks further down
    // work on memory alone and still speak for the disk.
    EXPECT_EQ(folder.Read("out.mid"), song.songFile);
    EXPECT_EQ(folder.Read("drum.dat"), song.drumScratch);
    EXPECT_EQ(folder.Read("chords.dat"), song.chordScratch);
    EXPECT_EQ(folder.Read("melody.dat"), song.melodyScratch);
    for (const SectionKind kind : kSectionKinds) {
        EXPECT_EQ(folder.Read(std::string(ChordKeepFileName(kind))), song.chordKeepFiles[kind].bytes);
        EXPECT_EQ(folder.Read(std::string(MelodyKeepFileName(kind))), song.melodyKeepFiles[kind].bytes);
    }

    // Every block has its picks and its drum pattern; the drums add up to the blocks.
    ASSERT_EQ(song.BlockCount(), 38);
    EXPECT_EQ(song.plan.picks.size(), 38u);
    ASSERT_EQ(song.drums.size(), 38u);
    Bytes drums;
    // Joining the patterns' units in block order must give the drum scratch byte for byte, so a
    // lost, repeated or misplaced block shows up here.
    for (const auto& pattern : song.drums) drums.insert(drums.end(), pattern->unit.begin(), pattern->unit.end());
    EXPECT_EQ(drums, song.drumScratch);

    // Chords and melody cover the song; each note lies in the voice and in the
    // section of the chord it sounds over.
    int chordEnd = 0;
    for (const ChordEntry& chord : song.chords.entries) chordEnd += chord.lengthSixteenths;
    EXPECT_EQ(chordEnd, song.LengthSixteenths());
    ASSERT_FALSE(song.melody.empty());
    // The last note has to end exactly where the last chord ends; otherwise the melody would stop
    // short of the song or run past it.
    EXPECT_EQ(song.melody.back().startSixteenths + song.melody.back().lengthSixteenths, chordEnd);
    const std::vector<int> starts = song.chords.StartsSixteenths();
    std::size_t chord = 0;
    // The chord index only moves forward, so this walk relies on notes and chord starts both being
    // in time order. It stops at the last chord that starts at or before the note: with starts 0,
    // 16 and 32, a note at 20 belongs to chord 1. A note exactly on a start belongs to the chord
    // that begins there. chordSections runs parallel to the chord entries, so the same index gives
    // the section.
    for (const MelodyNote& note : song.melody) {
        EXPECT_GE(note.note, VocalRangeLowest(song.request.vocalRange));
        EXPECT_LE(note.note, VocalRangeHighest(song.request.vocalRange));
        while (chord + 1 < starts.size() && starts[chord + 1] <= note.startSixteenths) ++chord;
        EXPECT_EQ(note.section, song.chordSections[chord]) << "note at " << note.startSixteenths;
    }
    // The first chord lies in section 0 and the last in the final section, so the chords reach
    // both ends of the arrangement.
    EXPECT_EQ(song.chordSections.front(), 0);
    EXPECT_EQ(song.chordSections.back(), song.sections.sectionCount - 1);
}

TEST(CreateSong, KeptSectionsCarryIntoTheNextSongThroughTheFiles) {
    TempFolder folder;
    SongState state;
    SongRequest request;
    request.keepChords[KindIndex(SectionKind::Chorus)] = true;
    request.keepMelody[KindIndex(SectionKind::Chorus)] = true;
    Song first, second;
    MersenneSource randomA(11), randomB(12);
    // No keep file exists yet, so this run has to compose the Chorus and store it. The second run
    // gets the same folder and state but another seed, so a matching Chorus can only have been
    // carried over.
    CreateSong(request, state, randomA, FoldersIn(folder), first);
    CreateSong(request, state, randomB, FoldersIn(folder), second);

    // The first Chorus (4 blocks) replays the kept melody; the last one (6
    // blocks, no multiple of 4) makes a new one.
    const auto chorusNotes = [](const Song& song) {
        // Only pitches are collected here, so two choruses with equal notes but other rhythms
        // would pass; the composer tests below compare timing too.
        std::vector<int> notes;
        for (const MelodyNote& note : song.melody)
            if (note.section == 5) notes.push_back(note.note);
        return notes;
    };
    ASSERT_EQ(first.sections.sections[5].kind, SectionKind::Chorus);
    EXPECT_FALSE(chorusNotes(first).empty());
    EXPECT_EQ(chorusNotes(first), chorusNotes(second));
    EXPECT_EQ(first.chordKeepFiles[SectionKind::Chorus].bytes, second.chordKeepFiles[SectionKind::Chorus].bytes);
    // The reports must differ, or the equal choruses would merely mean that both runs made the
    // same song.
    EXPECT_NE(first.report, second.report);
}

struct ComposerPair {
    const char* name;
    Composer first;
    Composer second;
};

class KeptAcrossComposersTest : public ::testing::TestWithParam<ComposerPair> {};

// A kept chorus, its chords and its melody with the songwriter's rests, is
// carried from one composer's song into the other's and back unchanged.
TEST_P(KeptAcrossComposersTest, ChorusCarriesIntoTheOtherComposerAndBack) {
    TempFolder folder;
    SongState state;
    SongRequest request;
    request.keepChords[KindIndex(SectionKind::Chorus)] = true;
    request.keepMelody[KindIndex(SectionKind::Chorus)] = true;
    // Every chorus 4 blocks long, so each replays what was kept and none
    // writes a new keep file (a 6-block final chorus would, with either composer).
    ASSERT_EQ(request.rows[12].kind, SectionKind::Chorus);
    // The assertion above guards this index: if the default arrangement moves its final Chorus,
    // the test stops there instead of shortening some other section.
    request.rows[12].countText = "4";
    // Each call copies the request and changes only the composer, and it starts a fresh random
    // source. The folder and the state are captured by reference and shared, so they are the only
    // way for one song to reach the next.
    const auto make = [&](Composer composer, std::uint32_t seed) {
        SongRequest asked = request;
        asked.composer = composer;
        MersenneSource random(seed);
        Song song;
        CreateSong(asked, state, random, FoldersIn(folder), song);
        // This has to be an EXPECT: GoogleTest's ASSERT macros return without a value, which does
        // not compile in a lambda that returns a Song.
        EXPECT_TRUE(song.complete);
        return song;
    };
    // The first chorus is section 5 (4 blocks) of the default arrangement.
    const auto chorus = [](const Song& song) {
        std::vector<std::tuple<int, int, int>> played;
        int start = -1;
        for (const MelodyNote& note : song.melody)
            if (note.section == 5) {
                // Starts are measured from the chorus's first note, so the comparison does not
                // depend on where the section lies in the song. Rests still count, as gaps between
                // one note's end and the next offset: starts 160, 164, 172 become 0, 4, 12. The -1
                // marks that no note has been seen yet.
                if (start < 0) start = note.startSixteenths;
                played.emplace_back(note.startSixteenths - start, note.note, note.lengthSixteenths);
            }
        std::vector<ChordEntry> chords;
        for (std::size_t c = 0; c < song.chords.entries.size(); ++c)
            if (song.chordSections[c] == 5) chords.push_back(song.chords.entries[c]);
        return std::make_pair(played, chords);
    };
    const Song first = make(GetParam().first, 21);
    const Song second = make(GetParam().second, 22);
    const Song third = make(GetParam().first, 23);
    ASSERT_EQ(first.sections.sections[5].kind, SectionKind::Chorus);
    ASSERT_FALSE(chorus(first).first.empty());
    // Both later songs are compared with the first, not with each other, so a change made by the
    // second composer cannot pass by being carried on into the third song.
    EXPECT_EQ(chorus(second), chorus(first));
    EXPECT_EQ(chorus(third), chorus(first));
    // After three songs the files still hold the first song's bytes, so replaying a kept section
    // leaves its stored form unchanged.
    EXPECT_EQ(folder.Read("prev-chorus.dat"), first.chordKeepFiles[SectionKind::Chorus].bytes);
    EXPECT_EQ(folder.Read("m_prev-chorus.dat"), first.melodyKeepFiles[SectionKind::Chorus].bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Composers, KeptAcrossComposersTest,
    ::testing::Values(ComposerPair{"SongwriterIntoClassic", Composer::Songwriter, Composer::Classic},
                      ComposerPair{"ClassicIntoSongwriter", Composer::Classic, Composer::Songwriter},
                      ComposerPair{"SongwriterIntoSongwriter", Composer::Songwriter, Composer::Songwriter}),
    vorella::testing::CaseName{});

struct BadKeepFileCase {
    const char* name;
    bool ticked;
    const char* file;
};

class BadKeepFileTest : public ::testing::TestWithParam<BadKeepFileCase> {};

// A folder under a keep file's name can be neither read nor emptied, so both settings of the box
// must end in an error, for chords as well as melody. The old out.mid has to survive, which means
// the keep files are dealt with before the song replaces it.
TEST_P(BadKeepFileTest, AFolderInPlaceOfAKeepFileIsNamedAndNoSongIsWritten) {
    const BadKeepFileCase& c = GetParam();
    TempFolder folder;
    folder.Write("out.mid", {'o', 'l', 'd'});
    std::filesystem::create_directory(folder / c.file);
    SongRequest request;
    request.keepChords[KindIndex(SectionKind::Verse)] = c.ticked;
    request.keepMelody[KindIndex(SectionKind::Verse)] = c.ticked;
    SongState state;
    Song song;
    MersenneSource random(5);
    try {
        CreateSong(request, state, random, FoldersIn(folder), song);
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_NE(std::string(e.what()).find(c.file), std::string::npos) << e.what();
    }
    EXPECT_FALSE(song.complete);
    EXPECT_EQ(folder.Read("out.mid"), (Bytes{'o', 'l', 'd'}));
}

INSTANTIATE_TEST_SUITE_P(Cases, BadKeepFileTest,
                         ::testing::Values(BadKeepFileCase{"TickedChordKeepFileIsRead", true, "prev-verse.dat"},
                                           BadKeepFileCase{"TickedMelodyKeepFileIsRead", true, "m_prev-verse.dat"},
                                           BadKeepFileCase{"UntickedChordKeepFileIsEmptied", false, "prev-verse.dat"},
                                           BadKeepFileCase{"UntickedMelodyKeepFileIsEmptied", false,
                                                           "m_prev-verse.dat"}),
                         testing::CaseName{});

// ---------------------------------------------------------------------------
// Warnings: the user's own files that were not used although the song was made

struct WarningCase {
    const char* name;
    const char* file;  ///< written into the working folder before the song
    Bytes bytes;
    bool ticked;        ///< the Verse's keep boxes
    const char* named;  ///< a text the one warning holds; "" for no warning
};

void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.name; }

class SongWarningTest : public ::testing::TestWithParam<WarningCase> {};

TEST_P(SongWarningTest, NamesTheFileNotUsedAndStillMakesTheSong) {
    const WarningCase& c = GetParam();
    TempFolder folder;
    // An empty name means that the case plants nothing; the test looks at the first character,
    // which is then the terminating zero.
    if (*c.file) folder.Write(c.file, c.bytes);
    SongRequest request;
    request.keepChords[KindIndex(SectionKind::Verse)] = c.ticked;
    request.keepMelody[KindIndex(SectionKind::Verse)] = c.ticked;
    SongState state;
    Song song;
    MersenneSource random(5);
    CreateSong(request, state, random, FoldersIn(folder), song);
    EXPECT_TRUE(song.complete);
    if (!*c.named) {
        // GoogleTest evaluates the streamed part only when the check fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(song.warnings.empty()) << song.warnings.front();
        return;
    }
    // ASSERT and not EXPECT, because the next line reads element 0. Exactly one warning also shows
    // that one damaged file is not reported twice, for instance once per Verse.
    ASSERT_EQ(song.warnings.size(), 1u);
    EXPECT_NE(song.warnings[0].find(c.named), std::string::npos) << song.warnings[0];
}

// A warning needs a ticked box and content that cannot be read as a kept section. An unticked file
// is emptied whatever it holds, so its damage goes unmentioned. An empty file means that nothing
// was kept, and a sound pattern kept for another section length is passed over in silence.
INSTANTIATE_TEST_SUITE_P(
    Cases, SongWarningTest,
    ::testing::Values(
        WarningCase{"NothingKeptNothingSaid", "", {}, true, ""},
        WarningCase{"DamagedChordKeepFileTicked", "prev-verse.dat", {0xFF, 0x01}, true, "'prev-verse.dat' (Verse)"},
        WarningCase{"DamagedMelodyKeepFileTicked",
                    "m_prev-verse.dat",
                    {0x01, 0x05},
                    true,
                    "'m_prev-verse.dat' (Verse)"},
        WarningCase{"DamagedKeepFileNotTickedIsEmptiedSilently", "prev-verse.dat", {0xFF}, false, ""},
        WarningCase{"EmptyKeepFileTickedIsNoFault", "m_prev-verse.dat", {}, true, ""},
        WarningCase{"ChordsKeptForAnotherLengthAreNoFault", "prev-verse.dat", {1, 3, 0, 32, 3, 32, 4, 32}, true, ""}),
    testing::CaseName{});

// The Choruses of the default arrangement are 4 and 6 blocks long, so a kept
// Chorus does not fit every one of them: that is no damage.
TEST(SongWarnings, TheSecondSongOfKeptSectionsUsesItsFilesWithoutAWord) {
    TempFolder folder;
    SongRequest request;
    request.keepChords.fill(true);
    request.keepMelody.fill(true);
    SongState state;
    Song first, second;
    MersenneSource randomA(11), randomB(12);
    CreateSong(request, state, randomA, FoldersIn(folder), first);
    CreateSong(request, state, randomB, FoldersIn(folder), second);
    EXPECT_TRUE(first.warnings.empty());
    EXPECT_TRUE(second.warnings.empty()) << second.warnings.front();
}

// A melody kept from a Songwriter verse of 2 blocks fits a verse of 3: it
// plays whole, then from its start again, with no word of damage.
TEST(SongwriterKeptMelody, FitsASectionOfAnotherLength) {
    TempFolder folder;
    // Block count 2, then 64 sixteenths of records: D4 for 12, a rest of 4, E4 for 48.
    folder.Write("m_prev-verse.dat", Bytes{2, 62, 12, 0, 4, 64, 48});
    SongRequest request = RequestWithRows({{"3", SectionKind::Verse}});
    request.composer = Composer::Songwriter;
    request.keepMelody[KindIndex(SectionKind::Verse)] = true;
    SongState state;
    Song song;
    MersenneSource random(5);
    CreateSong(request, state, random, FoldersIn(folder), song);
    ASSERT_TRUE(song.complete);
    EXPECT_TRUE(song.warnings.empty()) << song.warnings.front();
    EXPECT_EQ(song.melody,
              (std::vector<MelodyNote>{{62, 0, 12, 0}, {64, 16, 48, 0}, {62, 64, 12, 0}, {64, 80, 16, 0}}));
    EXPECT_EQ(folder.Read("m_prev-verse.dat"), (Bytes{2, 62, 12, 0, 4, 64, 48}));
}

// A request kept by the Songwriter's first edition is not made again as
// another song: the run says which edition made it and touches no file.
TEST(SongwriterEdition, AnEarlierEditionIsNotMadeAgain) {
    TempFolder folder;
    folder.Write("out.mid", {'o', 'l', 'd'});
    SongRequest request;
    request.composer = Composer::Songwriter;
    request.songwriterEdition = 1;
    SongState state;
    Song song;
    MersenneSource random(3);
    try {
        CreateSong(request, state, random, FoldersIn(folder), song);
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_NE(std::string(e.what()).find("made by the Songwriter's edition 1"), std::string::npos) << e.what();
    }
    EXPECT_EQ(folder.Read("out.mid"), (Bytes{'o', 'l', 'd'}));
}

// The Songwriter's rests are silence in out.mid: its melody track holds a
// note-on and a note-off for every note it plays and no other note event.
TEST(SongwriterRests, AreSilenceInTheSongFile) {
    TempFolder folder;
    SongRequest request;
    request.composer = Composer::Songwriter;
    SongState state;
    Song song;
    MersenneSource random(3);
    CreateSong(request, state, random, FoldersIn(folder), song);
    ASSERT_TRUE(song.complete);
    std::size_t melodyEvents = 0;
    for (const MidiTimedEvent& event : ReadMidiEvents(folder.Read("out.mid")).events) {
        if (event.message[0] != (kNoteOnStatus | 1) && event.message[0] != (kNoteOffStatus | 1)) continue;
        ++melodyEvents;
        EXPECT_NE(event.message[1], 0) << "a note event of key 0 at tick " << event.tick;
    }
    EXPECT_EQ(melodyEvents, 2 * song.melody.size());
    EXPECT_EQ(folder.Read("melody.dat"), song.melodyScratch);
}

class SkippedPatternTest : public ::testing::TestWithParam<bool> {};

// A broken pattern of the user's, in the working folder or a pattern folder
// of their own, is skipped for the shipped one of its name: the song is the
// same, and each broken file is named once with why.
TEST_P(SkippedPatternTest, IsNamedWhileAShippedOneFillsIn) {
    const bool inWorkFolder = GetParam();
    TempFolder folder;
    const std::filesystem::path own = folder / "own-patterns";
    std::filesystem::create_directories(own);
    // The user's folder stands before the shipped one and is searched first; in the other order
    // its broken files would never be met and no warning would come.
    const SongFolders folders{folder / "work", {own, VORELLA_SOURCE_PATTERNS_DIR}};
    std::filesystem::create_directories(folders.work);
    SongRequest request;
    SongState state;
    Song plain;
    MersenneSource randomA(7);
    // This clean run shows which pattern names seed 7 leads to, so that exactly those can be
    // broken for the second run.
    CreateSong(request, state, randomA, folders, plain);
    ASSERT_TRUE(plain.warnings.empty());

    // A set, because several blocks can share one pattern: the warnings are counted per file, not
    // per block.
    std::set<std::string> used;
    for (const auto& pattern : plain.drums) used.insert(pattern->file.filename().string());
    for (const std::string& name : used) {
        const std::filesystem::path broken = (inWorkFolder ? folders.work : own) / name;
        std::ofstream(broken, std::ios::binary) << "MThd broken";
    }
    Song skipping;
    MersenneSource randomB(7);
    // A fresh state and the same seed put the second run where the first one began, so the broken
    // files are the only difference and the songs can be compared byte for byte.
    SongState again;
    CreateSong(request, again, randomB, folders, skipping);
    EXPECT_EQ(skipping.songFile, plain.songFile);
    ASSERT_EQ(skipping.warnings.size(), used.size());
    for (const std::string& warning : skipping.warnings) {
        EXPECT_NE(warning.find(inWorkFolder ? folders.work.string() : own.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find("was skipped: "), std::string::npos) << warning;
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, SkippedPatternTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "WorkFolder" : "OwnPatternFolder"; });

TEST(CreateSong, AnUnwritableWorkFolderEndsTheRunWithTheFileNamed) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "drum.dat");  // a folder where the file should be
    SongState state;
    Song output;
    MersenneSource random(5);
    try {
        CreateSong(SongRequest{}, state, random, FoldersIn(folder), output);
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_NE(std::string(e.what()).find("drum.dat"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(output.complete);
    // A scratch file that cannot be written must also keep out.mid from appearing, so a listener
    // never finds a song from a failed run.
    EXPECT_FALSE(folder.Exists("out.mid"));
}

TEST(CreateSong, TheSameSeedGivesTheSameBytes) {
    // Separate folders and states leave the seed as the only thing the runs have in common. Equal
    // bytes then show that neither the folder's path nor an earlier run enters the song.
    TempFolder first, second;
    SongState stateA, stateB;
    Song outputA, outputB;
    MersenneSource randomA(42), randomB(42);
    CreateSong(SongRequest{}, stateA, randomA, FoldersIn(first), outputA);
    CreateSong(SongRequest{}, stateB, randomB, FoldersIn(second), outputB);
    EXPECT_EQ(first.Read("out.mid"), second.Read("out.mid"));
    EXPECT_EQ(outputA.report, outputB.report);
}

TEST(CreateSong, RequestValuesOutOfRangeAreRefusedBeforeAnyFile) {
    TempFolder folder;
    SongRequest request;
    // 20 lies below the lowest tempo of 40. The folder must stay empty, so the check comes before
    // the step that empties unticked keep files, which would create them.
    request.tempo = 20;
    SongState state;
    Song output;
    ScriptedSource random({});
    EXPECT_THROW(CreateSong(request, state, random, FoldersIn(folder), output), VorellaError);
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// Every value of a request that the pipeline checks, one step outside its range
// on either side.
struct OutOfRangeCase {
    std::string name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    void (*change)(SongRequest&);
    std::string message;
};

void PrintTo(const OutOfRangeCase& c, std::ostream* out) { *out << c.name; }

class OutOfRangeTest : public ::testing::TestWithParam<OutOfRangeCase> {};

// Each case changes one field of a default request that is valid otherwise, so the exact message
// can only come from that field.
TEST_P(OutOfRangeTest, IsRefusedWithItsRangeBeforeAnyFile) {
    TempFolder folder;
    SongRequest request;
    GetParam().change(request);
    SongState state;
    Song output;
    ScriptedSource random({});
    try {
        CreateSong(request, state, random, FoldersIn(folder), output);
        FAIL() << "no error";
    } catch (const VorellaError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    EXPECT_TRUE(std::filesystem::is_empty(folder.Path()));
}

// The values sit directly beside the limits, such as 39 and 321 for 40 .. 320, so a limit shifted
// by one fails here. The activity cases use elements 0 and 5 to show that the check covers both
// ends of the array and does not stop at the first kind.
INSTANTIATE_TEST_SUITE_P(
    Requests, OutOfRangeTest,
    ::testing::Values(
        OutOfRangeCase{"KeyBelow", [](SongRequest& r) { r.key = -1; }, "The key -1 is outside 0 .. 11."},
        OutOfRangeCase{"KeyAbove", [](SongRequest& r) { r.key = 12; }, "The key 12 is outside 0 .. 11."},
        OutOfRangeCase{"TempoBelow", [](SongRequest& r) { r.tempo = 39; }, "The tempo 39 is outside 40 .. 320."},
        OutOfRangeCase{"TempoAbove", [](SongRequest& r) { r.tempo = 321; }, "The tempo 321 is outside 40 .. 320."},
        OutOfRangeCase{"RangeAbove", [](SongRequest& r) { r.vocalRange = 4; }, "The vocal range 4 is outside 0 .. 3."},
        OutOfRangeCase{"ActivityBelow", [](SongRequest& r) { r.melodicActivity[0] = 24; },
                       "A melodic activity 24 is outside 25 .. 50."},
        OutOfRangeCase{"ActivityAbove", [](SongRequest& r) { r.melodicActivity[5] = 51; },
                       "A melodic activity 51 is outside 25 .. 50."}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace vorella
