// What a commission run needs from whoever starts it, besides the progress bar
// it moves: the window with its modal boxes, or a start where nobody can
// answer one.
#pragma once

#include <string>

namespace tavrel {

class RunServices {
public:
    virtual ~RunServices() = default;

    // A modal box with the text and an OK button; returns once it is dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // Handles every message waiting for the user-interface thread, then returns.
    virtual void ProcessMessages() = 0;
};

} // namespace tavrel
