#include "app/form_tavrel.h"

#include "app/application_title.h"
#include "app/box_settings.h"
#include "app/date_box_edit.h"
#include "app/desktop.h"
#include "app/failure_report.h"
#include "app/no_display.h"
#include "app/numeric_box_edit.h"
#include "app/progress_bar_view.h"
#include "app/run_report.h"
#include "app/session.h"
#include "app/settings_report.h"
#include "app/system_look.h"
#include "app/text_box_edit.h"
#include "platform/inifile.h"
#include "platform/translation.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

namespace tavrel {
namespace {

// A fixed dialog frame: not resizable, no minimise or maximise button, a close box.
constexpr Qt::WindowFlags kFrame = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;
constexpr QSize kClientArea{414, 351};
// The free space right of the boxes and the buttons, from the first box's top
// to the window's foot.
constexpr QRect kStatusArea{250, 32, 158, 312};

template <typename Widget> Widget* place(Widget* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

} // namespace

TForm_Tavrel::TForm_Tavrel(std::string settingsPath, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent, kFrame), settingsPath_(std::move(settingsPath)), boxes_(boxes),
      program_(settingsPath_, fields_, boxes_) {
    fields_.setNumberFormat(systemNumberFormat());
    buildControls();
    runEventHandler(boxes_, [this] { FormCreate(); });
    createControls();
}

TForm_Tavrel::~TForm_Tavrel() {
    // The widgets refer to the field models, which are members and so would
    // be gone before QWidget's destructor deletes the widgets.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

void TForm_Tavrel::buildControls() {
    setUpFrame();
    placeControls();
    markSettingsNotice();
    markRunStatus();
    maskPassword();
    orderTabs();
    connectButtons();
}

void TForm_Tavrel::setUpFrame() {
    setObjectName(QStringLiteral("Form_Tavrel"));
    setWindowTitle(QStringLiteral("Tavrel MMN"));
    setFont(windowFont());
    setFixedSize(kClientArea);
    setSizeGripEnabled(false);
}

// Every control at its place, created in the order of the window's given
// names, which is the order they stack in.
void TForm_Tavrel::placeControls() {
    // The focused button shows its focus mark from the start, not only once
    // the keyboard has moved the focus: a Space at once presses "Cancelar".
    QStyle* const focusMarkStyle = buttonStyle(this);
    const auto button = [this, focusMarkStyle](const char* name, const QString& caption,
                                               const QRect& geometry) {
        auto* created = place(new QPushButton(caption, this), name, geometry);
        created->setStyle(focusMarkStyle);
        // Neither button is the window's default: Enter presses only the
        // button that has the focus (keyPressEvent).
        created->setAutoDefault(false);
        created->setDefault(false);
        return created;
    };
    const auto label = [this](const char* name, const QString& caption, const QRect& geometry) {
        auto* created = place(new QLabel(caption, this), name, geometry);
        fitCaption(*created);
        return created;
    };
    const auto numeric = [this](NumericBox& model, const char* name, const QRect& geometry) {
        return place(new NumericBoxEdit(model, boxes_, this), name, geometry);
    };
    const auto text = [this](TextBox& model, const char* name, const QRect& geometry) {
        return place(new TextBoxEdit(model, boxes_, this), name, geometry);
    };

    cancelButton_ = button("Button1", QStringLiteral("Cancelar"), {168, 320, 75, 25});
    place(new ProgressBarView(fields_.progress, this), "ProgressBar1", {0, 0, 414, 16});
    company_ = numeric(fields_.company, "empresa", {116, 32, 65, 21});
    label("Label1", QStringLiteral("Empresa:"), {68, 37, 44, 13});
    commissionUser_ = numeric(fields_.commissionUser, "usuario", {116, 56, 65, 21});
    label("Label2", QStringLiteral("Usuário:"), {72, 59, 39, 13});
    database_ = text(fields_.database, "banco", {116, 80, 121, 21});
    label("Label3", QStringLiteral("Banco:"), {79, 84, 34, 13});
    label("Label4", QStringLiteral("Host:"), {87, 106, 25, 13});
    host_ = text(fields_.host, "host", {116, 104, 121, 21});
    label("Label5", QStringLiteral("Usuario:"), {74, 156, 39, 13});
    label("Label6", QStringLiteral("Senha:"), {79, 179, 34, 13});
    user_ = text(fields_.user, "Edit1", {116, 152, 121, 21});
    password_ = text(fields_.password, "Edit2", {116, 176, 121, 21});
    label("Label7", QStringLiteral("Porta"), {87, 130, 25, 13});
    port_ = text(fields_.port, "porta", {116, 128, 121, 21});
    saveButton_ = button("Button2", QStringLiteral("Salvar"), {118, 256, 75, 25});
    day_ = place(new DateBoxEdit(fields_.day, boxes_, this), "DateEdit1", {116, 200, 121, 21});
    label("Label8", QStringLiteral("Data base:"), {60, 203, 52, 13});
    label("Label9", QStringLiteral("Tipo de movimento:"), {20, 229, 93, 13});
    movementType_ = numeric(fields_.movementType, "tipomovimento", {116, 224, 65, 21});
    settingsNotice_ = place(new QLabel(QStringLiteral("configuração no ERP.ini em TAVREL"), this),
                            "Label10", {0, 16, 414, 13});
    runStatus_ = place(new QLabel(this), "runStatus", kStatusArea);
}

// The notice of where the settings live: red and bold.
void TForm_Tavrel::markSettingsNotice() {
    QFont bold = settingsNotice_->font();
    bold.setBold(true);
    settingsNotice_->setFont(bold);
    QPalette red = settingsNotice_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    settingsNotice_->setPalette(red);
}

// The status: in the notice's red, not bold, wrapped within its space from
// the top, empty until there is something to say.
void TForm_Tavrel::markRunStatus() {
    runStatus_->setTextFormat(Qt::PlainText);
    runStatus_->setWordWrap(true);
    runStatus_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QPalette red = runStatus_->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    runStatus_->setPalette(red);
}

void TForm_Tavrel::showStatus(const std::string& text) {
    // A path may break after any separator: it has no blanks to wrap at.
    QString shown;
    for (const QChar c : QString::fromStdString(text)) {
        shown += c;
        if (c == QLatin1Char('\\') || c == QLatin1Char('/')) {
            shown += QChar(0x200B);
        }
    }
    if (!shown.isEmpty() && shown.front().isLower()) {
        shown.front() = shown.front().toUpper();
    }
    const QString before = runStatus_->text();
    runStatus_->setText(before.isEmpty() ? shown : before + QStringLiteral("\n\n") + shown);
}

void TForm_Tavrel::maskPassword() {
    password_->setEchoMode(QLineEdit::Password);
    password_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

// "Cancelar" comes first and the port after the password.
void TForm_Tavrel::orderTabs() {
    QWidget* const tabOrder[] = {cancelButton_, company_, commissionUser_, database_,
                                 host_,         user_,    password_,       port_,
                                 saveButton_,   day_,     movementType_};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }
}

void TForm_Tavrel::connectButtons() {
    connect(cancelButton_, &QPushButton::clicked, this, &TForm_Tavrel::Button1Click);
    connect(saveButton_, &QPushButton::clicked, this, &TForm_Tavrel::Button2Click);
}

void TForm_Tavrel::createControls() {
    (void)winId(); // the native window, still hidden
    fields_.day.normalize();
    // The boxes are as they are shown: a change from now on is the operator's.
    leftAsStored_.watch(fields_, program_.keysNotLoaded());
}

void TForm_Tavrel::showMainWindow() {
    runEventHandler(boxes_, [this] { FormShow(); });
    move(centredOnDesktop(frameGeometry().size(), desktopRect()));
    show();
}

void TForm_Tavrel::Close() {
    // The window ends even when the save fails; the report names the reason,
    // for this is the last the user sees of it.
    closeSaveFailed_ = true;
    runEventHandler(boxes_, [this] {
        try {
            FormClose();
        } catch (const WriteFailure& failure) {
            throw Exception(failure.withReason());
        }
        closeSaveFailed_ = false;
    });
    requestEnd();
}

void TForm_Tavrel::requestEnd() {
    endRequested_ = true;
    // Ends the message loop if it runs; the entry does not start it otherwise.
    QCoreApplication::exit(0);
}

void TForm_Tavrel::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses the focused button, as Space does; anywhere else it
        // means nothing, for there is no default button.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget());
            button != nullptr && !event->isAutoRepeat()) {
            button->click();
        }
        event->accept();
        return;
    case Qt::Key_Escape:
        // No cancel button: QDialog would reject on Escape.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TForm_Tavrel::closeEvent(QCloseEvent* event) {
    // The box being typed in is left first, so that its rules decide what is
    // saved: a text it refuses is reported and its last value saved instead.
    QWidget* const typing = qobject_cast<QLineEdit*>(focusWidget());
    if (typing != nullptr) {
        typing->clearFocus();
        QCoreApplication::sendPostedEvents(typing, QEvent::MetaCall);
    }
    Close();
    event->accept();
}

void TForm_Tavrel::FormCreate() {
    if (const auto note = program_.loadSettings()) {
        showStatus(*note);
    }
    if (program_.settingsRefused()) {
        outcome_.stage = RunStage::BadSettings;
    }
}

// The run reads the boxes as they stand now: the date box is in its mask's
// form since the native window was created, and nothing changes a box while
// the window is hidden (a close request that arrives during the run leaves
// every box as it is, and saves them).
void TForm_Tavrel::FormShow() {
    if (!program_.settingsRefused()) {
        outcome_ = program_.run();
        if (outcome_.stage == RunStage::Completed) {
            Close();
            return;
        }
    }
    tellWhyTheRunEnded();
}

void TForm_Tavrel::tellWhyTheRunEnded() {
    const std::string line = endingWords(outcome_, 0) + ": " + oneLine(whyTheRunEnded());
    writeReportLine(std::string(kProgramName) + ": " + line);
    // The refused settings, a failure after the connection and the run's own
    // message have had their box; an empty host, a failed connection and a
    // stop asked for have not.
    const bool boxSaidIt = outcome_.stage == RunStage::BadSettings ||
                           (outcome_.stage == RunStage::Connected && outcome_.failure &&
                            outcome_.failure->kind != RunFailure::Kind::StopRequested);
    if (!boxSaidIt) {
        showStatus(line);
    }
}

std::string TForm_Tavrel::whyTheRunEnded() const {
    switch (outcome_.stage) {
    case RunStage::NotStarted:
        return withValues(inUserLanguage("Report", "HOST is empty in section [%1] of %2"),
                          {kSettingsSection, settingsPath_});
    case RunStage::BadSettings:
        // A stored value refused at the load, or a number of sessions the run refused.
        return outcome_.failure ? outcome_.failure->message : program_.refusalText();
    case RunStage::NoConnection:
    case RunStage::Connected:
        break;
    case RunStage::Completed:
        return "";
    }
    if (!outcome_.failure) {
        return "";
    }
    // A run that said in its own box why it stopped (no commission levels)
    // ends with a plain abort; the box's words are the reason.
    if (outcome_.failure->kind == RunFailure::Kind::Abort && !program_.lastRunMessage().empty()) {
        return program_.lastRunMessage();
    }
    return outcome_.failure->message;
}

// A preview leaves ERP.INI as it found it; "Salvar" still stores the boxes.
void TForm_Tavrel::FormClose() {
    if (!program_.preview()) {
        SaveSettings();
    }
}

void TForm_Tavrel::Button1Click() {
    QWidget::close();
}

void TForm_Tavrel::Button2Click() {
    runEventHandler(boxes_, [this] { SaveSettings(); });
}

// A key whose box took nothing from ERP.INI stays as the file holds it until
// the operator changes its box.
void TForm_Tavrel::SaveSettings() {
    tavrel::saveSettings(fields_, settingsPath_, leftAsStored_.unchanged());
}

} // namespace tavrel
