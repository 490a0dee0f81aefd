// What a run was asked to walk, for its summary line: the period (the day, or
// the month and year), the movement type and the settings file it came from,
// so that a log line read weeks later says which night it was.
#pragma once

#include "engine/run_outcome.h"
#include "engine/run_settings.h"

#include <string>

namespace tavrel {

// "period: day 10/05/2019, movement type: 3, settings: /opt/erp/ERP.INI".
// A month is named by the day the run selected its orders; before that, by
// what was asked.
std::string runScopeText(const RunSettings& settings, const RunOutcome& outcome,
                         const std::string& settingsFile);

} // namespace tavrel
