#include "main/stage/PetStage.h"

#include <utility>

namespace tessaline {

PetStage::PetStage(const desk::Screen& screen, double barHeight, EnvSource env)
    : screen_(screen), barH_(barHeight), env_(std::move(env)) {}

void PetStage::configure(PetKind kind, bool festive, std::optional<BarDecor> decor,
                         double width) {
    kind_ = kind;
    festive_ = festive;
    if (decor) decor_ = *decor;
    width_ = width;
}

void PetStage::configureBanner(std::optional<std::string> text, BannerStyle style,
                               std::optional<BarGeometry::Range> zone, bool pinkTheme,
                               bool lightBar) {
    banner_ = BannerSetup{.text = std::move(text),
                          .style = style,
                          .zone = zone,
                          .pinkTheme = pinkTheme,
                          .lightBar = lightBar};
}

void PetStage::poke(double barX) {
    lastPoke_ = barX;
}

}  // namespace tessaline
