// Fuzzing target: any bytes as a property list, XML or binary (the user defaults file, other
// applications' information dictionaries, the wallpaper store). Whatever reads must survive
// the defaults' own round trip: written as a binary list, it reads back and writes the same.
#include <cstddef>
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/base/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessaline::fuzzing;
    auto value = base::plist::parse(bytes(data, size));
    if (!value) return 0;
    (void)base::plist::toXml(*value);
    const base::Bytes written = base::plist::toBinary(*value);
    auto again = base::plist::parse(written);
    if (!again) broken("property list", "its binary form does not read back: " + again.error());
    if (base::plist::toBinary(*again) != written) {
        broken("property list", "its binary form changes on a second round");
    }
    return 0;
}
