// WelcomeFlow: the first-launch flow that the control panel shows in place of its main page
// while the welcome is pending. Three steps: a look (four looks, each row with a wide still of
// its bar; the bar over the menu bar changes at once), a pet (or none; it shows up on the bar
// at once) and the setup (open at login, New Year mode: the flow's own switches, applied only
// when the flow completes). The step belongs to the host, which passes it as a binding and
// ends the welcome in `finish`; the switches belong to the view. A view; main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "main/model/SceneDescription.h"
#include "platform/views/Binding.h"
#include "platform/views/Component.h"
#include "platform/views/View.h"

namespace tessaline {

class BarModel;

struct WelcomeFlow {
    BarModel* model = nullptr;
    views::Binding<int> step;       // 0 look, 1 pet, 2 (and above) setup
    std::function<void()> finish;   // called once, at completion

    struct State {
        bool login = true;
        bool festive = false;
        bool prepared = false;
    };

    // One look of the first step, its texts localised when made.
    struct Look {
        std::string id;  // a theme identifier, or "valley" for the time-of-day look
        std::string name;
        std::string note;
    };
    static std::vector<Look> looks();
    // Whether the model shows the look now.
    static bool selected(const BarModel& model, const std::string& id);
    // Makes the model show the look.
    static void apply(BarModel& model, const std::string& id);
    // The look's scene: for "valley" the sky of `now` (seconds since 1970), else the theme's.
    static SceneSpec spec(const std::string& id, double now);
    static SceneSpec spec(const std::string& id);

    // What the setup step's switches start at: login on, New Year by the season for a new
    // installation and by the model's setting otherwise.
    static State prepared(const BarModel& model, bool fresh, bool inSeason);
    // Applies the switches that differ from the model and writes the "welcome done: …" line.
    static void complete(BarModel& model, bool login, bool festive);

    views::View body(views::Ctx<WelcomeFlow>& ctx) const;
};

}  // namespace tessaline
