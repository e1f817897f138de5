#include "app/CommandLine.h"

#include <string_view>

namespace vorella {

const char* WindowUsageText() {
    return "Usage: vorella [--help] [--version] [Qt options]\n"
           "\n"
           "Opens the Vorella window, which writes songs from moods: choose emotions, a key,\n"
           "a tempo, a vocal range and an arrangement, then press \"Create My New Song\".\n"
           "\n"
           "The song goes to out.mid in the folder vorella is started from, with its\n"
           "scratch and keep files; every song is also kept in the song history\n"
           "(~/.local/share/Vorella/songs, the last 200). Headless: vorella-cli.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "\n"
           "Environment:\n"
           "  VORELLA_SOUNDFONT     the SoundFont for playback and export (wins over the Sound panel)\n"
           "  VORELLA_AUDIO_DRIVER  FluidSynth's audio driver (pulseaudio, alsa, file, ...)\n"
           "  VORELLA_AUDIO_FILE    where the file driver writes\n"
           "  VORELLA_SEED          the seed of the first song (0 .. 4294967295)\n";
}

std::optional<int> HandleInfoOptions(int argc, const char* const* argv, std::ostream& out) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") {
            out << WindowUsageText();
            return 0;
        }
        if (argument == "--version") {
            out << "vorella " << VORELLA_VERSION << "\n";
            return 0;
        }
    }
    return std::nullopt;
}

}  // namespace vorella
