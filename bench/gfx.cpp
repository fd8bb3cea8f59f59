// Drawing costs at menu-bar size: a 1440 × 24 pt bar at scale 2 (2880 × 48 pixels).
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/gfx/BitmapContext.h"
#include "platform/text/TextDrawing.h"

namespace {

// Times drawing into in-memory bitmaps: a mesh gradient, many small shapes, a blur and shadowed
// text, plus the shaping of a text line alone. The bitmaps are made before each loop, so
// allocating them is not measured, while the clearing between frames is. The two animated cases
// advance their own time by a thirtieth of a second per pass, so the sequence of frames does not
// depend on the machine's speed.
constexpr double kWidth = 1440;
constexpr double kHeight = 24;
constexpr double kScale = 2;

gfx::Color paletteColor(int i) {
    // Four colours, repeated by the remainder: index 5 gives the second. The index must not be
    // negative, since the remainder would be too.
    static const gfx::Color colors[] = {gfx::Color::hex(0x6692e0), gfx::Color::hex(0xc495d7),
                                        gfx::Color::hex(0xffc3ca), gfx::Color::hex(0x4dbfcd)};
    return colors[i % 4];
}

// The liquid scene's mesh: 4 × 3 points, inner ones wandering with time.
gfx::MeshGradient liquidMesh(double t) {
    const double s = 0.55 * t;
    // Points go row by row, four to a row. Corners are fixed and edge points slide only along
    // their edge, so the outline stays the full bar. The swings are small enough that neighbours
    // keep their order: the inner x ranges are 0.14 to 0.46 and 0.54 to 0.86.
    const std::vector<gfx::Point> unit = {
        {0, 0},
        {0.33 + 0.14 * std::sin(s), 0},
        {0.67 + 0.14 * std::sin(0.8 * s + 1), 0},
        {1, 0},
        {0, 0.5 + 0.3 * std::sin(0.9 * s)},
        {0.3 + 0.16 * std::sin(1.2 * s + 2), 0.5 + 0.4 * std::sin(1.1 * s)},
        {0.7 + 0.16 * std::sin(0.7 * s + 3), 0.5 + 0.4 * std::cos(0.9 * s)},
        {1, 0.5 + 0.3 * std::cos(0.8 * s)},
        {0, 1},
        {0.36 + 0.14 * std::cos(0.9 * s), 1},
        {0.66 + 0.14 * std::cos(1.1 * s + 1), 1},
        {1, 1}};
    std::vector<gfx::Point> points;
    std::vector<gfx::Color> colors;
    for (std::size_t k = 0; k < unit.size(); ++k) {
        points.push_back({unit[k].x * kWidth, unit[k].y * kHeight});
        // Rows and palette both have four entries, so each column has one colour: points 1, 5 and
        // 9 share the second.
        colors.push_back(paletteColor(static_cast<int>(k)));
    }
    return gfx::MeshGradient::grid(4, 3, points, colors);
}

// Argument: the mesh's detail in percent (100 exact, 25 a quarter of the pixel resolution).
void BM_MeshGradientBar(benchmark::State& state) {
    const double detail = static_cast<double>(state.range(0)) / 100;
    auto ctx = gfx::BitmapContext::make({kWidth, kHeight}, kScale,
                                        gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    double t = 0;
    for (auto _ : state) {
        ctx->clearRect(ctx->bounds());
        // The mesh is rebuilt inside the loop, so its construction is timed with the drawing.
        ctx->drawMeshGradient(liquidMesh(t), detail);
        t += 1.0 / 30;
        benchmark::DoNotOptimize(ctx->data());
    }
}
BENCHMARK(BM_MeshGradientBar)->Arg(100)->Arg(25)->Unit(benchmark::kMillisecond);

void BM_TwoHundredSmallShapes(benchmark::State& state) {
    auto ctx = gfx::BitmapContext::make({kWidth, kHeight}, kScale,
                                        gfx::PixelFormat::RGBA8Premultiplied, gfx::Origin::TopLeft);
    double t = 0;
    for (auto _ : state) {
        ctx->clearRect(ctx->bounds());
        for (int i = 0; i < 200; ++i) {
            // Shapes drift right and wrap at the bar's end: at time 0, shape 199 lands at 1452.7 -
            // 1440 = 12.7.
            const double x = std::fmod(i * 7.3 + t * 20, kWidth);
            // The centre stays from 4 up to 20, so even the largest circle, radius 4, fits the
            // bar's height.
            const double y = 4 + std::fmod(i * 3.7, kHeight - 8);
            ctx->setFillColor(paletteColor(i).withAlpha(0.7));
            if (i % 2 == 0) {
                ctx->fill(gfx::Path::circle({x, y}, 2 + i % 3));
            } else {
                ctx->fill(gfx::Path::roundedRect({x, y - 2, 6, 4}, 1.5));
            }
        }
        t += 1.0 / 30;
        benchmark::DoNotOptimize(ctx->data());
    }
}
BENCHMARK(BM_TwoHundredSmallShapes)->Unit(benchmark::kMillisecond);

void BM_BlurBar(benchmark::State& state) {
    auto ctx = gfx::BitmapContext::make({kWidth, kHeight}, kScale);
    ctx->drawMeshGradient(liquidMesh(0));
    gfx::ImageRef bar = ctx->makeImage();
    // The blur amount is multiplied by the scale to suit the bitmap's pixels: 9 × 2 = 18.
    for (auto _ : state) benchmark::DoNotOptimize(gfx::gaussianBlur(*bar, 9 * kScale));
}
BENCHMARK(BM_BlurBar)->Unit(benchmark::kMillisecond);

void BM_ShadowedGlyphs(benchmark::State& state) {
    auto ctx = gfx::BitmapContext::make({400, kHeight}, kScale);
    const text::Font font = text::Font::system(17, text::Weight::Heavy);
    // Shaped once here, so the loop times only the drawing and its shadow.
    const text::TextLine line = text::TextLine::make("Happy New Year 2027", font);
    for (auto _ : state) {
        ctx->clearRect(ctx->bounds());
        ctx->save();
        ctx->setShadow({{0, 0}, 6, gfx::Color::rgba(1, 0.3, 0.8, 1)});
        ctx->setFillColor(gfx::Color::white());
        text::drawLine(*ctx, line, {8, 6});
        // Drops the shadow and fill colour, so every pass starts from the same state.
        ctx->restore();
        benchmark::DoNotOptimize(ctx->data());
    }
}
BENCHMARK(BM_ShadowedGlyphs)->Unit(benchmark::kMillisecond);

void BM_ShapeMenuText(benchmark::State& state) {
    // The font is made once, while the line is shaped anew on each pass.
    const text::Font font = text::Font::system(13);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            text::TextLine::make("Файл Правка Вид История Закладки Окно Справка", font).width());
}
BENCHMARK(BM_ShapeMenuText)->Unit(benchmark::kMicrosecond);

}  // namespace
