// The view layer on a control-panel-sized tree: about 1,500 nodes in a 364 × 700 pt host at
// scale 2 with the system font. One model write that re-runs 5 row components, with layout and
// the damaged part redrawn into the host's picture; and a full repaint of that picture.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/base/Observation.h"
#include "platform/base/RunLoop.h"
#include "platform/views/Views.h"

namespace {

using namespace views;

// The value is a function-local static, so it outlives each host and is shared by both benchmarks;
// a host built later starts from whatever the last write left.
base::Observed<int>& highlight() {
    static base::Observed<int> value{0};
    return value;
}

// One row of the panel; the first five read the shared highlight.
struct Row {
    int index;
    View body(Ctx<Row>&) const {
        bool reads = index < 5;
        // Reading inside body is what ties a row to the value: a write re-runs rows 0 to 4, while
        // the others never call get() and are left alone.
        int h = reads ? highlight().get() : 0;
        std::string title = "Theme " + std::to_string(index);
        // The number is part of the text, so a write from 6 to 7 gives these rows a new string to
        // lay out and paint.
        std::string detail = reads ? "highlight " + std::to_string(h) : "calm and quiet";
        // Steps the colour per row: row 1 gets 0x4d96ff + 997 = 0x4d9ae4. With 60 rows the sum
        // stays within 24 bits.
        gfx::Color dot = gfx::Color::hex(0x4d96ff + static_cast<std::uint32_t>(index) * 997);
        return HStack({Circle().fill(dot).frame(14, 14),
                       VStack({Text(title).font(FontSpec::system(12, text::Weight::Semibold)),
                               Text(detail).font(FontSpec::system(10)).foregroundStyle(SemanticColor::Secondary)},
                              HAlign::Leading, 1),
                       Spacer(),
                       Text(std::to_string(index) + "/48").monospacedDigit().font(FontSpec::system(10)),
                       Toggle(Text(""), Binding<bool>::constant(index % 2 == 0)).fixedSize()},
                      VAlign::Center, 8)
            .padding(EdgeInsets{.top = 4, .leading = 10, .bottom = 4, .trailing = 10})
            .background(RoundedRectangle(8).fill(gfx::Color::grey(1, 0.6)))
            .id("row" + std::to_string(index));
    }
};

struct PanelView {
    int rows;
    View body(Ctx<PanelView>&) const {
        // The indices serve as the ForEach identities too, so they must stay unique.
        std::vector<int> ids;
        for (int i = 0; i < rows; ++i) ids.push_back(i);
        return ScrollView(VStack({Text("Tessaline").font(FontSpec::system(17, text::Weight::Bold)),
                                  ForEach(ids, [](int i) { return i; }, [](int i) { return Row{i}; })},
                                 HAlign::Leading, 4)
                              .padding(12))
            .background(Fill(SemanticColor::Background));
    }
};

// Does the first build, layout and paint and empties the run loop, so that none of it falls into
// the timed loops.
std::unique_ptr<Host> makeHost() {
    auto host = std::make_unique<Host>(PanelView{60});
    host->setSize({364, 700});
    host->update();
    base::RunLoop::main().drain();
    return host;
}

void BM_ViewsWriteReRunsFiveRows(benchmark::State& state) {
    auto host = makeHost();
    int i = 0;
    for (auto _ : state) {
        // Counting up makes each write within the loop differ from the one before.
        highlight().set(++i);
        // Nothing here calls update(); the pass that the write asks for runs inside this drain, so
        // it must stay in the timed loop.
        base::RunLoop::main().drain();
    }
    state.counters["nodes"] = static_cast<double>(host->nodeCount());
    // Describes the last pass only, not a sum over the iterations.
    state.counters["damage_rects"] = static_cast<double>(host->lastDamage().size());
}
BENCHMARK(BM_ViewsWriteReRunsFiveRows)->Unit(benchmark::kMillisecond);

void BM_ViewsFullRepaint(benchmark::State& state) {
    auto host = makeHost();
    for (auto _ : state) {
        // Without this mark update() would have no change to paint, as no model value is written
        // here.
        host->setNeedsDisplay();
        host->update();
    }
    state.counters["nodes"] = static_cast<double>(host->nodeCount());
}
BENCHMARK(BM_ViewsFullRepaint)->Unit(benchmark::kMillisecond);

}  // namespace
