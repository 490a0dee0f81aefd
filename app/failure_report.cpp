#include "app/failure_report.h"

#include "platform/exception.h"

#include <exception>

namespace tavrel {

void reportCurrentFailure(MessageBoxes& boxes) {
    try {
        throw;
    } catch (const Abort&) {
        // Whoever aborted has already told the user what they needed to know.
    } catch (const Exception& failure) {
        boxes.ShowError(failure.message());
    } catch (const std::exception& failure) {
        boxes.ShowError(failure.what());
    } catch (...) {
        boxes.ShowError("Unknown failure");
    }
}

} // namespace tavrel
