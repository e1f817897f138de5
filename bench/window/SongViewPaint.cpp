// vorella-song-view-paint: how long the song view takes to draw a 988-block
// song (26 rows of 38 blocks), the whole song fitted and zoomed in, at
// 1400 x 520 pixels, offscreen. Prints the median of 25 paints of each.
//   build/bench/window/vorella-song-view-paint

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/SongView.h"
#include "base/RandomSource.h"
#include "song/CreateSong.h"
#include "view/SongSketch.h"

namespace {

double MedianPaintMilliseconds(vorella::SongView& view) {
    // Allocated once before the loop, so the times cover drawing only.
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    std::vector<double> times;
    for (int i = 0; i < 25; ++i) {
        const auto start = std::chrono::steady_clock::now();
        view.render(&image);
        times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    // Of 25 sorted times, index 12 is the middle one, with 12 on either side. A slow first paint
    // or a brief disturbance therefore hardly moves the result.
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform plugin while it is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    vorella::SongRequest request;
    request.rows = {};
    // The kinds repeat every six rows: row 5 gets 5, row 6 gets 0 again and row 25 gets 1.
    for (int row = 0; row < vorella::kArrangementRows; ++row)
        request.rows[static_cast<std::size_t>(row)] = {"38", static_cast<vorella::SectionKind>(row % 6)};
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "vorella-song-view-paint";
    std::filesystem::create_directories(folder);
    vorella::SongState state;
    // A fixed seed gives the same song on each run, so the times of two runs can be compared.
    vorella::MersenneSource random(1);
    vorella::Song song;
    vorella::CreateSong(request, state, random, vorella::SongFolders{folder, {VORELLA_SOURCE_PATTERNS_DIR}}, song);

    const auto sketchStart = std::chrono::steady_clock::now();
    vorella::SongSketch sketch = vorella::SketchOfSong(song);
    const double sketchMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sketchStart).count();

    vorella::SongView view;
    view.resize(1400, 520);
    view.show();
    // Started after show(), so creating the window is not part of this time.
    const auto showStart = std::chrono::steady_clock::now();
    view.ShowSketch(std::move(sketch), folder / "out.mid");
    const double showMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - showStart).count();
    const double fitted = MedianPaintMilliseconds(view);
    // The fitted paints are measured before this, as zooming changes the view for good.
    for (int i = 0; i < 8; ++i) view.ZoomIn();
    // Half the song's length, at 240 to a sixteenth: 1600 sixteenths give 192000.
    view.ScrollTo(song.LengthSixteenths() * 240.0 / 2);
    const double zoomed = MedianPaintMilliseconds(view);
    // The counts come from the view because the local sketch was moved into it.
    std::printf("988 blocks, %zu melody notes, %zu chord notes, %zu drum hits\n", view.Sketch().melody.notes.size(),
                view.Sketch().chordNotes.notes.size(), view.Sketch().drums.notes.size());
    std::printf("sketch of the song: %.1f ms; shown: %.1f ms\n", sketchMs, showMs);
    std::printf("paint, whole song fitted: %.1f ms (median of 25)\n", fitted);
    std::printf("paint, zoomed in 8 steps: %.1f ms (median of 25)\n", zoomed);
    std::error_code ignored;
    // A failed removal is ignored and does not change the exit status.
    std::filesystem::remove_all(folder, ignored);
    return 0;
}
