#include "app/failure_report.h"

#include "engine/run_outcome.h"

namespace tavrel {

void reportCurrentFailure(MessageBoxes& boxes) {
    const RunFailure failure = currentFailure();
    // Whoever aborted has already told the user what they needed to know.
    if (failure.kind != RunFailure::Kind::Abort) {
        boxes.ShowError(failure.message);
    }
}

} // namespace tavrel
