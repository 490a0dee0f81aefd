// An X server of the test's own (Xvfb), so that the real program runs with a
// display as on a desktop, and xdotool to answer its boxes and click its buttons.
#pragma once

#include <QProcess>

#include <string>

namespace tavrel::testing {

class VirtualDisplay {
public:
    VirtualDisplay(); // starts Xvfb on a free display number
    // One that admits only clients with the cookie in this authority file
    // (xauth's format), as a desktop's X server does.
    explicit VirtualDisplay(const std::string& authorityFile);
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; } // ":N"

    // The id of the visible window whose title matches the pattern (xdotool's
    // regular expression), once it is shown; "" when none comes in time.
    std::string waitForWindow(const std::string& titlePattern);
    // Gives the window the keyboard, waits until it has it and presses
    // Return (OK on a message box), then waits until the window is gone, so
    // that the next step meets the window that follows it, not this one.
    void pressReturn(const std::string& window);
    // A left click at (x, y) inside the window, once no message box is up
    // and the window has the keyboard (as after a person's first click).
    void click(const std::string& window, int x, int y);
    // Clicks into the box at (x, y) inside the window, empties it and types
    // text there, as a person correcting it would.
    void typeInto(const std::string& window, int x, int y, const std::string& text);

private:
    void start(const QStringList& extraArguments);
    std::string xdotool(const QStringList& arguments);
    // Each fails the step with an exception that names what it saw when the
    // state has not come in time, however busy the machine.
    void focus(const std::string& window);
    void waitUntilGone(const std::string& titlePattern, const std::string& window);

    QProcess server_;
    std::string name_;
};

} // namespace tavrel::testing
