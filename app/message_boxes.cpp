#include "app/message_boxes.h"

#include "app/application_title.h"
#include "app/session.h"

#include <QGuiApplication>
#include <QMessageBox>

namespace tavrel {
namespace {

void showModalBox(QMessageBox::Icon icon, const std::string& text) {
    // No parent: during the commission run the window is not on the screen
    // yet, so the box centres on the screen and blocks the whole application.
    QMessageBox box(icon, QString::fromUtf8(kApplicationTitle), QString::fromStdString(text),
                    QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void writeLine(const std::string& text) {
    writeReportLine(std::string(kProgramName) + ": " + OneLine(text));
}

} // namespace

void ModalMessageBoxes::ShowError(const std::string& text) {
    showModalBox(QMessageBox::Critical, text);
}

void ModalMessageBoxes::ShowMessage(const std::string& text) {
    showModalBox(QMessageBox::NoIcon, text);
}

void StandardErrorBoxes::ShowError(const std::string& text) {
    writeLine(text);
}

void StandardErrorBoxes::ShowMessage(const std::string& text) {
    writeLine(text);
}

void StandardErrorBoxes::ReportSilentFailure(const std::string& text) {
    writeLine(text);
}

std::string OneLine(const std::string& text) {
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            if (i + 1 < text.size()) {
                line += "; ";
            }
        } else {
            line += c;
        }
    }
    return line;
}

void ChoosePlatformWithoutDisplay() {
    if (!displayAvailable() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", platformWithoutDisplay());
    }
}

bool NobodyCanAnswer() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace tavrel
