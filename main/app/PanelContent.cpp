#include "main/app/PanelContent.h"

#include "main/infra/Localization.h"
#include "main/model/BarModel.h"
#include "platform/views/Views.h"

namespace tessaline::PanelContent {

views::View make(BarModel& model, std::function<void()> onQuit,
                 std::function<void(bool sticky)> setSticky) {
    (void)setSticky;  // the stand-in never needs to stay open
    using namespace views;
    return VStack({Text(model.preset().name), Button(tr("Завершить Tessaline"), std::move(onQuit))},
                  HAlign::Leading)
        .padding(16)
        .frame(kWidth, std::nullopt, Alignment::leading());
}

}  // namespace tessaline::PanelContent
