/*
 * Builds the settings a run takes from the window's field models. Text boxes are copied as they
 * stand; each numeric box is read inside wholeNumber, which turns an Exception from the read into
 * a failing setting carrying its message, so one bad box never stops the others being read.
 * runSettingsFor then gives a failing port words that name the settings file.
 */
#include "app/box_settings.h"

#include "platform/exception.h"
#include "platform/text.h"
#include "settings/settings.h"

namespace tavrel {
namespace {

template <typename Read> WholeNumberSetting wholeNumber(Read read) {
    try {
        return read();
    } catch (const Exception& failure) {
        return WholeNumberSetting::failing(failure.message());
    }
}

} // namespace

RunSettings runSettingsFrom(const WindowFields& fields) {
    RunSettings settings;
    settings.host = fields.host.text();
    settings.database = fields.database.text();
    settings.port = wholeNumber([&] { return strToInt(fields.port.text()); });
    settings.user = fields.user.text();
    settings.password = fields.password.text();
    settings.company = wholeNumber([&] { return fields.company.asInteger(); });
    settings.commissionUser = wholeNumber([&] { return fields.commissionUser.asInteger(); });
    // An empty box leaves day at its default instead of reading a date from it.
    if (fields.day.text() != DateBox::kEmptyText) {
        settings.day = fields.day.date();
    }
    settings.movementType = wholeNumber([&] { return fields.movementType.asInteger(); });
    return settings;
}

RunSettings runSettingsFor(const WindowFields& fields, const std::string& settingsPath) {
    RunSettings settings = runSettingsFrom(fields);
    if (!settings.port.holdsNumber()) {
        settings.port =
            WholeNumberSetting::failing(unusablePortMessage(fields.port.text(), settingsPath));
    }
    return settings;
}

} // namespace tavrel
