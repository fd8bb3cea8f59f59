/*
 * Turns benchmark text into model settings and keeps the settings from before for afterwards.
 * BenchRestore::of takes the snapshot, parse splits the text, applyVariant sets a baseline and
 * lays the options over it, and putBack returns the snapshot at the end. Malformed options and
 * unknown keys are dropped without a log line.
 */
#include "main/dev/DevBench.h"

#include <charconv>

#include "main/model/BarModel.h"
#include "main/model/Presets.h"

namespace tessaline {

BenchRestore BenchRestore::of(const BarModel& model) {
    return {.preset = model.presetID(),
            .effects = model.effects(),
            .glass = model.glass(),
            .shape = model.shape(),
            .mode = model.mode(),
            .fps = model.fpsOverride(),
            .gpu = model.gpuComposite(),
            .enabled = model.enabled(),
            .renderScale = model.renderScale()};
}

void BenchRestore::putBack(BarModel& model) const {
    // The preset goes in first, so the separately saved values have the last word over anything
    // that selecting it changes.
    model.select(Presets::byID(preset));
    model.setEffects(effects);
    model.setGlass(glass);
    model.setShape(shape);
    model.setMode(mode);
    model.setFpsOverride(fps);
    model.setGpuComposite(gpu);
    model.setEnabled(enabled);
    model.setRenderScale(renderScale);
}

namespace DevBench {

namespace {

// Empty pieces are left out: "a,,b" gives a and b. The views point into text, which has to outlive
// them.
std::vector<std::string_view> pieces(std::string_view text, char separator) {
    std::vector<std::string_view> out;
    while (!text.empty()) {
        const auto at = text.find(separator);
        const std::string_view piece = text.substr(0, at);
        if (!piece.empty()) out.push_back(piece);
        if (at == std::string_view::npos) break;
        text.remove_prefix(at + 1);
    }
    return out;
}

std::optional<double> decimal(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be a number: "30" gives 30, while "30fps", an empty text and a value
    // out of range give none.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

void option(const std::string& key, const std::string& value, BarModel& model) {
    if (key == "glass") {
        if (auto glass = GlassMode::fromRaw(value)) model.setGlass(*glass);
    } else if (key == "fps") {
        if (auto fps = decimal(value)) model.setFpsOverride(*fps);
    } else if (key == "scale") {
        if (auto scale = decimal(value)) model.setRenderScale(*scale);
    } else if (key == "gpu") {
        model.setGpuComposite(value == "1" || value == "on");
    } else if (key == "shape") {
        if (auto shape = BarShape::fromRaw(value)) model.setShape(*shape);
    } else if (key == "fx") {
        // The set replaces the model's effects. Unknown names are skipped, so a list of nothing
        // else gives an empty set.
        EffectSet effects;
        for (std::string_view name : pieces(value, '+'))
            if (auto effect = Effect::fromRaw(name)) effects.insert(*effect);
        model.setEffects(effects);
    }
}

}  // namespace

std::optional<Variant> parse(std::string_view text) {
    const auto at = text.find('@');
    const std::string_view themePart = text.substr(0, at);
    if (themePart.empty()) return std::nullopt;
    Variant variant{.theme = std::string(themePart)};
    if (at == std::string_view::npos) return variant;
    // "moon@fps=30,gpu=1" gives the theme moon and two options in that order; "moon@" gives no
    // options.
    for (std::string_view item : pieces(text.substr(at + 1), ',')) {
        const auto parts = pieces(item, '=');
        // "fps=" splits into one piece and "a=b=c" into three, so both are dropped.
        if (parts.size() == 2) variant.options.emplace_back(parts[0], parts[1]);
    }
    return variant;
}

void applyVariant(const Variant& variant, const BenchRestore& restore, BarModel& model) {
    if (variant.theme == "idle") {
        model.setEnabled(false);
    } else {
        model.setEnabled(true);
        model.select(Presets::byID(variant.theme));
    }
    // Glass, shape and render scale return to the saved values; the frame rate override and GPU
    // compositing start off, whatever was saved.
    model.setGlass(restore.glass);
    model.setShape(restore.shape);
    model.setFpsOverride(std::nullopt);
    model.setRenderScale(restore.renderScale);
    model.setGpuComposite(false);
    // Options come last and in the order written, so they override the baseline, and a later one
    // overrides an earlier one with the same key.
    for (const auto& [key, value] : variant.options) option(key, value, model);
}

std::string costEntry(double width, double height, const std::string& gpu,
                      const std::vector<std::string>& lines) {
    // Fractions of a point are cut off: 24.5 prints as 24.
    std::string entry = "gpu cost per theme (" + std::to_string(static_cast<long long>(width)) +
                        "x" + std::to_string(static_cast<long long>(height)) + "pt, " + gpu + "):";
    for (const std::string& line : lines) entry += "\n  " + line;
    return entry;
}

}  // namespace DevBench

}  // namespace tessaline
