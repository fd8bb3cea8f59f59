// Localised text lookup. User-visible texts are written in the code in Russian: `tr` takes the
// Russian text as its key, `trk` a dotted key ("style.aurora") with a Russian default.
//
// Tables live in the bundle under Localization/<language>/<owner>.json, one flat JSON object
// of key -> text per owning subsystem (infra.json, model.json, ...); all files of a language
// are merged when the table is first used. Every language, Russian included, has a table for
// every owner, and a test checks that every key the code looks up is in every table.
#pragma once

#include <string>
#include <string_view>

namespace tessaline {

// The translation of a Russian source text; "" gives "" without a lookup.
std::string tr(std::string_view russian);
// The translation of a dotted key, or `russianDefault` when the table lacks it.
std::string trk(std::string_view key, std::string_view russianDefault);

}  // namespace tessaline
