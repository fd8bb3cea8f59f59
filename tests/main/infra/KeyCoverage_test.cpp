// Every text the code looks up must be in every language's table: the source tree under
// main/ is scanned for tr("…"), L("…") and trk("key", "default") with literal arguments, and
// each key is looked for in the merged tables of every language under
// Resources/Localization. The Russian table must give the Russian text itself (the key for tr
// and L, the code's default for trk). New owners' files are covered as they appear.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "main/infra/AppLanguage.h"
#include "platform/base/Files.h"
#include "platform/base/Json.h"
#include "tests/main/infra/InfraFixture.h"

namespace {

namespace fs = std::filesystem;

// One lookup found in the source. For tr and L the Russian text is the key itself; for trk it is
// the second argument. The comparison lets the scan test check whole lists.
struct Lookup {
    std::string function;  // "tr", "trk" or "L"
    std::string key;
    std::string russian;  // the Russian text the code supplies
    friend bool operator==(const Lookup&, const Lookup&) = default;
};

bool isIdentifierChar(char c) {
    // The cast is needed because isalnum is undefined for negative values, which the bytes of
    // Cyrillic text are where char is signed.
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

void skipSpace(std::string_view s, std::size_t& at) {
    while (at < s.size() && std::isspace(static_cast<unsigned char>(s[at]))) ++at;
}

// One or more adjacent plain string literals ("a" "b"), with their escapes resolved.
std::optional<std::string> literal(std::string_view s, std::size_t& at) {
    // On success the position ends behind the literal and any space after it, so callers can test
    // the next character directly. After a failure the position may have moved, and callers give
    // up on that lookup.
    skipSpace(s, at);
    if (at >= s.size() || s[at] != '"') return std::nullopt;
    std::string text;
    // Each round reads one literal and appends it, which joins adjacent ones as the compiler does.
    while (at < s.size() && s[at] == '"') {
        ++at;
        while (at < s.size() && s[at] != '"') {
            char c = s[at++];
            if (c == '\\' && at < s.size()) {
                const char e = s[at++];
                // The letters n, t and r give control characters; any other escaped character
                // stands for itself, so an escaped quote does not end the literal.
                c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e;
            }
            text += c;
        }
        // The source ended inside the literal.
        if (at >= s.size()) return std::nullopt;
        ++at;  // closing quote
        skipSpace(s, at);
    }
    return text;
}

std::vector<Lookup> scanLookups(std::string_view source) {
    std::vector<Lookup> found;
    for (std::size_t at = 0; at < source.size(); ++at) {
        // A name counts only at the start of a word and not after a dot, which rules out str(,
        // attr( and model.tr(. A name after :: is still accepted.
        if (at > 0 && (isIdentifierChar(source[at - 1]) || source[at - 1] == '.')) continue;
        std::string function;
        for (const char* name : {"trk", "tr", "L"}) {
            const std::string_view n(name);
            // The character behind the name must not continue an identifier, so tr does not match
            // the beginning of trk, nor L that of L10n.
            if (source.substr(at, n.size()) == n &&
                (at + n.size() >= source.size() || !isIdentifierChar(source[at + n.size()]))) {
                function = name;
                break;
            }
        }
        if (function.empty()) continue;
        // A separate position reads ahead while the loop still moves on by one character, so a
        // lookup inside the arguments of another is found as well.
        std::size_t p = at + function.size();
        skipSpace(source, p);
        if (p >= source.size() || source[p] != '(') continue;
        ++p;
        auto first = literal(source, p);
        // A key that is not a literal, as in tr(name), cannot be checked and is passed over.
        if (!first) continue;
        if (function == "trk") {
            // Both arguments must be whole literals. A key put together at run time, like "mode."
            // + raw, fails here because a plus follows the literal.
            if (p >= source.size() || source[p] != ',') continue;
            ++p;
            auto fallback = literal(source, p);
            if (!fallback || p >= source.size() || source[p] != ')') continue;
            found.push_back({function, *first, *fallback});
        } else {
            // After the key, tr must close at once; L may also go on with the values for its
            // placeholders.
            const bool closes = p < source.size() && source[p] == ')';
            const bool takesArguments = function == "L" && p < source.size() && source[p] == ',';
            if (closes || takesArguments) found.push_back({function, *first, *first});
        }
    }
    return found;
}

TEST(KeyScanTest, FindsLiteralLookupsOnly) {
    // In a raw string the backslashes reach the scanner exactly as they stand in a source file.
    const std::string source = R"cpp(
        auto a = tr("Привет");
        auto b = trk("style.aurora", "Аврора");
        auto c = L("Дать клубок");
        auto d = L("Осталось %lld мин", minutes);
        auto e = tr("Кавычка \"внутри\"");
        auto f =
            tr("Склеенный "
               "текст");
        auto g = str("not a lookup");
        auto h = attr("nor this");
        auto i = tr(name);
        auto j = trk("mode." + raw, "Режим");
        auto k = model.tr("member");
        auto l = tr("");
    )cpp";
    // The scan reports the empty key too; leaving it out is up to the coverage test.
    const std::vector<Lookup> expected{
        {"tr", "Привет", "Привет"},
        {"trk", "style.aurora", "Аврора"},
        {"L", "Дать клубок", "Дать клубок"},
        {"L", "Осталось %lld мин", "Осталось %lld мин"},
        {"tr", "Кавычка \"внутри\"", "Кавычка \"внутри\""},
        {"tr", "Склеенный текст", "Склеенный текст"},
        {"tr", "", ""},
    };
    EXPECT_EQ(scanLookups(source), expected);
}

// One language's tables merged, with every problem found on the way.
std::map<std::string, std::string> mergedTable(const fs::path& folder,
                                               std::vector<std::string>& problems) {
    std::map<std::string, std::string> table;
    for (const auto& name : base::files::list(folder)) {
        if (!name.ends_with(".json")) continue;
        auto text = base::files::readText(folder / name);
        // A file that cannot be read and one that cannot be parsed end in the same problem entry,
        // and the remaining files are still merged.
        auto json = text ? base::parseJson(*text) : std::nullopt;
        if (!json || !json->is_object()) {
            problems.push_back(folder.filename().string() + "/" + name + ": not a JSON object");
            continue;
        }
        for (const auto& [key, value] : json->items()) {
            // An entry without text is not merged, so a lookup of that key is reported a second
            // time, as lacking.
            if (!value.is_string() || value.get<std::string>().empty()) {
                problems.push_back(folder.filename().string() + "/" + name + ": \"" + key +
                                   "\" has no text");
                continue;
            }
            // When two files hold the same key, emplace keeps the text of the file listed first.
            table.emplace(key, value.get<std::string>());
        }
    }
    return table;
}

TEST(KeyCoverageTest, EveryLookedUpTextIsInEveryLanguage) {
    const fs::path source = testing_support::sourceDir();
    const fs::path tables = source / "Resources" / "Localization";

    // Repeated lookups collapse into one. The Russian text is part of the order, so one trk key
    // used with two different defaults stays as two entries, and at least one of them must then
    // disagree with the Russian table.
    std::set<Lookup, decltype([](const Lookup& a, const Lookup& b) {
                 return std::tie(a.function, a.key, a.russian) <
                        std::tie(b.function, b.key, b.russian);
             })>
        lookups;
    for (const auto& entry : fs::recursive_directory_iterator(source / "main")) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        auto text = base::files::readText(entry.path());
        // An unreadable source stops the test, since its lookups would otherwise go missing
        // without notice.
        ASSERT_TRUE(text.ok()) << entry.path();
        for (auto& lookup : scanLookups(*text)) {
            // An empty key needs no table entry.
            if (!lookup.key.empty()) lookups.insert(std::move(lookup));
        }
    }

    std::vector<std::string> problems;
    // File names are gathered from all languages before any is checked. A file present in just one
    // language, say en/pet.json, is thus demanded of each of the others.
    std::set<std::string> owners;
    for (const auto& code : tessaline::AppLanguage::codes()) {
        for (const auto& name : base::files::list(tables / code))
            if (name.ends_with(".json")) owners.insert(name);
    }
    for (const auto& code : tessaline::AppLanguage::codes()) {
        if (!fs::is_directory(tables / code)) {
            problems.push_back("no tables for " + code);
            // Goes on to the next language, because a missing folder would otherwise add a problem
            // for each file and key.
            continue;
        }
        for (const auto& owner : owners) {
            if (!fs::exists(tables / code / owner))
                problems.push_back(code + "/" + owner + " is missing");
        }
        const auto table = mergedTable(tables / code, problems);
        for (const auto& lookup : lookups) {
            auto it = table.find(lookup.key);
            if (it == table.end()) {
                problems.push_back(code + " lacks " + lookup.function + "(\"" + lookup.key + "\")");
            } else if (code == "ru" && it->second != lookup.russian) {
                // Elsewhere any text will do, but the Russian table must repeat the code's text,
                // so the wording is the same whether it comes from the table or the fallback.
                problems.push_back("ru gives \"" + it->second + "\" for \"" + lookup.key +
                                   "\", the code says \"" + lookup.russian + "\"");
            }
        }
    }
    // Shows that the tables were really found where the test looks.
    EXPECT_TRUE(owners.count("infra.json"));
    // Problems are collected rather than failed one by one, so a single run lists them all.
    std::string report;
    for (const auto& p : problems) report += p + "\n";
    EXPECT_TRUE(problems.empty()) << problems.size() << " problems:\n" << report;
}

}  // namespace
