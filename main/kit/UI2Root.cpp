/*
 * Feeds the kit's environment from the bar model and counts view evaluations for developers. The
 * root's body computes the accent and motion flags anew each time it runs and sets them on its
 * content, together with one shared localizer. The trace keeps its own process-wide counts and
 * touches neither the model nor the environment.
 */
#include "main/kit/UI2Root.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "main/kit/UI2.h"
#include "main/kit/UI2Accent.h"
#include "main/kit/UI2Live.h"
#include "main/model/BarModel.h"
#include "platform/base/Clock.h"
#include "platform/base/RunLoop.h"

namespace tessaline {

namespace {

// Localisation keys of the views below the root are the Russian texts, looked up in the
// application's tables in the current language.
const std::shared_ptr<const views::Localizer>& tableLocalizer() {
    // Made once, so each evaluation of the root hands down the same object. The text is still
    // looked up at each call.
    static const auto shared =
        std::make_shared<const views::Localizer>([](const std::string& key) { return tr(key); });
    return shared;
}

}  // namespace

views::View UI2Root::body(views::Ctx<UI2Root>& ctx) const {
    const BarModel& m = *model;
    const bool reduce = ctx.env(views::env::reduceMotion) || m.reduceMotion();
    // Calm includes reduce and adds further reasons to rest: in low power mode alone, calm is true
    // while reduce stays false.
    const bool calm = reduce || m.lowPower() || !m.enabled() || !UI2Live::enabled();
    const bool lite = UI2::weakGPU();
    return content.environment(ui2env::accent, UI2Accent::current(m))
        .environment(ui2env::reduce, std::optional<bool>(reduce))
        .environment(ui2env::calm, std::optional<bool>(calm))
        .environment(ui2env::lite, std::optional<bool>(lite))
        .environment(views::env::localizer, tableLocalizer());
}

views::View ui2Root(views::View content, BarModel& model) {
    return views::View(UI2Root{std::move(content), &model});
}

namespace UI2Trace {

namespace {
struct Counts {
    std::map<std::string, int> counts;
    std::optional<double> last;  // media time of the last report; set when first read
};
Counts& counts() {
    static Counts shared;
    return shared;
}
}  // namespace

// The first call only starts the interval. No timer drives the report; the first call more than 5
// s after the last one makes it and is itself counted. With calls at 0, 3 and 5.2 s the third one
// reports 3.
void body(const std::string& name) {
    if (!Log::devDir()) return;
    Counts& c = counts();
    ++c.counts[name];
    const double now = base::mediaTime();
    if (!c.last) c.last = now;
    if (now - *c.last <= 5) return;
    // The map is ordered by name and the sort is stable, so equal counts stay alphabetical: Bar 3,
    // Card 7, Tab 3 become "Card=7 Bar=3 Tab=3".
    std::vector<std::pair<std::string, int>> sorted(c.counts.begin(), c.counts.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    std::string text;
    for (const auto& [viewName, count] : sorted) {
        if (!text.empty()) text += ' ';
        text += viewName + "=" + std::to_string(count);
    }
    c.counts.clear();
    c.last = now;
    // Written after the view update that is running now.
    base::RunLoop::main().post([text] { Log::write("ui2 bodies 5s: " + text); });
}

void resetForTesting() { counts() = Counts{}; }

// Uses find, because indexing the map would add an entry for a name that was never counted.
int countForTesting(const std::string& name) {
    const auto found = counts().counts.find(name);
    return found == counts().counts.end() ? 0 : found->second;
}

}  // namespace UI2Trace

}  // namespace tessaline
