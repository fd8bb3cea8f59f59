// A button in the plain style: its label drawn as it is, pressed or not, for the editor tabs'
// rows, chips and pills that draw their own states. Views; main thread only.
#pragma once

#include <functional>
#include <utility>

#include "platform/views/Controls.h"
#include "platform/views/View.h"

namespace tessaline {

inline views::View plainButton(views::View label, std::function<void()> action) {
    return views::buttonStyle(views::Button(std::move(label), std::move(action)),
                              [](const views::ButtonConfiguration& c) { return c.label; });
}

}  // namespace tessaline
