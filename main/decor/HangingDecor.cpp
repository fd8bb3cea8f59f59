// The small readers the hanging decorations share.
#include "main/decor/HangingDecor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <sstream>

#include "main/decor/DecorFX.h"
#include "main/infra/Log.h"

namespace tessaline::DecorBuild {

// The floor of 300 keeps the result above zero, so slots() can divide by it: a width of 720 points
// gives 0.5, and 200 points still gives about 0.21.
double widthFactor(double W, double k) { return std::max(W / k, 300.0) / 1440; }

// Scaling the interval by n / wf keeps the overall event rate in step with the width even when
// `most` cuts the count: at wf 1.5 and most 2, three slots become two and 30 to 60 becomes 40 to
// 80.
Slots slots(Range every, double wf, int most) {
    const int n = std::min(std::max(static_cast<int>(std::lround(2 * wf)), 1), std::max(most, 0));
    return {.count = n, .every = {every.lower * n / wf, every.upper * n / wf}};
}

Range lengthRange(const DecorPack& pack, const std::string& where, const base::Value* value,
                  Range fallback, double minimum) {
    const Range read = range(value, fallback);
    // Only the lower end is tested, and the fallback is returned untested.
    if (read.lower >= minimum) return read;
    std::ostringstream line;
    line << "decor " << pack.id << ": " << where << " " << read.lower << " ... " << read.upper
         << " pt is below " << minimum << " pt, using " << fallback.lower << " ... "
         << fallback.upper;
    Log::write(line.str());
    return fallback;
}

const base::Dict& dictAt(const base::Dict& dict, std::string_view key) {
    // Static, so the returned reference outlives the call.
    static const base::Dict empty;
    const base::Value* value = dict.find(key);
    const base::Dict* found = value ? value->dict() : nullptr;
    return found ? *found : empty;
}

const base::Dict* entryWhere(const base::Value* list, const std::string& key,
                             const std::function<bool(const std::string&)>& match) {
    const base::Array* entries = list ? list->array() : nullptr;
    if (entries == nullptr) return nullptr;
    for (const base::Value& item : *entries) {
        const base::Dict* entry = item.dict();
        const base::Value* value = entry ? entry->find(key) : nullptr;
        const std::string* text = value ? value->string() : nullptr;
        if (text != nullptr && match(*text)) return entry;
    }
    return nullptr;
}

// For a count of 3 the draw lies between 0 and 2.999 and truncates to 0, 1 or 2. A count of 0 also
// returns 0, so the caller must rule out an empty list before indexing.
std::size_t uniformIndex(std::size_t count, SeededRandom& rng) {
    const double n = static_cast<double>(count);
    const auto i = static_cast<std::size_t>(std::max(rng.d(0, n - 0.001), 0.0));
    return std::min(i, count == 0 ? 0 : count - 1);
}

bool isMain(const DecorSprite& sprite) {
    const base::Value* kind = sprite.info.find("class");
    return kind != nullptr && kind->string() != nullptr && *kind->string() == "main";
}

double radians(double degrees) { return degrees * std::numbers::pi / 180; }

}  // namespace tessaline::DecorBuild
