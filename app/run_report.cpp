#include "app/run_report.h"

#include "app/application_title.h"

#include <cstdio>

namespace tavrel {

void CountingMessageBoxes::ShowError(const std::string& text) {
    ++reported_;
    shown_.ShowError(text);
}

void CountingMessageBoxes::ShowMessage(const std::string& text) {
    ++reported_;
    shown_.ShowMessage(text);
}

void CountingMessageBoxes::reportSilentFailure(const std::string& text) {
    ++reported_;
    shown_.reportSilentFailure(text);
}

void reportRunFailure(const RunOutcome& run, MessageBoxes& boxes) {
    if (!run.failure) {
        return;
    }
    if (run.stage == RunStage::NoConnection ||
        run.failure->kind == RunFailure::Kind::StopRequested) {
        boxes.reportSilentFailure(run.failure->message);
    } else if (run.failure->kind != RunFailure::Kind::Abort) {
        boxes.ShowError(run.failure->message);
    }
}

ExitStatus exitStatusFor(const RunOutcome& run, int reported) {
    switch (run.stage) {
    case RunStage::NotStarted:
        return ExitStatus::NotStarted;
    case RunStage::BadSettings:
        return ExitStatus::SettingsUnusable;
    case RunStage::NoConnection:
        return ExitStatus::NoConnection;
    case RunStage::Connected:
        return run.failure && run.failure->kind == RunFailure::Kind::StopRequested
                   ? ExitStatus::StoppedOnRequest
                   : ExitStatus::Stopped;
    case RunStage::Completed:
        break;
    }
    return reported == 0 ? ExitStatus::Complete : ExitStatus::CompletedWithFailures;
}

const char* endingWords(const RunOutcome& run, int reported) {
    switch (exitStatusFor(run, reported)) {
    case ExitStatus::Complete:
        return "complete";
    case ExitStatus::CompletedWithFailures:
        return "complete with failures";
    case ExitStatus::NotStarted:
        return "not started";
    case ExitStatus::NoConnection:
        return "no connection";
    case ExitStatus::SettingsUnusable:
        return "setting cannot be used";
    case ExitStatus::StoppedOnRequest:
        return "stopped on request";
    case ExitStatus::Stopped:
    case ExitStatus::Usage:
        break;
    }
    return "stopped";
}

std::string summaryLine(const RunOutcome& run, int reported, std::chrono::milliseconds taken,
                        const std::string& scope) {
    const char* const ending = endingWords(run, reported);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(taken.count()) / 1000.0);
    const RunCounters& counters = run.counters;
    return std::string(kProgramName) + ": " + ending + ": " +
           std::to_string(counters.ordersWalked) + " orders walked, " +
           std::to_string(counters.rowsWritten) + " commission rows written, " +
           std::to_string(counters.levelsLeftAlone) + " levels left alone (finalised row), " +
           std::to_string(reported) + " failures reported, " + seconds + " s; " + scope;
}

} // namespace tavrel
