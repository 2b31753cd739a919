// SPDX-License-Identifier: GPL-3.0-or-later
// A graded reading piece of 16 bars at level 8 (both hands with chords, triplets,
// sixteenths, up to four sharps or flats): generated, engraved for a window 1920
// pixels wide, and drawn on a 1920 x 1080 image with the music font, each on its
// own and all three together (a new seed every time). The target for all three
// is 5 ms.
//
// With CLAVENOTE_READING_PNG set to a folder, it writes instead a piece of each
// level (8 bars, seed = level) drawn at 1024 x 768 and at 1920 x 1080 into it, as
// level<N>_<width>x<height>.png, to look at as an engraver would.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include "core/graded_piece.h"
#include "core/piece_layout.h"
#include "platform/canvas.h"

namespace {

using namespace cn;
using namespace cn::music;

constexpr double window_width = 1920, window_height = 1080;
constexpr double margin = 20, line_spacing = 10;

PieceRequest request(std::uint32_t seed) {
    PieceRequest q;
    q.level = 8;
    q.bars = 16;
    q.hands = Hands::both;
    q.seed = seed;
    return q;
}

void draw(platform::ImageSurface& s, const PieceLayout& l) {
    s.clear();
    draw_piece_layout(s, l, margin, margin);
}

void BM_GeneratePiece(benchmark::State& state) {
    std::uint32_t seed = 0;
    for (auto _ : state) benchmark::DoNotOptimize(generate_piece(request(seed++)));
}
BENCHMARK(BM_GeneratePiece)->Unit(benchmark::kMicrosecond);

void BM_LayOutPiece(benchmark::State& state) {
    std::vector<Piece> pieces;
    for (std::uint32_t seed = 0; seed < 64; ++seed) pieces.push_back(generate_piece(request(seed)));
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(lay_out_piece(pieces[i++ % pieces.size()], window_width - 2 * margin, line_spacing));
}
BENCHMARK(BM_LayOutPiece)->Unit(benchmark::kMicrosecond);

void BM_DrawPieceAt1920x1080(benchmark::State& state) {
    platform::ImageSurface s{QSize(int(window_width), int(window_height))};
    s.set_scale(0, 0, window_width, window_height);
    if (!s.has_music_face(MusicFace::Symbols)) {
        state.SkipWithError("no music font");
        return;
    }
    std::vector<PieceLayout> layouts;
    for (std::uint32_t seed = 0; seed < 64; ++seed)
        layouts.push_back(lay_out_piece(generate_piece(request(seed)), window_width - 2 * margin, line_spacing));
    std::size_t i = 0;
    for (auto _ : state) draw(s, layouts[i++ % layouts.size()]);
}
BENCHMARK(BM_DrawPieceAt1920x1080)->Unit(benchmark::kMicrosecond);

void BM_GenerateLayOutAndDraw(benchmark::State& state) {
    platform::ImageSurface s{QSize(int(window_width), int(window_height))};
    s.set_scale(0, 0, window_width, window_height);
    std::uint32_t seed = 1000;
    for (auto _ : state) {
        const PieceLayout l = lay_out_piece(generate_piece(request(seed++)), window_width - 2 * margin, line_spacing);
        draw(s, l);
    }
}
BENCHMARK(BM_GenerateLayOutAndDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int write_pictures(const QString& folder) {
    QDir().mkpath(folder);
    for (int level = lowest_level; level <= highest_level; ++level) {
        for (const QSize size : {QSize(1024, 768), QSize(1920, 1080)}) {
            platform::ImageSurface s{size};
            s.set_scale(0, 0, size.width(), size.height());
            PieceRequest q;
            q.level = level;
            q.bars = 8;
            q.seed = std::uint32_t(level);
            const PieceLayout l =
                lay_out_piece(generate_piece(q), size.width() - 2 * margin, size.width() > 1500 ? 12 : 9);
            draw(s, l);
            const QString name = QStringLiteral("%1/level%2_%3x%4.png").arg(folder).arg(level).arg(size.width()).arg(size.height());
            if (!s.image().save(name)) return 1;
        }
    }
    return 0;
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    platform::install_font_substitutes();
    if (qEnvironmentVariableIsSet("CLAVENOTE_READING_PNG"))
        return write_pictures(qEnvironmentVariable("CLAVENOTE_READING_PNG"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
