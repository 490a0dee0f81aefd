// How a failure that leaves an event handler is reported: the silent abort
// nowhere, every other failure in the error box. No exception may cross Qt's
// event dispatch, so every handler of the window runs through runEventHandler.
#pragma once

#include "app/message_boxes.h"

#include <utility>

namespace tavrel {

// Reports the exception being handled; call it from inside a catch block.
void reportCurrentFailure(MessageBoxes& boxes);

template <typename Handler> void runEventHandler(MessageBoxes& boxes, Handler&& handler) {
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        reportCurrentFailure(boxes);
    }
}

} // namespace tavrel
