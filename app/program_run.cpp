/*
 * Implements ProgramRun. loadSettings fills the window fields and records what the file refused.
 * run() starts nothing on such a refusal or on a bad session count. Otherwise it builds and drives
 * a CommissionRun. The RunServices callbacks send the run's messages to the boxes, its progress to
 * the bar, its notes to standard error and its decisions to the decision report. run() only sees a
 * refusal that loadSettings recorded before it.
 */
#include "app/program_run.h"

#include "app/box_settings.h"
#include "app/command_line.h"
#include "app/no_display.h"
#include "app/run_report.h"
#include "app/settings_report.h"

#include "platform/client_options.h"
#include "platform/translation.h"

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
    // No failure is attached here: loadSettingsReporting already showed the refusal in a box, so
    // reportRunFailure would only repeat it.
    if (settingsRefused()) {
        RunOutcome refused;
        refused.stage = RunStage::BadSettings;
        return refused;
    }
    RunSettings settings = runSettings();
    if (sessions_) {
        settings.sessions = sessionCount(*sessions_);
        // An empty count means the command-line text was refused; unlike a stored setting, nothing
        // has reported it yet, so it is reported here.
        if (!settings.sessions) {
            // Refused as a stored setting is: nothing is started.
            RunOutcome refused;
            refused.stage = RunStage::BadSettings;
            refused.failure = RunFailure{
                RunFailure::Kind::Other,
                withValues(inUserLanguage("CommandLine", "%1 is '%2': it must be a whole number of "
                                                         "sessions from 1 to %3; the run is not "
                                                         "started"),
                           {kSessionsOption, *sessions_, std::to_string(kMostSessions)})};
            reportRunFailure(refused, boxes_);
            return refused;
        }
    }
    // The run lives in run_ rather than in a local, so its connection stays open after run()
    // returns and commissionRun() can still reach it.
    run_.emplace(std::move(settings), *this);
    const RunOutcome outcome = run_->ProcessOrders();
    reportRunFailure(outcome, boxes_, loweredKeys_);
    return outcome;
}

RunSettings ProgramRun::runSettings() const {
    RunSettings settings = runSettingsFor(fields_, settingsPath_);
    settings.previousMonth = previousMonth_;
    settings.preview = preview_;
    return settings;
}

void ProgramRun::ShowMessage(const std::string& text) {
    // The text is kept before the modal box blocks, so lastRunMessage() holds it whatever the box
    // does.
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

void ProgramRun::note(const std::string& text) {
    writeStandardErrorLine(text);
}

void ProgramRun::ProcessMessages() {
    QCoreApplication::processEvents();
}

void ProgramRun::explain(const Decision& decision) {
    if (report_ != nullptr) {
        report_->write(decision);
    }
}

} // namespace tavrel
