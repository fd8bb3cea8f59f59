#include "main/popover/PanelWarmUp.h"

#include <cstdio>
#include <string>

#include "main/infra/Localization.h"
#include "main/infra/Log.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/desk/SymbolImage.h"
#include "platform/text/Font.h"
#include "platform/views/DateText.h"

namespace tessaline::PanelWarmUp {

namespace {

bool& started() {
    static bool shared = false;
    return shared;
}

void load() {
    const double start = base::mediaTime();
    // The first symbol drawn pays for starting the SVG renderer, whichever symbol it is.
    (void)desk::symbolImage("apple.logo",
                            {.pointSize = 12, .weight = desk::SymbolWeight::Semibold, .scale = 2});
    // The card's little menu bar writes the time in the interface language.
    (void)views::hourAndMinute(12, 0, L10n::language());
    (void)tr("Настройки");  // the first lookup merges the language's tables
    for (const text::Weight weight : {text::Weight::Regular, text::Weight::Medium,
                                      text::Weight::Semibold, text::Weight::Bold}) {
        (void)text::Font::system(13, weight);
    }
    char line[64];
    std::snprintf(line, sizeof line, "panel loads warmed in %.0f ms",
                  (base::mediaTime() - start) * 1000);
    base::DispatchQueue::main().async([text = std::string(line)] { Log::write(text); });
}

}  // namespace

void start() {
    if (started()) return;
    started() = true;
    // Kept for the process, as the application's other one-off workers are.
    static auto* queue = new base::DispatchQueue("panel warm-up");
    queue->async(load);
}

bool startedForTesting() { return started(); }
void resetForTesting() { started() = false; }

}  // namespace tessaline::PanelWarmUp
