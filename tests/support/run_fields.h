// The window's boxes and database session as a commission run on a test
// database finds them: the database's connection settings, company 1,
// commission user 7, every movement type and the date box's text; the
// session not yet connected.
#pragma once

#include "engine/database_session.h"
#include "fields/fields.h"
#include "support/test_database.h"

#include <string_view>

namespace tavrel::testing {

struct RunFields {
    explicit RunFields(const TestDatabase& db, std::string_view dateText = DateBox::kEmptyText);

    WindowFields fields;
    DatabaseSession session;
};

} // namespace tavrel::testing
