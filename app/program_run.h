// What both starts of the program do with the settings and the run, the
// window's and the one where nobody can answer a box: the settings loaded into
// the boxes with their refusals reported, the run on the boxes with what it
// needs from its starter (the boxes, the progress bar, the message pump), and
// its failure reported. The window and the unattended start differ only in
// what they make of it: a window that waits or closes, or lines and a status.
#pragma once

#include "app/decision_report.h"
#include "app/message_boxes.h"
#include "engine/commission_run.h"
#include "fields/fields.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

class ProgramRun final : public RunServices {
public:
    // fields: the boxes the settings go into and the run reads; boxes: where
    // the run's boxes and the failures go.
    ProgramRun(std::string settingsPath, WindowFields& fields, MessageBoxes& boxes);
    ~ProgramRun() override;
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // The run walks the month before the server's current one.
    void setPreviousMonth(bool previousMonth) { previousMonth_ = previousMonth; }
    // The number of sessions as the command line asks for it, checked when
    // the run starts; none: as the option files say.
    void setSessions(std::optional<std::string> sessions) { sessions_ = std::move(sessions); }
    // The run is a preview: it reads as a run does and writes nothing.
    void setPreview(bool preview) { preview_ = preview; }
    bool preview() const { return preview_; }
    // Where the run's decisions go, one line each; none: nowhere.
    void setDecisionReport(DecisionReport* report) { report_ = report; }

    // Loads the settings into the boxes, each failure in the error box (one
    // box for all). Returns the note on a newer VirtualStore copy of the
    // file, which the window shows (its line is written already).
    std::optional<std::string> loadSettings();
    // Whether a stored value could not be held, or the file not read: no run.
    bool settingsRefused() const { return !failures_.empty(); }
    // The text of the box that reported the refusal.
    const std::string& refusalText() const { return failures_; }
    // The keys whose boxes took nothing from the file.
    const std::vector<std::string>& keysNotLoaded() const { return notLoaded_; }
    // The keys whose stored text a box refused, with that text.
    const std::vector<std::pair<std::string, std::string>>& refusedSettings() const {
        return refused_;
    }

    // The run on the boxes as they stand now, its failure reported as the
    // window always has; a refusal starts none (RunStage::BadSettings).
    RunOutcome run();
    // The settings as the run takes them (as far as they were loaded).
    RunSettings runSettings() const;
    // The run, with its connection, open until this goes; none before run().
    const CommissionRun* commissionRun() const { return run_ ? &*run_ : nullptr; }
    // What the run last said in a box of its own (the missing levels).
    const std::string& lastRunMessage() const { return lastRunMessage_; }

    // What the run needs from its starter.
    void ShowMessage(const std::string& text) override;
    void showMessageAbout(const std::string& text, const std::string& subject) override;
    void showProgress(int done, int total) override;
    void ProcessMessages() override;
    void note(const std::string& text) override;
    void explain(const Decision& decision) override;

private:
    const std::string settingsPath_;
    WindowFields& fields_;
    MessageBoxes& boxes_;
    bool previousMonth_ = false;
    std::optional<std::string> sessions_;
    bool preview_ = false;
    DecisionReport* report_ = nullptr;
    std::string failures_;
    std::vector<std::string> notLoaded_;
    std::vector<std::pair<std::string, std::string>> refused_;
    std::vector<std::string> loweredKeys_; // USUARIO, SENHA with capitals in ERP.INI
    std::string lastRunMessage_;
    std::optional<CommissionRun> run_; // its connection stays open until the program ends
};

} // namespace tavrel
