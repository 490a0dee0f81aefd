// What the commission engine needs from its window.
#pragma once

#include <string>

namespace tavrel {

class WindowServices {
public:
    virtual ~WindowServices() = default;

    // A modal box with the text and an OK button; returns once it is dismissed.
    virtual void ShowMessage(const std::string& text) = 0;
    // Handles every message waiting for the user-interface thread, then returns.
    virtual void ProcessMessages() = 0;
    // The window's close operation: saves the settings (which may fail) and
    // asks the application to end.
    virtual void Close() = 0;
};

} // namespace tavrel
