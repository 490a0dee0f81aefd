#include "app/program_run.h"

#include "app/box_settings.h"
#include "app/run_report.h"
#include "app/settings_report.h"

#include <QCoreApplication>

namespace tavrel {

ProgramRun::ProgramRun(std::string settingsPath, WindowFields& fields, MessageBoxes& boxes)
    : settingsPath_(std::move(settingsPath)), fields_(fields), boxes_(boxes) {}

ProgramRun::~ProgramRun() = default;

std::optional<std::string> ProgramRun::loadSettings() {
    std::optional<std::string> note = reportVirtualStoreCopy(settingsPath_);
    const SettingsLoad load = loadSettingsReporting(fields_, settingsPath_, boxes_);
    failures_ = settingsFailuresText(load);
    notLoaded_ = load.notLoaded;
    refused_ = load.refused;
    loweredKeys_ = load.lowered;
    return note;
}

RunOutcome ProgramRun::run() {
    if (settingsRefused()) {
        RunOutcome refused;
        refused.stage = RunStage::BadSettings;
        return refused;
    }
    run_.emplace(runSettings(), *this);
    const RunOutcome outcome = run_->ProcessOrders();
    reportRunFailure(outcome, boxes_, loweredKeys_);
    return outcome;
}

RunSettings ProgramRun::runSettings() const {
    RunSettings settings = runSettingsFor(fields_, settingsPath_);
    settings.previousMonth = previousMonth_;
    return settings;
}

void ProgramRun::ShowMessage(const std::string& text) {
    lastRunMessage_ = text;
    boxes_.ShowMessage(text);
}

void ProgramRun::showMessageAbout(const std::string& text, const std::string& subject) {
    lastRunMessage_ = text;
    boxes_.showMessageAbout(text, subject);
}

void ProgramRun::showProgress(int done, int total) {
    fields_.progress.setMaximum(total);
    fields_.progress.setPosition(done);
}

void ProgramRun::ProcessMessages() {
    QCoreApplication::processEvents();
}

} // namespace tavrel
