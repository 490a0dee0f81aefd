// What a commission run needs from whoever starts it, besides the progress bar
// it moves: the window with its modal boxes, or a start where nobody can
// answer one.
#pragma once

#include "platform/stop_request.h"

#include <string>

namespace tavrel {

class RunServices {
public:
    virtual ~RunServices() = default;

    // A modal box with the text and an OK button; returns once it is dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // The same box about one part of the run (the order, sponsor and
    // statement a failure was about): the box shows the text alone, as it
    // always has; where a line stands for the box, the line names the part.
    virtual void showMessageAbout(const std::string& text, const std::string& subject) {
        (void)subject;
        ShowMessage(text);
    }
    // Handles every message waiting for the user-interface thread, then returns.
    virtual void ProcessMessages() = 0;
    // Whether someone asked the program to stop (a signal); the run then ends
    // before the next order.
    virtual bool stopRequested() { return tavrel::stopRequested(); }
};

} // namespace tavrel
