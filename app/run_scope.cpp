/*
 * Builds the scope part of a run's summary line from its settings and outcome. runScopeText fills
 * the period, movement type and settings file into one translated template. periodText chooses the
 * period: previous month first, then an asked day, then the current month, each dated by the day
 * the outcome selected orders when there is one. A key whose stored text its box refused replaces
 * its part with that text, marked refused.
 */
#include "app/run_scope.h"

#include "platform/datetime.h"
#include "platform/exception.h"
#include "platform/translation.h"

#include <cstdio>
#include <optional>

namespace tavrel {
namespace {

// Zero-padded month and year: 5 and 2019 give "05/2019".
std::string monthText(int month, int year) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%04d", month, year);
    return text;
}

std::string periodText(const RunSettings& settings, const RunOutcome& outcome) {
    if (settings.previousMonth) {
        if (!outcome.selectedOn) {
            return inUserLanguage("Report", "the month before the server's current one");
        }
        const CivilDate date = decodeDate(*outcome.selectedOn);
        // January steps back into December of the year before: a selection dated in 01/2020 names
        // 12/2019.
        return withValues(inUserLanguage("Report", "month %1"),
                          {date.month == 1 ? monthText(12, date.year - 1)
                                           : monthText(date.month - 1, date.year)});
    }
    if (settings.day) {
        const CivilDate date = decodeDate(*settings.day);
        char text[32];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", date.day, date.month, date.year);
        return withValues(inUserLanguage("Report", "day %1"), {text});
    }
    if (!outcome.selectedOn) {
        return inUserLanguage("Report", "the server's current month");
    }
    const CivilDate date = decodeDate(*outcome.selectedOn);
    return withValues(inUserLanguage("Report", "month %1"), {monthText(date.month, date.year)});
}

// The text ERP.INI holds for a key that its box refused, if it did.
std::optional<std::string>
refusedText(const std::vector<std::pair<std::string, std::string>>& refused, const char* key) {
    for (const auto& [name, text] : refused) {
        if (name == key) {
            return withValues(inUserLanguage("Report", "'%1' (refused)"), {text});
        }
    }
    return std::nullopt;
}

std::string movementTypeText(const RunSettings& settings) {
    try {
        // Zero or a negative type reads as any; a value() that throws Exception is shown as
        // unreadable, so the report is still written.
        const int type = settings.movementType.value();
        return type > 0 ? std::to_string(type) : inUserLanguage("Report", "any");
    } catch (const Exception&) {
        return inUserLanguage("Report", "unreadable");
    }
}

} // namespace

// A refused DATABASE is ignored under previousMonth, since that run's period does not come from
// it.
std::string runScopeText(const RunSettings& settings, const RunOutcome& outcome,
                         const std::string& settingsFile,
                         const std::vector<std::pair<std::string, std::string>>& refused) {
    // --previous-month walks its month whatever DATABASE holds.
    const auto refusedDay =
        settings.previousMonth ? std::nullopt : refusedText(refused, "DATABASE");
    return withValues(inUserLanguage("Report", "period: %1, movement type: %2, settings: %3"),
                      {refusedDay.value_or(periodText(settings, outcome)),
                       refusedText(refused, "TIPOMOVIMENTO").value_or(movementTypeText(settings)),
                       settingsFile});
}

} // namespace tavrel
