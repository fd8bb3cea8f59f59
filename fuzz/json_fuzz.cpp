// Fuzzing target: any bytes as JSON text through the one typed reader every manifest, record
// and table goes through. Whatever reads and can be written must read back and write the same.
#include <cstddef>
#include <cstdint>
#include <array>
#include <string>
#include <vector>

#include "fuzz/FuzzSupport.h"
#include "platform/base/JsonReader.h"

namespace {

// Typed reads of every key, as the manifests make them; none may crash whatever the value.
void readEveryKey(const base::Value& value) {
    if (value.dict() == nullptr) return;
    base::JsonReader lenient(value, base::JsonRules::lenient());
    base::JsonReader strict(value);
    for (const auto& [key, item] : *value.dict()) {
        (void)item;
        for (base::JsonReader* r : {&lenient, &strict}) {
            (void)r->get(key, 0);
            (void)r->get<std::uint16_t>(key, 0);
            (void)r->get(key, 0.0);
            (void)r->get(key, false);
            (void)r->get(key, std::string());
            (void)r->get(key, std::vector<double>());
            (void)r->get(key, std::array<int, 2>{});
            (void)r->objects(key);
        }
    }
    (void)lenient.status();
    (void)strict.status();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline::fuzzing;
    auto value = base::readJson(text(data, size));
    if (!value) return 0;
    readEveryKey(*value);
    auto written = base::writeJson(*value);
    if (!written) return 0;
    auto again = base::readJson(*written);
    if (!again) broken("json", "written text does not read back: " + again.error());
    auto twice = base::writeJson(*again);
    if (!twice || *twice != *written) broken("json", "written text changes on a second round");
    return 0;
}
