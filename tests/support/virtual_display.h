// An X server of the test's own (Xvfb), so that the real program runs with a
// display as on a desktop, and xdotool to answer its boxes and click its buttons.
#pragma once

#include <QProcess>

#include <string>

namespace tavrel::testing {

class VirtualDisplay {
public:
    VirtualDisplay(); // starts Xvfb on a free display number
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    const std::string& name() const { return name_; } // ":N"

    // The id of the visible window whose title matches the pattern (xdotool's
    // regular expression), once it is shown; "" when none comes within a minute.
    std::string waitForWindow(const std::string& titlePattern);
    // Gives the window the keyboard and presses Return: OK on a message box.
    void pressReturn(const std::string& window);
    // A left click at (x, y) inside the window.
    void click(const std::string& window, int x, int y);

private:
    std::string xdotool(const QStringList& arguments);

    QProcess server_;
    std::string name_;
};

} // namespace tavrel::testing
