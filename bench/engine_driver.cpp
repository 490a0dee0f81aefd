// tavrel-engine-driver: the commission run of the core without a window.
//
// It does what the program does between start and end (settings from ERP.INI
// beside the executable, ProcessOrders, settings saved on close), with a
// window that shows nothing and pumps nothing, so that the core's own cost
// can be measured and profiled apart from Qt's. Exits 0 after a complete run.
#include "engine/engine.h"
#include "platform/exception.h"
#include "settings/settings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class HeadlessWindow final : public tavrel::WindowServices {
public:
    HeadlessWindow(tavrel::WindowFields& fields, std::string settingsPath)
        : fields_(fields), settingsPath_(std::move(settingsPath)) {}

    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    void ProcessMessages() override {}
    void Close() override {
        tavrel::saveSettings(fields_, settingsPath_);
        closed = true;
    }

    bool closed = false;

private:
    tavrel::WindowFields& fields_;
    std::string settingsPath_;
};

} // namespace

int main() {
    tavrel::WindowFields fields;
    const std::string path = tavrel::settingsFilePath();
    const std::vector<std::string> failures = tavrel::loadSettings(fields, path);
    for (const std::string& failure : failures) {
        std::fprintf(stderr, "settings: %s\n", failure.c_str());
    }
    // As in the window: a rejected value means no run.
    if (!failures.empty()) {
        return 1;
    }
    tavrel::DatabaseSession session;
    HeadlessWindow window(fields, path);
    tavrel::CommissionEngine engine(fields, session, window);
    try {
        engine.ProcessOrders();
    } catch (const tavrel::Abort&) {
        return 1;
    } catch (const tavrel::Exception& failure) {
        std::fprintf(stderr, "%s\n", failure.message().c_str());
        return 1;
    }
    return window.closed ? 0 : 1;
}
