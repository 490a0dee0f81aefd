// How a run ended, told to whoever started the program: its failure in the
// boxes, the exit status (decided here and nowhere else) and, where nobody
// watches a window, one summary line.
#pragma once

#include "app/exit_status.h"
#include "app/message_boxes.h"
#include "engine/run_outcome.h"

#include <chrono>
#include <string>
#include <vector>

namespace tavrel {

// Passes every box on to the boxes that show it and counts them: each one
// reports something that went wrong.
class CountingMessageBoxes final : public MessageBoxes {
public:
    explicit CountingMessageBoxes(MessageBoxes& shown) : shown_(shown) {}

    void ShowError(const std::string& text) override;
    void ShowMessage(const std::string& text) override;
    void showMessageAbout(const std::string& text, const std::string& subject) override;
    void reportSilentFailure(const std::string& text) override;

    int reported() const { return reported_; }

private:
    MessageBoxes& shown_;
    int reported_ = 0;
};

// Reports how a run that stopped early ended, the way the window always has: a
// connection that failed quietly (a person sees the window stay open), the
// abort not at all (the run has shown its message), any other failure in the
// error box. A stop that was asked for goes where the quiet failures go: who
// asked is not waiting for a box. loweredKeys: USUARIO and SENHA where
// ERP.INI holds capitals, which a refused login names.
void reportRunFailure(const RunOutcome& run, MessageBoxes& boxes,
                      const std::vector<std::string>& loweredKeys = {});

// The status from how far the run got and how many boxes were shown on the way,
// closing included. A run not started for want of a host ends with the status
// of a reported failure when the close could not save the settings: a
// scheduler that takes the empty host for a pause must not take a settings
// file it cannot write for one.
ExitStatus exitStatusFor(const RunOutcome& run, int reported, bool closeSaveFailed = false);

// How a run ended, in the words the summary line and the line of a run that
// did not complete say it: "complete", "no connection", "stopped on request", ...
std::string endingWords(const RunOutcome& run, int reported);

// "tavrel: <how it ended>: N orders walked, ..., 0.04 s; <scope>" on one line;
// scope says what the run was to walk (run_scope.h).
// A preview's line starts "tavrel: preview, <how it ended>:" and tells what
// a run would do: rows it would write, pending rows it would replace, levels
// it would leave alone and the comissao it would write.
std::string summaryLine(const RunOutcome& run, int reported, std::chrono::milliseconds taken,
                        const std::string& scope, bool preview = false);

} // namespace tavrel
