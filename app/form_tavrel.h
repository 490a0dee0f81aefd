// The program's one window: the boxes, the database session, the commission
// engine working on them, and the events that tie the settings file and the
// commission run together. The dialog only shows the field models and
// hands edits back to them; the rules live in the models, the settings and
// the engine.
#pragma once

#include "app/message_boxes.h"
#include "engine/database_session.h"
#include "engine/engine.h"
#include "engine/window_services.h"
#include "fields/fields.h"

#include <QDialog>

#include <string>

class QLabel;
class QPushButton;

namespace tavrel {

class DateBoxEdit;
class NumericBoxEdit;
class ProgressBarView;
class TextBoxEdit;

class TForm_Tavrel final : public QDialog, public WindowServices {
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
    DatabaseSession& session() { return session_; }
    // Recorded by FormCreate when the settings file held a value that a box
    // rejected: the boxes hold starting values in place of the user's
    // settings, so FormShow does not start the run.
    bool settingsRejected() const { return settingsRejected_; }
    // How far the commission run got and what it did.
    const RunCounters& runCounters() const { return engine_.counters(); }
    const std::string& settingsPath() const { return settingsPath_; }

    // What the commission engine needs from its window.
    void ShowMessage(const std::string& text) override;
    void ProcessMessages() override;
    // The close operation itself: a failed save leaves it as an exception.
    void Close() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void createControls();

    void FormCreate();
    void FormShow();
    void FormClose();
    void Button1Click();
    void Button2Click();
    void SaveSettings();

    void requestEnd();

    const std::string settingsPath_;
    MessageBoxes& boxes_;
    WindowFields fields_;
    DatabaseSession session_;
    CommissionEngine engine_{fields_, session_, *this};
    bool settingsRejected_ = false;
    bool endRequested_ = false;

    QPushButton* Button1 = nullptr;
    ProgressBarView* ProgressBar1 = nullptr;
    NumericBoxEdit* empresa = nullptr;
    QLabel* Label1 = nullptr;
    NumericBoxEdit* usuario = nullptr;
    QLabel* Label2 = nullptr;
    TextBoxEdit* banco = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    TextBoxEdit* host = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* Label6 = nullptr;
    TextBoxEdit* Edit1 = nullptr;
    TextBoxEdit* Edit2 = nullptr;
    QLabel* Label7 = nullptr;
    TextBoxEdit* porta = nullptr;
    QPushButton* Button2 = nullptr;
    DateBoxEdit* DateEdit1 = nullptr;
    QLabel* Label8 = nullptr;
    QLabel* Label9 = nullptr;
    NumericBoxEdit* tipomovimento = nullptr;
    QLabel* Label10 = nullptr;
};

} // namespace tavrel
