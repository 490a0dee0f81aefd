#include "support/virtual_display.h"

#include <QProcessEnvironment>

#include <chrono>
#include <stdexcept>
#include <thread>

namespace tavrel::testing {
namespace {

constexpr int kWaitMs = 60'000;
// One step of a test (a window to come, the focus, a box to go): the steps of
// one test together stay within its CTest timeout of two minutes.
constexpr std::chrono::seconds kStepWait{25};
// Each look is an X client that comes and goes; no need to hurry them.
constexpr std::chrono::milliseconds kPoll{150};

} // namespace

VirtualDisplay::VirtualDisplay() {
    start({});
}

VirtualDisplay::VirtualDisplay(const std::string& authorityFile) {
    start({QStringLiteral("-auth"), QString::fromStdString(authorityFile)});
}

void VirtualDisplay::start(const QStringList& extraArguments) {
    // -displayfd: Xvfb picks a free number and writes it once it accepts clients.
    // -noreset: otherwise the server resets whenever its last client leaves (each
    // look through xdotool) and drops whoever connects meanwhile, the program
    // among them.
    server_.start(QStringLiteral("Xvfb"),
                  QStringList{QStringLiteral("-displayfd"), QStringLiteral("1"),
                              QStringLiteral("-noreset"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1024x768x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")} +
                      extraArguments);
    if (!server_.waitForStarted(kWaitMs)) {
        throw std::runtime_error("Xvfb did not start (scripts/install-deps installs it)");
    }
    std::string number;
    while (number.find('\n') == std::string::npos && server_.waitForReadyRead(kWaitMs)) {
        number += server_.readAllStandardOutput().toStdString();
    }
    if (number.find('\n') == std::string::npos) {
        throw std::runtime_error("Xvfb did not name its display");
    }
    name_ = ":" + number.substr(0, number.find('\n'));
}

VirtualDisplay::~VirtualDisplay() {
    server_.terminate();
    if (!server_.waitForFinished(kWaitMs)) {
        server_.kill();
        server_.waitForFinished(kWaitMs);
    }
}

// A refused connection is no answer: "nothing found" read from it would let a
// wait for a box to go end while the box is still up. So it is tried again.
std::string VirtualDisplay::xdotool(const QStringList& arguments) {
    const auto deadline = std::chrono::steady_clock::now() + kStepWait;
    for (;;) {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), QString::fromStdString(name_));
        tool.setProcessEnvironment(environment);
        tool.start(QStringLiteral("xdotool"), arguments);
        if (!tool.waitForFinished(kWaitMs)) {
            throw std::runtime_error("xdotool did not answer (scripts/install-deps installs it)");
        }
        const QByteArray errors = tool.readAllStandardError();
        if (!errors.contains("Can't open display")) {
            return tool.readAllStandardOutput().toStdString();
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw std::runtime_error("xdotool could not open " + name_);
        }
        std::this_thread::sleep_for(kPoll);
    }
}

std::string VirtualDisplay::waitForWindow(const std::string& titlePattern) {
    const auto deadline = std::chrono::steady_clock::now() + kStepWait;
    while (std::chrono::steady_clock::now() < deadline) {
        const std::string found =
            xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                     QStringLiteral("--name"), QString::fromStdString(titlePattern)});
        if (!found.empty()) {
            return found.substr(0, found.find('\n'));
        }
        std::this_thread::sleep_for(kPoll);
    }
    return "";
}

// No window manager: the focus moves when asked, but the program may ask for
// it too while it maps the window, so it is asked until it stays. xdotool's
// own --sync waits without a bound. The bounds are on the clock: on a busy
// machine each xdotool call takes its time too.
void VirtualDisplay::focus(const std::string& window) {
    const auto deadline = std::chrono::steady_clock::now() + kStepWait;
    std::string focused;
    for (int tries = 0; std::chrono::steady_clock::now() < deadline; ++tries) {
        if (tries % 7 == 0) {
            xdotool({QStringLiteral("windowfocus"), QString::fromStdString(window)});
        }
        focused = xdotool({QStringLiteral("getwindowfocus")});
        focused = focused.substr(0, focused.find('\n'));
        if (focused == window) {
            return;
        }
        std::this_thread::sleep_for(kPoll);
    }
    throw std::runtime_error("window " + window + " never took the keyboard (it stayed with " +
                             focused + ")");
}

void VirtualDisplay::waitUntilGone(const std::string& titlePattern, const std::string& window) {
    const auto deadline = std::chrono::steady_clock::now() + kStepWait;
    std::string found;
    while (std::chrono::steady_clock::now() < deadline) {
        found = xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                         QStringLiteral("--name"), QString::fromStdString(titlePattern)});
        if (window.empty() ? found.empty()
                           : ("\n" + found).find("\n" + window + "\n") == std::string::npos) {
            return;
        }
        std::this_thread::sleep_for(kPoll);
    }
    throw std::runtime_error("a window named " + titlePattern + " stayed: " + found);
}

void VirtualDisplay::pressReturn(const std::string& window) {
    const std::string title =
        xdotool({QStringLiteral("getwindowname"), QString::fromStdString(window)});
    focus(window);
    xdotool({QStringLiteral("key"), QStringLiteral("Return")});
    waitUntilGone("^" + title.substr(0, title.find('\n')) + "$", window);
}

void VirtualDisplay::click(const std::string& window, int x, int y) {
    waitUntilGone("^Tavrel $", ""); // a message box holds the clicks of the window under it
    focus(window);
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
             QString::fromStdString(window), QString::number(x), QString::number(y),
             QStringLiteral("click"), QStringLiteral("1")});
}

void VirtualDisplay::typeInto(const std::string& window, int x, int y, const std::string& text) {
    click(window, x, y);
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a"), QStringLiteral("BackSpace")});
    xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
             QString::fromStdString(text)});
}

} // namespace tavrel::testing
