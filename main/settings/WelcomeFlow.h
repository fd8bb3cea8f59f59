// WelcomeFlow: the first-launch flow shown in the control panel. For now a stand-in that shows
// the step it is at ("Шаг 2 из 3"), a button that moves on and, at the last step, one that ends
// the flow through `finish`; the flow's own pages replace it. A view; main thread only.
#pragma once

#include <functional>

#include "platform/views/Binding.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct WelcomeFlow {
    BarModel* model = nullptr;
    views::Binding<int> step;       // counted from 0
    std::function<void()> finish;   // called once, at the end

    views::View body(views::Ctx<WelcomeFlow>& ctx) const;
};

}  // namespace tessaline
