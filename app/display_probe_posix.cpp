#include "app/display_probe.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>
#include <QtGlobal>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>
#endif

#include <chrono>
#include <memory>
#include <thread>
#include <utility>

namespace tavrel {
namespace {

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)

struct CloseLibrary {
    void operator()(void* handle) const { dlclose(handle); }
};
using Library = std::unique_ptr<void, CloseLibrary>;

// The libraries are loaded rather than linked: the program needs neither
// where it never runs with a display, and when one cannot be loaded, Qt's
// plugin that needs it cannot be loaded either.
Library loadLibrary(const char* name) {
    return Library(dlopen(name, RTLD_NOW | RTLD_LOCAL));
}

template <typename Function> Function symbol(const Library& library, const char* name) {
    return reinterpret_cast<Function>(dlsym(library.get(), name));
}

// An X connection the probe keeps open until the program ends: an X server
// with no client left resets itself (Xvfb, a bare Xorg do by default) and drops
// whoever connects meanwhile, which would be Qt's own connection a moment later,
// and Qt aborts on it.
class HeldXConnection {
public:
    using Disconnect = void (*)(void*);
    HeldXConnection(Library library, void* connection, Disconnect disconnect)
        : library_(std::move(library)), connection_(connection), disconnect_(disconnect) {}
    ~HeldXConnection() { disconnect_(connection_); }
    HeldXConnection(const HeldXConnection&) = delete;
    HeldXConnection& operator=(const HeldXConnection&) = delete;

private:
    Library library_; // declared first: unloaded after the connection is closed
    void* connection_;
    Disconnect disconnect_;
};

std::unique_ptr<HeldXConnection>& heldXConnection() {
    static std::unique_ptr<HeldXConnection> held;
    return held;
}

// What libxcb writes to standard error while it is held: the reason an X
// server gives for refusing a connection ("Authorization required, but no
// authorization protocol specified"), once per attempt. The probe says it
// once, in its own line, instead.
class HeldStandardError {
public:
    HeldStandardError() {
        int ends[2];
        if (::pipe(ends) != 0) {
            return;
        }
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ < 0 || ::dup2(ends[1], STDERR_FILENO) < 0) {
            ::close(ends[0]);
            ::close(ends[1]);
            restore();
            return;
        }
        ::close(ends[1]);
        reader_ = ends[0];
        ::fcntl(reader_, F_SETFL, ::fcntl(reader_, F_GETFL) | O_NONBLOCK);
    }
    ~HeldStandardError() {
        restore();
        if (reader_ >= 0) {
            ::close(reader_);
        }
    }
    HeldStandardError(const HeldStandardError&) = delete;
    HeldStandardError& operator=(const HeldStandardError&) = delete;

    // What was written since the last call (a pipe's buffer holds far more
    // than the reasons of ten attempts).
    std::string take() {
        std::string text;
        char buffer[512];
        ssize_t got = 0;
        while (reader_ >= 0 && (got = ::read(reader_, buffer, sizeof buffer)) > 0) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

private:
    void restore() {
        if (saved_ >= 0) {
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
        }
    }

    int saved_ = -1;
    int reader_ = -1;
};

// The reason's one line, without the blank lines around it.
std::string firstLine(const std::string& text) {
    const auto start = text.find_first_not_of(" \t\r\n");
    if (start == std::string::npos) {
        return {};
    }
    const auto end = text.find_first_of("\r\n", start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The whole connection set-up, authorisation included, as Qt's xcb plugin
// makes it; nothing is drawn. A refusal's reason goes into refusal.
bool xServerAnswers(std::string& refusal) {
    Library xcb = loadLibrary("libxcb.so.1");
    if (!xcb) {
        return false;
    }
    using Connect = void* (*)(const char*, int*);
    using HasError = int (*)(void*);
    const auto connect = symbol<Connect>(xcb, "xcb_connect");
    const auto hasError = symbol<HasError>(xcb, "xcb_connection_has_error");
    const auto disconnect = symbol<HeldXConnection::Disconnect>(xcb, "xcb_disconnect");
    if (connect == nullptr || hasError == nullptr || disconnect == nullptr) {
        return false;
    }
    // A server that is resetting drops a connection at once; no server there
    // refuses every one. So a refusal is tried again, for a second at most.
    HeldStandardError said;
    for (int attempt = 0; attempt < 10; ++attempt) {
        if (attempt > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // xcb_connect never returns null: an error is a connection object too.
        void* connection = connect(nullptr, nullptr);
        if (const std::string reason = firstLine(said.take()); !reason.empty()) {
            refusal = reason;
        }
        if (hasError(connection) == 0) {
            heldXConnection() =
                std::make_unique<HeldXConnection>(std::move(xcb), connection, disconnect);
            return true;
        }
        disconnect(connection);
    }
    return false;
}

bool waylandPluginInstalled() {
    QStringList folders =
        qEnvironmentVariable("QT_PLUGIN_PATH").split(QDir::listSeparator(), Qt::SkipEmptyParts);
    folders << QLibraryInfo::path(QLibraryInfo::PluginsPath);
    for (const QString& folder : folders) {
        const QDir platforms(folder + QStringLiteral("/platforms"));
        if (!platforms.entryList({QStringLiteral("*qwayland*")}, QDir::Files).isEmpty()) {
            return true;
        }
    }
    return false;
}

bool waylandCompositorAnswers() {
    if (!waylandPluginInstalled()) {
        return false;
    }
    const Library wayland = loadLibrary("libwayland-client.so.0");
    if (!wayland) {
        return false;
    }
    using Connect = void* (*)(const char*);
    using Disconnect = void (*)(void*);
    const auto connect = symbol<Connect>(wayland, "wl_display_connect");
    const auto disconnect = symbol<Disconnect>(wayland, "wl_display_disconnect");
    if (connect == nullptr || disconnect == nullptr) {
        return false;
    }
    void* display = connect(nullptr); // WAYLAND_DISPLAY, or wayland-0
    if (display == nullptr) {
        return false;
    }
    disconnect(display);
    return true;
}

// The platforms Qt tries, in its order: QT_QPA_PLATFORM when set, otherwise
// its default, which a Wayland session outside GNOME turns to Wayland. X is
// tried after Wayland too: a desktop that either can show is never taken
// for none (at worst Qt fails on it as it did before).
QStringList platformsQtTries() {
    const QString named = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (!named.isEmpty()) {
        return named.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    const QString session = qEnvironmentVariable("XDG_SESSION_TYPE");
    const QString desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP").toLower() +
                             qEnvironmentVariable("XDG_SESSION_DESKTOP").toLower();
    if (session == QLatin1String("wayland") && !desktops.contains(QLatin1String("gnome"))) {
        return {QStringLiteral("wayland"), QStringLiteral("xcb")};
    }
    return {QStringLiteral("xcb")};
}

bool platformOpens(const QString& platform, std::string& refusal) {
    const QString name = platform.section(QLatin1Char(':'), 0, 0); // without its options
    if (name == QLatin1String("xcb")) {
        return xServerAnswers(refusal);
    }
    if (name.startsWith(QLatin1String("wayland"))) {
        return waylandCompositorAnswers();
    }
    return true;
}

#else

bool platformOpens(const QString&, std::string&) {
    return true;
}

QStringList platformsQtTries() {
    return {};
}

#endif

std::string namedDisplays() {
    std::string named;
    for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(variable)) {
            named += (named.empty() ? "" : ", ") + std::string(variable) + "=" +
                     qEnvironmentVariable(variable).toStdString();
        }
    }
    return named;
}

} // namespace

DisplayProbe probeNamedDisplay() {
    DisplayProbe probe;
    const QStringList platforms = platformsQtTries();
    if (platforms.isEmpty()) {
        return probe;
    }
    probe.canOpen = false;
    for (const QString& platform : platforms) {
        if (platformOpens(platform, probe.refusal)) {
            probe.canOpen = true;
            break;
        }
    }
    probe.named = namedDisplays();
    return probe;
}

} // namespace tavrel
