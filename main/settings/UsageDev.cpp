// Developer commands of the usage statistics: scenarios that put the statistics into the state
// of a fresh install, an upgrade or a user who switched them off (and back), a finished day
// made out of today, a forced send, and the dry run and dump that show what a release build
// would send. Reached only from the developer control file.
#include "main/infra/Log.h"
#include "main/model/BarModel.h"
#include "main/model/Welcome.h"
#include "main/settings/UsageStatistics.h"
#include "platform/base/JsonReader.h"

namespace tessaline::Usage {

namespace {

// An absent key, a value that is not a boolean and a plain false all count as not asked for.
bool isTrue(const base::Dict& commands, std::string_view key) {
    const base::Value* value = commands.find(key);
    return value != nullptr && value->asBool() == true;
}

// Compact JSON text laid out with two-space indents (strings are copied untouched).
std::string pretty(std::string_view json) {
    // Walks the text once, tracking only the nesting depth and whether it is inside a string, so
    // brackets, commas and colons within strings change no layout. It expects compact input:
    // {"a":[1,2]} opens depth 1, then 2, puts 1 and 2 on lines indented by four spaces, and closes
    // back to 0.
    std::string out;
    int depth = 0;
    bool inString = false;
    const auto newline = [&] {
        out += "\n" + std::string(static_cast<std::size_t>(depth) * 2, ' ');
    };
    for (std::size_t i = 0; i < json.size(); ++i) {
        const char c = json[i];
        if (inString) {
            out += c;
            // A backslash takes the next character along, so an escaped quote does not end the
            // string.
            if (c == '\\' && i + 1 < json.size())
                out += json[++i];
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
            case '"':
                inString = true;
                out += c;
                break;
            case '{':
            case '[':
                out += c;
                // An empty pair stays together as {} and leaves the depth alone; the closing case
                // looks back one character to match, so both sides skip the indent.
                if (i + 1 < json.size() && (json[i + 1] == '}' || json[i + 1] == ']')) break;
                ++depth;
                newline();
                break;
            case '}':
            case ']':
                if (json[i - 1] != '{' && json[i - 1] != '[') {
                    --depth;
                    newline();
                }
                out += c;
                break;
            case ',':
                out += c;
                newline();
                break;
            case ':':
                out += ": ";
                break;
            default:
                out += c;
        }
    }
    return out + "\n";
}

}  // namespace

// The order matters when one command set holds several keys. A scenario comes first so that single
// values can refine it, and usageEnabled precedes the notice keys because a change of the switch
// marks the notice done. Shifting precedes flushing, so the two together send today's record, and
// the dry run and dump come last to show the result.
void Statistics::dev(const base::Dict& commands) {
    if (const base::Value* v = commands.find("usageScenario"); v && v->string())
        scenario(*v->string());
    if (const base::Value* v = commands.find("usageEnabled"); v && v->asBool())
        setEnabled(*v->asBool());
    if (isTrue(commands, "usageNoticeReset")) {
        setNoticeDone(false);
        defaults_.set(noticeSeenKey, 0);
        // Forgets which panel opening was counted last; otherwise noticeShown would return early
        // for the opening that is current now.
        seenSession_ = -1;
        Log::write("usage: notice reset");
    }
    if (const base::Value* v = commands.find("usageNoticeDone"); v && v->asBool()) {
        setNoticeDone(*v->asBool());
        Log::write(std::string("usage: noticeDone=") + yesNo(*v->asBool()));
    }
    // The number steers two rules: 1 or more lifts the notice hold on sending, and 5 or more makes
    // the next counted showing mark the notice done.
    if (const base::Value* v = commands.find("usageNoticeSeen"); v && v->asInteger()) {
        defaults_.set(noticeSeenKey, *v->asInteger());
        Log::write("usage: noticeSeen=" + std::to_string(*v->asInteger()));
    }
    if (const base::Value* v = commands.find("usageWelcomeDone"); v && v->asBool()) {
        defaults_.set(Welcome::doneKey, *v->asBool());
        Log::write(std::string("usage: welcomeDone=") + yesNo(*v->asBool()));
    }
    if (isTrue(commands, "usageShiftDay")) shiftDay();
    if (isTrue(commands, "usageFlush")) maybeSend(now(), true);
    // Presence of the key is enough for the dry run and the dump, whatever value it carries.
    if (commands.contains("usageDry")) dry();
    if (commands.contains("usageDump")) dump();
}

// Files today's record under yesterday's key, which makes it a finished day that pastDays returns.
// A record already stored for yesterday is replaced, not merged, and without a record for today
// only the log line is written.
void Statistics::shiftDay() {
    const double t = now();
    const std::string from = dayKey(t);
    const std::string to = dayKey(t - 86400);
    if (auto it = days_.find(from); it != days_.end()) {
        days_[to] = std::move(it->second);
        days_.erase(from);
        save();
    }
    Log::write("usage: shifted " + from + " -> " + to);
}

// Saves the switch, the notice, the welcome flag and the last try, but not the day map: days
// cleared by the "off" scenario do not come back with "restore".
void Statistics::writeBackup() {
    base::Dict backup{{"enabled", enabled_},
                      {"noticeDone", noticeDone_},
                      {"seen", noticeSeen()},
                      {"welcome", defaults_.boolValue(Welcome::doneKey).value_or(true)}};
    // Left out when there was no try, so that restore can tell "none" from a date and remove the
    // key again.
    if (const auto last = defaults_.dateValue(lastTryKey)) backup.set("lastTry", *last);
    defaults_.set(devBackupKey, backup);
}

// Needs a stored backup, which scenario checks before calling. An entry that is missing or of
// another type falls back to its default.
void Statistics::restore() {
    const auto backup = defaults_.dictValue(devBackupKey);
    const auto boolOr = [&](std::string_view key, bool fallback) {
        const base::Value* v = backup->find(key);
        return v && v->asBool() ? *v->asBool() : fallback;
    };
    // The switch goes first: when it changes, setEnabled marks the notice done, and the next line
    // then puts the saved value back.
    setEnabled(boolOr("enabled", true));
    setNoticeDone(boolOr("noticeDone", false));
    const base::Value* seen = backup->find("seen");
    defaults_.set(noticeSeenKey, seen && seen->asInteger() ? *seen->asInteger() : 0);
    defaults_.set(Welcome::doneKey, boolOr("welcome", true));
    const base::Value* last = backup->find("lastTry");
    if (last && last->asDate())
        defaults_.set(lastTryKey, *last->asDate());
    else
        defaults_.remove(lastTryKey);
    // Removing the backup lets the next scenario save a new one.
    defaults_.remove(devBackupKey);
}

void Statistics::scenario(std::string_view name) {
    // Saved only when no backup exists, so "new" followed by "upgrade" still restores the state
    // from before "new".
    if (name != "restore" && !defaults_.contains(devBackupKey)) writeBackup();
    if (name == "new" || name == "upgrade") {
        // These two keep the stored days and differ only in the welcome flag. Clearing the notice
        // must follow the switch, which marks it done when it turns on, and removing the last try
        // lifts the six-hour gap.
        setEnabled(true);
        setNoticeDone(false);
        defaults_.set(noticeSeenKey, 0);
        defaults_.remove(lastTryKey);
        defaults_.set(Welcome::doneKey, name == "upgrade");
    } else if (name == "off") {
        setEnabled(false);
    } else if (name == "restore") {
        if (!defaults_.dictValue(devBackupKey)) {
            Log::write("usage: scenario restore — nothing saved");
            return;
        }
        restore();
    } else {
        Log::write("usage: scenario " + std::string(name) + "? (new | upgrade | off | restore)");
        return;
    }
    // Lets the current panel opening count again and the next hold reason be logged even if it
    // equals the previous one.
    seenSession_ = -1;
    holdNote_.clear();
    std::vector<std::string> keys;
    for (const auto& [key, day] : days_) keys.push_back(key);
    Log::write("usage: scenario " + std::string(name) + " → enabled=" + yesNo(enabled_) +
               " notice=" + noticeState() + " welcome=" + (welcomePending() ? "pending" : "done") +
               " stored=" + keyList(keys));
}

void Statistics::dry() {
    const double t = now();
    const auto past = pastDays(t);
    // Asked without force, so the verdict is the one an ordinary tick would get, not that of
    // usageFlush.
    const auto reason = holdReason(t, false);
    const std::string verdict = reason ? "HOLD: " + *reason
                                       : "a release build sends " + std::to_string(past.size()) +
                                             " day(s) on the next tick (≤ 15 s)";
    const BarModel* model = anyModel();
    Log::write(std::string("usage: dry enabled=") + yesNo(enabled_) + " notice=" + noticeState() +
               " welcome=" + (welcomePending() ? "pending" : "done") +
               " panel=" + (model && model->panelOpen() ? "open" : "closed") +
               " lastTry=" + clock(lastTry()) + " past=" + keyList(past) + " → " + verdict);
    // The reports are logged even when the verdict is a hold. A report that fails shows as 0 B
    // with no text.
    for (const std::string& key : past) {
        const auto body = report(key, days_.at(key));
        const std::string text = body ? *body : std::string();
        Log::write("usage: dry " + key + " (" + std::to_string(text.size()) + " B): " + text);
    }
}

// Covers all stored days including today, whereas the dry run lists finished ones only.
void Statistics::dump() {
    base::Dict reports;
    std::vector<std::string> keys;
    for (const auto& [key, day] : days_) {
        keys.push_back(key);
        const auto body = report(key, day);
        // The report is parsed again so that it nests in the dump as an object instead of a quoted
        // string; a failed one becomes an empty object.
        auto value = body ? base::readJson(*body) : base::Result<base::Value>(base::fail(""));
        reports.set(key, value && value->dict() ? *value : base::Value(base::Dict{}));
    }
    // Read once, so the file and the log line agree.
    const bool visible = barVisible();
    const BarModel* model = anyModel();
    const base::Dict state{{"days", reports},
                           {"dev", isDev()},
                           {"enabled", enabled_},
                           {"lastTry", clock(lastTry())},
                           {"noticeDone", noticeDone_},
                           {"noticeSeen", noticeSeen()},
                           {"panelOpen", model != nullptr && model->panelOpen()},
                           {"visible", visible},
                           {"welcomePending", welcomePending()}};
    if (auto json = base::writeJson(state)) devFile("usage_dump.json", pretty(*json));
    Log::write(std::string("usage: dump enabled=") + yesNo(enabled_) + " notice=" +
               yesNo(noticeDone_) + " visible=" + yesNo(visible) + " days=" + keyList(keys));
    for (const auto& [key, day] : days_) Log::write("usage: " + key + " " + summary(day));
}

}  // namespace tessaline::Usage
