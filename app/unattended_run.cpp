#include "app/unattended_run.h"

#include "app/failure_report.h"
#include "app/run_report.h"
#include "app/settings_report.h"
#include "app/system_look.h"
#include "settings/settings.h"

#include <QCoreApplication>

#include <utility>

namespace tavrel {

UnattendedRun::UnattendedRun(std::string settingsPath, MessageBoxes& boxes)
    : settingsPath_(std::move(settingsPath)), boxes_(boxes) {}

UnattendedRun::~UnattendedRun() = default;

RunOutcome UnattendedRun::start() {
    fields_.setNumberFormat(systemNumberFormat());
    bool rejected = false;
    runEventHandler(boxes_,
                    [&] { rejected = loadSettingsReporting(fields_, settingsPath_, boxes_); });
    // What the date box does when the window's control would be created.
    fields_.day.normalize();
    if (rejected) {
        return RunOutcome{};
    }

    run_.emplace(runSettingsFrom(fields_), *this, fields_.progress);
    const RunOutcome outcome = run_->ProcessOrders();
    reportRunFailure(outcome, boxes_);
    // A failed save is reported, and the program ends all the same.
    runEventHandler(boxes_, [&] { saveSettings(fields_, settingsPath_); });
    return outcome;
}

void UnattendedRun::ShowMessage(const std::string& text) {
    boxes_.ShowMessage(text);
}

void UnattendedRun::ProcessMessages() {
    QCoreApplication::processEvents();
}

} // namespace tavrel
