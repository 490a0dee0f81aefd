/*
 * Converts between civil dates and the system's date-time, a count of days from 30 December 1899
 * whose fraction is the time of day. encodeDate checks a date, counts its days from 1970 and
 * shifts them by kUnixEpochOffset. decodeDate truncates the value, shifts it back and rebuilds the
 * date. sqlDateLiteral and todayLocal are built on these two.
 */
#include "platform/datetime.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace tavrel {
namespace {

// Days between 1970-01-01 and 1899-12-30.
constexpr long long kUnixEpochOffset = 25569;

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
long long daysFromCivil(long long y, unsigned m, unsigned d) {
    // Years start in March here, so January and February count with the year before, and the leap
    // day falls at the end of a year.
    y -= m <= 2;
    // Eras of 400 years, 146097 days each, are floored toward minus infinity, so dates before year
    // 0 fall in a negative era.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

CivilDate civilFromDays(long long z) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

} // namespace

bool isValidCivilDate(int year, int month, int day) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1) {
        return false;
    }
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 1900 is not a leap year and 2000 is, so 1900-02-29 is refused and 2000-02-29 is taken.
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const int last = month == 2 && leap ? 29 : kDays[month - 1];
    return day <= last;
}

std::optional<DateTime> encodeDate(int year, int month, int day) {
    if (!isValidCivilDate(year, month, day)) {
        return std::nullopt;
    }
    // 1970-01-01 counts 0 days from 1970, so it encodes as 25569.
    return static_cast<DateTime>(
        daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
        kUnixEpochOffset);
}

DateTime withTimeOfDay(DateTime date, int hour, int minute, int second, int microsecond) {
    // 12:00 gives 43200 seconds, half a day. On day -1 (29 December 1899) the result is -1.5,
    // which decodeDate truncates back to -1.
    const double seconds = hour * 3600.0 + minute * 60.0 + second + microsecond / 1e6;
    // Before 30 December 1899 the fraction counts away from zero as well.
    return date < 0 ? date - seconds / 86400.0 : date + seconds / 86400.0;
}

CivilDate decodeDate(DateTime value) {
    // Far outside the years of any calendar the ERP keeps; such values only
    // come from damaged data and are treated as day 0.
    if (!std::isfinite(value) || std::fabs(value) > 1e9) {
        value = 0;
    }
    // 25569.75 truncates to 25569; minus the offset that gives day 0, which is 1970-01-01.
    return civilFromDays(static_cast<long long>(std::trunc(value)) - kUnixEpochOffset);
}

std::string sqlDateLiteral(DateTime value) {
    const CivilDate d = decodeDate(value);
    // Every statement of a run carries dates: spell the usual years by hand
    // rather than through the formatter.
    if (d.year >= 0 && d.year <= 9999) {
        const auto digit = [](int n) { return static_cast<char>('0' + n); };
        return {'\'',
                digit(d.year / 1000),
                digit(d.year / 100 % 10),
                digit(d.year / 10 % 10),
                digit(d.year % 10),
                '-',
                digit(d.month / 10),
                digit(d.month % 10),
                '-',
                digit(d.day / 10),
                digit(d.day % 10),
                '\''};
    }
    // Other years, including negative ones, reach this fallback. decodeDate can yield them from
    // values of up to 1e9 days.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "'%04d-%02d-%02d'", d.year, d.month, d.day);
    return buffer;
}

DateTime todayLocal() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0.
    return *encodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

} // namespace tavrel
