#include "app/run_report.h"

#include "app/application_title.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace tavrel {

void CountingMessageBoxes::ShowError(const std::string& text) {
    ++reported_;
    shown_.ShowError(text);
}

void CountingMessageBoxes::ShowMessage(const std::string& text) {
    ++reported_;
    shown_.ShowMessage(text);
}

void CountingMessageBoxes::showMessageAbout(const std::string& text, const std::string& subject) {
    ++reported_;
    shown_.showMessageAbout(text, subject);
}

void CountingMessageBoxes::reportSilentFailure(const std::string& text) {
    ++reported_;
    shown_.reportSilentFailure(text);
}

namespace {

// The server's answers to a login it refuses: the account and password
// (ER_ACCESS_DENIED_ERROR, ER_ACCESS_DENIED_NO_PASSWORD_ERROR) or the account's
// right to the database (ER_DBACCESS_DENIED_ERROR).
bool isRefusedLogin(const RunFailure& failure) {
    constexpr unsigned int kRefusals[] = {1044, 1045, 1698};
    return failure.kind == RunFailure::Kind::Database &&
           std::find(std::begin(kRefusals), std::end(kRefusals), failure.databaseCode) !=
               std::end(kRefusals);
}

// What a refused login adds when the login was not made with the capitals
// that ERP.INI holds.
std::string loweredKeysNote(const std::vector<std::string>& keys) {
    std::string names;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        names += (i == 0 ? "" : " and ") + keys[i];
    }
    const bool one = keys.size() == 1;
    return names + (one ? " was" : " were") + " used in lower case (" +
           (one ? "its box holds" : "their boxes hold") +
           " small letters only), where ERP.INI has capitals";
}

} // namespace

void reportRunFailure(const RunOutcome& run, MessageBoxes& boxes,
                      const std::vector<std::string>& loweredKeys) {
    if (!run.failure) {
        return;
    }
    if (run.stage == RunStage::NoConnection ||
        run.failure->kind == RunFailure::Kind::StopRequested) {
        std::string text = run.failure->message;
        if (run.stage == RunStage::NoConnection && isRefusedLogin(*run.failure) &&
            !loweredKeys.empty()) {
            text += "; " + loweredKeysNote(loweredKeys);
        }
        boxes.reportSilentFailure(text);
    } else if (run.failure->kind != RunFailure::Kind::Abort) {
        boxes.ShowError(run.failure->message);
    }
}

ExitStatus exitStatusFor(const RunOutcome& run, int reported, bool closeSaveFailed) {
    switch (run.stage) {
    case RunStage::NotStarted:
        return closeSaveFailed ? ExitStatus::CompletedWithFailures : ExitStatus::NotStarted;
    case RunStage::BadSettings:
        return ExitStatus::SettingsUnusable;
    case RunStage::NoConnection:
    case RunStage::Connected:
        break;
    case RunStage::Completed:
        return reported == 0 ? ExitStatus::Complete : ExitStatus::CompletedWithFailures;
    }
    // A stop request may cut short the connection being made as well as
    // the run after it.
    if (run.failure && run.failure->kind == RunFailure::Kind::StopRequested) {
        return ExitStatus::StoppedOnRequest;
    }
    return run.stage == RunStage::NoConnection ? ExitStatus::NoConnection : ExitStatus::Stopped;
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
                        const std::string& scope, bool preview) {
    const char* const ending = endingWords(run, reported);
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(taken.count()) / 1000.0);
    const RunCounters& counters = run.counters;
    if (preview) {
        char total[64];
        std::snprintf(total, sizeof total, "%.2f", counters.commissionTotal);
        return std::string(kProgramName) + ": preview, " + ending + ": " +
               std::to_string(counters.ordersWalked) + " orders walked, " +
               std::to_string(counters.rowsWritten) + " commission rows would be written, " +
               std::to_string(counters.pendingRowsReplaced) + " pending rows would be replaced, " +
               std::to_string(counters.levelsLeftAlone) +
               " levels would be left alone (finalised row), total comissao " + total + ", " +
               std::to_string(reported) + " failures reported, " + seconds + " s; " + scope;
    }
    return std::string(kProgramName) + ": " + ending + ": " +
           std::to_string(counters.ordersWalked) + " orders walked, " +
           std::to_string(counters.rowsWritten) + " commission rows written, " +
           std::to_string(counters.levelsLeftAlone) + " levels left alone (finalised row), " +
           std::to_string(reported) + " failures reported, " + seconds + " s; " + scope;
}

} // namespace tavrel
