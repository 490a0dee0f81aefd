// tavrel-engine-driver: the commission run of the core without Qt.
//
// It does what the program does between start and end (settings from ERP.INI
// beside the executable, the run, settings saved as the close saves them),
// with a start that shows nothing and pumps nothing, so that the core's own
// cost can be measured and profiled apart from Qt's. Exits 0 after a complete
// run.
#include "app/box_settings.h"
#include "engine/commission_run.h"
#include "settings/settings.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

class PlainServices final : public tavrel::RunServices {
public:
    void ShowMessage(const std::string& text) override {
        std::fprintf(stderr, "message: %s\n", text.c_str());
    }
    void showProgress(int, int) override {}
    void ProcessMessages() override {}
};

} // namespace

int main() {
    tavrel::WindowFields fields;
    const std::string path = tavrel::settingsFilePath();
    const std::vector<std::string> failures = tavrel::loadSettings(fields, path).failures;
    for (const std::string& failure : failures) {
        std::fprintf(stderr, "settings: %s\n", failure.c_str());
    }
    // As in the program: a rejected value means no run.
    if (!failures.empty()) {
        return 1;
    }
    fields.day.normalize();
    PlainServices services;
    tavrel::CommissionRun run(tavrel::runSettingsFrom(fields), services);
    const tavrel::RunOutcome outcome = run.ProcessOrders();
    if (outcome.stage != tavrel::RunStage::Completed) {
        if (outcome.failure) {
            std::fprintf(stderr, "%s\n", outcome.failure->message.c_str());
        }
        return 1;
    }
    tavrel::saveSettings(fields, path);
    return 0;
}
