// The system's date-time: days since 30 December 1899 as a double, the fraction
// being the time of day; 0 stands for "no date". Conversions to and from civil dates.
#pragma once

#include <optional>
#include <string>

namespace tavrel {

using DateTime = double;

struct CivilDate {
    int year = 0;
    int month = 0;
    int day = 0;
    friend bool operator==(const CivilDate&, const CivilDate&) = default;
};

bool isValidCivilDate(int year, int month, int day);

// The date-time of a day at midnight; nullopt when the day does not exist
// (years 1 to 9999 only).
std::optional<DateTime> encodeDate(int year, int month, int day);

// Adds a time of day to a date-time at midnight.
DateTime withTimeOfDay(DateTime date, int hour, int minute, int second, int microsecond = 0);

// The civil day of a date-time; the time of day is dropped, toward zero as the
// ERP's own tools do.
CivilDate decodeDate(DateTime value);

// 'yyyy-mm-dd' with its single quotes, the form in which dates enter SQL texts.
std::string sqlDateLiteral(DateTime value);

// Today's date by the local clock, at midnight.
DateTime todayLocal();

} // namespace tavrel
