/*
 * Turns the current state of the bar model into what the now-showing card draws from: its two
 * texts, the strip's render size and identity, and the chip titles' measured widths. Nothing is
 * kept between calls, so each answer holds for the model as it stands. The texts branch on the
 * stored mode. `title` comes back ready to show, while `subtitle` hands back source text that its
 * caller still has to translate.
 */
#include "main/panel/NowShowcase.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "main/infra/Localization.h"
#include "main/kit/UI2.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "main/model/TimeOfDay.h"

namespace tessaline {

namespace {

constexpr double kShowChipFont = 10.5;

// Artist and application are joined by " · " with empty parts skipped, so a track with no artist
// reads as the application alone, without a stray separator. When both are empty the music
// preset's title stands in.
std::string showcaseMusicLine(const BarModel& model) {
    if (!model.musicShowing()) return "Тишина — бар в своём виде";
    const auto& track = model.music();
    if (!track) return "Включите музыку в любом плеере";
    std::string line;
    for (const std::string* part : {&track->artist, &track->app}) {
        if (part->empty()) continue;
        if (!line.empty()) line += " · ";
        line += *part;
    }
    return line.empty() ? Presets::title(model.musicPreset(), false) : line;
}

}  // namespace

// The slack is added before rounding up to a step: 430 gives 570, then 8 steps, so 640; 300 gives
// 440, which the floor raises to 560. Widths above 1460 all end at 1600. The height passes through
// unrounded.
gfx::Size NowShowcase::stripSize(double width, double height) {
    constexpr double kStep = 80, kLeast = 560, kMost = 1600, kSlack = 140;
    const double steps = std::ceil(std::max(width + kSlack, kLeast) / kStep);
    return {std::min(kMost, steps * kStep), height};
}

// Size and weight must match those `ShowChip::body` draws with, or the widths describe a different
// text.
UI2WordWidths NowShowcase::wordWidths(std::string_view text) {
    return {UI2FitText::longestWordWidth(text, kShowChipFont, text::Weight::Semibold),
            UI2::textWidth(text, kShowChipFont, text::Weight::Semibold)};
}

std::string NowShowcase::title(const BarModel& model, double now) {
    switch (model.mode()) {
        case Mode::theme:
            return Presets::title(model.preset(), !model.lightText());
        case Mode::music:
            return model.music() ? model.music()->title : L("Ничего не играет");
        case Mode::timeOfDay:
            return model.todVariant().title() + " · " + tr(TimeOfDay::label(now));
        case Mode::battery: {
            const auto level = model.batteryLevel();
            if (!level) return L("Батареи нет");
            // The level is a fraction, rounded to the nearest percent: 0.426 shows as 43.
            return L("Батарея %lld%%", static_cast<long long>(std::lround(*level * 100)));
        }
    }
    return {};
}

std::string NowShowcase::subtitle(const BarModel& model) {
    if (!model.enabled()) return "Выключено";
    switch (model.mode()) {
        case Mode::theme:
            if (model.shuffle()) return "Меняется каждые 10 мин";
            return Presets::category(model.preset()).title();
        case Mode::music:
            return showcaseMusicLine(model);
        case Mode::timeOfDay:
            return "Солнце и луна — там, где они сейчас";
        case Mode::battery:
            if (model.charging()) return "Заряжается";
            return model.onBattery() ? "От батареи" : "От сети";
    }
    return {};
}

// Width is left out, so resizing the card keeps the identity. The height is cut to whole points,
// which still separates 76 from 52.
std::string NowShowcase::stripID(const BarModel& model, double height) {
    const std::vector<std::string> parts{
        std::string(model.mode().rawValue()), model.presetID(), model.musicPresetID(),
        std::string(model.todVariant().rawValue()),
        std::to_string(static_cast<long long>(height))};
    std::string id;
    for (const auto& part : parts) {
        if (!id.empty()) id += '|';
        id += part;
    }
    return id;
}

}  // namespace tessaline
