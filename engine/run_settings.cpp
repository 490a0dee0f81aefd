/*
 * A setting holds either its number or a failure message, which value() throws as an Exception
 * only when the number is read.
 */
#include "engine/run_settings.h"

#include "platform/exception.h"

namespace tavrel {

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

} // namespace tavrel
