// The program's one window: the boxes, the commission run started on them, and
// the events that tie the settings file and the run together. The dialog only
// shows the field models and hands edits back to them; the rules live in the
// models, the settings and the run.
#pragma once

#include "app/message_boxes.h"
#include "app/program_run.h"
#include "engine/commission_run.h"
#include "fields/fields.h"
#include "settings/settings.h"

#include <QDialog>

#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;

namespace tavrel {

class DateBoxEdit;
class NumericBoxEdit;
class TextBoxEdit;

class TForm_Tavrel final : public QDialog {
    Q_OBJECT

public:
    // Builds the window, loads the settings from settingsPath (FormCreate,
    // its failures reported in the error box) and creates the native window,
    // which brings the date box into its mask's form. The window stays hidden.
    explicit TForm_Tavrel(std::string settingsPath, MessageBoxes& boxes, QWidget* parent = nullptr);
    ~TForm_Tavrel() override;

    // Makes the window visible the way the program starts: the commission run
    // first (FormShow, its failure reported in the error box), then the
    // window centred on the desktop and shown.
    void showMainWindow();

    // Set by a successful close: the program is to end.
    bool endRequested() const { return endRequested_; }

    WindowFields& fields() { return fields_; }
    // Recorded by FormCreate when the settings file held a value that a box
    // rejected: the boxes hold starting values in place of the user's
    // settings, so FormShow does not start the run.
    bool settingsRejected() const { return program_.settingsRefused(); }
    // How the commission run ended; NotStarted before FormShow and without a run.
    const RunOutcome& outcome() const { return outcome_; }
    // The run FormShow started, with its connection, open until the window
    // goes; none when it started none.
    const CommissionRun* run() const { return program_.commissionRun(); }
    const std::string& settingsPath() const { return settingsPath_; }
    // Asked for on the command line before the window is shown: the run walks
    // the month before the server's current one.
    void setPreviousMonth(bool previousMonth) { program_.setPreviousMonth(previousMonth); }
    void setSessions(std::optional<std::string> sessions) {
        program_.setSessions(std::move(sessions));
    }
    // The run as the command line asks for it (a preview, a report), before
    // the window is shown.
    ProgramRun& program() { return program_; }

    // Adds a paragraph to the status beside the boxes, in the free space
    // right of them: why a run that no box explained did not complete, and
    // what the user should know of the settings file.
    void showStatus(const std::string& text);

    // The close operation itself: FormClose, then the end is requested. A
    // failed save is reported in the error box and the end is requested all
    // the same: a window that cannot store its fields must still go away.
    void Close();
    // Whether the last close could not save the settings.
    bool closeSaveFailed() const { return closeSaveFailed_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The steps of building the window.
    void buildControls();
    void setUpFrame();
    void placeControls();
    void markSettingsNotice();
    void maskPassword();
    void orderTabs();
    void connectButtons();
    void createControls();

    void markRunStatus();

    void FormCreate();
    void FormShow();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void SaveSettings();

    void requestEnd();

    // A run that did not complete leaves one line with why (standard error,
    // and tavrel.log on Windows); where no box said it, the window shows it.
    void tellWhyTheRunEnded();
    std::string whyTheRunEnded() const;

    const std::string settingsPath_;
    MessageBoxes& boxes_;
    WindowFields fields_;
    ProgramRun program_; // the settings and the run on the boxes
    RunOutcome outcome_;
    // The keys whose boxes took nothing from ERP.INI, kept there as the
    // operator wrote them until the operator changes their box.
    KeysLeftAsStored leftAsStored_;
    bool endRequested_ = false;
    bool closeSaveFailed_ = false;

    // The controls used after they are placed, by their role; their Qt
    // object names are the window's given names (Button1, Edit1, Label10, ...).
    QPushButton* cancelButton_ = nullptr;
    QLabel* settingsNotice_ = nullptr;
    QLabel* runStatus_ = nullptr;
    NumericBoxEdit* company_ = nullptr;
    NumericBoxEdit* commissionUser_ = nullptr;
    TextBoxEdit* database_ = nullptr;
    TextBoxEdit* host_ = nullptr;
    TextBoxEdit* port_ = nullptr;
    TextBoxEdit* user_ = nullptr;
    TextBoxEdit* password_ = nullptr;
    QPushButton* saveButton_ = nullptr;
    DateBoxEdit* day_ = nullptr;
    NumericBoxEdit* movementType_ = nullptr;
};

} // namespace tavrel
