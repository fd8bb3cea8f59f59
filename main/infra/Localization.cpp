/*
 * Chooses the interface language, loads its translation tables and fills in format placeholders.
 * The language and the merged table are worked out on first use and cached behind one mutex;
 * lookups then search a shared, immutable table and fall back to the text the caller supplied.
 * Language matching walks the preferences in order and shortens each tag until a table folder
 * fits. Formatting is independent of the cache: it takes its arguments and language from the
 * caller.
 */
#include "main/infra/Localization.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "main/infra/Log.h"
#include "platform/base/Bundle.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"
#include "platform/base/UserDefaults.h"

namespace tessaline {

namespace {

namespace fs = std::filesystem;
using Table = std::unordered_map<std::string, std::string>;

fs::path localizationFolder() {
    return base::Bundle::main().resourcePath / "Localization";
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Empty subtags are kept and the last part is pushed unconditionally, so the result has at least
// one element even for "". Callers rely on this when they use front() or parts[0] unchecked.
std::vector<std::string> splitTag(std::string_view tag) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : tag) {
        if (c == '-' || c == '_') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(part);
    return parts;
}

// Compares without regard to ASCII case but returns the spelling from `available`, which the
// callers go on to use as a folder name or code.
std::optional<std::string> findTag(const std::vector<std::string>& available,
                                   std::string_view tag) {
    const std::string wanted = lowercase(tag);
    for (const auto& one : available) {
        if (lowercase(one) == wanted) return one;
    }
    return std::nullopt;
}

// Chinese tags often name a region instead of the script: zh-CN and zh-SG are written in
// simplified characters, zh-TW, zh-HK and zh-MO in traditional ones.
std::string chineseScript(const std::vector<std::string>& parts) {
    // Starts after the language subtag, and the first deciding part wins: zh-Hans-HK stays "Hans"
    // although HK alone means "Hant". A bare "zh" gives "Hans".
    for (std::size_t i = 1; i < parts.size(); ++i) {
        const std::string part = lowercase(parts[i]);
        if (part == "hans" || part == "hant") return part == "hans" ? "Hans" : "Hant";
        if (part == "tw" || part == "hk" || part == "mo") return "Hant";
    }
    return "Hans";
}

// A value that is a list of texts only.
std::optional<std::vector<std::string>> textList(const std::optional<base::Value>& value) {
    if (!value || !value->array()) return std::nullopt;
    std::vector<std::string> list;
    for (const auto& entry : *value->array()) {
        const std::string* text = entry.string();
        // One entry that is not a text rejects the whole list, so callers never work with a partly
        // read one.
        if (!text) return std::nullopt;
        list.push_back(*text);
    }
    return list;
}

// The application's languages: its own non-empty list, else the desktop's.
std::vector<std::string> preferredLanguages() {
    // An empty own list counts as no choice and falls through to the desktop's.
    if (auto own = L10n::ownLanguages(); own && !own->empty()) return *own;
    return L10n::desktopLanguages().value_or(std::vector<std::string>{});
}

// A table file's entries; none when it cannot be read or is not a JSON object.
std::optional<base::Dict> readTableFile(const fs::path& file) {
    auto text = base::files::readText(file);
    if (!text) return std::nullopt;
    auto json = base::readJson(*text);
    if (!json || json->dict() == nullptr) return std::nullopt;
    return *json->dict();
}

// An unreadable file is logged and skipped, so the other owners' texts still load. emplace does
// not overwrite: when two files share a key, the file listed first keeps it.
Table loadTable(const std::string& language) {
    Table table;
    const fs::path folder = localizationFolder() / language;
    for (const auto& name : base::files::list(folder)) {
        if (!name.ends_with(".json")) continue;
        const auto texts = readTableFile(folder / name);
        if (!texts) {
            Log::write("language: unreadable table " + language + "/" + name);
            continue;
        }
        for (const auto& [key, value] : *texts) {
            if (const std::string* translation = value.string()) table.emplace(key, *translation);
        }
    }
    return table;
}

// `lock` guards both fields. Each is empty until first needed and then stays until
// reloadForTesting().
struct Current {
    std::mutex lock;
    std::optional<std::string> language;
    std::shared_ptr<const Table> table;
};

Current& current() {
    static Current c;
    return c;
}

// The caller must hold c.lock. Calling L10n::language() from here or from table() would lock the
// same non-recursive mutex twice.
std::string languageLocked(Current& c) {
    if (!c.language) {
        c.language = L10n::bestLocalization(L10n::availableLocalizations(), preferredLanguages())
                         .value_or("en");
    }
    return *c.language;
}

// Loading happens under the lock, so concurrent first lookups read the files once. The returned
// pointer keeps the table alive for its holder even if the cache is reset meanwhile.
std::shared_ptr<const Table> table() {
    Current& c = current();
    std::lock_guard guard(c.lock);
    if (!c.table) c.table = std::make_shared<const Table>(loadTable(languageLocked(c)));
    return c.table;
}

std::string lookup(std::string_view key, std::string_view fallback) {
    const auto t = table();
    if (auto it = t->find(std::string(key)); it != t->end()) return it->second;
    return std::string(fallback);
}

// Only the first subtag counts, so "de-AT" and "de" behave alike.
bool usesDecimalComma(std::string_view language) {
    const std::string base = lowercase(splitTag(language).front());
    return base == "ru" || base == "uk" || base == "de" || base == "fr" || base == "es";
}

// A negative precision asks for the shortest text that reads back as the same value, so 0.1 gives
// "0.1"; with precision 3, 0.5 gives "0.500". The point is swapped for a comma last, giving
// "0,500" in German.
std::string realText(double value, int precision, std::string_view language) {
    char buffer[64];
    std::string text;
    if (precision >= 0) {
        std::snprintf(buffer, sizeof buffer, "%.*f", std::min(precision, 20), value);
        text = buffer;
    } else {
        auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
        text = ec == std::errc() ? std::string(buffer, end) : std::to_string(value);
    }
    if (usesDecimalComma(language)) std::replace(text.begin(), text.end(), '.', ',');
    return text;
}

// The argument's type decides first and the conversion second: a text is inserted as it is under
// any conversion. A real under %d loses its fraction, so 3.9 gives "3"; under plain %f it gets six
// decimals, as in printf, and under %@ the shortest form.
std::string argumentText(const LocalizedArgument& arg, char conversion, int precision,
                         std::string_view language) {
    if (const auto* text = std::get_if<std::string>(&arg)) return *text;
    const bool whole = conversion == 'd' || conversion == 'i' || conversion == 'u';
    if (const auto* number = std::get_if<std::int64_t>(&arg)) {
        if (conversion == 'f') return realText(static_cast<double>(*number), precision, language);
        return std::to_string(*number);
    }
    const double real = std::get<double>(arg);
    if (whole) return std::to_string(static_cast<std::int64_t>(real));
    return realText(real, conversion == 'f' && precision < 0 ? 6 : precision, language);
}

}  // namespace

std::string tr(std::string_view russian) {
    if (russian.empty()) return {};
    return lookup(russian, russian);
}

std::string trk(std::string_view key, std::string_view russianDefault) {
    return lookup(key, russianDefault);
}

namespace L10n {

// The name must equal a folder name exactly; no tag matching is done. The cache is neither used
// nor changed, so each call reads the files again.
std::shared_ptr<const Table> tableFor(const std::string& language) {
    const auto available = availableLocalizations();
    if (std::ranges::find(available, language) == available.end()) return nullptr;
    return std::make_shared<const Table>(loadTable(language));
}

std::string language() {
    Current& c = current();
    std::lock_guard guard(c.lock);
    return languageLocked(c);
}

std::vector<std::string> availableLocalizations() {
    std::vector<std::string> found;
    const fs::path folder = localizationFolder();
    for (const auto& name : base::files::list(folder)) {
        if (base::files::isDirectory(folder / name)) found.push_back(name);
    }
    return found;
}

std::optional<std::string> bestLocalization(const std::vector<std::string>& available,
                                            const std::vector<std::string>& preferences) {
    // An earlier preference wins even through a shortened tag. With "en" and "fr" available, the
    // list pt-BR, fr-CA fails on pt-BR and pt, then on fr-CA, and returns "fr". Rejoining with "-"
    // also lets "en_GB" match "en-GB".
    for (const auto& preference : preferences) {
        const std::vector<std::string> parts = splitTag(preference);
        // The whole tag, then with its last subtags dropped: en-GB -> en, zh-Hans-CN -> zh-Hans.
        for (std::size_t n = parts.size(); n >= 1; --n) {
            std::string candidate = parts[0];
            for (std::size_t i = 1; i < n; ++i) candidate += "-" + parts[i];
            if (auto hit = findTag(available, candidate)) return hit;
        }
        // Tried only after the plain tags failed: zh-TW misses as "zh-TW" and "zh", then looks for
        // "zh-Hant". Without that table the next preference gets its turn.
        if (lowercase(parts[0]) == "zh") {
            if (auto hit = findTag(available, "zh-" + chineseScript(parts))) return hit;
        }
    }
    return std::nullopt;
}

std::optional<std::vector<std::string>> ownLanguages() {
    // Only the application's own domain: the defaults would fall back to the global one.
    const base::Dict own = base::UserDefaults::standard().dictionaryRepresentation();
    const base::Value* value = own.find("AppleLanguages");
    return textList(value ? std::optional<base::Value>(*value) : std::nullopt);
}

std::optional<std::vector<std::string>> desktopLanguages() {
    return textList(base::UserDefaults::standard().globalObject("AppleLanguages"));
}

void reloadForTesting() {
    Current& c = current();
    std::lock_guard guard(c.lock);
    // Both go together; a table kept from before would not match a newly picked language.
    c.language.reset();
    c.table.reset();
}

}  // namespace L10n

// Scans once from left to right, copying ordinary bytes. UTF-8 text passes through intact because
// no byte of a multi-byte character equals '%'.
std::string formatLocalized(std::string_view format, std::span<const LocalizedArgument> args,
                            std::string_view language) {
    std::string out;
    std::size_t next = 0;  // the argument a placeholder without a position takes
    std::size_t i = 0;
    while (i < format.size()) {
        const char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < format.size() && format[i + 1] == '%') {
            out += '%';
            i += 2;
            continue;
        }
        // %[position$][.precision][length]conversion
        std::size_t j = i + 1;
        // Reads at most six digits, which keeps the value within int, and moves `at` past them. -1
        // means there was no digit, which differs from a written 0.
        auto digits = [&](std::size_t& at) {
            int value = 0;
            const std::size_t from = at;
            while (at < format.size() && std::isdigit(static_cast<unsigned char>(format[at])) &&
                   at - from < 6) {
                value = value * 10 + (format[at] - '0');
                ++at;
            }
            return at > from ? value : -1;
        };
        std::optional<std::size_t> position;
        {
            // Looks ahead with a copy, and j moves only when '$' follows. "%2$@" gives position 1,
            // counted from zero; a 0 before the '$' is not accepted as a position.
            std::size_t k = j;
            const int n = digits(k);
            if (n > 0 && k < format.size() && format[k] == '$') {
                position = static_cast<std::size_t>(n - 1);
                j = k + 1;
            }
        }
        int precision = -1;
        if (j < format.size() && format[j] == '.') {
            ++j;
            // A point without digits means precision 0, as in printf, so "%.f" shows no decimals.
            precision = std::max(digits(j), 0);
        }
        while (j < format.size() && (format[j] == 'l' || format[j] == 'q' || format[j] == 'h')) ++j;
        // A format that ends inside a placeholder yields the zero character, which is no known
        // conversion and so takes the branch for unknown ones.
        const char conversion = j < format.size() ? format[j] : '\0';
        const bool known = conversion == '@' || conversion == 'd' || conversion == 'i' ||
                           conversion == 'u' || conversion == 'f';
        const std::size_t index = position.value_or(next);
        if (!known || index >= args.size()) {
            // A known placeholder without an argument is copied whole. For an unknown one only the
            // '%' is copied and scanning resumes right after it, so "%5d" comes out unchanged,
            // character by character.
            out += format.substr(i, known ? j + 1 - i : 1);
            i = known ? j + 1 : i + 1;
            continue;
        }
        // The inserted text is not scanned again, so a '%' inside an argument stays literal.
        out += argumentText(args[index], conversion, precision, language);
        // Positions leave the running index alone: in "%2$@ %@" the second placeholder takes the
        // first argument.
        if (!position) ++next;
        i = j + 1;
    }
    return out;
}

}  // namespace tessaline
