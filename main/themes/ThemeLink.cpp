#include "main/themes/ThemeLink.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "main/infra/Localization.h"
#include "main/model/UnicodeText.h"
#include "platform/base/Base64.h"
#include "platform/base/Files.h"
#include "platform/base/JsonReader.h"

namespace tessaline::ThemeStore {

namespace {

// Whether the JSON text nests arrays and objects at most `limit` deep. Brackets inside strings
// do not count. Run before parsing, so a hostile text never reaches the parser's recursion.
bool nestingWithin(std::string_view json, int limit) {
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::string_view asText(const base::Bytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The payload of the first link in `text`: after the current prefix, or only when there is
// none, after the earlier one.
std::optional<std::string_view> linkPayload(std::string_view text) {
    for (std::string_view prefix : {linkPrefix, legacyLinkPrefix}) {
        if (const auto at = text.find(prefix); at != std::string_view::npos)
            return text.substr(at + prefix.size());
    }
    return std::nullopt;
}

// The base64url payload as standard base64 with its padding restored.
std::string standardBase64(std::string_view payload) {
    std::string text(payload);
    std::replace(text.begin(), text.end(), '-', '+');
    std::replace(text.begin(), text.end(), '_', '/');
    while (text.size() % 4 != 0) text.push_back('=');
    return text;
}

// One JSON value on an indented line block of its own.
void appendPretty(std::string& out, const base::Value& value, int indent) {
    const std::string pad(static_cast<std::size_t>(indent) * 2, ' ');
    if (const base::Array* array = value.array()) {
        if (array->empty()) {
            out += "[]";
            return;
        }
        out += "[\n";
        for (std::size_t i = 0; i < array->size(); ++i) {
            out += pad + "  ";
            appendPretty(out, (*array)[i], indent + 1);
            out += i + 1 < array->size() ? ",\n" : "\n";
        }
        out += pad + "]";
        return;
    }
    // Scalars: the compact writer's text (finite numbers and UTF-8 texts were checked before).
    out += base::writeJson(value).valueOr("null");
}

}  // namespace

base::Result<ThemeFile> decodeRecord(std::string_view json) {
    if (!nestingWithin(json, kMaxRecordDepth)) return base::fail("theme: JSON nested too deeply");
    auto value = base::readJson(json);
    if (!value) return base::fail("theme: " + value.error());
    return ThemeFile::fromJson(*value, "theme");
}

std::string link(const Preset& theme) {
    auto json = base::writeJson(file(theme).toJson());
    if (!json) return {};
    return std::string(linkPrefix) + base::base64UrlEncode(*json);
}

std::optional<Preset> parse(std::string_view text) {
    const std::string trimmed = trimmedWhitespaceAndNewlines(text);
    const auto payload = linkPayload(trimmed);
    if (!payload || payload->size() > kMaxLinkPayload) return std::nullopt;
    const auto bytes = base::base64Decode(standardBase64(*payload));
    if (!bytes) return std::nullopt;
    auto record = decodeRecord(asText(*bytes));
    if (!record) return std::nullopt;
    return preset(*record, std::nullopt);
}

base::Result<std::string> fileText(const Preset& theme) {
    const base::Dict record = file(theme).toJson();
    // The compact writer refuses what JSON cannot carry; the pretty text must not differ.
    if (auto check = base::writeJson(record); !check) return base::fail(check.error());
    std::vector<std::pair<std::string, base::Value>> fields(record.begin(), record.end());
    std::sort(fields.begin(), fields.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out = "{\n";
    for (std::size_t i = 0; i < fields.size(); ++i) {
        out += "  " + base::writeJson(base::Value(fields[i].first)).valueOr("\"\"") + " : ";
        appendPretty(out, fields[i].second, 1);
        out += i + 1 < fields.size() ? ",\n" : "\n";
    }
    out += "}\n";
    return out;
}

std::optional<Preset> readData(std::string_view bytes) {
    if (bytes.size() > kMaxFileBytes) return std::nullopt;
    auto record = decodeRecord(bytes);
    if (!record) return std::nullopt;
    return preset(*record, std::nullopt);
}

std::optional<Preset> read(const std::filesystem::path& file) {
    auto bytes = base::files::readOutsideFile(file, base::files::OutsideFile::themeFile);
    if (!bytes) return std::nullopt;
    return readData(asText(*bytes));
}

base::Status write(const Preset& theme, const std::filesystem::path& file) {
    auto text = fileText(theme);
    if (!text) return base::fail("theme file: " + text.error());
    return base::files::writeAtomically(file, *text);
}

std::string fileName(const Preset& theme) {
    // The name comes from whoever made the theme: it must stay one plain file name.
    std::string name = theme.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return c == '/' || c == '\0'; }, '-');
    if (!base::files::isPlainName(name)) name = L("Моя тема");
    return name + "." + std::string(fileType.extension);
}

}  // namespace tessaline::ThemeStore
