#include "app/display_probe.h"

namespace tavrel {

// On Windows there is no display to name: whether a window can be shown is
// the window station's question (displayAvailable in app/session.h).
DisplayProbe probeNamedDisplay() {
    return {};
}

} // namespace tavrel
