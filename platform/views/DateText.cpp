#include "platform/views/DateText.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace views {

namespace {

// A language's formatter for one skeleton and the calendar its moments are set in, made once:
// the pattern generator, the formatter and the calendar each read the language's data, which
// costs milliseconds, and the control panel's clock writes a time every minute.
struct Writer {
    std::unique_ptr<icu::SimpleDateFormat> format;
    std::unique_ptr<icu::GregorianCalendar> calendar;
};

std::unique_ptr<Writer> makeWriter(const icu::UnicodeString& skeleton, const std::string& language) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(language, status);
    if (U_FAILURE(status)) return nullptr;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) return nullptr;
    const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
    if (U_FAILURE(status)) return nullptr;
    auto writer = std::make_unique<Writer>();
    writer->format = std::make_unique<icu::SimpleDateFormat>(pattern, locale, status);
    if (U_FAILURE(status)) return nullptr;
    writer->format->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    writer->calendar =
        std::make_unique<icu::GregorianCalendar>(icu::TimeZone::getGMT()->clone(), locale, status);
    if (U_FAILURE(status)) return nullptr;
    writer->calendar->setLenient(false);
    return writer;
}

// A day of a leap year (so that 29 February can be written) at a time of day, read in UTC, in
// the pattern the language gives `skeleton`; "" when the moment does not exist or ICU refuses.
std::string formatted(const icu::UnicodeString& skeleton, const std::string& language, int month,
                      int day, int hour, int minute) {
    static std::mutex mutex;
    static std::map<std::pair<std::string, std::string>, std::unique_ptr<Writer>> writers;
    std::string key;
    skeleton.toUTF8String(key);
    const std::lock_guard lock(mutex);
    auto it = writers.find({key, language});
    if (it == writers.end()) {
        if (writers.size() >= 32) writers.clear();
        it = writers.emplace(std::pair{key, language}, makeWriter(skeleton, language)).first;
    }
    if (!it->second) return {};
    Writer& writer = *it->second;
    UErrorCode status = U_ZERO_ERROR;
    writer.calendar->clear();
    writer.calendar->set(2000, month - 1, day, hour, minute, 0);
    const UDate when = writer.calendar->getTime(status);
    if (U_FAILURE(status)) return {};
    icu::UnicodeString out;
    writer.format->format(when, out);
    std::string utf8;
    out.toUTF8String(utf8);
    return utf8;
}

}  // namespace

std::string dayAndMonth(int month, int day, const std::string& language) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return {};
    return formatted(u"dMMMM", language, month, day, 12, 0);
}

std::string hourAndMinute(int hour, int minute, const std::string& language) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return {};
    return formatted(u"jmm", language, 1, 1, hour, minute);
}

}  // namespace views
