/*
 * Reports how a run ended. CountingMessageBoxes counts each box it passes on. reportRunFailure
 * sends a failure either to the silent report or to the error box. exitStatusFor turns the outcome
 * and a count of reported boxes into an exit status. endingWords and summaryLine word that status
 * into the one-line summary, with the run's counters.
 */
#include "app/run_report.h"

#include "app/application_title.h"
#include "platform/translation.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace tavrel {

void CountingMessageBoxes::ShowError(const std::string& text) {
    // Each kind of box counts, plain messages and silent failures too, so the count covers all
    // reports and not only errors.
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
    // Only a Database failure is compared with these codes; a failure of any other kind is never a
    // refused login.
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
        // Names are joined with the translated " and ", so two keys give "USUARIO and SENHA".
        names += (i == 0 ? "" : inUserLanguage("Report", " and ")) + keys[i];
    }
    // The singular wording is for exactly one key and the plural for two or more; the only caller
    // asks only when the list is not empty.
    return withValues(keys.size() == 1
                          ? inUserLanguage("Report", "%1 was used in lower case (its box holds "
                                                     "small letters only), where ERP.INI has "
                                                     "capitals")
                          : inUserLanguage("Report", "%1 were used in lower case (their boxes "
                                                     "hold small letters only), where ERP.INI "
                                                     "has capitals"),
                      {names});
}

} // namespace

void reportRunFailure(const RunOutcome& run, MessageBoxes& boxes,
                      const std::vector<std::string>& loweredKeys) {
    // A run without a failure reports nothing, whatever its stage.
    if (!run.failure) {
        return;
    }
    // A failed connection and a requested stop go only to reportSilentFailure: the window keeps it
    // to itself, while StandardErrorBoxes writes it as a line.
    if (run.stage == RunStage::NoConnection ||
        run.failure->kind == RunFailure::Kind::StopRequested) {
        std::string text = run.failure->message;
        // The lowered-keys note is added only to a refused login while connecting, for example a
        // 1045 answer after USUARIO was lowered: the server's message, "; ", then the note.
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
        // A run that never started still ends with failures when closeSaveFailed is set.
        return closeSaveFailed ? ExitStatus::CompletedWithFailures : ExitStatus::NotStarted;
    case RunStage::BadSettings:
        return ExitStatus::SettingsUnusable;
    case RunStage::NoConnection:
    case RunStage::Connected:
        break;
    case RunStage::Completed:
        // Any reported box turns a completed run into one with failures: 0 reported gives
        // Complete, 1 or more gives CompletedWithFailures.
        return reported == 0 ? ExitStatus::Complete : ExitStatus::CompletedWithFailures;
    }
    // A stop request may cut short the connection being made as well as
    // the run after it.
    if (run.failure && run.failure->kind == RunFailure::Kind::StopRequested) {
        return ExitStatus::StoppedOnRequest;
    }
    // Otherwise, a run that never connected ends as NoConnection, and one cut short after
    // connecting ends as Stopped.
    return run.stage == RunStage::NoConnection ? ExitStatus::NoConnection : ExitStatus::Stopped;
}

std::string endingWords(const RunOutcome& run, int reported) {
    switch (exitStatusFor(run, reported)) {
    case ExitStatus::Complete:
        return inUserLanguage("Report", "complete");
    case ExitStatus::CompletedWithFailures:
        return inUserLanguage("Report", "complete with failures");
    case ExitStatus::NotStarted:
        return inUserLanguage("Report", "not started");
    case ExitStatus::NoConnection:
        return inUserLanguage("Report", "no connection");
    case ExitStatus::SettingsUnusable:
        return inUserLanguage("Report", "setting cannot be used");
    case ExitStatus::StoppedOnRequest:
        return inUserLanguage("Report", "stopped on request");
    case ExitStatus::Stopped:
    // exitStatusFor never returns Usage, and Stopped shares the fallback wording below.
    case ExitStatus::Usage:
        break;
    }
    return inUserLanguage("Report", "stopped");
}

std::string summaryLine(const RunOutcome& run, int reported, std::chrono::milliseconds taken,
                        const std::string& scope, bool preview) {
    char seconds[32];
    // Milliseconds become seconds with two decimals, so 1234 ms gives "1.23".
    std::snprintf(seconds, sizeof seconds, "%.2f", static_cast<double>(taken.count()) / 1000.0);
    // The failures value fills one placeholder either way: "3 orders walked again, 2" when orders
    // were walked again, and just "2" otherwise.
    const RunCounters& counters = run.counters;
    // Orders walked again (on several sessions) are named just before the
    // failures, only when there were any: a run on one session reads as ever.
    const std::string failures =
        (counters.ordersWalkedAgain > 0
             ? withValues(inUserLanguage("Report", "%1 orders walked again, "),
                          {std::to_string(counters.ordersWalkedAgain)})
             : std::string()) +
        std::to_string(reported);
    // A preview writes nothing, so its line speaks of rows that would be written or replaced and
    // adds the commission total to two decimals.
    if (preview) {
        char total[64];
        std::snprintf(total, sizeof total, "%.2f", counters.commissionTotal);
        return std::string(kProgramName) + ": " +
               withValues(inUserLanguage("Report",
                                         "preview, %1: %2 orders walked, %3 commission rows would "
                                         "be written, %4 pending rows would be replaced, %5 "
                                         "levels would be left alone (finalised row), total "
                                         "comissao %6, %7 failures reported, %8 s; %9"),
                          {endingWords(run, reported), std::to_string(counters.ordersWalked),
                           std::to_string(counters.rowsWritten),
                           std::to_string(counters.pendingRowsReplaced),
                           std::to_string(counters.levelsLeftAlone), total, failures, seconds,
                           scope});
    }
    // A real run's line leaves out the pending-row count and the total.
    return std::string(kProgramName) + ": " +
           withValues(inUserLanguage("Report",
                                     "%1: %2 orders walked, %3 commission rows written, %4 levels "
                                     "left alone (finalised row), %5 failures reported, %6 s; %7"),
                      {endingWords(run, reported), std::to_string(counters.ordersWalked),
                       std::to_string(counters.rowsWritten),
                       std::to_string(counters.levelsLeftAlone), failures, seconds, scope});
}

} // namespace tavrel
