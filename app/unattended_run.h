// The program where nobody can answer a box (no_display.h): the same settings,
// run and save as the window's, without building the window. Nobody can look
// at a window there, nor ask one to close, so its events come down to their
// work: the settings loaded, the run, and the one save a close makes.
#pragma once

#include "app/message_boxes.h"
#include "app/program_run.h"
#include "engine/commission_run.h"
#include "fields/fields.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tavrel {

class UnattendedRun final {
public:
    // boxes: where the boxes go, standard error in the program. previousMonth:
    // the run walks the month before the server's current one; sessions: as
    // the command line asks (ProgramRun::setSessions).
    UnattendedRun(std::string settingsPath, MessageBoxes& boxes, bool previousMonth = false,
                  std::optional<std::string> sessions = std::nullopt);
    ~UnattendedRun();
    UnattendedRun(const UnattendedRun&) = delete;
    UnattendedRun& operator=(const UnattendedRun&) = delete;

    // Loads the settings, runs, and saves the settings as the window's close
    // would. A value that a box rejected starts no run and no save: nobody has
    // seen it, and a save would put the box's starting value in its place,
    // for the next night's run to take without a word.
    RunOutcome start();

    // The settings as the run takes them (as far as they were loaded).
    RunSettings runSettings() const;
    // The keys whose stored text a box refused, with that text.
    const std::vector<std::pair<std::string, std::string>>& refusedSettings() const {
        return program_.refusedSettings();
    }
    // The run as the command line asks for it, before start().
    ProgramRun& program() { return program_; }
    // Whether the save at the end failed.
    bool closeSaveFailed() const { return closeSaveFailed_; }

private:
    const std::string settingsPath_;
    MessageBoxes& boxes_;
    WindowFields fields_;
    ProgramRun program_; // the settings and the run on the boxes
    bool closeSaveFailed_ = false;
};

} // namespace tavrel
