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

/// Qt's options that take the next argument as their value.
bool IsQtOptionWithValue(std::string_view argument) {
    static constexpr std::string_view kOptions[] = {"platform",
                                                    "platformpluginpath",
                                                    "platformtheme",
                                                    "plugin",
                                                    "qmljsdebugger",
                                                    "style",
                                                    "stylesheet",
                                                    "session",
                                                    "geometry",
                                                    "display",
                                                    "title",
                                                    "name",
                                                    "qwindowgeometry",
                                                    "qwindowicon",
                                                    "qwindowtitle",
                                                    "font",
                                                    "fn",
                                                    "background",
                                                    "bg",
                                                    "foreground",
                                                    "fg",
                                                    "button",
                                                    "btn",
                                                    "visual",
                                                    "im",
                                                    "inputstyle"};
    while (argument.starts_with('-')) argument.remove_prefix(1);
    for (const std::string_view option : kOptions)
        if (argument == option) return true;
    return false;
}

}  // namespace

const char* WindowUsageText() {
    return "Usage: vorella [--help] [--version] [--dir DIR] [Qt options] [FILE]\n"
           "\n"
           "Opens the Vorella window, which writes songs from moods: choose emotions, a key,\n"
           "a tempo, a vocal range and an arrangement, then press \"Create My New Song\".\n"
           "\n"
           "FILE opens a kept song's folder, a song's request file (made again from the\n"
           "seed beside it) or any MIDI file (.mid), which is shown and played.\n"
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
    bool optionsEnded = false;
    const auto takeFile = [&options, &err](std::string_view file) {
        if (!options.openFile.empty()) {
            err << "vorella: only one file can be opened at a time\nRun 'vorella --help' for the options.\n";
            options.exitStatus = 2;
            return false;
        }
        std::error_code error;
        options.openFile = std::filesystem::absolute(std::string(file), error);
        if (error) options.openFile = std::string(file);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i] ? argv[i] : "";
        if (optionsEnded || (!argument.starts_with('-') && !argument.empty())) {
            if (!takeFile(argument)) return options;
            continue;
        }
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        if (IsQtOptionWithValue(argument) && i + 1 < argc) {
            ++i;
            continue;
        }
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
            const std::string_view folder =
                joined ? argument.substr(6) : (i + 1 < argc && argv[i + 1] ? std::string_view(argv[++i]) : "");
            if (folder.empty()) {
                err << "vorella: --dir needs a folder, as in --dir ~/songs\nRun 'vorella --help' for the options.\n";
                options.exitStatus = 2;
                return options;
            }
            options.workFolder = Expanded(folder);
        }
    }
    return options;
}

}  // namespace vorella
