// The kit root and the body trace. `ui2Root(content, model)` is applied last to the root view
// of the control panel, the application window and the settings window: it derives the accent
// of what the bar shows and the motion flags (reduce, calm, lite) from the model and the system
// and hands them to every kit view below through the environment. `UI2Trace::body(name)`,
// called first in the body of the main views, counts their evaluations in developer builds and
// logs the counts every 5 s; without the developer directory it does nothing. Main thread only.
#pragma once

#include <string>

#include "platform/views/Component.h"

namespace tessaline {

class BarModel;

struct UI2Root {
    views::View content;
    BarModel* model = nullptr;  // the shared model, which outlives every view

    views::View body(views::Ctx<UI2Root>& ctx) const;
};

views::View ui2Root(views::View content, BarModel& model);

namespace UI2Trace {
void body(const std::string& name);
// Tests: forget the counts and the time of the last report.
void resetForTesting();
// Tests: the evaluations of `name` counted since the last report (developer builds only).
int countForTesting(const std::string& name);
}  // namespace UI2Trace

}  // namespace tessaline
