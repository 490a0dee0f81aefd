#include "app/form_tavrel.h"

#include "app/date_box_edit.h"
#include "app/desktop.h"
#include "app/failure_report.h"
#include "app/numeric_box_edit.h"
#include "app/progress_bar_view.h"
#include "app/system_look.h"
#include "app/text_box_edit.h"
#include "settings/settings.h"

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

template <typename Widget> Widget* place(Widget* widget, const char* name, const QRect& geometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(geometry);
    return widget;
}

std::string oneLinePerFailure(const std::vector<std::string>& failures) {
    std::string text;
    for (const std::string& failure : failures) {
        if (!text.empty()) {
            text += '\n';
        }
        text += failure;
    }
    return text;
}

} // namespace

TForm_Tavrel::TForm_Tavrel(std::string settingsPath, MessageBoxes& boxes, QWidget* parent)
    : QDialog(parent, kFrame), settingsPath_(std::move(settingsPath)), boxes_(boxes) {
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
    setObjectName(QStringLiteral("Form_Tavrel"));
    setWindowTitle(QStringLiteral("Tavrel MMN"));
    setFont(windowFont());
    setFixedSize(kClientArea);
    setSizeGripEnabled(false);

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

    Button1 = button("Button1", QStringLiteral("Cancelar"), {168, 320, 75, 25});
    ProgressBar1 =
        place(new ProgressBarView(fields_.ProgressBar1, this), "ProgressBar1", {0, 0, 414, 16});
    empresa = numeric(fields_.empresa, "empresa", {116, 32, 65, 21});
    Label1 = label("Label1", QStringLiteral("Empresa:"), {68, 37, 44, 13});
    usuario = numeric(fields_.usuario, "usuario", {116, 56, 65, 21});
    Label2 = label("Label2", QStringLiteral("Usuário:"), {72, 59, 39, 13});
    banco = text(fields_.banco, "banco", {116, 80, 121, 21});
    Label3 = label("Label3", QStringLiteral("Banco:"), {79, 84, 34, 13});
    Label4 = label("Label4", QStringLiteral("Host:"), {87, 106, 25, 13});
    host = text(fields_.host, "host", {116, 104, 121, 21});
    Label5 = label("Label5", QStringLiteral("Usuario:"), {74, 156, 39, 13});
    Label6 = label("Label6", QStringLiteral("Senha:"), {79, 179, 34, 13});
    Edit1 = text(fields_.Edit1, "Edit1", {116, 152, 121, 21});
    Edit2 = text(fields_.Edit2, "Edit2", {116, 176, 121, 21});
    Label7 = label("Label7", QStringLiteral("Porta"), {87, 130, 25, 13});
    porta = text(fields_.porta, "porta", {116, 128, 121, 21});
    Button2 = button("Button2", QStringLiteral("Salvar"), {118, 256, 75, 25});
    DateEdit1 =
        place(new DateBoxEdit(fields_.DateEdit1, boxes_, this), "DateEdit1", {116, 200, 121, 21});
    Label8 = label("Label8", QStringLiteral("Data base:"), {60, 203, 52, 13});
    Label9 = label("Label9", QStringLiteral("Tipo de movimento:"), {20, 229, 93, 13});
    tipomovimento = numeric(fields_.tipomovimento, "tipomovimento", {116, 224, 65, 21});
    Label10 = place(new QLabel(QStringLiteral("configuração no ERP.ini em TAVREL"), this),
                    "Label10", {0, 16, 414, 13});

    QFont bold = Label10->font();
    bold.setBold(true);
    Label10->setFont(bold);
    QPalette red = Label10->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    Label10->setPalette(red);

    Edit2->setEchoMode(QLineEdit::Password);
    Edit2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));

    // "Cancelar" comes first and the port after the password.
    QWidget* const tabOrder[] = {Button1, empresa, usuario, banco,     host,         Edit1,
                                 Edit2,   porta,   Button2, DateEdit1, tipomovimento};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    }

    connect(Button1, &QPushButton::clicked, this, &TForm_Tavrel::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm_Tavrel::Button2Click);
}

void TForm_Tavrel::createControls() {
    (void)winId(); // the native window, still hidden
    fields_.DateEdit1.normalize();
}

void TForm_Tavrel::showMainWindow() {
    runEventHandler(boxes_, [this] { FormShow(); });
    move(centredOnDesktop(frameGeometry().size(), desktopRect()));
    show();
}

void TForm_Tavrel::ShowMessage(const std::string& text) {
    boxes_.ShowMessage(text);
}

void TForm_Tavrel::ProcessMessages() {
    QCoreApplication::processEvents();
}

void TForm_Tavrel::Close() {
    FormClose();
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
    // A failed save stops the close: the window stays and the program goes on.
    event->ignore();
    runEventHandler(boxes_, [this, event] {
        Close();
        event->accept();
    });
    if (typing != nullptr && !event->isAccepted()) {
        typing->setFocus(Qt::OtherFocusReason);
    }
}

void TForm_Tavrel::FormCreate() {
    const std::vector<std::string> failures = loadSettings(fields_, settingsPath_);
    settingsRejected_ = !failures.empty();
    if (!failures.empty()) {
        boxes_.ShowError(oneLinePerFailure(failures));
    }
}

void TForm_Tavrel::FormShow() {
    if (settingsRejected_) {
        return;
    }
    engine_.ProcessOrders();
    if (engine_.counters().stage == RunStage::NoConnection) {
        boxes_.ReportSilentFailure(engine_.counters().connectionFailure);
    }
}

void TForm_Tavrel::FormClose() {
    SaveSettings();
}

void TForm_Tavrel::Button1Click() {
    QWidget::close();
}

void TForm_Tavrel::Button2Click() {
    runEventHandler(boxes_, [this] { SaveSettings(); });
}

void TForm_Tavrel::SaveSettings() {
    tavrel::saveSettings(fields_, settingsPath_);
}

} // namespace tavrel
