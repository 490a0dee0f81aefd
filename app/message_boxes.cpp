#include "app/message_boxes.h"

#include "app/application_title.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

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
    const std::string line = std::string(kProgramName) + ": " + OneLine(text) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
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
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") &&
        qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

bool NobodyCanAnswer() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

} // namespace tavrel
