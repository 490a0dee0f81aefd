// What a commission run needs from whoever starts it: the window with its
// modal boxes and its progress bar, or a start where nobody can answer a box.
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
    // How far the run is: done of total orders (0 of the selected orders once
    // they are counted, then one more before each order is walked).
    virtual void showProgress(int done, int total) = 0;
    // Handles every message waiting for the user-interface thread, then returns.
    virtual void ProcessMessages() = 0;
    // Whether someone asked the program to stop (a signal); the run then ends
    // before the next order.
    virtual bool stopRequested() { return tavrel::stopRequested(); }
};

} // namespace tavrel
