// Fuzzing target: any bytes as the developer control file, as a developer (or anything else
// that can write into the developer directory) leaves it. The control reads it on its poll,
// parses it and carries out every command it names against a fresh settings model. Whatever
// the file says, nothing may be written outside the developer directory: every file that
// appears in the scratch folder outside it (the user defaults aside) is a broken promise.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <system_error>

#include "fuzz/FuzzSupport.h"
#include "main/dev/DevControl.h"
#include "main/infra/AppLanguage.h"
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/dev/PetDevTrial.h"
#include "main/sensing/DevSim.h"
#include "main/settings/UsageStatistics.h"
#include "main/stage/PetStage.h"
#include "main/themes/LookPresets.h"
#include "main/themes/SavedLooks.h"
#include "platform/base/Bundle.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/Files.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"

namespace {

namespace fs = std::filesystem;

// Every file under the scratch folder but the developer directory and the user defaults.
std::set<fs::path> outsideFiles() {
    std::set<fs::path> out;
    const fs::path root = tessaline::fuzzing::scratch();
    for (const fs::path& file : base::files::enumerate(
             root, {.maxDepth = 16, .maxEntries = 100000, .skipHidden = false})) {
        const fs::path rel = file.lexically_relative(root);
        const std::string text = rel.string();
        if (text.starts_with("dev/") || text.find("/Preferences/") != std::string::npos) continue;
        out.insert(rel);
    }
    return out;
}

fs::path setUp() {
    using namespace tessaline;
    base::setClock(std::make_shared<base::ManualClock>());
    base::DispatchQueue::setInlineForTesting(true);
    const fs::path dev = fuzzing::scratch() / "dev";
    fs::create_directories(dev);
    base::Bundle::main().info.set("QVDebugLogDir", dev.string());
    Log::reloadForTesting();
    // A relaunch asked for by "appLanguage" fails to start and the run goes on.
    AppLanguage::relaunchSetup().program = (fuzzing::scratch() / "no-program").string();
    AppLanguage::relaunchSetup().terminate = [] {};
    return dev;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    static const fs::path dev = setUp();
    static const std::set<fs::path> before = outsideFiles();
    fuzzing::put("dev/control.json", fuzzing::text(data, size));
    base::UserDefaults::setStandard(std::make_unique<base::UserDefaults>(
        fuzzing::scratch() / "home/Library/Preferences/fuzz.plist"));
    {
        BarModel model;
        DevControl control(model);
        // The file is seen at its first look, as if written just now.
        dynamic_cast<base::ManualClock&>(base::clock())
            .setWallTime(*base::files::modificationDate(dev / "control.json"));
        control.check();
        base::RunLoop::main().reset();
    }
    // What the commands leave process-wide goes with this input's defaults.
    Usage::setShared(nullptr);
    SavedLooks::resetForTesting();
    LookPresets::resetForTesting();
    PetDevTrial::resetForTesting();
    PetStage::resetRequestsForTesting();
    DevSim::resetForTesting();
    base::UserDefaults::setStandard(nullptr);
    for (const fs::path& file : outsideFiles())
        if (!before.contains(file))
            fuzzing::broken("control_file", "wrote " + file.string() + " outside the directory");
    return 0;
}
