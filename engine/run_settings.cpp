#include "engine/run_settings.h"

#include "fields/fields.h"
#include "platform/exception.h"
#include "platform/textconv.h"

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

WholeNumberSetting WholeNumberSetting::failing(std::string message) {
    WholeNumberSetting setting;
    setting.failure_ = std::move(message);
    return setting;
}

int WholeNumberSetting::value() const {
    if (failure_) {
        throw Exception(*failure_);
    }
    return value_;
}

RunSettings runSettingsFrom(const WindowFields& fields) {
    RunSettings settings;
    settings.host = fields.host.text();
    settings.database = fields.banco.text();
    settings.port = wholeNumber([&] { return strToInt(fields.porta.text()); });
    settings.user = fields.user.text();
    settings.password = fields.password.text();
    settings.company = wholeNumber([&] { return fields.empresa.asInteger(); });
    settings.commissionUser = wholeNumber([&] { return fields.usuario.asInteger(); });
    if (fields.day.text() != DateBox::kEmptyText) {
        settings.day = fields.day.date();
    }
    settings.movementType = wholeNumber([&] { return fields.tipomovimento.asInteger(); });
    return settings;
}

} // namespace tavrel
