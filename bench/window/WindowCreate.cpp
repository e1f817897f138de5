// vorella-window-create: how long "Create My New Song" takes in the window
// (offscreen, 200 songs already kept in its history) beside a vorella-cli
// --quiet run of the same request, for the default song and for 988 blocks
// (26 rows of Chorus:38). The window's runs and the program's runs take
// turns, so that a machine busy with other work slows both alike; it prints
// the median of each and their ratio.
//   build/bench/window/vorella-window-create [runs]

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/Dialogs.h"
#include "app/MainWindow.h"
#include "history/SongHistory.h"
#include "plan/SectionKind.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSeed = 1;
constexpr int kKeptSongs = 200;

double Milliseconds(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// One vorella-cli run in folder; its wall time from spawn to exit.
double TimeCli(const std::filesystem::path& folder, const std::vector<std::string>& rows) {
    std::vector<std::string> arguments{VORELLA_CLI_PROGRAM,   "--quiet", "--seed",
                                       std::to_string(kSeed), "--dir",   folder.string()};
    for (const std::string& row : rows) {
        arguments.emplace_back("--row");
        arguments.push_back(row);
    }
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    const auto start = Clock::now();
    // Its lines go nowhere, as a terminal's would cost nothing worth timing.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) {
        std::perror("vorella-cli");
        std::exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const double elapsed = Milliseconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "vorella-cli failed\n");
        std::exit(1);
    }
    return elapsed;
}

void SetRows(const vorella::WindowControls& controls, const std::vector<std::string>& rows) {
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const std::string& text = rows[row];
        const std::size_t colon = text.find(':');
        controls.rows[row].count->setText(QString::fromStdString(text.substr(colon + 1)));
        controls.rows[row].kind->setCurrentIndex(vorella::KindIndex(vorella::SectionKind::Chorus));
    }
}

void Compare(const char* name, vorella::MainWindow& window, const std::filesystem::path& cliFolder,
             const std::vector<std::string>& rows, int runs) {
    std::vector<double> windowTimes;
    std::vector<double> cliTimes;
    for (int run = 0; run < runs + 1; ++run) {
        auto start = Clock::now();
        window.Button1Click();
        const double windowTime = Milliseconds(start);
        QApplication::processEvents();
        const double cliTime = TimeCli(cliFolder, rows);
        if (run == 0) continue;  // the first of each warms the caches
        windowTimes.push_back(windowTime);
        cliTimes.push_back(cliTime);
    }
    const double windowMedian = Median(windowTimes);
    const double cliMedian = Median(cliTimes);
    std::printf("%-14s window %7.1f ms, vorella-cli %6.1f ms, window/cli %5.2f (medians of %d)\n", name, windowMedian,
                cliMedian, windowMedian / cliMedian, runs);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    QApplication application(argc, argv);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vorella-window-create-" + std::to_string(::getpid()));
    const std::filesystem::path work = root / "window";
    const std::filesystem::path cli = root / "cli";
    std::filesystem::create_directories(work);
    std::filesystem::create_directories(cli);

    // A history as full as a user's: every Create keeps one more song and
    // lets the oldest go.
    vorella::WindowSetup setup;
    setup.workFolder = work;
    setup.patternFolders = {VORELLA_SOURCE_PATTERNS_DIR};
    setup.historyFolder = root / "songs";
    setup.settingsFile = root / "vorella.conf";
    setup.freshSeed = [] { return kSeed; };
    {
        vorella::SongHistory history(setup.historyFolder);
        vorella::KeptSong song;
        song.songFile = vorella::Bytes(2000, 0);
        song.report = std::string(4000, 'x');
        for (int i = 0; i < kKeptSongs; ++i) history.Add(song);
    }

    vorella::UnattendedDialogs dialogs;
    vorella::MainWindow window(kSeed, dialogs, setup);
    window.show();
    QApplication::processEvents();

    Compare("default song", window, cli, {}, runs);
    const std::vector<std::string> longRows(vorella::kArrangementRows, "Chorus:38");
    SetRows(window.Controls(), longRows);
    Compare("988 blocks", window, cli, longRows, runs);

    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    return 0;
}
