// The window's boxes as a commission run on a test database finds them: the
// database's connection settings, company 1, commission user 7, every
// movement type and the date box's text.
#pragma once

#include "engine/commission_run.h"
#include "fields/fields.h"
#include "support/test_database.h"

#include <string_view>

namespace tavrel::testing {

struct RunFields {
    explicit RunFields(const TestDatabase& db, std::string_view dateText = DateBox::kEmptyText);

    // A run on the boxes as they stand now, as the window starts one; its
    // connection not yet connected. preview: a run that writes nothing.
    CommissionRun newRun(RunServices& services, bool preview = false);

    WindowFields fields;
};

} // namespace tavrel::testing
