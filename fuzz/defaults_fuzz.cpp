// Fuzzing target: any bytes as the user defaults file, whoever wrote it (a crash, another
// version, a person). The settings model restores itself from it, as do the saved looks and
// the usage statistics, which read the JSON records kept inside it (custom themes, pet
// preferences, saved looks, the days counted). A damaged file is set aside and the restore
// starts from empty defaults.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <system_error>

#include "fuzz/FuzzSupport.h"
#include "main/model/BarModel.h"
#include "main/settings/UsageDay.h"
#include "main/settings/UsageStatistics.h"
#include "main/themes/SavedLooks.h"
#include "platform/base/Clock.h"
#include "platform/base/DispatchQueue.h"
#include "platform/base/RunLoop.h"
#include "platform/base/UserDefaults.h"

namespace {

// The stored day map, read and written back: what reads must write and read again.
void roundTripDays(const base::UserDefaults& defaults) {
    using namespace tessaline;
    const auto data = defaults.dataValue(Usage::daysKey);
    if (!data) return;
    auto days = Usage::decodeDays(
        std::string_view(reinterpret_cast<const char*>(data->data()), data->size()));
    if (!days) return;
    auto text = Usage::encodeDays(*days);
    if (!text) return;  // a key that is not UTF-8 cannot go out as JSON
    auto again = Usage::decodeDays(*text);
    if (!again || *again != *days) fuzzing::broken("defaults", "the day map does not read back");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline;
    static const bool ready = [] {
        base::setClock(std::make_shared<base::ManualClock>());
        base::DispatchQueue::setInlineForTesting(true);
        return true;
    }();
    (void)ready;
    const std::filesystem::path folder = fuzzing::scratch() / "Preferences";
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);  // files a damaged load set aside
    fuzzing::put("Preferences/fuzz.plist", fuzzing::text(data, size));
    base::UserDefaults::setStandard(std::make_unique<base::UserDefaults>(folder / "fuzz.plist"));
    {
        BarModel model;
        SavedLooks looks(model.defaults());
        Usage::Statistics statistics({.defaults = &model.defaults()});
        roundTripDays(model.defaults());
    }
    base::RunLoop::main().reset();
    base::UserDefaults::setStandard(nullptr);
    return 0;
}
