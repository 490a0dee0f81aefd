#include "app/unattended_run.h"

#include "app/failure_report.h"
#include "app/no_display.h"
#include "app/run_report.h"
#include "app/settings_report.h"
#include "app/system_look.h"

#include <QCoreApplication>

#include <utility>

namespace tavrel {

UnattendedRun::UnattendedRun(std::string settingsPath, MessageBoxes& boxes, bool previousMonth)
    : settingsPath_(std::move(settingsPath)), boxes_(boxes), previousMonth_(previousMonth) {}

UnattendedRun::~UnattendedRun() = default;

RunOutcome UnattendedRun::start() {
    fields_.setNumberFormat(systemNumberFormat());
    reportVirtualStoreCopy(settingsPath_);
    bool rejected = false;
    runEventHandler(boxes_, [&] {
        const SettingsLoad load = loadSettingsReporting(fields_, settingsPath_, boxes_);
        rejected = !load.failures.empty();
        refused_ = load.refused;
        loweredKeys_ = load.lowered;
    });
    // What the date box does when the window's control would be created.
    fields_.day.normalize();
    if (rejected) {
        RunOutcome refused;
        refused.stage = RunStage::BadSettings;
        return refused;
    }

    const RunSettings settings = runSettings();
    if (settings.host.empty()) {
        // The window would wait with its fields for a host; here nobody looks,
        // so the line says where the host is missing. Not a box: nothing failed.
        writeStandardErrorLine(std::string("HOST is empty in section [") + kSettingsSection +
                               "] of " + settingsPath_ + ": the run is not started");
    }
    run_.emplace(settings, *this, fields_.progress);
    const RunOutcome outcome = run_->ProcessOrders();
    reportRunFailure(outcome, boxes_, loweredKeys_);
    // A failed save is reported, and the program ends all the same. Every key
    // was loaded (a refused one starts no run and so reaches no save).
    closeSaveFailed_ = true;
    runEventHandler(boxes_, [&] {
        saveSettingsAtClose(fields_, settingsPath_, {});
        closeSaveFailed_ = false;
    });
    return outcome;
}

RunSettings UnattendedRun::runSettings() const {
    RunSettings settings = runSettingsFor(fields_, settingsPath_);
    settings.previousMonth = previousMonth_;
    return settings;
}

void UnattendedRun::ShowMessage(const std::string& text) {
    boxes_.ShowMessage(text);
}

void UnattendedRun::showMessageAbout(const std::string& text, const std::string& subject) {
    boxes_.showMessageAbout(text, subject);
}

void UnattendedRun::ProcessMessages() {
    QCoreApplication::processEvents();
}

} // namespace tavrel
