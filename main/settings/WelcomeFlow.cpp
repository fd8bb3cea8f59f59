#include "main/settings/WelcomeFlow.h"

#include "main/infra/Localization.h"
#include "main/themes/Welcome.h"
#include "platform/views/Views.h"

namespace tessaline {

views::View WelcomeFlow::body(views::Ctx<WelcomeFlow>&) const {
    const int at = step.get();
    const bool last = at + 1 >= Welcome::stepCount;
    const views::Binding<int> moves = step;
    const std::function<void()> ends = finish;
    std::function<void()> next = last ? ends : std::function<void()>([moves, at] { moves.set(at + 1); });
    return views::VStack({views::Text(L("Шаг %lld из %lld", at + 1, Welcome::stepCount)),
                          views::Button(last ? tr("Готово") : tr("Дальше"), std::move(next))},
                         views::HAlign::Center, 10)
        .padding(14);
}

}  // namespace tessaline
