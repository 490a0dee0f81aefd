/*
 * Fills the window's boxes with a test database's connection and fixed run values, then turns them
 * into a CommissionRun through runSettingsFrom, with preview set afterwards.
 */
#include "support/run_fields.h"

#include "app/box_settings.h"

namespace tavrel::testing {

RunFields::RunFields(const TestDatabase& db, std::string_view dateText) {
    db.configure(fields);
    fields.company.setText("1");
    fields.commissionUser.setText("7");
    fields.movementType.setText("0");
    fields.day.setText(dateText);
}

CommissionRun RunFields::newRun(RunServices& services, bool preview) {
    RunSettings settings = runSettingsFrom(fields);
    settings.preview = preview;
    return CommissionRun(std::move(settings), services);
}

} // namespace tavrel::testing
