#include "platform/views/DateText.h"

#include <unicode/dtptngen.h>
#include <unicode/gregocal.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <memory>

namespace views {

namespace {

// A day of a leap year (so that 29 February can be written) at a time of day, read in UTC, in
// the pattern the language gives `skeleton`; "" when the moment does not exist or ICU refuses.
std::string formatted(const icu::UnicodeString& skeleton, const std::string& language, int month,
                      int day, int hour, int minute) {
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale locale = icu::Locale::forLanguageTag(language, status);
    if (U_FAILURE(status)) return {};
    std::unique_ptr<icu::DateTimePatternGenerator> generator(
        icu::DateTimePatternGenerator::createInstance(locale, status));
    if (U_FAILURE(status) || !generator) return {};
    const icu::UnicodeString pattern = generator->getBestPattern(skeleton, status);
    if (U_FAILURE(status)) return {};
    icu::SimpleDateFormat format(pattern, locale, status);
    if (U_FAILURE(status)) return {};
    icu::GregorianCalendar calendar(icu::TimeZone::getGMT()->clone(), locale, status);
    if (U_FAILURE(status)) return {};
    calendar.setLenient(false);
    calendar.clear();
    calendar.set(2000, month - 1, day, hour, minute, 0);
    const UDate when = calendar.getTime(status);
    if (U_FAILURE(status)) return {};
    format.adoptTimeZone(icu::TimeZone::getGMT()->clone());
    icu::UnicodeString out;
    format.format(when, out);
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
