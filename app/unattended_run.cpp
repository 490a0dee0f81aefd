#include "app/unattended_run.h"

#include "app/box_settings.h"
#include "app/failure_report.h"
#include "app/no_display.h"
#include "app/run_report.h"
#include "app/settings_report.h"
#include "app/system_look.h"
#include "platform/translation.h"

#include <QCoreApplication>

#include <utility>

namespace tavrel {

UnattendedRun::UnattendedRun(std::string settingsPath, MessageBoxes& boxes, bool previousMonth,
                             std::optional<std::string> sessions)
    : settingsPath_(std::move(settingsPath)), boxes_(boxes),
      program_(settingsPath_, fields_, boxes_) {
    program_.setPreviousMonth(previousMonth);
    program_.setSessions(std::move(sessions));
}

UnattendedRun::~UnattendedRun() = default;

RunOutcome UnattendedRun::start() {
    fields_.setNumberFormat(systemNumberFormat());
    runEventHandler(boxes_, [&] { program_.loadSettings(); });
    // What the date box does when the window's control would be created.
    fields_.day.normalize();
    if (program_.settingsRefused()) {
        return program_.run(); // none: the refusal's outcome
    }
    if (runSettings().host.empty()) {
        // The window would wait with its fields for a host; here nobody looks,
        // so the line says where the host is missing. Not a box: nothing failed.
        writeStandardErrorLine(withValues(
            inUserLanguage("Report", "HOST is empty in section [%1] of %2: the run is not started"),
            {kSettingsSection, settingsPath_}));
    }
    const RunOutcome outcome = program_.run();
    if (outcome.stage == RunStage::BadSettings) {
        return outcome; // a number of sessions refused: nothing started, nothing saved
    }
    // A preview leaves ERP.INI as it found it: it is to change nothing.
    if (program_.preview()) {
        return outcome;
    }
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
    return program_.runSettings();
}

} // namespace tavrel
