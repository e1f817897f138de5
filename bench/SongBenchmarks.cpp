// Google Benchmark timings of the song core: a whole song creation (default
// request and 988 blocks, files included), and the chord, melody and report
// stages on their own. Run by hand: build/bench/vorella-benchmarks.

#include <benchmark/benchmark.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harmony/ChordLayout.h"
#include "harmony/ChordProgression.h"
#include "harmony/ChordVoicing.h"
#include "melody/MelodyGenerator.h"
#include "plan/BlockPlan.h"
#include "song/CreateSong.h"

namespace {

using namespace vorella;

/// A working folder that lives as long as the benchmark.
class WorkFolder {
public:
    WorkFolder() {
        // mkdtemp writes the chosen letters over the six X's in place, so it needs a writable
        // string; m_path then copies the result before pattern goes.
        std::string pattern = (std::filesystem::temp_directory_path() / "vorella-bench-XXXXXX").string();
        m_path = ::mkdtemp(pattern.data());
    }
    ~WorkFolder() {
        // The error_code overload reports failures here instead of throwing, which in a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

SongRequest LongRequest() {
    SongRequest request;
    // Each row gets 38 blocks of one kind; 26 rows of 38 make the 988.
    for (auto& row : request.rows) row = ArrangementRow{"38", SectionKind::Chorus};
    return request;
}

void CreateSongBenchmark(benchmark::State& state, const SongRequest& request) {
    // Made before the timed loop, so creating and removing the folder is not measured. All
    // iterations share it.
    WorkFolder folder;
    const SongFolders folders{folder.Path(), {VORELLA_SOURCE_PATTERNS_DIR}};
    std::uint32_t seed = 1;
    for (auto _ : state) {
        // State and song start empty in each iteration, so nothing in memory carries over from the
        // song before.
        SongState songState;
        Song song;
        // Seeds run 1, 2, 3 and so on, so the time averages over different songs, yet each run of
        // the program goes through the same sequence.
        MersenneSource random(seed++);
        CreateSong(request, songState, random, folders, song);
        // Marks the result as used; otherwise the compiler could drop work whose outcome nobody
        // reads.
        benchmark::DoNotOptimize(song.songFile.data());
    }
}

void BM_CreateSongDefault(benchmark::State& state) { CreateSongBenchmark(state, SongRequest{}); }
void BM_CreateSong988Blocks(benchmark::State& state) { CreateSongBenchmark(state, LongRequest()); }

struct Plan {
    SectionTable sections;
    BlockPlan plan;
};

Plan PlanOf(const SongRequest& request) {
    Plan plan;
    // Fills both members through its arguments. The stage benchmarks call this ahead of their
    // loops, so expanding the rows is not in their times.
    ExpandArrangement(request.rows, plan.sections, plan.plan);
    return plan;
}

void BM_Chords988Blocks(benchmark::State& state) {
    const Plan plan = PlanOf(LongRequest());
    std::uint32_t seed = 1;
    for (auto _ : state) {
        MersenneSource random(seed++);
        // A new one for each iteration, so no iteration sees what an earlier one kept.
        KeptFiles keep;
        const ChordTimeline chords = GenerateChords(plan.plan.kinds, plan.sections.sectionCount, random, keep);
        const Bytes scratch = ChordScratchBytes(chords, kDefaultKey, ScaleMode::Major);
        benchmark::DoNotOptimize(scratch.data());
    }
}

void BM_Melody988Blocks(benchmark::State& state) {
    const Plan plan = PlanOf(LongRequest());
    // The chords come from their own source with seed 1 and are made once, so each melody is timed
    // over the same chords while its own seed changes.
    MersenneSource chordRandom(1);
    KeptFiles chordKeep;
    const ChordTimeline chords = GenerateChords(plan.plan.kinds, plan.sections.sectionCount, chordRandom, chordKeep);
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(kDefaultKey, ScaleMode::Major, kDefaultVocalRange, scale, range);
    std::uint32_t seed = 1;
    for (auto _ : state) {
        MersenneSource random(seed++);
        MelodyOutput melody;
        GenerateMelody(plan.sections, chords, scale, range, kDefaultActivity, random, melody);
        const Bytes scratch = MelodyScratchBytes(melody.notes);
        benchmark::DoNotOptimize(scratch.data());
    }
}

void BM_ChordLayoutReport988Blocks(benchmark::State& state) {
    const Plan plan = PlanOf(LongRequest());
    MersenneSource random(1);
    KeptFiles keep;
    const ChordTimeline chords = GenerateChords(plan.plan.kinds, plan.sections.sectionCount, random, keep);
    // Owners and scale are worked out once beforehand; the loop below draws no random numbers and
    // repeats the same work.
    const std::vector<int> owners = SectionOfEachChord(plan.sections, chords);
    ScaleTable scale;
    RangeTable range;
    BuildScaleTable(kDefaultKey, ScaleMode::Major, kDefaultVocalRange, scale, range);
    for (auto _ : state) {
        // Both strings begin anew each time, so nothing passes from one timed report into the
        // next.
        std::string report;
        std::string last{kNoLastPart};
        AddChordLayout(report, chords, owners, plan.sections, scale.notes, ScaleMode::Major, last);
        benchmark::DoNotOptimize(report.data());
    }
}

}  // namespace

// The unit changes only how times are printed, not how many iterations run.
BENCHMARK(BM_CreateSongDefault)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CreateSong988Blocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Chords988Blocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Melody988Blocks)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChordLayoutReport988Blocks)->Unit(benchmark::kMicrosecond);

// Supplies main, which understands the library's flags: --benchmark_filter=Melody runs that stage
// alone.
BENCHMARK_MAIN();
