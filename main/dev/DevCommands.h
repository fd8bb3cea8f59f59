// DevCommands: the commands of the developer control file, looked up by key in one fixed order,
// and the registry through which a subsystem's own developer commands plug in.
//
// Every command is a handler registered under its control key. apply() walks the fixed order
// and runs a key's handlers when the key is present; a hook (a name that begins with "@", such
// as "@usage") runs on every application with the whole object. Keys that the order does not
// name run after all the others, in the order they were registered.
//
// A subsystem plugs in without including anything from this folder: it offers a function
// `void dev(const base::Dict& control, BarModel& model)` and one line registers it here (in
// DevHooks.cpp's table, or from the application shell with DevCommands::add).
//
// File names from the control file are checked before any command sees them (DevFiles.h): a
// name that could leave the developer directory is taken out of the object with a log line.
//
// Main thread only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/Value.h"

namespace tessaline {

class BarModel;
class DevControl;

// What one application of the control file hands each command.
class DevContext {
  public:
    DevContext(const base::Dict& control, BarModel& model, DevControl* owner,
               std::optional<std::filesystem::path> devDir);

    const base::Dict& control() const { return control_; }
    BarModel& model() const { return model_; }
    // The control that applies the file; its actions. None when a test applies directly.
    DevControl* owner() const { return owner_; }
    const std::optional<std::filesystem::path>& devDir() const { return devDir_; }

    // Typed values under the file's rules: another type counts as absent; the numbers 1 and 0
    // count as Booleans and the Booleans as the numbers 1 and 0; an integer is a number
    // without a fraction; numbers are finite.
    bool has(std::string_view key) const { return control_.contains(key); }
    const base::Value* value(std::string_view key) const { return control_.find(key); }
    std::optional<std::string> text(std::string_view key) const;
    std::optional<double> number(std::string_view key) const;
    std::optional<std::int64_t> integer(std::string_view key) const;
    std::optional<bool> flag(std::string_view key) const;
    bool isTrue(std::string_view key) const { return flag(key) == true; }
    std::optional<std::vector<std::string>> texts(std::string_view key) const;
    const base::Dict* object(std::string_view key) const;

    // Calls one of the owner's actions when there is an owner and the action is installed.
    void action(std::function<void()> DevControl::*which) const;

    // Set by a command after which nothing more of the file is carried out (a relaunch).
    void stop() { stopped_ = true; }
    bool stopped() const { return stopped_; }

  private:
    const base::Dict& control_;
    BarModel& model_;
    DevControl* owner_;
    std::optional<std::filesystem::path> devDir_;
    bool stopped_ = false;
};

namespace DevCommands {

using Handler = std::function<void(DevContext& context)>;
// The plain form a subsystem offers: the whole object and the model.
using Plain = std::function<void(const base::Dict& control, BarModel& model)>;

// Adds a handler for `key` (or a hook, for a name that begins with "@").
void add(std::string key, Handler handler);
void add(std::string key, Plain plain);

// The keys and hooks in the order they are carried out.
const std::vector<std::string>& order();
// Every key the registry knows, in order (the fixed order, then the plugged-in keys).
std::vector<std::string> registered();

// Runs every present key's handlers and every hook, in order, until a command stops.
void run(DevContext& context);

// Tests: forget the plugged-in handlers (the built-in commands stay).
void resetForTesting();

}  // namespace DevCommands

// The built-in command groups, registered once by the first DevControl.
namespace DevSettingsCommands {
void registerAll();
}
namespace DevSimCommands {
void registerAll();
}
namespace DevHooks {
void registerAll();
}
namespace DevCaptures {
void registerAll();
}

}  // namespace tessaline
