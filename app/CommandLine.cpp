/*
 * Reads the window's own options from the command line and turns them into a work folder or an
 * exit status. ReadWindowOptions goes through the arguments from left to right and stops at the
 * first one that ends the program, while Expanded replaces a leading home sign in the folder.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace vorella {

namespace {

// "~/songs" drops two characters and "~" drops one, so what is joined to HOME is "songs" or
// nothing. "~name/x" stays as typed, and so does the whole text when HOME is unset or empty.
std::filesystem::path Expanded(std::string_view folder) {
    if (folder == "~" || folder.starts_with("~/")) {
        const char* home = std::getenv("HOME");
        if (home && *home) return std::filesystem::path(home) / std::string(folder.substr(folder.size() > 1 ? 2 : 1));
    }
    return std::string(folder);
}

}  // namespace

const char* WindowUsageText() {
    return "Usage: vorella [--help] [--version] [--dir DIR] [Qt options]\n"
           "\n"
           "Opens the Vorella window, which writes songs from moods: choose emotions, a key,\n"
           "a tempo, a vocal range and an arrangement, then press \"Create My New Song\".\n"
           "\n"
           "The song goes to out.mid in the working folder, with its scratch and keep\n"
           "files; every song is also kept in the song history\n"
           "(~/.local/share/Vorella/songs, the last 200). Headless: vorella-cli.\n"
           "\n"
           "Options:\n"
           "  -h, --help     print this help and exit\n"
           "  --version      print the version and exit\n"
           "  --dir DIR      the working folder (created when missing; ~/ is your home);\n"
           "                 default: the folder vorella is started from\n"
           "\n"
           "Environment:\n"
           "  VORELLA_SOUNDFONT     the SoundFont for playback and export (wins over the Sound panel)\n"
           "  VORELLA_AUDIO_DRIVER  FluidSynth's audio driver (pulseaudio, alsa, file, ...)\n"
           "  VORELLA_AUDIO_FILE    where the file driver writes\n"
           "  VORELLA_SEED          the seed of the first song (0 .. 4294967295)\n";
}

WindowOptions ReadWindowOptions(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    WindowOptions options;
    for (int i = 1; i < argc; ++i) {
        // A string_view must not be built from a null pointer, so a null argument is read as an
        // empty one.
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (argument == "--") break;
        if (argument == "--help" || argument == "-h") {
            out << WindowUsageText();
            options.exitStatus = 0;
            return options;
        }
        if (argument == "--version") {
            out << "vorella " << VORELLA_VERSION << "\n";
            options.exitStatus = 0;
            return options;
        }
        if (argument == "--dir" || argument.starts_with("--dir=")) {
            // An empty folder, as --dir "" or --dir=, is refused like a missing one.
            const bool joined = argument != "--dir";
            // "--dir=" is six characters long, hence substr(6). The separate form steps i past the
            // folder, so the loop does not read the folder as an option.
            const std::string_view folder =
                joined ? argument.substr(6) : (i + 1 < argc && argv[i + 1] ? std::string_view(argv[++i]) : "");
            if (folder.empty()) {
                err << "vorella: --dir needs a folder, as in --dir ~/songs\nRun 'vorella --help' for the options.\n";
                options.exitStatus = 2;
                return options;
            }
            // A repeated --dir overwrites the earlier one, so the last folder counts.
            options.workFolder = Expanded(folder);
        }
    }
    return options;
}

}  // namespace vorella
