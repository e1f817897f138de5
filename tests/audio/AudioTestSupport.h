#pragma once

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "base/ByteFile.h"
#include "base/VorellaError.h"

namespace vorella::testing {

/// The small SoundFont the tests play with.
inline constexpr const char* kTestSoundFont = "/usr/share/sounds/sf2/TimGM6mb.sf2";

/// Ticks per quarter note of the songs made here; at 120 beats per minute a
/// beat lasts half a second, so a second is 960 ticks.
inline constexpr int kTicksPerBeat = 480;
inline constexpr int kTicksPerSecond = 960;

/// The message of the VorellaError that action throws; fails the test when it throws none.
template <typename Action>
std::string ErrorOf(Action action) {
    try {
        action();
    } catch (const VorellaError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no VorellaError was thrown";
    return {};
}

/// Whether text contains part, with both in the failure message.
inline ::testing::AssertionResult Contains(const std::string& text, const std::string& part) {
    if (text.find(part) != std::string::npos) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" does not contain \"" << part << "\"";
}

/// Sets an environment variable for the life of the object, then restores it.
class ScopedEnvironment {
public:
    /// Sets name to value, or unsets it when value is std::nullopt.
    ScopedEnvironment(const char* name, const std::optional<std::string>& value) : m_name(name) {
        if (const char* old = std::getenv(name)) m_old = old;
        if (value)
            ::setenv(name, value->c_str(), 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnvironment() {
        if (m_old)
            ::setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            ::unsetenv(m_name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::string m_name;
    std::optional<std::string> m_old;
};

inline void AppendBigEndian(Bytes& bytes, std::uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void AppendLength(Bytes& bytes, std::uint32_t value) {
    Bytes reversed{static_cast<std::uint8_t>(value & 0x7F)};
    while (value >>= 7) reversed.push_back(static_cast<std::uint8_t>(0x80 | (value & 0x7F)));
    bytes.insert(bytes.end(), reversed.rbegin(), reversed.rend());
}

inline void AppendChunk(Bytes& file, const char* id, const Bytes& body) {
    file.insert(file.end(), id, id + 4);
    AppendBigEndian(file, static_cast<std::uint32_t>(body.size()), 4);
    file.insert(file.end(), body.begin(), body.end());
}

/// A format 1 file at 120 beats per minute, 480 ticks per beat: a conductor
/// track and one track with a piano note on channel 0 and a bass drum or snare
/// on channel 9 on every beat. Both tracks end at beats * 480 ticks, so the
/// song lasts beats / 2 seconds.
/// @param heldProgram when set, channel 1 also holds one note of this General
///        MIDI program (0 .. 127) from the start to the end
inline Bytes SmallSong(int beats, std::optional<int> heldProgram = std::nullopt) {
    Bytes conductor;
    AppendLength(conductor, 0);
    conductor.insert(conductor.end(), {0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});  // 500000 us per beat
    AppendLength(conductor, static_cast<std::uint32_t>(beats * kTicksPerBeat));
    conductor.insert(conductor.end(), {0xFF, 0x2F, 0x00});

    Bytes notes;
    auto event = [&notes](std::uint32_t delta, std::initializer_list<std::uint8_t> data) {
        AppendLength(notes, delta);
        notes.insert(notes.end(), data);
    };
    event(0, {0xC0, 0});  // piano
    if (heldProgram) {
        event(0, {0xC1, static_cast<std::uint8_t>(*heldProgram)});
        event(0, {0x91, 48, 100});
    }
    const std::uint8_t scale[] = {60, 62, 64, 65, 67, 69, 71, 72};
    for (int beat = 0; beat < beats; ++beat) {
        const std::uint8_t key = scale[beat % 8];
        const std::uint8_t drum = beat % 2 == 0 ? 36 : 38;
        event(0, {0x90, key, 100});
        event(0, {0x99, drum, 110});
        event(kTicksPerBeat - 1, {0x80, key, 0});
        event(0, {0x89, drum, 0});
        if (heldProgram && beat == beats - 1) event(0, {0x81, 48, 0});
        event(1, {0xFF, 0x01, 0x00});  // an empty text event holds the beat's last tick
    }
    event(0, {0xFF, 0x2F, 0x00});

    Bytes file;
    AppendChunk(file, "MThd", {0, 1, 0, 2, kTicksPerBeat >> 8, kTicksPerBeat & 0xFF});
    AppendChunk(file, "MTrk", conductor);
    AppendChunk(file, "MTrk", notes);
    return file;
}

/// A song file that must be refused, and a part of the message that says why.
struct BadSongCase {
    const char* name;
    /// Writes (or leaves out) folder / "out.mid".
    void (*write)(const std::filesystem::path& folder);
    const char* expected;
};

inline void WriteFile(const std::filesystem::path& file, const Bytes& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

/// SmallSong(4) with the header word at offset (8 format, 10 tracks, 12 division) replaced.
inline Bytes WithHeaderWord(std::size_t offset, std::uint16_t value) {
    Bytes song = SmallSong(4);
    song[offset] = static_cast<std::uint8_t>(value >> 8);
    song[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
    return song;
}

/// A format 0 file whose only track holds body.
inline Bytes OneTrack(const Bytes& body) {
    Bytes file;
    AppendChunk(file, "MThd", {0, 0, 0, 1, kTicksPerBeat >> 8, kTicksPerBeat & 0xFF});
    AppendChunk(file, "MTrk", body);
    return file;
}

inline const std::vector<BadSongCase>& BadSongCases() {
    static const std::vector<BadSongCase> cases = {
        {"Missing", [](const std::filesystem::path&) {}, "is missing. Create a song first."},
        {"Folder", [](const std::filesystem::path& f) { std::filesystem::create_directory(f / "out.mid"); },
         "is a folder"},
        {"TextFile",
         [](const std::filesystem::path& f) {
             const std::string text = "Not a song, only text.\n";
             WriteFile(f / "out.mid", Bytes(text.begin(), text.end()));
         },
         "is not a MIDI file"},
        {"EmptyFile", [](const std::filesystem::path& f) { WriteFile(f / "out.mid", {}); }, "is not a MIDI file"},
        {"HeaderOnly",
         [](const std::filesystem::path& f) {
             WriteFile(f / "out.mid", {'M', 'T', 'h', 'd', 0, 0, 0, 6});
         },
         "header is cut short"},
        {"TrackCutShort",
         [](const std::filesystem::path& f) {
             Bytes song = SmallSong(4);
             song.resize(song.size() - 10);
             WriteFile(f / "out.mid", song);
         },
         "track 2 runs past the end of the file"},
        {"TrackMissing", [](const std::filesystem::path& f) { WriteFile(f / "out.mid", WithHeaderWord(10, 3)); },
         "is damaged: the header announces 3 tracks but the file holds 2"},
        {"Format2", [](const std::filesystem::path& f) { WriteFile(f / "out.mid", WithHeaderWord(8, 2)); },
         "cannot be played: it is of format 2"},
        {"SmpteDivision", [](const std::filesystem::path& f) { WriteFile(f / "out.mid", WithHeaderWord(12, 0xE728)); },
         "cannot be played: it counts time in SMPTE"},
        {"EventWithoutStatus",
         [](const std::filesystem::path& f) {
             WriteFile(f / "out.mid", OneTrack({0x00, 0x40, 0x40, 0x00, 0xFF, 0x2F, 0x00}));
         },
         "track 1 has an event without a status byte"},
        {"EventCutShort",
         [](const std::filesystem::path& f) {
             WriteFile(f / "out.mid", OneTrack({0x00, 0x90, 0x40}));
         },
         "track 1 ends in the middle of an event"},
        {"OverlongLength",
         [](const std::filesystem::path& f) {
             WriteFile(f / "out.mid", OneTrack({0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00}));
         },
         "longer than four bytes"},
    };
    return cases;
}

/// The format, sample rate, channels, sample width and samples of a PCM WAV
/// file, read from its RIFF chunks; std::nullopt when it is not one.
struct WavContent {
    int format = 0;
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    std::vector<std::int16_t> samples;  ///< interleaved, 16-bit files only

    double Seconds() const {
        return channels && sampleRate ? static_cast<double>(samples.size()) / channels / sampleRate : 0.0;
    }
    int Peak() const {
        int peak = 0;
        for (std::int16_t sample : samples) peak = std::max(peak, std::abs(static_cast<int>(sample)));
        return peak;
    }
};

inline std::uint32_t LittleEndian(const Bytes& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i) value = (value << 8) | bytes[at + static_cast<std::size_t>(i)];
    return value;
}

inline std::optional<WavContent> ReadWav(const Bytes& bytes) {
    auto is = [&bytes](std::size_t at, const char* id) {
        return at + 4 <= bytes.size() && std::equal(id, id + 4, bytes.begin() + static_cast<std::ptrdiff_t>(at));
    };
    if (!is(0, "RIFF") || !is(8, "WAVE")) return std::nullopt;
    WavContent wav;
    bool haveFormat = false;
    bool haveData = false;
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::uint32_t length = LittleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        if (length > bytes.size() - body) return std::nullopt;
        if (is(at, "fmt ") && length >= 16) {
            wav.format = static_cast<int>(LittleEndian(bytes, body, 2));
            wav.channels = static_cast<int>(LittleEndian(bytes, body + 2, 2));
            wav.sampleRate = static_cast<int>(LittleEndian(bytes, body + 4, 4));
            wav.bitsPerSample = static_cast<int>(LittleEndian(bytes, body + 14, 2));
            haveFormat = true;
        } else if (is(at, "data") && haveFormat && wav.bitsPerSample == 16) {
            for (std::size_t i = body; i + 1 < body + length; i += 2)
                wav.samples.push_back(static_cast<std::int16_t>(LittleEndian(bytes, i, 2)));
            haveData = true;
        }
        at = body + length + (length & 1);
    }
    if (!haveFormat || !haveData) return std::nullopt;
    return wav;
}

/// Polls condition every 10 ms until it holds or timeout passes; whether it held.
inline bool WaitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

/// The integrated loudness (LUFS) and true peak (dBTP) libebur128 measures;
/// -HUGE_VAL for silence.
struct Measured {
    double loudness = -HUGE_VAL;
    double truePeak = -HUGE_VAL;
};

/// What libebur128 measures of a WAV file's 16-bit samples.
inline Measured MeasureLoudness(const WavContent& wav) {
    ebur128_state* state = ebur128_init(static_cast<unsigned>(wav.channels), static_cast<unsigned long>(wav.sampleRate),
                                        EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    ebur128_add_frames_short(state, wav.samples.data(), wav.samples.size() / static_cast<std::size_t>(wav.channels));
    Measured measured;
    ebur128_loudness_global(state, &measured.loudness);
    double peak = 0.0;
    for (int c = 0; c < wav.channels; ++c) {
        double value = 0.0;
        ebur128_true_peak(state, static_cast<unsigned>(c), &value);
        peak = std::max(peak, value);
    }
    ebur128_destroy(&state);
    measured.truePeak = 20.0 * std::log10(peak);
    return measured;
}

}  // namespace vorella::testing
