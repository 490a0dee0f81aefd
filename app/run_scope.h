// What a run was asked to walk, for its summary line: the period (the day, or
// the month and year), the movement type and the settings file it came from,
// so that a log line read weeks later says which night it was.
#pragma once

#include "engine/run_outcome.h"
#include "engine/run_settings.h"

#include <string>
#include <utility>
#include <vector>

namespace tavrel {

// "period: day 10/05/2019, movement type: 3, settings: /opt/erp/ERP.INI".
// A month is named by the day the run selected its orders; before that, by
// what was asked. A DATABASE or TIPOMOVIMENTO that its box refused (in
// refused, by key, with the stored text) is named as ERP.INI holds it, not by
// the value its box started with: "movement type: 'abc' (refused)".
std::string runScopeText(const RunSettings& settings, const RunOutcome& outcome,
                         const std::string& settingsFile,
                         const std::vector<std::pair<std::string, std::string>>& refused = {});

} // namespace tavrel
