// Controls: buttons, toggles, a one-line text field, a menu button, the tooltip's look and the
// control styles. Styles are components carried in the environment: given a configuration
// (label, pressed, on, role) they make the control's look; the control keeps the behaviour.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/views/Host.h"
#include "platform/views/Node.h"

namespace views {

enum class ButtonRole { None, Cancel, Destructive };

struct ButtonConfiguration {
    View label;
    bool isPressed = false;
    ButtonRole role = ButtonRole::None;
};
using ButtonStyle = std::function<View(const ButtonConfiguration&)>;

struct ToggleConfiguration {
    View label;
    bool isOn = false;
    Binding<bool> binding;
};
using ToggleStyle = std::function<View(const ToggleConfiguration&)>;

namespace env {
inline const EnvKey<std::shared_ptr<const ButtonStyle>> buttonStyle{nullptr};
inline const EnvKey<std::shared_ptr<const ToggleStyle>> toggleStyle{nullptr};
// Text fields draw only their text and caret: the caller draws the field's box.
inline const EnvKey<bool> plainTextField{false};
}  // namespace env

// The switch look (the default toggle style): the label, then a capsule with a knob.
ToggleStyle switchToggleStyle();

// Fires `action` on mouse-up inside; pressed while held inside; disabled swallows the click.
View Button(View label, std::function<void()> action, ButtonRole role = ButtonRole::None);
View Button(std::string title, std::function<void()> action, ButtonRole role = ButtonRole::None);
// Flips the binding once per click.
View Toggle(View label, Binding<bool> isOn);
View Toggle(std::string title, Binding<bool> isOn);
// One line of editable text: the caret moves by graphemes; typing, Backspace/Delete, arrows,
// select-all (⌘A), paste (⌘V); Return submits (see onSubmit). The field always shows what the
// binding holds after a write.
View TextField(std::string prompt, Binding<std::string> text);
// A button that pops up a menu below itself.
View Menu(View label, std::vector<MenuEntry> items);

// How a tooltip looks: the text in the small system font on the window background, framed by
// a hairline; it wraps at the width proposed.
View TooltipView(std::string text);

// Runs the action of the button `node` shows (keyboard shortcuts); false when it is none.
bool performButton(Node& node);

template <class S>
View buttonStyle(const View& v, S style) {
    return v.environment(env::buttonStyle,
                         std::shared_ptr<const ButtonStyle>(std::make_shared<ButtonStyle>(std::move(style))));
}
template <class S>
View toggleStyle(const View& v, S style) {
    return v.environment(env::toggleStyle,
                         std::shared_ptr<const ToggleStyle>(std::make_shared<ToggleStyle>(std::move(style))));
}

}  // namespace views
