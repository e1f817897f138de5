// A whole song from any bytes: the request, the seed and the keep files the
// song starts from all come from the input. Every song made must read back
// as a well-formed four-track file whose tracks end together; the only
// refusals allowed are those a user's request can meet.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/VorellaError.h"
#include "midi/MidiReader.h"
#include "song/CreateSong.h"
#include "song/DrumPatternSearch.h"

namespace {

/// Takes the input byte by byte; past its end every byte is 0.
class Input {
public:
    Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::uint8_t Byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    int Below(int n) { return Byte() % n; }
    vorella::Bytes Bytes(std::size_t most) {
        vorella::Bytes bytes;
        const std::size_t count = Byte() % (most + 1);
        for (std::size_t i = 0; i < count; ++i) bytes.push_back(Byte());
        return bytes;
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vorella;
    Input input(data, size);
    SongRequest request;
    request.emotions.clear();
    for (int i = input.Below(4); i > 0; --i) request.emotions.push_back(input.Below(151));
    std::sort(request.emotions.begin(), request.emotions.end());
    request.averageEmotions = input.Below(2);
    request.key = input.Below(12);
    request.minor = input.Below(2);
    request.harmonic = input.Below(2);
    request.tempo = kMinTempo + input.Byte();
    request.vocalRange = input.Below(4);
    request.rows = {};
    for (int r = input.Below(6); r > 0; --r) {
        ArrangementRow& row = request.rows[static_cast<std::size_t>(input.Below(kArrangementRows))];
        row.kind = static_cast<SectionKind>(input.Below(7));
        row.countText = std::to_string(input.Below(12) - 2);
        if (input.Below(8) == 0) row.countText += "." + std::to_string(input.Below(10));
    }
    for (int kind = 0; kind < kSectionKindCount; ++kind)
        request.melodicActivity[static_cast<std::size_t>(kind)] = kMinActivity + input.Below(26);
    const std::uint32_t seed = input.Byte() | input.Byte() << 8 | input.Byte() << 16;
    KeptFiles chords, melodies;
    for (const SectionKind kind : kSectionKinds) {
        chords[kind].bytes = input.Bytes(40);
        melodies[kind].bytes = input.Bytes(60);
    }

    static DrumPatternLibrary patterns({VORELLA_SOURCE_PATTERNS_DIR});
    SongState state;
    Song song;
    MersenneSource random(seed);
    try {
        MakeSong(request, state, random, patterns, song, [&](Song& started) {
            started.chordKeepFiles = chords;
            started.melodyKeepFiles = melodies;
        });
    } catch (const VorellaError& error) {
        const std::string message = error.what();
        if (message.find("is not a number") == std::string::npos && message.find("at most") == std::string::npos &&
            message.find("is outside") == std::string::npos)
            std::abort();  // among them "The song came out broken": a finding
        return 0;
    }
    if (request.emotions.empty()) return 0;
    const MidiFileSummary file = ReadMidiFile(song.songFile);
    if (file.tracks.size() != 4) std::abort();
    for (std::size_t t = 2; t < 4; ++t)
        if (file.tracks[t].endTick != file.tracks[1].endTick) std::abort();
    return 0;
}
