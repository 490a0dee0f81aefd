// Whether the display that the environment names can be opened, asked before
// the application exists: Qt ends the process (SIGABRT) when none of the
// platforms it tries can be opened, so a crontab that sets DISPLAY for a
// desktop nobody is logged into would end the run without a word.
#pragma once

#include <string>

namespace tavrel {

struct DisplayProbe {
    bool canOpen = true;
    // What was tried, for the line that says the run goes on without a
    // window: "DISPLAY=:99", "QT_QPA_PLATFORM=xcb" and so on.
    std::string named;
    // What the display server answered when it refused the connection
    // ("Authorization required, ..."); empty when it said nothing.
    std::string refusal;
};

// Tries the platforms Qt would try, in its order, as it would open them: an X
// server through libxcb, a Wayland compositor through libwayland-client (and
// Qt's plugin for it). Any other platform named is taken to open.
DisplayProbe probeNamedDisplay();

} // namespace tavrel
