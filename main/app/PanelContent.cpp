#include "main/app/PanelContent.h"

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "main/model/Presets.h"
#include "platform/views/Views.h"

namespace tessaline::PanelContent {

namespace {

// Reads the chosen theme while it draws, so the name follows the hot keys and the status menu.
struct Body {
    BarModel* model;
    std::function<void()> onQuit;

    views::View body(views::Ctx<Body>&) const {
        using namespace views;
        return VStack({Text(themeTitle(*model)), Button(tr("Завершить Tessaline"), onQuit)},
                      HAlign::Leading)
            .padding(16)
            .frame(kWidth, std::nullopt, Alignment::leading());
    }
};

}  // namespace

std::string themeTitle(const BarModel& model) {
    return Presets::title(model.preset(), false);
}

views::View make(BarModel& model, std::function<void()> onQuit,
                 std::function<void(bool sticky)> setSticky) {
    (void)setSticky;  // the stand-in never needs to stay open
    return views::View(Body{.model = &model, .onQuit = std::move(onQuit)});
}

}  // namespace tessaline::PanelContent
